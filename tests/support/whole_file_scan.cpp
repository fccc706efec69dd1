/*
 * Feeds the whole file to one EntryScan as a single window; an empty file skips that and only asks
 * Stopped().
 */
#include "tests/support/whole_file_scan.h"

#include "core/search/entry_walk.h"

namespace zek {

bool ScanDictionary(const ScanKey& key, const DicFile& file, std::uint32_t recorded_size,
                    ScanOutput& out) {
  detail::EntryScan scanner(key, recorded_size, out, ScanStart::kFileStart);
  if (file.size <= 0) return !scanner.Stopped();
  return scanner.ScanWindow(file.data, file.size, 0);
}

}  // namespace zek
