// Helpers for the fault tests: the real file system with hooks that change
// the tree at chosen moments, a whole search run recorded, the reference
// walk of one file as the run would report it, and runs of the zek-search
// binary under a watchdog.
#ifndef ZEK_TESTS_RELIABILITY_FAULT_SUPPORT_H_
#define ZEK_TESTS_RELIABILITY_FAULT_SUPPORT_H_

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/settings/settings.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/reference_scan.h"

namespace zek::testing {

// PosixFileSystem with a hook before every call, so that a test can remove,
// shrink or replace things between discovery and scan, or between the two
// discovery passes. Counts the calls.
class HookedFileSystem : public FileSystem {
 public:
  PathStyle path_style() const override { return real_.path_style(); }
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override;
  // Through ReadWholeFile, so that the hook sees every open.
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override {
    return OpenWholeFile(*this, path);
  }
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override;

  std::function<void(const std::string& path)> before_read;
  std::function<void(const std::string& folder)> before_list;
  int reads = 0;
  int lists = 0;
  std::vector<std::string> listed;  // every folder listed, in order

 private:
  PosixFileSystem real_;
};

struct RunOptions {
  std::string term;
  bool txt = false;
  bool lnk = false;
  bool fzy = false;
  std::string ext = ".DIC";
  // Called after every host call the run makes, with that call.
  std::function<void(const std::string& call)> on_call;
};

// One SearchRun over `dic_dir` on this thread; the host calls as RecordingHost
// writes them. `run_flag` is the one the run uses (a test may clear it).
std::vector<std::string> RunSearch(FileSystem& fs, const std::string& dic_dir,
                                   const RunOptions& options, DicTable& table,
                                   std::atomic<std::int32_t>* run_flag = nullptr);

// The calls the scan of one file makes by the reference walk, for row `row`
// of `dic_count` rows with the recorded size given.
std::vector<std::string> ReferenceCalls(const std::string& bytes, const std::string& path,
                                        std::uint32_t row, std::int32_t dic_count,
                                        std::uint32_t recorded_size, const RunOptions& options);

// The calls a whole run makes around the scans: the start, then `scans`,
// then the end.
std::vector<std::string> WholeRun(const std::vector<std::string>& scans,
                                  bool no_dictionary = false);

// Appends b to a.
void Append(std::vector<std::string>& a, const std::vector<std::string>& b);

// Bytes read by this process so far (rchar of /proc/self/io), or -1.
long long BytesReadByThisProcess();

// Writes a sparse file of `size` bytes (nothing but a hole).
bool MakeSparseFile(const std::string& path, off_t size);

struct BinaryOutcome {
  int status = -1;  // exit status, 128 + signal, or -1 when the watchdog fired
  std::string out;
  std::string err;
  double seconds = 0;
};

// Whether this build has the zek-search binary (ZEK_BUILD_CLI).
bool HaveZekSearch();

// Runs zek-search with `args`, HOME and XDG_CONFIG_HOME at `home` (which
// holds no settings, so the defaults apply unless given). After
// `interrupt_after_ms` (if >= 0) it gets SIGINT. A run still going after
// `timeout_s` is killed and reported with status -1.
BinaryOutcome RunZekSearch(const std::vector<std::string>& args, const std::string& home,
                           int interrupt_after_ms = -1, int timeout_s = 120);

}  // namespace zek::testing

#endif  // ZEK_TESTS_RELIABILITY_FAULT_SUPPORT_H_
