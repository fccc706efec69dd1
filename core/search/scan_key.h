// ScanKey: what every scan of a run looks for, made once per run by
// MakeScanKey as the run does it (the tests, fuzzers and benchmark make theirs
// the same way). A ScanKey is only read after it is made, so scans on several
// threads may share it.
#ifndef ZEK_CORE_SEARCH_SCAN_KEY_H_
#define ZEK_CORE_SEARCH_SCAN_KEY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/deinflect.h"
#include "core/search/scan_key_detail.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"

namespace zek {

// A dictionary form a head (or reading) must equal as a whole: folded as
// the term is, with its index in SearchJob::forms.
struct FormKey {
  std::string text;
  std::int32_t index = 0;
};

// What every scan of a run looks for, and (in its detail part) what it can
// tell in advance about the texts that may match. Make it with MakeScanKey.
struct ScanKey : detail::ScanKeyPrefilter {
  std::string_view key() const { return std::string_view(folded, folded_size); }
  // Readings or dictionary forms are matched too: the scan takes its wide
  // walks, and the plain ones stay as they are.
  bool wide() const { return readings || !forms.empty(); }

  char folded[kLineCapacity] = "";  // SearchKey: the term folded (Fzy on) or as it is
  std::size_t folded_size = 0;
  bool txt = false;       // Txt is 1, and not links-only
  bool lnk = false;       // Lnk is 1, or links-only
  bool headwords = true;  // not links-only
  bool fzy = false;       // Fzy is not 0
  // ASCII folds to ASCII, so a key with a byte of 0x80 or more can never be
  // found in a text without one.
  bool has_high_byte = false;
  // Yom is 1, and not links-only: a headword's (and a link target's)
  // reading is matched as well as its head.
  bool readings = false;
  // Dfl is 1, and not links-only: the dictionary forms a whole head (or
  // reading) may equal, each once, none empty.
  std::vector<FormKey> forms;
};

// The key of a run: `term` (the search term, up to its first zero byte and cut
// to its capacity as SearchTerm holds it) folded when `settings.Fzy` is not 0,
// and the prefilters the scan can use with it. `links_only`: the run's
// SearchJob::links_only; `forms`: SearchJob::forms.
ScanKey MakeScanKey(std::string_view term, const Settings& settings, bool links_only = false,
                    const std::vector<DictionaryForm>& forms = {});

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SCAN_KEY_H_
