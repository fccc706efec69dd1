// zek-search: wires the process (descriptors, signals, the settings file, the
// folder tree) into ZekSearchMain.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/fd_output.h"
#include "app/cli/stored_settings.h"
#include "app/cli/zek_search.h"
#include "platform/default_file_system.h"
#include "platform/thread_executor.h"

namespace {

// Written by the SIGINT handler, read by the run on the main thread.
std::atomic<std::int32_t> g_run_flag{0};
std::atomic<int> g_interrupted{0};
static_assert(std::atomic<std::int32_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

extern "C" void OnInterrupt(int /*signal*/) {
  g_interrupted.store(1);
  g_run_flag.store(0);
}

std::size_t StderrColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away shows as EPIPE on write, which ends the run quietly.
  ::signal(SIGPIPE, SIG_IGN);
  // The first Ctrl-C stops the run as STOP does; a second one ends the process.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // no SA_RESTART: a blocked write gives way
  ::sigaction(SIGINT, &action, nullptr);

  zek::cli::FdOutput out_buffer(STDOUT_FILENO, zek::cli::FdOutput::kDefaultCapacity,
                                &g_interrupted);
  std::ostream out(&out_buffer);

  zek::cli::Environment env;
  env.out = &out;
  env.err = &std::cerr;
  env.out_fd = &out_buffer;
  env.fs = &zek::DefaultFileSystem();
  env.executor = &zek::ProcessExecutor();
  env.run_flag = &g_run_flag;
  env.interrupted = &g_interrupted;
  env.out_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  env.err_is_terminal = ::isatty(STDERR_FILENO) == 1;
  env.terminal_columns = StderrColumns;
  env.stored_settings = zek::cli::LoadStoredSettings;
  env.environment = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };

  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return zek::cli::ZekSearchMain(args, env);
}
