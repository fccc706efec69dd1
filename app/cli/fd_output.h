// FdOutput: a std::streambuf over a file descriptor with one large buffer, so
// that a big result set reaches the descriptor in big writes, never a line at
// a time, and every failure of write(2) or close(2) is kept with its errno.
//
// One thread at a time. SIGPIPE should be ignored by the process, so that a
// reader going away shows here as EPIPE instead of killing it.
#ifndef ZEK_APP_CLI_FD_OUTPUT_H_
#define ZEK_APP_CLI_FD_OUTPUT_H_

#include <atomic>
#include <cstddef>
#include <memory>
#include <streambuf>

namespace zek::cli {

class FdOutput final : public std::streambuf {
 public:
  static constexpr std::size_t kDefaultCapacity = 128 * 1024;

  // `interrupted`, when given, is the Ctrl-C flag: a write that a signal
  // broke off while the flag is set is given up (error EINTR) rather than
  // resumed, so a reader that stopped reading cannot hold the program up
  // after Ctrl-C. Writes that go through are still made.
  explicit FdOutput(int fd, std::size_t capacity = kDefaultCapacity,
                    const std::atomic<int>* interrupted = nullptr);
  ~FdOutput() override;
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  // The errno of the first failed write or close; 0 while there was none.
  [[nodiscard]] int error() const { return error_; }

  // Writes what is buffered and closes the descriptor. False when this or any
  // earlier write, or the close, failed. Nothing is written afterwards.
  [[nodiscard]] bool Close();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t size);

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  const std::atomic<int>* interrupted_;
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_FD_OUTPUT_H_
