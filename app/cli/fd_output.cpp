#include "app/cli/fd_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zek::cli {

FdOutput::FdOutput(int fd, std::size_t capacity, const std::atomic<int>* interrupted)
    : fd_(fd),
      buffer_(new char[capacity > 0 ? capacity : 1]),
      capacity_(capacity > 0 ? capacity : 1),
      interrupted_(interrupted) {
  setp(buffer_.get(), buffer_.get() + capacity_);
}

FdOutput::~FdOutput() {
  // Whoever cares about the outcome calls Close(); this only avoids losing
  // what is buffered.
  if (!closed_) (void)Drain();
}

bool FdOutput::WriteAll(const char* data, std::size_t size) {
  if (error_ != 0 || closed_) return false;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR && !(interrupted_ && interrupted_->load() != 0)) continue;
      error_ = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    // A signal can also cut a write short without failing it.
    if (size > 0 && interrupted_ && interrupted_->load() != 0) {
      error_ = EINTR;
      return false;
    }
  }
  return true;
}

bool FdOutput::Drain() {
  std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.get(), buffer_.get() + capacity_);
  if (pending == 0) return error_ == 0;
  return WriteAll(buffer_.get(), pending);
}

FdOutput::int_type FdOutput::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize FdOutput::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0 || closed_) return 0;
  std::size_t size = static_cast<std::size_t>(n);
  std::size_t room = static_cast<std::size_t>(epptr() - pptr());
  if (size <= room) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(size));
    return n;
  }
  if (!Drain()) return 0;
  if (size >= capacity_) return WriteAll(s, size) ? n : 0;
  std::memcpy(pptr(), s, size);
  pbump(static_cast<int>(size));
  return n;
}

int FdOutput::sync() { return Drain() ? 0 : -1; }

bool FdOutput::Close() {
  if (closed_) return error_ == 0;
  bool ok = Drain();
  closed_ = true;
  // close(2) can report a write that failed late (NFS, quotas). Its EINTR
  // leaves the descriptor closed on Linux, so it is not retried.
  if (::close(fd_) != 0 && errno != EINTR) {
    if (error_ == 0) error_ = errno;
    ok = false;
  }
  return ok && error_ == 0;
}

}  // namespace zek::cli
