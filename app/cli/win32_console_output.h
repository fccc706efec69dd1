// ConsoleOutput: a std::streambuf that writes UTF-8 to a Windows console with
// WriteConsoleW, so Japanese text shows right whatever the console's code
// page is. A character split between two writes is held until it is whole;
// ill-formed bytes become U+FFFD. One thread at a time.
#ifndef ZEK_APP_CLI_WIN32_CONSOLE_OUTPUT_H_
#define ZEK_APP_CLI_WIN32_CONSOLE_OUTPUT_H_

#include <windows.h>

#include <streambuf>
#include <string>

namespace zek::cli {

// Whether the handle is a console (as isatty tells on Linux).
[[nodiscard]] bool IsConsole(HANDLE handle);

class ConsoleOutput final : public std::streambuf {
 public:
  explicit ConsoleOutput(HANDLE console) : console_(console) {}
  ~ConsoleOutput() override { (void)sync(); }
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  static constexpr std::size_t kFlushAt = 16 * 1024;

  HANDLE console_;
  std::string pending_;  // UTF-8 not yet written
  bool failed_ = false;
};

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_WIN32_CONSOLE_OUTPUT_H_
