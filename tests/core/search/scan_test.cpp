/*
 * Checks the dictionary scan by turning each run into a list of strings, one per host call, and
 * comparing lists. Scan runs over a whole block in memory and ScanStreamed runs through a small
 * window. Reference gives the list that an independent, simpler walk produces for the same file,
 * term, mode and stop point. Tables of small files pin each matching rule with hand-written
 * results, while seeded random files look for disagreements nobody thought to write down. The
 * remaining tests cover the search key, the progress lines and the places where a file may be
 * split.
 */
#include "core/search/scan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/file_system.h"
#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "core/search/host_output.h"
#include "core/text/bytes.h"
#include "core/text/sjis.h"
#include "tests/core/search/scan_cases.h"
#include "tests/support/recording_host.h"
#include "tests/support/reference_scan.h"
#include "tests/support/whole_file_scan.h"

namespace zek {
namespace {

using testing::AllModes;
using testing::Describe;
using testing::kArrow;
using testing::kBody;
using testing::kStar;
using testing::Mode;
using testing::RandomDictionary;
using testing::RecordingHost;

// A DicFile over `bytes`, which `block` holds with the zero byte after them.
DicFile FileOf(const std::string& bytes, std::string& block) {
  // Both the copy and the added byte must be in place before the pointer is taken, since push_back
  // may move the string's storage.
  block = bytes;
  block.push_back('\0');
  DicFile file;
  // The DicFile borrows this storage and owns nothing, so the caller must keep `block` alive and
  // unchanged for as long as the file is in use. Scan and Reference do so with a local declared
  // before the file.
  file.data = block.data();
  // The added zero byte is not counted: for "#a\n" the block holds 4 bytes and the size is 3.
  file.size = static_cast<std::int32_t>(bytes.size());
  return file;
}

// Dictionary forms with no rules, as Deinflect would give them.
std::vector<DictionaryForm> FormsOf(const std::vector<std::string>& forms) {
  std::vector<DictionaryForm> out;
  // Order matters, because a result names a form by its index: with {"zz", "miru"} a hit on miru
  // is reported as "form 1". The second field stays empty, as no test here looks at it.
  for (const std::string& f : forms) out.push_back({f, ""});
  return out;
}

// The calls ScanDictionary makes for one file, as the recording host writes them.
std::vector<std::string> Scan(const std::string& bytes, const std::string& term, const Mode& m,
                              std::uint32_t recorded_size, int stop_after_calls = -1,
                              const std::vector<std::string>& forms = {}) {
  // Holds the bytes that `file` points into, so it has to live until the scan has returned.
  std::string block;
  DicFile file = FileOf(bytes, block);
  const ScanKey key =
      MakeScanKey(term, testing::SettingsOf(m), m.method, m.links_only, FormsOf(forms));
  RecordingHost host;
  // With this on, a result line also says how the entry matched, such as "a 0 0 head" in place of
  // "a 0 0".
  host.record_found = m.found;
  std::atomic<std::int32_t> run_flag{1};
  // Simulates a user who stops the search part way. With stop_after_calls at 3, the flag drops to
  // 0 in the first callback that sees three or more recorded calls; a negative value leaves it at
  // 1 to the end. The callback holds references to `host` and `run_flag`, so both must outlive the
  // scan.
  host.on_call = [&](const std::string&) {
    if (stop_after_calls >= 0 && static_cast<int>(host.calls.size()) >= stop_after_calls) {
      run_flag.store(0);
    }
  };
  HostOutput out(host, run_flag, 1);
  // The row and the path come back in the recorded strings: "result a 0 0" has the row before the
  // offset, and "status   0% /d/x.DIC[1/1]" has the path. Changing them here means changing the
  // expected strings in the tables.
  out.SetRow(0, "/d/x.DIC");
  (void)ScanDictionary(key, file, recorded_size, out);
  return host.calls;
}

// A ReadableFile over `bytes`, whose ReadAt calls are counted.
class StringFile final : public ReadableFile {
 public:
  // The base class is initialised before the member, so the size is read from `bytes` before the
  // string is moved away. The file's size is thus fixed at construction.
  explicit StringFile(std::string bytes)
      : ReadableFile(static_cast<std::int64_t>(bytes.size())), bytes_(std::move(bytes)) {}
  // std::string::copy stops at the end of the string, writes no closing zero byte and throws if
  // `offset` lies past the end. A read that runs over the end therefore leaves the rest of
  // `buffer` untouched.
  void ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    bytes_.copy(buffer, n, static_cast<std::size_t>(offset));
  }

 private:
  std::string bytes_;
};

// The calls of ScanFileRange over the whole file through a window of
// `window` bytes.
std::vector<std::string> ScanStreamed(const std::string& bytes, const std::string& term,
                                      const Mode& m, std::uint32_t recorded_size,
                                      int stop_after_calls, std::size_t window,
                                      const std::vector<std::string>& forms = {}) {
  StringFile file(bytes);
  // The links-only argument is fixed to false here, whatever the mode says. Tests must not compare
  // a links-only mode through this function, and the readings test skips such modes before calling
  // it.
  const ScanKey key = MakeScanKey(term, testing::SettingsOf(m), m.method, false, FormsOf(forms));
  RecordingHost host;
  host.record_found = m.found;
  std::atomic<std::int32_t> run_flag{1};
  // The stop is counted in host calls, as in Scan, and not in windows or bytes. A stopped run must
  // therefore break off at the same call for any window size.
  host.on_call = [&](const std::string&) {
    if (stop_after_calls >= 0 && static_cast<int>(host.calls.size()) >= stop_after_calls) {
      run_flag.store(0);
    }
  };
  HostOutput out(host, run_flag, 1);
  out.SetRow(0, "/d/x.DIC");
  // Starts out empty and lives as long as the scan that is given it.
  std::vector<char> buffer;
  (void)ScanFileRange(key, file, 0, file.size(), recorded_size, ScanStart::kFileStart, window,
                      buffer, out);
  return host.calls;
}

// Translates a Mode into the reference walk's options, so that a test can put the same arguments
// into Scan and Reference and expect equal lists. The mode's method is not passed on, which holds
// modes that differ only in their method to the same expected calls.
std::vector<std::string> Reference(const std::string& bytes, const std::string& term, const Mode& m,
                                   std::uint32_t recorded_size, int stop_after_calls = -1,
                                   const std::vector<std::string>& forms = {}) {
  std::string block;
  DicFile file = FileOf(bytes, block);
  testing::ReferenceOptions o;
  o.txt = m.txt;
  o.lnk = m.lnk;
  o.fzy = m.fzy;
  o.links_only = m.links_only;
  o.readings = m.yom;
  // Scan gives the forms to MakeScanKey in any mode, while here they are dropped when Dfl is off.
  // Comparing the two with Dfl off and a filled list thus also checks that unused forms change
  // nothing.
  if (m.dfl) o.forms = forms;
  o.found = m.found;
  o.recorded_size = recorded_size;
  o.stop_after_calls = stop_after_calls;
  return testing::ReferenceScan(file, term, o);
}

// Keeps the result calls in their order and drops status and repaint calls, so that a table can
// state results without progress lines. Searching backwards from position 0 is a plain prefix
// test, and cutting 7 characters turns "result a 0 0" into "a 0 0".
std::vector<std::string> ResultsOf(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.rfind("result ", 0) == 0) out.push_back(c.substr(7));
  }
  return out;
}

// The key holds the term as SearchTerm holds it (up to its first zero byte,
// at most 79 bytes), folded only with Fzy on.
TEST(MakeScanKeyTest, TermCutToItsCapacityThenFolded) {
  // The term with a zero byte needs its explicit length of 5, or the string would already end at
  // "ab" before MakeScanKey saw it. The full-width pair shows the effect of folding on length:
  // four bytes become the two of "AB" with Fzy on and stay as they are with it off.
  const struct {
    std::string term;
    bool fzy;
    std::string key;
  } cases[] = {
      {"abc", false, "abc"},
      {"\x82\x60\x82\x61", false, "\x82\x60\x82\x61"},
      {"\x82\x60\x82\x61", true, "AB"},
      {std::string("ab\0cd", 5), false, "ab"},
      {std::string(100, 'a'), false, std::string(kTermCapacity - 1, 'a')},
      {std::string(100, 'a'), true, std::string(kTermCapacity - 1, 'A')},
  };
  for (const auto& c : cases) {
    Settings s;
    s.Fzy = c.fzy ? 1 : 0;
    EXPECT_EQ(MakeScanKey(c.term, s).key(), c.key) << c.term << " fzy " << c.fzy;
  }
}

// Every raw unit, as the folding takes them: each byte that is no lead byte,
// each such byte with a half-width mark after it, each lead byte with every
// byte after it.
std::vector<std::string> AllUnits() {
  // Counting starts at 1 because a zero byte ends a text and so can never be part of a unit.
  std::vector<std::string> units;
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (IsLeadByte(static_cast<unsigned char>(b))) {
      // The second byte takes every nonzero value, including values that are not valid in
      // Shift_JIS, because damaged files can hold such pairs and the folding still has to take
      // them as one unit.
      for (int t = 1; t < 256; ++t) units.push_back({c, static_cast<char>(t)});
    } else {
      units.push_back({c});
      // DE and DF are the half-width voiced and semi-voiced marks, which belong to the kana before
      // them: B6 DE is one sound, ga. The braces build a two-character string; with parentheses
      // the first value would be taken as a repeat count.
      units.push_back({c, '\xDE'});
      units.push_back({c, '\xDF'});
    }
  }
  return units;
}

// The units (a byte; a lead byte and the byte after it) that a fuzzy key
// jumps between must stand in every raw text that matches: for one
// one-byte character of the folded key, every raw unit whose folding writes
// it, found here by folding each unit on its own, holds one of them.
TEST(MakeScanKeyTest, UnitsCoverEveryUnitThatFoldsToOneCharacterOfTheKey) {
  const std::vector<std::string> units = AllUnits();
  // `units`: the key must have units; for the other terms the test holds
  // when they do.
  const struct {
    const char* term;
    bool units;
  } cases[] = {
      {"\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5B\x83\x5E", true},  // コンピュータ
      {"\x83\x4B\x83\x62\x83\x52\x83\x45", true},                  // ガッコウ
      {"\x82\xAA\x82\xC1\x82\xB1\x82\xA4", true},                  // がっこう
      {"\xB6\xDE\xAF\xBA\xB3", true},                              // ｶﾞｯｺｳ
      {"\x83\x94", false},                                         // ヴ
      {"\x83\x95", false},                                         // ヵ
      {"\x81\x5B", false},                                         // ー
      {"\xB0\xDE", false},                                         // ｰﾞ
      {"a\xDE", false},
      {"\xDF", false},
      {"\x82\x60\x82\x81", false},  // Ａａ
      {"\x81\x40\x81\x69", false},  // full-width space and parenthesis
      {"\x82\xEC", false},          // ゎ
      {"computer", false},
      {"e", false},
  };
  for (const auto& c : cases) {
    // Txt is varied because it can change which way of jumping the key chooses, as the check on
    // "computer" below shows.
    for (int txt = 0; txt <= 1; ++txt) {
      const char* term = c.term;
      Settings s;
      s.Fzy = 1;
      s.Txt = txt;
      const ScanKey key = MakeScanKey(term, s);
      if (c.units) {
        EXPECT_TRUE(key.have_units) << term;
      }
      // A scan that walks every line takes the units of any term.
      if (txt == 1 && std::string_view(term) == "computer") {
        EXPECT_TRUE(key.have_units) << term;
      }
      // Without units there are no jump points to verify. The cases that must have them have
      // already failed above if they came this far without.
      if (!key.have_units) continue;
      // Units exclude the other two shortcuts: a key that has them must offer neither a needle nor
      // a byte filter.
      EXPECT_TRUE(detail::NeedleOf(key).empty()) << term;
      EXPECT_FALSE(key.have_byte_filter) << term;
      // One covered character is enough. A text that matches holds every character of the key, so
      // it also holds some spelling of the covered one, and a jump from unit to unit cannot pass
      // over it.
      bool some_character_covered = false;
      std::string uncovered;
      const std::string_view k = key.key();
      for (std::size_t i = 0; i < k.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(k[i]))) {
          // Steps over the second byte as well, so that it is not mistaken for a one-byte
          // character. Only one-byte characters of the folded key are candidates for being
          // covered.
          ++i;
          continue;
        }
        // Assumed true until one unit disproves it: a spelling that folds to this character but
        // holds none of the key's units.
        bool covered = true;
        for (const std::string& unit : units) {
          // Two bytes of room, so the test relies on no single unit folding to more than that.
          char folded[2];
          const std::size_t n = FoldSpan(folded, unit);
          bool writes = false;
          for (std::size_t j = 0; j < n; ++j) {
            // A folded lead byte takes the next byte along: only the bytes
            // where a folded character begins count.
            if (IsLeadByte(static_cast<unsigned char>(folded[j]))) {
              ++j;
              continue;
            }
            writes = writes || folded[j] == k[i];
          }
          // A null result means that this spelling could stand in a matching text without giving
          // the scan a place to stop at. One such unit rules the character out, so the search
          // through the others ends here.
          if (writes && FindAnyOf(unit.data(), unit.size(), key.units) == nullptr) {
            covered = false;
            break;
          }
        }
        some_character_covered = some_character_covered || covered;
      }
      EXPECT_TRUE(some_character_covered) << "term " << term << " txt " << txt;
    }
  }
}

// Fuzzy terms of kana, half-width forms and dashes over random files made of
// every spelling of them, and of double-byte characters whose second byte is
// one of the half-width kana or the first byte of a kana: the scan and the
// reference walk agree in every mode.
TEST(ScanDictionaryTest, FuzzyKanaTermsAgreeWithTheReferenceWalk) {
  // The list holds several spellings of one sound, such as ko as 83 52, 82 B1 and BA. It also
  // holds pieces that only look like kana when read off their boundaries: 88 83 followed by "R"
  // (52) contains the bytes 83 52, yet no ko stands there. A scan that jumps to bytes without
  // checking where characters begin would report it.
  const std::vector<std::string> pieces = {
      "\x83\x52", "\x82\xB1", "\xBA",     "\x83\x53", "\x82\xB2",
      "\xBA\xDE", "\x83\x93", "\x82\xF1", "\xDD",     "\x83\x73",
      "\x82\xD2", "\xCB\xDF", "\x83\x85", "\x82\xE3", "\xAD",
      "\x81\x5B", "\xB0",     "-",        "\x83\x5E", "\x83\x4B",
      "\xB6\xDE", "\x83\x62", "\x82\xC1", "\xAF",     "\x83\x45",
      "\x83\x94", "\x83\x95", "\x93\xDD", "\x8A\xBA", "\x88\x83",
      "\x89\x82", "\xDF",     "\xDE",     " (",       " ",
      "R",        "\x81\x4B", "\x81\x4A", "\x82\xC3", "\x81\x40\x81\x69"};
  const std::string terms[] = {"\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5B\x83\x5E",
                               "\x83\x4B\x83\x62\x83\x52\x83\x45",
                               "\xB6\xDE\xAF\xBA\xB3",
                               "\xBA",
                               "\xBA\xDE",
                               "\x82\xB1",
                               "\x81\x5B",
                               "\xDF",
                               "\x83\x94",
                               "\xAF\xBA"};
  // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so a failure
  // comes back in the same round on the next run.
  std::mt19937 rng(77);
  // Joins 0 to max - 1 random pieces, so text(8) gives at most seven and may give none. Empty
  // headwords, bodies and link targets are therefore part of the mix.
  auto text = [&](int max) {
    std::string t;
    const int n = static_cast<int>(rng() % static_cast<unsigned>(max));
    for (int i = 0; i < n; ++i) t += pieces[rng() % pieces.size()];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    std::string file;
    const int lines = static_cast<int>(rng() % 30);
    for (int i = 0; i < lines; ++i) {
      // Half of the lines are headwords, a quarter body lines and a quarter links. That keeps
      // entries short and gives each file many places where one entry ends and the next begins.
      switch (rng() % 4) {
        case 0:
        case 1:
          file += "#" + text(8);
          break;
        case 2:
          file += kBody + text(8);
          break;
        default:
          file += kBody + kStar + text(8);
          break;
      }
      file += rng() % 5 == 0 ? "\r\n" : "\n";
    }
    const std::string& term = terms[rng() % std::size(terms)];
    const std::uint32_t size = static_cast<std::uint32_t>(file.size());
    for (const Mode& m : AllModes()) {
      if (!m.fzy) continue;
      ASSERT_EQ(Scan(file, term, m, size), Reference(file, term, m, size))
          << "round " << round << " [" << Describe(m) << "] term " << term;
      // A copy, so that the streamed comparison further down still runs with the unchanged mode.
      Mode links_only = m;
      links_only.links_only = true;
      ASSERT_EQ(Scan(file, term, links_only, size), Reference(file, term, links_only, size))
          << "round " << round << " [" << Describe(links_only) << "] term " << term;
      // The window is 1 to 40 bytes and is drawn anew for each mode. As this uses up random
      // numbers inside the mode loop, adding or removing a fuzzy mode changes the files of all
      // later rounds.
      ASSERT_EQ(ScanStreamed(file, term, m, size, -1, 1 + rng() % 40),
                Reference(file, term, m, size))
          << "round " << round << " [" << Describe(m) << "] term " << term;
    }
  }
}

// Each case: a file, a term, the options it needs, and the results expected
// (headword and offset) in every mode that has those options.
struct RuleCase {
  const char* name;
  std::string file;
  std::string term;
  // These must equal the mode's own options exactly; a mode with an extra option switched on is
  // not used for the case.
  bool txt, lnk, fzy;
  // Each string is "headword row offset", as ResultsOf leaves it. An empty list is an expectation
  // too: no entry may be listed.
  std::vector<std::string> results;
};

TEST(ScanDictionaryTest, MatchRulesInEveryMode) {
  const std::string link_line = kBody + kStar + "target (note)";
  // Offsets are raw bytes from the start of the file to the entry's '#'. In the later-entry case,
  // 3 bytes of "#a\n", 8 of kBody and 3 of "x\n\n" put "#b" at 14. In the lone CR case, 3 + 8 + 4
  // puts "#key" at 15.
  const RuleCase cases[] = {
      {"suffix is cut before matching", "#abc (def)\n", "def", false, false, false, {}},
      {"headword shown whole", "#abc (def)\n", "abc", false, false, false, {"abc (def) 0 0"}},
      {"term across the cut", "#abc (def)\n", "c (d", false, false, false, {}},
      {"full-width parenthesis is no suffix",
       "#ab\x81\x40\x81\x69"
       "cd\x81\x6A\n",
       "cd",
       false,
       false,
       true,
       {"ab\x81\x40\x81\x69"
        "cd\x81\x6A 0 0"}},
      {"folded pair before a real suffix cuts",
       "#x\x81\x40\x81\x69y\x81\x6A (z)\n",
       "y",
       false,
       false,
       true,
       {}},
      {"suffix alone never matches", "# (abc)\n", "abc", false, false, false, {}},
      {"link target matches", "#h\n" + link_line + "\n", "targ", false, true, false, {"h 0 0"}},
      {"link suffix cut", "#h\n" + link_line + "\n", "note", false, true, false, {}},
      {"marker is not part of the target", "#h\n" + link_line + "\n", kStar, true, true, false, {}},
      {"body text holds the marker",
       "#h\n" + kBody + "ab" + kStar + "\n",
       kStar,
       true,
       true,
       false,
       {"h 0 0"}},
      {"link line as body text without Lnk",
       "#h\n" + link_line + "\n",
       "note",
       true,
       false,
       false,
       {"h 0 0"}},
      {"one result per entry",
       "#key\n" + kBody + "key\n" + kBody + kStar + "key\n",
       "key",
       true,
       true,
       false,
       {"key 0 0"}},
      {"body before the first headword", kBody + "key\n#h\n", "key", true, false, false, {}},
      {"body after an other line", "#h\n\tx\n" + kBody + "key\n", "key", true, false, false, {}},
      {"empty line ends the entry", "#h\n\n" + kBody + "key\n", "key", true, false, false, {}},
      {"short body never matches", "#h\n       k\n", "k", true, false, false, {}},
      {"later entry found at its offset",
       "#a\n" + kBody + "x\n\n#b\n" + kBody + "key\n",
       "key",
       true,
       false,
       false,
       {"b 0 14"}},
      {"fuzzy kana",
       "#\x83\x4B\x83\x62\x83\x52\x83\x45\n",
       "\x82\xAA\x82\xC1",
       false,
       false,
       true,
       {"\x83\x4B\x83\x62\x83\x52\x83\x45 0 0"}},
      {"fuzzy width and case",
       "#\x82\x81\x82\x82\x82\x83\n",
       "ABC",
       false,
       false,
       true,
       {"\x82\x81\x82\x82\x82\x83 0 0"}},
      {"no match inside a character", "#\x83\x5C\n", "\x5C", false, false, false, {}},
      {"arrow link for the search",
       "#h\n" + kBody + kArrow + "dest\n",
       "dest",
       false,
       true,
       false,
       {"h 0 0"}},
      {"zero byte ends the headword", std::string("#ab\0key\n", 8), "key", false, false, false, {}},
      {"lone CR ends lines",
       "#a\r" + kBody + "key\r#key\r",
       "key",
       true,
       false,
       false,
       {"a 0 0", "key 0 15"}},
      {"headword line without a line break",
       "#last word",
       "word",
       false,
       false,
       false,
       {"last word 0 0"}},
      {"empty headword", "#\n", "x", false, false, false, {}},
      {"short body line does not hide a later headword",
       "#a\n \n#key\n",
       "key",
       true,
       false,
       false,
       {"key 0 5"}},
  };
  for (const RuleCase& c : cases) {
    for (const Mode& m : AllModes()) {
      // A case holds in every mode that has its options switched on.
      if (m.txt != c.txt || m.lnk != c.lnk || m.fzy != c.fzy) continue;
      // The recorded size of 100 has nothing to do with the file's real length. It affects only
      // the percentages in the status calls, which ResultsOf removes.
      std::vector<std::string> got = ResultsOf(Scan(c.file, c.term, m, 100));
      // Offsets in expectations are written as "headword row offset".
      std::vector<std::string> want;
      for (const std::string& r : c.results) want.push_back(r);
      // The hand-written results come first because they do not depend on the reference walk; a
      // mistake shared by scan and reference would show here. The second check then compares the
      // whole call list, with status and repaint calls and their order.
      EXPECT_EQ(got, want) << c.name << " [" << Describe(m) << "]";
      EXPECT_EQ(Scan(c.file, c.term, m, 100), Reference(c.file, c.term, m, 100))
          << c.name << " [" << Describe(m) << "]";
    }
  }
}

// Each case: a file, a term, its dictionary forms, the options it needs,
// and the results expected (headword, row, offset, how) in every mode that
// has those options.
struct WideCase {
  const char* name;
  std::string file;
  std::string term;
  std::vector<std::string> forms;
  // The first three pick the modes a case runs in, as in RuleCase. The last two are instead
  // written into each of those modes.
  bool txt, lnk, fzy, yom, dfl;
  // The last part tells how the entry matched, and so fixes the order in which matches are tried.
  // For "#miru (mita)" with term mita and form miru the answer is "head form 0", though the
  // reading holds the term: the head is tried with the forms before the reading is looked at.
  std::vector<std::string> results;
};

TEST(ScanDictionaryTest, ReadingsAndDictionaryFormsInEveryMode) {
  const std::string jisho = "\x8E\xAB\x8F\x91 (\x82\xB6\x82\xB5\x82\xE5)";      // 辞書 (じしょ)
  const std::string gakkou = "\x8A\x77\x8D\x5A (\x82\xAA\x82\xC1\x82\xB1\x82\xA4)";  // 学校 (がっこう)
  const std::string miru = "\x8C\xA9\x82\xE9 (\x82\xDD\x82\xE9)";                  // 見る (みる)
  const std::string mita = "\x82\xDD\x82\xBD";                                      // みた
  const std::string miru_kana = "\x82\xDD\x82\xE9";                                 // みる
  const std::string link_line = kBody + kStar + "target (note)";
  // A term may match anywhere in a head, but a form must equal all of it. So form su lists "#su"
  // and "#su (x)" at 4 + 6 = 10 bytes, but not "#suru". A reading loses one closing parenthesis:
  // "#a (b (c))" has the reading "b (c)", which the term "b (c)" matches and "c))" does not.
  const WideCase cases[] = {
      {"a reading", "#" + jisho + "\n", "\x82\xB6\x82\xB5", {}, false, false, false, true, false,
       {jisho + " 0 0 reading"}},
      {"the head before the reading", "#abc (abc)\n", "b", {}, false, false, false, true, false,
       {"abc (abc) 0 0 head"}},
      {"never across head and reading", "#abc (def)\n", "c (d", {}, false, false, false, true,
       false, {}},
      {"the final parenthesis is no part of the reading", "#abc (def)\n", "ef)", {}, false, false,
       false, true, false, {}},
      {"a reading without its closing parenthesis", "#abc (def\n", "def", {}, false, false, false,
       true, false, {"abc (def 0 0 reading"}},
      {"\" (\" inside the reading", "#a (b (c))\n", "b (c)", {}, false, false, false, true, false,
       {"a (b (c)) 0 0 reading"}},
      {"only one final parenthesis goes", "#a (b (c))\n", "c))", {}, false, false, false, true,
       false, {}},
      {"an empty reading", "#a ()\n", ")", {}, false, false, false, true, false, {}},
      {"the folded pair before the real one begins the reading",
       "#x\x81\x40\x81\x69y\x81\x6A (z)\n", "y) (z", {}, false, false, true, true, false,
       {"x\x81\x40\x81\x69y\x81\x6A (z) 0 0 reading"}},
      {"a folded pair alone makes no reading", "#ab\x81\x40\x81\x69" "cd\x81\x6A\n", "cd)", {},
       false, false, true, true, false, {"ab\x81\x40\x81\x69" "cd\x81\x6A 0 0 head"}},
      {"a half-width reading for a fuzzy term", "#" + gakkou + "\n", "\xB6\xDE\xAF\xBA\xB3", {},
       false, false, true, true, false, {gakkou + " 0 0 reading"}},
      {"a link target's reading", "#h\n" + link_line + "\n", "note", {}, false, true, false, true,
       false, {"h 0 0 link"}},
      {"a body line as it was", "#h\n" + kBody + "x (key)\n", "key", {}, true, false, false, true,
       false, {"h 0 0 body"}},
      {"a whole head equal to a form", "#miru\n#miruku\n#kamiru\n", "mita", {"zz", "miru"}, false,
       false, false, false, true, {"miru 0 0 head form 1"}},
      {"the head before its reading", "#miru (miru)\n", "mita", {"miru"}, false, false, false,
       false, true, {"miru (miru) 0 0 head form 0"}},
      {"a form's head: only the headword that is the form", "#su\n#suru\n#su (x)\n", "shita",
       {"su"}, false, false, false, false, true, {"su 0 0 head form 0", "su (x) 0 10 head form 0"}},
      {"a reading equal to a form", "#" + miru + "\n", mita, {miru_kana}, false, false, false, true,
       true, {miru + " 0 0 reading form 0"}},
      {"no reading without Yom", "#" + miru + "\n", mita, {miru_kana}, false, false, false, false,
       true, {}},
      {"a form folded as the term", "#\x83\x7E\x83\x8B\n", mita, {miru_kana}, false, false, true,
       false, true, {"\x83\x7E\x83\x8B 0 0 head form 0"}},
      {"the term before a form", "#miru (mita)\n", "mita", {"miru"}, false, false, false, true, true,
       {"miru (mita) 0 0 head form 0"}},
      {"the term in the head first", "#mita (miru)\n", "mita", {"miru"}, false, false, false, true,
       true, {"mita (miru) 0 0 head"}},
      {"body and links use the term alone",
       "#h\n" + kBody + kStar + "miru\n" + kBody + "miru\n", "mita", {"miru"}, true, true, false,
       true, true, {}},
      {"one result per entry", "#miru\n" + kBody + "mita\n", "mita", {"miru"}, true, false, false,
       false, true, {"miru 0 0 head form 0"}},
      {"an empty form matches nothing", "#\n# (x)\n", "a", {""}, false, false, false, true, true,
       {}},
  };
  for (const WideCase& c : cases) {
    // Taken by value, since yom, dfl and found are overwritten for the case below.
    for (Mode m : AllModes()) {
      if (m.txt != c.txt || m.lnk != c.lnk || m.fzy != c.fzy) continue;
      m.yom = c.yom;
      m.dfl = c.dfl;
      // Needed for the "head", "reading", "link" and "body" words in the expected strings.
      m.found = true;
      EXPECT_EQ(ResultsOf(Scan(c.file, c.term, m, 100, -1, c.forms)), c.results)
          << c.name << " [" << Describe(m) << "]";
      EXPECT_EQ(Scan(c.file, c.term, m, 100, -1, c.forms),
                Reference(c.file, c.term, m, 100, -1, c.forms))
          << c.name << " [" << Describe(m) << "]";
    }
  }
}

// Readings and dictionary forms over random files, in every mode and
// links-only, whole and through windows of every size: the scan's calls
// are the reference walk's.
TEST(ScanDictionaryTest, ReadingsAndFormsAgreeWithTheReferenceWalk) {
  std::mt19937 rng(2121);
  const std::string terms[] = {"key", "ke", "k", "e", "y)", "(", " (", "y (k", "KEY",
                               "\x88\x9F", "\x82\xAB", "\xB7", "\x82\xA9\x82\xAB"};
  // Tiny windows split almost every line and character, while 1023 and 1024 lie around the length
  // at which a long line is cut into pieces.
  const std::size_t windows[] = {1, 2, 3, 7, 1023, 1024, 4096};
  std::vector<Mode> modes = testing::WideModes();
  for (const Mode& m : testing::WideModes(true)) modes.push_back(m);
  for (int round = 0; round < 250; ++round) {
    const std::string file = testing::RandomWideDictionary(rng);
    const std::string& term = terms[rng() % std::size(terms)];
    const std::vector<std::string> forms = testing::RandomForms(rng);
    const auto size = static_cast<std::uint32_t>(file.size());
    // One round in five stops early, after 1 to 12 calls; the others pass -1 and run to the end.
    const int stop = rng() % 5 == 0 ? static_cast<int>(1 + rng() % 12) : -1;
    const std::size_t window = windows[rng() % std::size(windows)];
    for (const Mode& m : modes) {
      ASSERT_EQ(Scan(file, term, m, size, stop, forms), Reference(file, term, m, size, stop, forms))
          << "round " << round << " [" << Describe(m) << "] term " << term;
      // ScanStreamed builds its key with links-only off, so its calls could not be expected to
      // equal the reference's in these modes.
      if (m.links_only) continue;
      ASSERT_EQ(ScanStreamed(file, term, m, size, stop, window, forms),
                Reference(file, term, m, size, stop, forms))
          << "round " << round << " [" << Describe(m) << "] term " << term << " window "
          << window;
    }
  }
}

// The headword of a "HEADWORD ROW OFFSET ..." result line.
std::string HeadwordOfResult(const std::string& result, bool found) {
  // Fields are cut off from the right because a headword may itself contain spaces. For "abc (def)
  // 0 10", 14 characters long, the first cut lands at 11 and the second at 9, which leaves "abc
  // (def)". Each search starts one place before the last cut, or it would find the same space
  // again. The line must hold at least as many spaces as fields are cut.
  std::size_t end = result.size();
  for (int fields = found ? 3 : 2; fields > 0; --fields) end = result.rfind(' ', end - 1);
  return result.substr(0, end);
}

// A search with dictionary forms lists exactly the plain search's entries
// and, for each form, the entries whose whole head (or reading, with Yom)
// equals it: those the plain search for the form lists whose head (or
// reading) is the form once folded.
TEST(ScanDictionaryTest, FormsAddExactlyTheEntriesWhoseHeadIsAForm) {
  std::mt19937 rng(77);
  const std::string terms[] = {"key", "ke", "y", "\x88\x9F", "\x82\xAB\x82\xE9"};
  // Reads the numbers behind the headword. The row is read only to get past it; the offset alone
  // identifies an entry, since there is one file.
  auto offset_of = [](const std::string& r) {
    std::istringstream in(r.substr(HeadwordOfResult(r, false).size()));
    std::uint32_t row = 0, offset = 0;
    in >> row >> offset;
    return offset;
  };
  for (int round = 0; round < 200; ++round) {
    const std::string file = testing::RandomWideDictionary(rng);
    const std::string& term = terms[rng() % std::size(terms)];
    const std::vector<std::string> forms = testing::RandomForms(rng);
    const auto size = static_cast<std::uint32_t>(file.size());
    for (Mode m : AllModes()) {
      m.yom = rng() % 2 == 0;
      Mode with_forms = m;
      with_forms.dfl = true;
      // Entries are compared as sets of offsets. An entry that both the term and a form would list
      // counts once, which is what the search with forms must also produce.
      std::set<std::uint32_t> want;
      for (const std::string& r : ResultsOf(Scan(file, term, m, size))) want.insert(offset_of(r));
      // Forms are compared with heads and readings but not with body or link lines, so Txt and Lnk
      // are off for the search that collects candidates.
      Mode heads = m;
      heads.txt = heads.lnk = false;
      for (const std::string& form : forms) {
        char raw[kLineCapacity];
        char folded_form[kLineCapacity];
        // The form goes through the same folding as the headword below, so that the comparison is
        // between two folded texts and holds with Fzy on as well as off.
        CopyBounded(raw, sizeof raw, form);
        FoldText(folded_form, raw, m.fzy);
        // A plain search for the form finds more than is wanted: for su it also lists suru. The
        // equality test below reduces these candidates to entries whose whole head or reading is
        // the form.
        for (const std::string& r : ResultsOf(Scan(file, form, heads, size))) {
          const std::string headword = HeadwordOfResult(r, false);
          char folded[kLineCapacity];
          FoldText(folded, headword.c_str(), m.fzy);
          std::string_view head = folded;
          std::string_view reading;
          // Whether there is a reading is decided on the raw headword, but the cut is made in the
          // folded one. A full-width space and parenthesis fold to " (" without starting a reading
          // of their own. Once a real " (" follows, the earlier folded pair is where the cut
          // falls: "x (y) (z)" then gives head "x" and reading "y) (z".
          if (FindTextIn(headword, " (") != std::string_view::npos) {
            const std::size_t cut = FindTextIn(head, " (");
            reading = head.substr(cut + 2);
            if (!reading.empty() && reading.back() == ')') reading.remove_suffix(1);
            head = head.substr(0, cut);
          }
          if (head == folded_form || (m.yom && reading == folded_form)) {
            want.insert(offset_of(r));
          }
        }
      }
      std::set<std::uint32_t> got;
      for (const std::string& r : ResultsOf(Scan(file, term, with_forms, size, -1, forms))) {
        // insert reports false for an offset already present, which would mean that the entry was
        // listed twice, for instance once for the term and once for a form.
        EXPECT_TRUE(got.insert(offset_of(r)).second) << "one result per entry: " << r;
      }
      ASSERT_EQ(got, want) << "round " << round << " [" << Describe(with_forms) << "] term "
                           << term;
    }
  }
}

// Four headwords stand at bytes 0, 5, 10 and 500 of 1000, but only three status calls are
// expected. Byte 5 is still 0% once rounded down, so nothing new is shown; bytes 10 and 500 give
// 1% and 50%. The term occurs nowhere, so the scan runs through the whole file.
TEST(ScanDictionaryTest, ProgressAtTheFirstHeadwordAndEachNewPercentage) {
  std::string file(1000, ' ');
  for (int at : {0, 5, 10, 500}) file[static_cast<std::size_t>(at)] = '#';
  for (int at : {4, 9, 14, 499, 504}) file[static_cast<std::size_t>(at)] = '\n';
  for (const Mode& m : AllModes()) {
    std::vector<std::string> statuses;
    for (const std::string& c : Scan(file, "zzz", m, 1000)) {
      if (c.rfind("status", 0) == 0) statuses.push_back(c);
    }
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"status   0% /d/x.DIC[1/1]", "status   1% /d/x.DIC[1/1]",
                                        "status  50% /d/x.DIC[1/1]"}))
        << Describe(m);
  }
  // A recorded size of 0 shows 100%; a file grown past its size goes past 100%.
  Mode plain{false, false, false, ScanMethod::kAuto};
  EXPECT_EQ(Scan("#a\n#b\n", "a", plain, 0),
            (std::vector<std::string>{"status 100% /d/x.DIC[1/1]", "repaint", "result a 0 0"}));
  // The second headword is at byte 3, and 3 * 100 / 2 is 150. The status for a headword comes
  // before that headword's own result.
  EXPECT_EQ(Scan("#a\n#b\n", "b", plain, 2),
            (std::vector<std::string>{"status   0% /d/x.DIC[1/1]", "repaint",
                                      "status 150% /d/x.DIC[1/1]", "repaint", "result b 0 3"}));
}

// Links-only: a link line (★ ◆ → at bytes 8-9) lists its entry when its
// target holds the term; a headword or a body line never does. Each case
// holds in every links-only mode with its Fzy, whatever Txt and Lnk hold.
TEST(ScanDictionaryTest, LinksOnlyMatchesLinkTargetsAlone) {
  const std::string diamond = "\x81\x9F";
  // A result names the entry above the link, not the link line itself. In the case with two
  // entries the empty line ends "#key", whose headword does not count, and 5 + 1 bytes put "#b" at
  // offset 6.
  const struct {
    const char* name;
    std::string file;
    std::string term;
    bool fzy;
    std::vector<std::string> results;
  } cases[] = {
      {"a headword never lists its entry", "#key\n", "key", false, {}},
      {"a body line never lists its entry", "#h\n" + kBody + "key\n", "key", false, {}},
      {"a star line does", "#h\n" + kBody + kStar + "key\n", "key", false, {"h 0 0"}},
      {"a diamond line does", "#h\n" + kBody + diamond + "a key\n", "key", false, {"h 0 0"}},
      {"an arrow line does", "#h\n" + kBody + kArrow + "keys\n", "key", false, {"h 0 0"}},
      {"the link's suffix is cut", "#h\n" + kBody + kStar + "x (key)\n", "key", false, {}},
      {"the marker is no part of the target", "#h\n" + kBody + kStar + "x\n", kStar, false, {}},
      {"a headword that holds the term is listed through its link",
       "#key\n" + kBody + "key\n" + kBody + kStar + "key\n",
       "key",
       false,
       {"key 0 0"}},
      {"one result per entry",
       "#h\n" + kBody + kStar + "key\n" + kBody + kArrow + "key\n",
       "key",
       false,
       {"h 0 0"}},
      {"entries after a matching headword",
       "#key\n\n#b\n" + kBody + kStar + "key\n",
       "key",
       false,
       {"b 0 6"}},
      {"a link after an other line belongs to no entry",
       "#h\n\tx\n" + kBody + kStar + "key\n",
       "key",
       false,
       {}},
      {"a link before the first headword", kBody + kStar + "key\n#h\n", "key", false, {}},
      {"an empty target", "#h\n" + kBody + kStar + "\n", "key", false, {}},
      {"fuzzy targets",
       "#h\n" + kBody + kStar + "\x82\x8B\x82\x85\x82\x99\n",
       "KEY",
       true,
       {"h 0 0"}},
      {"fuzzy does not reach headwords", "#\x82\x8B\x82\x85\x82\x99\n", "KEY", true, {}},
  };
  for (const auto& c : cases) {
    for (const Mode& m : testing::LinksOnlyModes()) {
      if (m.fzy != c.fzy) continue;
      EXPECT_EQ(ResultsOf(Scan(c.file, c.term, m, 100)), c.results)
          << c.name << " [" << Describe(m) << "]";
      EXPECT_EQ(Scan(c.file, c.term, m, 100), Reference(c.file, c.term, m, 100))
          << c.name << " [" << Describe(m) << "]";
    }
  }
}

// The scan and the reference walk over random files in each of `modes`.
void AgreeOnRandomFiles(const std::vector<Mode>& modes) {
  // ASSERT_EQ leaves the function it stands in, which therefore has to return void. The first
  // disagreement ends the rounds, and the message names round, mode, term and stop.
  std::mt19937 rng(42);
  // Some terms are chosen for their bytes: 5C can also be the second byte of a double-byte
  // character, as in 83 5C, where it must not match, and "y (k" reaches across the place where a
  // headword's suffix is cut off.
  const std::string terms[] = {"key",
                               "ke",
                               "k",
                               "\x83\x4C",
                               "KEY",
                               "-",
                               "\x5C",
                               "e"
                               "key",
                               "y (k",
                               "\x82\xAB",
                               "\x88\x9F",
                               "\x88\x9F\x83\x4C",
                               "\x83\x4C\x88\x9F"};
  for (int round = 0; round < 400; ++round) {
    std::string file = RandomDictionary(rng);
    const std::string& term = terms[rng() % std::size(terms)];
    // In one round out of three the recorded size is a number from 0 to 49 unrelated to the file,
    // which brings in the 100% shown for a size of 0 and percentages far above 100.
    std::uint32_t size = static_cast<std::uint32_t>(rng() % 3 == 0 ? rng() % 50 : file.size());
    int stop = rng() % 4 == 0 ? static_cast<int>(1 + rng() % 12) : -1;
    for (const Mode& m : modes) {
      ASSERT_EQ(Scan(file, term, m, size, stop), Reference(file, term, m, size, stop))
          << "round " << round << " [" << Describe(m) << "] term " << term << " stop " << stop;
    }
  }
}

// Windows of a few bytes put every seam where a window can end: a CR LF
// split, a 1023-byte piece split, a headword line split, an entry over many
// windows. The calls stay the reference walk's.
TEST(ScanFileRangeTest, AgreesWithTheReferenceWalkThroughAnyWindow) {
  std::mt19937 rng(4242);
  const std::string terms[] = {"key", "ke", "k", "\x83\x4C", "KEY", "\x88\x9F", "y (k"};
  // 1022 to 1025 lie on both sides of the 1023-byte piece, and 2047 is two pieces and one byte, so
  // a window can end just before, at or just after a piece does.
  const std::size_t windows[] = {1, 2, 3, 5, 17, 1022, 1023, 1024, 1025, 2047, 4096};
  for (int round = 0; round < 150; ++round) {
    std::string file = RandomDictionary(rng);
    const std::string& term = terms[rng() % std::size(terms)];
    std::uint32_t size = static_cast<std::uint32_t>(rng() % 3 == 0 ? rng() % 50 : file.size());
    int stop = rng() % 4 == 0 ? static_cast<int>(1 + rng() % 12) : -1;
    // Drawn once per round, so all modes of a round see the same file, term, stop and window, and
    // a failure in one can be compared with the others.
    const std::size_t window = windows[rng() % std::size(windows)];
    for (const Mode& m : AllModes()) {
      ASSERT_EQ(ScanStreamed(file, term, m, size, stop, window),
                Reference(file, term, m, size, stop))
          << "round " << round << " [" << Describe(m) << "] term " << term << " stop " << stop
          << " window " << window;
    }
  }
}

TEST(ScanFileRangeTest, SeamsAtEveryPlaceOfTrickyFiles) {
  // CR LF pairs, lone CRs, CR at the end, lines of 1023 and more bytes with
  // and without breaks, an entry whose body spans the file.
  std::string long_entry = "#key\r\n";
  // Forty body lines bring this entry to 489 bytes, at least a dozen windows even at the largest
  // size used here. Headword and last line both hold the term, so the scan has to remember across
  // all those windows that the entry was already listed.
  for (int i = 0; i < 40; ++i) long_entry += kBody + "x" + std::to_string(i) + "\r";
  long_entry += kBody + "key\r\n";
  // In the two long files 1022 bytes and a CR make exactly 1023, so a piece ends between CR and
  // LF, which must still count as one line break. The later "#key" stands 954 and 4 bytes into a
  // piece (3000 and 2050 less 2046), not at its start. The last file needs its length of 13 to
  // keep the zero bytes.
  const std::string files[] = {
      "#a\r\n#key\r\n\r\n#b\r",
      "#a\r\r\n" + kBody + "key\r",
      std::string(1022, 'x') + "\r\n#key\n" + std::string(3000, 'y') + "#key\n",
      "#" + std::string(1021, 'k') + "\r\n#key" + std::string(2046, 'e') + "#key",
      long_entry,
      std::string("#k\0ey\r\n#key\0\r", 13),
  };
  for (const std::string& file : files) {
    // Going through each size from 1 to 40 moves the window ends over the short files step by
    // step, so every break and every '#' in them falls on a seam for some size.
    for (std::size_t window = 1; window <= 40; ++window) {
      for (const Mode& m : AllModes()) {
        ASSERT_EQ(ScanStreamed(file, "key", m, static_cast<std::uint32_t>(file.size()), -1, window),
                  Reference(file, "key", m, static_cast<std::uint32_t>(file.size()), -1))
            << Describe(m) << " window " << window;
      }
    }
  }
}

// NextSureStart: after an LF, or a CR with no LF behind it.
TEST(NextSureStartTest, FindsWhereADeliveryBeginsWhateverCameBefore) {
  // By offset: CR LF at 2 and 3, a lone CR at 6, LF at 9 and a last CR at 12, with a size of 13.
  // The possible answers are therefore 0, 4, 7, 10 and 13.
  StringFile file("ab\r\ncd\ref\nxy\r");
  // A position that is already a sure start is returned as it is, here the file's beginning and
  // below offset 4, right after the LF. Ranges cut at such places neither overlap nor leave a gap.
  EXPECT_EQ(NextSureStart(file, 0), 0);
  EXPECT_EQ(NextSureStart(file, 1), 4);
  EXPECT_EQ(NextSureStart(file, 3), 4);  // between CR and LF
  EXPECT_EQ(NextSureStart(file, 4), 4);
  EXPECT_EQ(NextSureStart(file, 5), 7);  // after the lone CR
  EXPECT_EQ(NextSureStart(file, 8), 10);
  EXPECT_EQ(NextSureStart(file, 11), 13);  // the last CR: the file's end
  EXPECT_EQ(NextSureStart(file, 13), 13);
  // With no line break anywhere the answer is the file's size, so a caller gets an empty rest and
  // no special error value.
  StringFile none(std::string(10000, 'x'));
  EXPECT_EQ(NextSureStart(none, 5), 10000);
}

TEST(ScanDictionaryTest, AgreesWithTheReferenceWalkOnRandomFiles) {
  AgreeOnRandomFiles(AllModes());
}

// The helper starts from the same seed each time and draws nothing inside its mode loop, so this
// test sees the same files, terms, sizes and stops as the one above; only the modes differ.
TEST(ScanDictionaryTest, LinksOnlyAgreesWithTheReferenceWalkOnRandomFiles) {
  AgreeOnRandomFiles(testing::LinksOnlyModes());
}

}  // namespace
}  // namespace zek
