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
};

inline std::string Describe(const Mode& m) {
  return std::string(m.txt ? "t" : "-") + (m.lnk ? "l" : "-") + (m.fzy ? "f" : "-") +
         (m.links_only ? " links-only" : "") + (m.method == ScanMethod::kAuto ? " auto" : " lines");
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

// The settings a mode stands for: Txt, Lnk and Fzy.
inline Settings SettingsOf(const Mode& m) {
  Settings s;
  s.Txt = m.txt ? 1 : 0;
  s.Lnk = m.lnk ? 1 : 0;
  s.Fzy = m.fzy ? 1 : 0;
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

}  // namespace zek::testing

#endif  // ZEK_TESTS_CORE_SEARCH_SCAN_CASES_H_
