/*
 * Runs searches two ways for the fault tests and builds the call lists they are compared with.
 * RunSearch drives SearchRun in this process, usually over a HookedFileSystem, and returns what
 * the recording host saw. ReferenceCalls gives the expected calls for one file; a test joins
 * several with Append and wraps them with WholeRun to get a list comparable to RunSearch's.
 * RunZekSearch instead forks the built binary and collects its output through pipes under a time
 * limit.
 */
#include "tests/reliability/fault_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/search/search_run.h"
#include "platform/thread_executor.h"
#include "tests/support/recording_host.h"

namespace zek::testing {

bool HookedFileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                     std::int32_t* size) {
  ++reads;
  // The hook runs before the real read, so a file it removes or shrinks is already changed when
  // this same call reaches it.
  if (before_read) before_read(path);
  return real_.ReadWholeFile(path, data, size);
}

bool HookedFileSystem::ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  ++lists;
  listed.emplace_back(folder);
  if (before_list) before_list(folder);
  return real_.ListFolder(folder, entries);
}

std::vector<std::string> RunSearch(FileSystem& fs, const std::string& dic_dir,
                                   const RunOptions& options, DicTable& table,
                                   std::atomic<std::int32_t>* run_flag) {
  SearchJob job;
  CopyBounded(job.SearchTerm, sizeof job.SearchTerm, options.term);
  job.settings.Txt = options.txt ? 1 : 0;
  job.settings.Lnk = options.lnk ? 1 : 0;
  job.settings.Fzy = options.fzy ? 1 : 0;
  CopyBounded(job.settings.DicDir, sizeof job.settings.DicDir, dic_dir);
  CopyBounded(job.settings.DicExt, sizeof job.settings.DicExt, options.ext);
  std::atomic<std::int32_t> own_flag{0};
  // Without a caller's flag the run uses a local one, which outlives the SearchRun call below.
  std::atomic<std::int32_t>& flag = run_flag != nullptr ? *run_flag : own_flag;
  RecordingHost host;
  host.on_call = options.on_call;
  SearchRun(job, table, fs, host, flag, ProcessExecutor());
  return host.calls;
}

std::vector<std::string> ReferenceCalls(const std::string& bytes, const std::string& path,
                                        std::uint32_t row, std::int32_t dic_count,
                                        std::uint32_t recorded_size, const RunOptions& options) {
  std::string copy = bytes;
  // The terminator sits just past the counted size: "#a1\n" gives size 4 with data[4] zero.
  copy.push_back('\0');
  DicFile file;
  file.data = copy.data();
  file.size = static_cast<std::int32_t>(bytes.size());
  ReferenceOptions o;
  o.txt = options.txt;
  o.lnk = options.lnk;
  o.fzy = options.fzy;
  o.path = path;
  o.row = row;
  o.dic_count = dic_count;
  o.recorded_size = recorded_size;
  std::vector<std::string> calls = ReferenceScan(file, options.term, o);
  file.data = nullptr;  // not ours to release
  return calls;
}

std::vector<std::string> WholeRun(const std::vector<std::string>& scans, bool no_dictionary) {
  std::vector<std::string> calls = {"enable 0", "caption STOP"};
  if (no_dictionary) calls.push_back("message");
  Append(calls, scans);
  Append(calls, {"enable 1", "caption Search", "idle"});
  return calls;
}

void Append(std::vector<std::string>& a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

long long BytesReadByThisProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = -1;
  // Extraction splits at white space, so the key keeps its colon. If the file cannot be opened,
  // the loop body never runs and the result is -1.
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

bool MakeSparseFile(const std::string& path, off_t size) {
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // O_TRUNC has emptied the file, so extending it from zero leaves only a hole and writes no data.
  bool ok = ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

bool HaveZekSearch() {
#ifdef ZEK_SEARCH_BINARY
  return true;
#else
  return false;
#endif
}

BinaryOutcome RunZekSearch(const std::vector<std::string>& args, const std::string& home,
                           int interrupt_after_ms, int timeout_s) {
  BinaryOutcome outcome;
#ifdef ZEK_SEARCH_BINARY
  const std::string binary = ZEK_SEARCH_BINARY;
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec drops the child's spare pipe ends at execve; the dup2 copies on stdout and
  // stderr do not inherit the flag and stay open.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return outcome;
  std::vector<std::string> env_strings = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                          "LANG=C.UTF-8"};
  // These pointers refer into env_strings, which must not change before execve. Building both
  // arrays before the fork leaves the child only system calls to make.
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_strings = {binary};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  auto started = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::execve(binary.c_str(), argv.data(), env.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  int fds[2] = {out_pipe[0], err_pipe[0]};
  // A negative delay counts as already interrupted, so no SIGINT is sent.
  bool interrupted = interrupt_after_ms < 0;
  bool killed = false;
  auto elapsed_ms = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started)
        .count();
  };
  // Runs until both streams reach end of file, which needs this process's own write ends closed
  // first; -1 marks a finished stream.
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd p[2];
    int n = 0;
    for (int fd : fds) {
      if (fd >= 0) p[n++] = {fd, POLLIN, 0};
    }
    // The 20 ms limit lets the deadlines below be checked even while the child prints nothing.
    // After EINTR, revents is still the zero set above, so no read is tried.
    int r = ::poll(p, static_cast<nfds_t>(n), 20);
    if (r < 0 && errno != EINTR) break;
    if (!interrupted && elapsed_ms() >= interrupt_after_ms) {
      ::kill(pid, SIGINT);
      interrupted = true;
    }
    if (!killed && elapsed_ms() >= timeout_s * 1000LL) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    for (int i = 0; i < n; ++i) {
      if (p[i].revents == 0) continue;
      char chunk[65536];
      ssize_t got = ::read(p[i].fd, chunk, sizeof chunk);
      bool is_out = p[i].fd == fds[0];
      if (got > 0) {
        (is_out ? outcome.out : outcome.err).append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(p[i].fd);
        fds[is_out ? 0 : 1] = -1;
      }
    }
  }
  int wstatus = 0;
  // Repeats when a signal interrupts the wait, so that wstatus is really filled in.
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (killed) {
    outcome.status = -1;
  } else {
    // A run ended by SIGINT (2) gives 130; a failed execve gives 127.
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
#else
  (void)args;
  (void)home;
  (void)interrupt_after_ms;
  (void)timeout_s;
#endif
  // Without the binary this is the default outcome, whose -1 looks like a timeout, so callers ask
  // HaveZekSearch first.
  return outcome;
}

}  // namespace zek::testing
