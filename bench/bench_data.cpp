/*
 * Supplies one dictionary text and the pieces of it that a scan compares. Load takes the first
 * readable, non-empty file or falls back to Generate; Data keeps the result, and SplitTexts cuts
 * it into headwords and bodies. Both hold their result in a function-local static, so the first
 * call pays for the work and should come before a timed loop.
 */
#include "bench/bench_data.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zek::bench {
namespace {

constexpr std::size_t kGeneratedBytes = 4 * 1024 * 1024;  // the corpus' file size

// A small deterministic generator (xorshift), so every run sees the same file.
class Random {
 public:
  // The state must not become 0, since shifts and XORs would then keep it there. The result is
  // bits 16 to 47 of the state.
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 16);
  }
  // Gives 0 to n - 1; n must not be 0.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

void PutDoubleByte(std::string& out, unsigned lead, unsigned trail) {
  out.push_back(static_cast<char>(lead));
  out.push_back(static_cast<char>(trail));
}

void PutKanji(std::string& out, Random& r) {
  // The draw gives 0x40 to 0xFB. Moving 0x7F and above up by one leaves 0x40-0x7E and 0x80-0xFC,
  // so a draw of 0x3F ends as 0x80.
  unsigned trail = 0x40 + r.Below(0xBC);
  if (trail >= 0x7F) ++trail;  // 0x7F is no trail byte
  PutDoubleByte(out, 0x89 + r.Below(0x0F), trail);
}

void PutKana(std::string& out, Random& r, bool katakana) {
  if (katakana) {
    // Ends at 0x96 after the step over 0x7F, which covers the katakana from 0x8340 to 0x8396.
    unsigned trail = 0x40 + r.Below(0x56);
    if (trail >= 0x7F) ++trail;
    PutDoubleByte(out, 0x83, trail);
  } else {
    // Trail bytes 0x9F to 0xF1 are the hiragana, with no 0x7F to step over.
    PutDoubleByte(out, 0x82, 0x9F + r.Below(0x53));
  }
}

// Entries shaped like the corpus: "#headword (reading)", a few glosses
// behind 8 bytes of label, now and then a link line, an empty line.
std::string Generate() {
  static constexpr const char* kWords[] = {"to",  "the",   "of",       "school", "person", "mark",
                                           "(n)", "(v5r)", "(adj-na)", "water",  "name",   "place"};
  // One space, two double-byte characters and three spaces make the 8 bytes that SplitTexts cuts
  // off again.
  static constexpr const char kLabel[] = " \x96\xBC\x8E\x8C   ";      // " 名詞   "
  static constexpr const char kLinkLabel[] = " \x8E\x51\x8F\xC6   ";  // " 参照   "
  Random r;
  std::string out;
  // The size is tested only between entries, so the last one may run past the target; an entry
  // stays under 300 bytes and fits the spare 1024.
  out.reserve(kGeneratedBytes + 1024);
  while (out.size() < kGeneratedBytes) {
    std::string headword;
    std::uint32_t shape = r.Below(100);
    if (shape < 2) {
      // Shapes 0 and 1 plant the first two terms and shapes 2 and 3 the third, so about four
      // entries in a hundred hold a known search term.
      headword = kTerms[shape].bytes;
    } else if (shape < 4) {
      headword = kTerms[2].bytes;
    } else {
      for (std::uint32_t i = 0, n = 1 + r.Below(4); i < n; ++i) {
        if (r.Below(3) == 0) {
          PutKana(headword, r, r.Below(2) == 0);
        } else {
          PutKanji(headword, r);
        }
      }
    }
    std::string reading;
    for (std::uint32_t i = 0, n = 2 + r.Below(5); i < n; ++i) PutKana(reading, r, false);
    out += "#" + headword + " (" + reading + ")\r\n";
    for (std::uint32_t g = 0, glosses = 1 + r.Below(4); g < glosses; ++g) {
      out += kLabel;
      for (std::uint32_t w = 0, words = 1 + r.Below(5); w < words; ++w) {
        if (w != 0) out += ' ';
        out += kWords[r.Below(std::size(kWords))];
      }
      out += "\r\n";
    }
    if (r.Below(3) == 0) {
      out += kLinkLabel;
      out += r.Below(2) == 0 ? "\x81\x9A" : "\x81\x9F";  // ★ or ◆
      PutKanji(out, r);
      out += " (" + reading + ")\r\n";
    }
    out += "\r\n";
  }
  return out;
}

struct Loaded {
  std::string bytes;
  std::string source;
};

Loaded Load() {
  const char* env = std::getenv("ZEK_BENCH_DIC");
  for (const char* path : {env, static_cast<const char*>(ZEK_BENCH_CORPUS_FILE)}) {
    // An unset or empty variable falls through to the corpus file, as does a file that cannot be
    // opened or has no bytes.
    if (path == nullptr || *path == '\0') continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) return {std::move(bytes), path};
  }
  return {Generate(), "generated"};
}

const Loaded& Data() {
  static const Loaded data = Load();
  return data;
}

}  // namespace

const std::string& DictionaryBytes() { return Data().bytes; }
const std::string& DictionarySource() { return Data().source; }

namespace {

// The texts of MatchedTexts, all of them and by kind.
struct Texts {
  std::vector<std::string> all, headwords, bodies;
};

const Texts& SplitTexts() {
  static const Texts texts = [] {
    Texts out;
    std::string_view rest = DictionaryBytes();
    while (!rest.empty()) {
      // Stopping at either break character makes "\r\n" yield an extra empty line, which the size
      // tests below drop.
      std::size_t end = rest.find_first_of("\r\n");
      std::string_view line = rest.substr(0, end);
      if (line.size() > 1 && line[0] == '#') {
        out.all.emplace_back(line.substr(1));
        out.headwords.push_back(out.all.back());
      }
      if (line.size() > 8 && line[0] == ' ') {
        out.all.emplace_back(line.substr(8));
        out.bodies.push_back(out.all.back());
      }
      // Without this break, npos + 1 would wrap to 0, remove nothing and loop forever on a last
      // line without a break.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    return out;
  }();
  return texts;
}

}  // namespace

const std::vector<std::string>& MatchedTexts() { return SplitTexts().all; }
const std::vector<std::string>& HeadwordTexts() { return SplitTexts().headwords; }
const std::vector<std::string>& BodyTexts() { return SplitTexts().bodies; }

// Counts only the kept text, without "#", labels or line breaks.
std::size_t MatchedBytes() {
  static const std::size_t total = [] {
    std::size_t n = 0;
    for (const std::string& t : MatchedTexts()) n += t.size();
    return n;
  }();
  return total;
}

}  // namespace zek::bench
