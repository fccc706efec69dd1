/*
 * Scans a dictionary file line by line in a plain way and returns the host calls a search should
 * make, as text. A "#" line opens an entry, lines starting with a space belong to it, and other
 * lines end it. Each candidate text is folded into a shared buffer, then matched against the
 * folded term and forms. A match closes the entry, so it yields at most one result.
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
  // Stepping by whole characters keeps a key from matching a trail byte: 0x41 is not found in 0x83
  // 0x41. A lead byte just before the terminator counts as one byte, so the scan cannot jump past
  // the end.
  std::size_t n = std::strlen(key);
  if (*text == '\0') return nullptr;
  const char* p = text;
  for (;;) {
    if (std::strlen(p) >= n && std::memcmp(p, key, n) == 0) return p;
    if (Lead(static_cast<unsigned char>(*p)) && p[1] != '\0') {
      p += 2;
    } else {
      p += 1;
    }
    if (*p == '\0') return nullptr;
  }
}

void SuffixCut(const char* raw, char* folded) {
  if (Find(raw, " (") != nullptr) {
    char* cut = const_cast<char*>(Find(folded, " ("));
    if (cut != nullptr) *cut = '\0';
  }
}

// The head and the reading of a folded text whose raw text is `raw`, as
// the rule says: split at the first folded " (" when the raw text holds one;
// the reading less one final ")". `reading` is nullptr when there is none.
void SplitReading(const char* raw, char* folded, const char** reading) {
  *reading = nullptr;
  // The raw text decides whether a split happens; the folded text decides where. If both hold
  // "neko (cat)", the folded buffer becomes "neko" and the reading "cat", both within the same
  // buffer.
  if (Find(raw, " (") == nullptr) return;
  char* cut = const_cast<char*>(Find(folded, " ("));
  if (cut == nullptr) return;
  *cut = '\0';
  char* r = cut + 2;
  std::size_t n = std::strlen(r);
  if (n > 0 && r[n - 1] == ')') r[n - 1] = '\0';
  *reading = r;
}

bool IsLinkMarker(unsigned char a, unsigned char b) {
  return a == 0x81 && (b == 0x9A || b == 0x9F || b == 0xA8);
}

}  // namespace

std::vector<std::string> ReferenceScan(DicFile& file, std::string_view term,
                                       const ReferenceOptions& o) {
  std::vector<std::string> calls;
  auto stopped = [&] {
    // A negative limit means no limit. The test comes after a whole line, so a headword's status,
    // repaint and result stay together even if they pass the limit.
    return o.stop_after_calls >= 0 && static_cast<int>(calls.size()) >= o.stop_after_calls;
  };
  char key[1024];
  char term_buffer[80];
  // Keeps at most 79 bytes of the term, leaving room for the terminator.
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
  // No real percentage equals -1, so the first headword reports progress even at 0%.
  long long last = -1;
  // A links-only run looks for the links to a word as it stands.
  const bool readings = o.readings && !o.links_only;
  std::vector<std::string> forms;
  for (const std::string& f : o.links_only ? std::vector<std::string>{} : o.forms) {
    char raw[1024];
    char out[1024];
    std::snprintf(raw, sizeof raw, "%s", f.c_str());
    FoldText(out, raw, o.fzy);
    forms.emplace_back(out);
  }
  // The first form `text` equals, or -1.
  auto form_of = [&](const char* text) {
    // An empty text matches no form, not even an empty one.
    if (*text == '\0') return -1;
    for (std::size_t i = 0; i < forms.size(); ++i) {
      if (forms[i] == text) return static_cast<int>(i);
    }
    return -1;
  };
  auto result = [&](const char* place, int form) {
    std::string call = "result " + std::string(headword) + " " + std::to_string(o.row) + " " +
                       std::to_string(entry_offset);
    if (o.found) {
      call += std::string(" ") + place;
      if (form >= 0) call += " form " + std::to_string(form);
    }
    calls.push_back(call);
    // Later lines of this entry are skipped until another "#" line.
    in_entry = false;
  };
  // Whether the folded text (raw `raw`) matches as a headword (`place`
  // "head") or a link target ("link"), and its result if so.
  auto match_named = [&](const char* raw, const char* place) {
    // Expects the caller to have folded `raw` into `folded`, which is then cut in place. The term
    // may occur anywhere in a text, but a form must equal it whole. The head is tried before the
    // reading, and the term before the forms.
    const bool head = std::strcmp(place, "head") == 0;
    if (!readings && (!head || forms.empty())) {
      SuffixCut(raw, folded);
      if (Find(folded, key) == nullptr) return false;
      result(place, -1);
      return true;
    }
    const char* reading = nullptr;
    SplitReading(raw, folded, &reading);
    // Forms alone also need the split, so that the head is compared without its suffix, but the
    // reading is then not searched.
    if (!readings) reading = nullptr;
    if (Find(folded, key) != nullptr) {
      result(place, -1);
      return true;
    }
    if (head && form_of(folded) >= 0) {
      result("head", form_of(folded));
      return true;
    }
    if (reading == nullptr) return false;
    if (Find(reading, key) != nullptr) {
      result(head ? "reading" : "link", -1);
      return true;
    }
    if (head && form_of(reading) >= 0) {
      result("reading", form_of(reading));
      return true;
    }
    return false;
  };
  for (;;) {
    // Taken before the read, so it is where the line starts, which becomes the entry's offset in
    // results.
    std::int32_t offset = DicTell(&file);
    if (DicReadLine(line, 1024, &file) == nullptr) break;
    std::size_t len = std::strlen(line);
    if (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
    if (line[0] == '#') {
      // A recorded size of 0 gives 100 and avoids dividing by zero. The product is formed in 64
      // bits; offset 50 of 200 gives 25.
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
      // A links-only run skips the headword match but has still opened the entry, so a link below
      // it can report under this headword.
      if (!o.links_only) match_named(headword, "head");
    } else if (line[0] != ' ') {
      in_entry = false;
    } else if (in_entry) {
      // The marker takes bytes 8 and 9, so the line needs at least 10 bytes before they are read;
      // the target starts at byte 10.
      bool link = len >= 10 && IsLinkMarker(static_cast<unsigned char>(line[8]),
                                            static_cast<unsigned char>(line[9]));
      if (link && (o.lnk || o.links_only)) {
        FoldText(folded, line + 10, o.fzy);
        match_named(line + 10, "link");
      } else if (o.txt && !o.links_only) {
        // With link search off, a marker line is searched here as body text, marker bytes
        // included. A line of 8 bytes or fewer counts as empty.
        FoldText(folded, len > 8 ? line + 8 : "", o.fzy);
        if (Find(folded, key) != nullptr) result("body", -1);
      }
    }
    if (stopped()) break;
  }
  return calls;
}

}  // namespace zek::testing
