/*
 * Reads a dictionary file line by line and lists the host calls a search for one term would make.
 * A "#" line opens an entry, a line starting with a space belongs to the open entry, and any other
 * line closes it. FoldText is applied to both the term and the text before Find compares them.
 */
#include "tests/support/reference_scan.h"

#include <cstdio>
#include <cstring>

#include "core/search/fold_text.h"

namespace zek::testing {
namespace {

bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// FindText exactly as described: compare n bytes where a character begins,
// then step one character.
const char* Find(const char* text, const char* key) {
  std::size_t n = std::strlen(key);
  // Empty text never matches, even for an empty key; an empty key matches any other text at once.
  if (*text == '\0') return nullptr;
  const char* p = text;
  for (;;) {
    if (std::strlen(p) >= n && std::memcmp(p, key, n) == 0) return p;
    // The test of p[1] keeps a lead byte at the end of the text from stepping past the terminator.
    if (Lead(static_cast<unsigned char>(*p)) && p[1] != '\0') {
      p += 2;
    } else {
      p += 1;
    }
    if (*p == '\0') return nullptr;
  }
}

// The raw text decides whether to cut, so a " (" found only in the folded copy stays.
void SuffixCut(const char* raw, char* folded) {
  if (Find(raw, " (") != nullptr) {
    char* cut = const_cast<char*>(Find(folded, " ("));
    if (cut != nullptr) *cut = '\0';
  }
}

bool IsLinkMarker(unsigned char a, unsigned char b) {
  return a == 0x81 && (b == 0x9A || b == 0x9F || b == 0xA8);
}

}  // namespace

std::vector<std::string> ReferenceScan(DicFile& file, std::string_view term,
                                       const ReferenceOptions& o) {
  std::vector<std::string> calls;
  auto stopped = [&] {
    return o.stop_after_calls >= 0 && static_cast<int>(calls.size()) >= o.stop_after_calls;
  };
  char key[1024];
  char term_buffer[80];
  std::size_t tn = term.size() < 79 ? term.size() : 79;
  std::memcpy(term_buffer, term.data(), tn);
  term_buffer[tn] = '\0';
  FoldText(key, term_buffer, o.fzy);

  char line[1024];
  char headword[1024];
  char folded[1024];
  char status[520];
  bool in_entry = false;
  std::int32_t entry_offset = 0;
  long long last = -1;
  // Clearing in_entry limits an entry to one result, as its later lines are then skipped.
  auto result = [&] {
    calls.push_back("result " + std::string(headword) + " " + std::to_string(o.row) + " " +
                    std::to_string(entry_offset));
    in_entry = false;
  };
  for (;;) {
    // Taken before the read, so it is where the line starts.
    std::int32_t offset = DicTell(&file);
    if (DicReadLine(line, 1024, &file) == nullptr) break;
    std::size_t len = std::strlen(line);
    if (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
    if (line[0] == '#') {
      // Offset 512 of 2048 gives 25. The product is 64-bit because offset * 100 can exceed 32
      // bits, and a recorded size of 0 must not be divided by.
      long long pct =
          o.recorded_size == 0 ? 100 : static_cast<long long>(offset) * 100 / o.recorded_size;
      if (pct != last) {
        last = pct;
        std::snprintf(status, sizeof status, "%3lld%% %s[%u/%d]", pct, o.path.c_str(), o.row + 1,
                      o.dic_count);
        calls.push_back(std::string("status ") + status);
        calls.push_back("repaint");
      }
      std::strcpy(headword, line + 1);
      FoldText(folded, headword, o.fzy);
      in_entry = true;
      entry_offset = offset;
      SuffixCut(headword, folded);
      if (!o.links_only && Find(folded, key) != nullptr) result();
    } else if (line[0] != ' ') {
      in_entry = false;
    } else if (in_entry) {
      // The marker fills bytes 8 and 9 and the target starts at 10. With link search off, such a
      // line can still be searched as body text, marker included.
      bool link = len >= 10 && IsLinkMarker(static_cast<unsigned char>(line[8]),
                                            static_cast<unsigned char>(line[9]));
      if (link && (o.lnk || o.links_only)) {
        FoldText(folded, line + 10, o.fzy);
        SuffixCut(line + 10, folded);
        if (Find(folded, key) != nullptr) result();
      } else if (o.txt && !o.links_only) {
        // A line of 8 bytes or fewer has no body, and a shorter one would put line + 8 beyond its
        // terminator.
        FoldText(folded, len > 8 ? line + 8 : "", o.fzy);
        if (Find(folded, key) != nullptr) result();
      }
    }
    // Checked once per line, so a limit of 1 still records the first headword's status, repaint
    // and possible result.
    if (stopped()) break;
  }
  return calls;
}

}  // namespace zek::testing
