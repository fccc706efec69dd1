// What the tests, fuzzers and benchmark scan with beside the run's own
// windows: the whole file in memory in one walk, and keys with the walk chosen
// (ScanMethod::kLineByLine, the plain walk the fast ones are compared with).
#ifndef ZEK_TESTS_SUPPORT_WHOLE_FILE_SCAN_H_
#define ZEK_TESTS_SUPPORT_WHOLE_FILE_SCAN_H_

#include <cstdint>

#include "core/dictionary/dic_file.h"
#include "core/search/scan.h"
#include "core/search/scan_key.h"
#include "core/search/scan_key_detail.h"

namespace zek {

using detail::MakeScanKey;
using detail::ScanMethod;

// Scans `file`, whose DicTable row recorded `recorded_size` bytes (the
// percentages are of that size), with the calls ScanFileRange makes over the
// same bytes. Returns false when a stop request ended the scan.
bool ScanDictionary(const ScanKey& key, const DicFile& file, std::uint32_t recorded_size,
                    ScanOutput& out);

}  // namespace zek

#endif  // ZEK_TESTS_SUPPORT_WHOLE_FILE_SCAN_H_
