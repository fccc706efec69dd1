// The input of the two scan targets (scan_fuzzer, search_run_fuzzer): an
// options byte, a flags byte, a stop byte, the term's length, the term, then
// the file. search_run_fuzzer reads a byte of its own knobs before these.
#ifndef ZEK_FUZZ_SCAN_INPUT_H_
#define ZEK_FUZZ_SCAN_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/reference_scan.h"

namespace zek::fuzz {

struct ScanInput {
  // Txt, Lnk and Fzy in bits 0-2, links-only (SearchJob::links_only) in bit
  // 3, Yom in bit 4, Dfl in bit 5; the other bits are spare. With Dfl, the
  // term's bytes after each "|" are a dictionary form.
  std::uint8_t options = 0;
  // How the row's recorded size relates to the file (RecordedSize), and in
  // bit 7 a row past 255, which must keep its number.
  std::uint8_t flags = 0;
  // After how many host calls a run is stopped; 0: never.
  std::uint8_t stop = 0;
  std::string_view term;  // up to 89 bytes: past the 79-byte capacity too
  std::string_view file;

  bool txt() const { return options & 1; }
  bool lnk() const { return options & 2; }
  bool fzy() const { return options & 4; }
  bool links_only() const { return options & 8; }
  bool yom() const { return options & 0x10; }
  bool dfl() const { return options & 0x20; }

  // The term searched for: with Dfl, up to its first "|".
  std::string_view search_term() const {
    return dfl() ? term.substr(0, term.find('|')) : term;
  }
  // With Dfl, the forms after the term's "|"s.
  std::vector<std::string> forms() const {
    std::vector<std::string> out;
    if (!dfl()) return out;
    for (std::size_t at = term.find('|'); at != std::string_view::npos;) {
      const std::size_t next = term.find('|', at + 1);
      out.emplace_back(term.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
      at = next;
    }
    return out;
  }
  bool far_row() const { return flags & 0x80; }

  Settings settings() const {
    Settings s;
    s.Txt = txt() ? 1 : 0;
    s.Lnk = lnk() ? 1 : 0;
    s.Fzy = fzy() ? 1 : 0;
    s.Yom = yom() ? 1 : 0;
    s.Dfl = dfl() ? 1 : 0;
    return s;
  }

  // The reference walk's options with this input's Txt, Lnk, Fzy,
  // links-only, Yom and forms, telling how each result matched when either
  // of the last two is on; the rest as ReferenceOptions has them.
  testing::ReferenceOptions reference_options() const {
    testing::ReferenceOptions o;
    o.txt = txt();
    o.lnk = lnk();
    o.fzy = fzy();
    o.links_only = links_only();
    o.readings = yom();
    o.forms = forms();
    o.found = yom() || dfl();
    return o;
  }

  // The size the row recorded when the folder was listed: the file's, none,
  // less (the file grew since: past 100%), more, or the largest.
  std::uint32_t RecordedSize() const {
    switch (flags % 5) {
      case 0:
        return static_cast<std::uint32_t>(file.size());
      case 1:
        return 0;
      case 2:
        return static_cast<std::uint32_t>(file.size() / 3 + 1);
      case 3:
        return static_cast<std::uint32_t>(file.size() * 7 + 13);
      default:
        return 0xFFFFFFFFu;
    }
  }
};

inline ScanInput ReadScanInput(InputReader& in) {
  ScanInput s;
  s.options = in.Byte();
  s.flags = in.Byte();
  s.stop = in.Byte();
  s.term = in.Bytes(in.Byte() % 90);
  s.file = in.Rest();
  return s;
}

// Before a failed check that `got` == `want`: the first call that differs.
inline void ReportFirstDifference(const std::vector<std::string>& want,
                                  const std::vector<std::string>& got) {
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  std::fprintf(stderr, "  first difference at call %zu: reference \"%s\", under test \"%s\"\n", i,
               i < want.size() ? want[i].c_str() : "(none)",
               i < got.size() ? got[i].c_str() : "(none)");
}

}  // namespace zek::fuzz

#endif  // ZEK_FUZZ_SCAN_INPUT_H_
