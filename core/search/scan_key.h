// ScanKey: what every scan of a run looks for, made once per run by
// MakeScanKey as the run does it (the tests, fuzzers and benchmark make theirs
// the same way). A ScanKey is only read after it is made, so scans on several
// threads may share it.
#ifndef ZEK_CORE_SEARCH_SCAN_KEY_H_
#define ZEK_CORE_SEARCH_SCAN_KEY_H_

#include <cstddef>
#include <string_view>

#include "core/search/scan_key_detail.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"

namespace zek {

// What every scan of a run looks for, and (in its detail part) what it can
// tell in advance about the texts that may match. Make it with MakeScanKey.
struct ScanKey : detail::ScanKeyPrefilter {
  std::string_view key() const { return std::string_view(folded, folded_size); }

  char folded[kLineCapacity] = "";  // SearchKey: the term folded (Fzy on) or as it is
  std::size_t folded_size = 0;
  bool txt = false;       // Txt is 1, and not links-only
  bool lnk = false;       // Lnk is 1, or links-only
  bool headwords = true;  // not links-only
  bool fzy = false;       // Fzy is not 0
  // ASCII folds to ASCII, so a key with a byte of 0x80 or more can never be
  // found in a text without one.
  bool has_high_byte = false;
};

// The key of a run: `term` (the search term, up to its first zero byte and cut
// to its capacity as SearchTerm holds it) folded when `settings.Fzy` is not 0,
// and the prefilters the scan can use with it. `links_only`: the run's
// SearchJob::links_only.
ScanKey MakeScanKey(std::string_view term, const Settings& settings, bool links_only = false);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SCAN_KEY_H_
