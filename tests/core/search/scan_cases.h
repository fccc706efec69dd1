// What the scan, run and read-ahead tests share: the scan modes, one table
// run across all of them, and random files made of the pieces the match
// rules care about.
#ifndef ZEK_TESTS_CORE_SEARCH_SCAN_CASES_H_
#define ZEK_TESTS_CORE_SEARCH_SCAN_CASES_H_

#include <random>
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "tests/support/whole_file_scan.h"

namespace zek::testing {

inline const std::string kStar = "\x81\x9A";
inline const std::string kArrow = "\x81\xA8";
inline const std::string kBody = "        ";  // the 8 bytes before a body text

struct Mode {
  bool txt, lnk, fzy;
  ScanMethod method;
  bool links_only = false;  // the run's own option, beside the settings
  bool yom = false;         // readings
  bool dfl = false;         // dictionary forms (the case gives them)
  // The results say how they matched (RecordingHost::record_found).
  bool found = false;
};

inline std::string Describe(const Mode& m) {
  return std::string(m.txt ? "t" : "-") + (m.lnk ? "l" : "-") + (m.fzy ? "f" : "-") +
         (m.yom ? "r" : "") + (m.dfl ? "d" : "") + (m.links_only ? " links-only" : "") +
         (m.method == ScanMethod::kAuto ? " auto" : " lines");
}

inline std::vector<Mode> AllModes() {
  std::vector<Mode> modes;
  for (int bits = 0; bits < 16; ++bits) {
    modes.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                     (bits & 8) != 0 ? ScanMethod::kLineByLine : ScanMethod::kAuto});
  }
  return modes;
}

// The links-only modes: every Txt, Lnk and Fzy under it, which only Fzy
// may change.
inline std::vector<Mode> LinksOnlyModes() {
  std::vector<Mode> modes = AllModes();
  for (Mode& m : modes) m.links_only = true;
  return modes;
}

// Every mode with readings, dictionary forms and both, the results saying
// how they matched; `links_only` too for the run's own option.
inline std::vector<Mode> WideModes(bool links_only = false) {
  std::vector<Mode> modes;
  for (const Mode& plain : AllModes()) {
    for (int wide = 1; wide <= 3; ++wide) {
      Mode m = plain;
      m.yom = (wide & 1) != 0;
      m.dfl = (wide & 2) != 0;
      m.found = true;
      m.links_only = links_only;
      modes.push_back(m);
    }
  }
  return modes;
}

// The settings a mode stands for: Txt, Lnk, Fzy, Yom and Dfl.
inline Settings SettingsOf(const Mode& m) {
  Settings s;
  s.Txt = m.txt ? 1 : 0;
  s.Lnk = m.lnk ? 1 : 0;
  s.Fzy = m.fzy ? 1 : 0;
  s.Yom = m.yom ? 1 : 0;
  s.Dfl = m.dfl ? 1 : 0;
  return s;
}

// Files made of the pieces that the rules care about, in random order.
inline std::string RandomDictionary(std::mt19937& rng) {
  static const std::vector<std::string> kPieces = {"#key",
                                                   "#ke",
                                                   "#a key (key)",
                                                   "#\x83\x4C\x81\x5B",
                                                   "#\xB7\xB0",
                                                   "# (key)",
                                                   "#\x82\xAB\x81\x5B (x)",
                                                   "#ab\x81\x40\x81\x69key\x81\x6A",
                                                   kBody + "key",
                                                   kBody + kStar + "key (k)",
                                                   kBody + kArrow + "ke",
                                                   kBody + "\x81\x9Fkey",
                                                   "       key",
                                                   "\tkey",
                                                   "",
                                                   "-",
                                                   "#",
                                                   " ",
                                                   kBody +
                                                       "\x83\x5C"
                                                       "key",
                                                   "\x83"
                                                   "key",
                                                   "#\x83\x5Ckey",
                                                   std::string("#k\0ey", 5),
                                                   std::string(1030, 'k'),
                                                   "#" + std::string(1022, 'e') + "key",
                                                   std::string(1023, 'x'),
                                                   "#k\xDE"
                                                   "ey",
                                                   "#\x88\x9F\x83\x4C",
                                                   kBody +
                                                       "\x88\x9F"
                                                       "key",
                                                   "#\x82\xA9\x88\x9F (\x88\x9F)",
                                                   kBody + kStar + "\x88\x9F\x82\xAB"};
  static const std::vector<std::string> kBreaks = {"\n", "\r\n", "\r", "\n", "\n"};
  std::string file;
  int lines = static_cast<int>(rng() % 60);
  for (int i = 0; i < lines; ++i) {
    file += kPieces[rng() % kPieces.size()];
    if (i + 1 < lines || rng() % 2) file += kBreaks[rng() % kBreaks.size()];
  }
  return file;
}

// Files for readings and dictionary forms: RandomDictionary's pieces and
// headwords whose " (" stands inside the reading, whose reading has no
// closing ")", whose full-width " (" folds to one before the real one, and
// heads equal to the forms of WideForms().
inline std::string RandomWideDictionary(std::mt19937& rng) {
  static const std::vector<std::string> kHeads = {
      "key",
      "ke",
      "a (key)",
      "ke (key",
      "x (ke (y))",
      "ke (y) (key)",
      "k (e)y",
      "\x83\x4C\x81\x5B (\x82\xAB\x81\x5B)",
      "\x88\x9F (\x82\xA9\x82\xAB)",
      "\x88\x9F\x82\xE9 (\x82\xA9\x82\xAB\x82\xE9)",
      "\xB7\xB0 (\x82\xAB\x82\xA0)",
      "ab\x81\x40\x81\x69key\x81\x6A (ke)",
      "x\x81\x40\x81\x69" "ke\x81\x6A",
      " (key)",
      " ()",
      "key ()",
      "KE (KEY)",
      "\x82\x8B\x82\x85 (\x82\x8B\x82\x85\x82\x99)",
      std::string(1018, 'e') + " (key)",
      "\x88\x9F (k" + std::string(1014, 'e') + "y)",
  };
  static const std::vector<std::string> kLines = {
      "", "-", kBody + "key", kBody + kStar + "x (key)", kBody + kStar + "key (x)",
      kBody + kArrow + "\x88\x9F (\x82\xA9)", kBody + kStar + "ke (y"};
  static const std::vector<std::string> kBreaks = {"\n", "\r\n", "\r", "\n"};
  std::string file;
  const int lines = static_cast<int>(rng() % 40);
  for (int i = 0; i < lines; ++i) {
    switch (rng() % 5) {
      case 0:
      case 1:
        file += "#" + kHeads[rng() % kHeads.size()];
        break;
      case 2:
        file += RandomDictionary(rng).substr(0, 40);
        break;
      default:
        file += kLines[rng() % kLines.size()];
        break;
    }
    if (i + 1 < lines || rng() % 2) file += kBreaks[rng() % kBreaks.size()];
  }
  return file;
}

// Dictionary forms for the random files: heads and readings of theirs, and
// some that none has.
inline std::vector<std::string> RandomForms(std::mt19937& rng) {
  static const std::vector<std::string> kForms = {
      "ke", "key", "k", "x", "ke (y", "y)", "\x88\x9F", "\x82\xA9\x82\xAB",
      "\x82\xA9\x82\xAB\x82\xE9", "\x83\x4C\x81\x5B", "\xB7\xB0", "KE", "\x82\xAB\x82\xA0", "zz"};
  std::vector<std::string> forms;
  const int n = static_cast<int>(rng() % 4);
  for (int i = 0; i < n; ++i) forms.push_back(kForms[rng() % kForms.size()]);
  return forms;
}

}  // namespace zek::testing

#endif  // ZEK_TESTS_CORE_SEARCH_SCAN_CASES_H_
