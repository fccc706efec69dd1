// zek-search on Windows: wires the process (the wide command line, the
// console or the redirected streams, Ctrl-C, the registry, the folder tree)
// into ZekSearchMain.
#include <windows.h>
// After windows.h, which it builds on.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/fd_output.h"
#include "app/cli/stored_settings.h"
#include "app/cli/win32_console_output.h"
#include "app/cli/zek_search.h"
#include "platform/default_file_system.h"
#include "platform/thread_executor.h"

namespace {

// Written by the console's control handler (a thread of its own), read by
// the run on the main thread.
std::atomic<std::int32_t> g_run_flag{0};
std::atomic<int> g_interrupted{0};

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The first Ctrl-C stops the run as STOP does; a second one ends the
  // process (the default handler).
  if (g_interrupted.exchange(1) != 0) return FALSE;
  g_run_flag.store(0);
  return TRUE;
}

// UTF-16 as UTF-8. A lone surrogate keeps its three-byte form, which is no
// well-formed UTF-8, so whatever takes the argument refuses it as such
// rather than seeing a character that was never typed.
std::string WideToUtf8(const wchar_t* text) {
  std::string out;
  for (const wchar_t* p = text; *p != L'\0'; ++p) {
    char32_t c = static_cast<char16_t>(*p);
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(p[1]) - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr) return args;
  for (int i = 1; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));
  ::LocalFree(argv);
  return args;
}

std::size_t ConsoleColumns(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) return 0;
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

}  // namespace

int main() {
  ::SetConsoleCtrlHandler(OnControl, TRUE);
  const HANDLE out_handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err_handle = ::GetStdHandle(STD_ERROR_HANDLE);
  const bool out_is_console = zek::cli::IsConsole(out_handle);
  const bool err_is_console = zek::cli::IsConsole(err_handle);

  // A file or a pipe gets UTF-8 bytes as they are, with "\n" line ends as
  // on Linux; a console gets UTF-16 through WriteConsoleW.
  std::unique_ptr<zek::cli::FdOutput> out_fd;
  std::unique_ptr<std::streambuf> out_buffer;
  if (out_is_console) {
    out_buffer = std::make_unique<zek::cli::ConsoleOutput>(out_handle);
  } else {
    ::_setmode(_fileno(stdout), _O_BINARY);
    out_fd = std::make_unique<zek::cli::FdOutput>(
        _fileno(stdout), zek::cli::FdOutput::kDefaultCapacity, &g_interrupted);
  }
  std::ostream out(out_fd ? static_cast<std::streambuf*>(out_fd.get()) : out_buffer.get());

  std::unique_ptr<zek::cli::ConsoleOutput> err_console;
  std::unique_ptr<std::ostream> err_stream;
  std::ostream* err = &std::cerr;
  if (err_is_console) {
    err_console = std::make_unique<zek::cli::ConsoleOutput>(err_handle);
    err_stream = std::make_unique<std::ostream>(err_console.get());
    err = err_stream.get();
  } else {
    ::_setmode(_fileno(stderr), _O_BINARY);
  }

  zek::cli::Environment env;
  env.out = &out;
  env.err = err;
  env.out_fd = out_fd.get();
  env.fs = &zek::DefaultFileSystem();
  env.executor = &zek::ProcessExecutor();
  env.run_flag = &g_run_flag;
  env.interrupted = &g_interrupted;
  env.out_is_terminal = out_is_console;
  env.err_is_terminal = err_is_console;
  env.terminal_columns = [err_handle] { return ConsoleColumns(err_handle); };
  env.stored_settings = zek::cli::LoadStoredSettings;

  std::vector<std::string> utf8_args = Utf8Arguments();
  std::vector<std::string_view> args(utf8_args.begin(), utf8_args.end());
  int status = zek::cli::ZekSearchMain(args, env);
  out.flush();
  err->flush();
  return status;
}
