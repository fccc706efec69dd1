// ReferenceScan: a plain, literal walk of the scan rules over DicReadLine,
// written for the tests and kept deliberately simple (byte loops, copies into
// fixed buffers) so that the engine's faster scan can be checked against it.
// It records into a RecordingHost-style list of calls.
#ifndef ZEK_TESTS_SUPPORT_REFERENCE_SCAN_H_
#define ZEK_TESTS_SUPPORT_REFERENCE_SCAN_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_file.h"

namespace zek::testing {

struct ReferenceOptions {
  bool txt = false;
  bool lnk = false;
  bool fzy = false;
  // Link targets alone: no headword, no body text, whatever txt and lnk say.
  bool links_only = false;
  // Yom: a headword's (and, with lnk, a link target's) reading matches too.
  bool readings = false;
  // Dfl with these dictionary forms (raw): a whole head (or reading) equal
  // to one, folded as the term is, matches too.
  std::vector<std::string> forms;
  // Each result also says how it matched, as RecordingHost::record_found.
  bool found = false;
  std::string path = "/d/x.DIC";
  std::uint32_t row = 0;
  std::uint32_t recorded_size = 0;
  std::int32_t dic_count = 1;
  // Stop (as RunFlag 0 would) once this many calls (at least 1) are recorded;
  // -1: never.
  int stop_after_calls = -1;
};

// The calls the scan of `file` makes, formatted as RecordingHost formats them
// ("status ...", "repaint", "result HEADWORD ROW OFFSET"). `term` is the raw
// search term; it is folded here as the run would fold it.
std::vector<std::string> ReferenceScan(DicFile& file, std::string_view term,
                                       const ReferenceOptions& options);

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_REFERENCE_SCAN_H_
