/*
 * Drives FdOutput through a std::ostream onto real descriptors (a pipe, /dev/full and -1) to check
 * when bytes leave the buffer and which errno is kept after a failed write.
 */
#include "app/cli/fd_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace zek::cli {
namespace {

class FdOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As zek-search does: a reader going away must show as EPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(::pipe(fds_), 0);
    // Reading an empty pipe then fails at once instead of waiting, which is what ends the loop in
    // ReadAvailable() while the write end is still open.
    ASSERT_EQ(::fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);
  }
  void TearDown() override {
    if (fds_[0] >= 0) ::close(fds_[0]);
  }

  std::string ReadAvailable() {
    std::string got;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], chunk, sizeof chunk)) > 0)
      got.append(chunk, static_cast<std::size_t>(n));
    return got;
  }

  int fds_[2] = {-1, -1};
};

TEST_F(FdOutputTest, HoldsLinesUntilTheBufferFillsOrCloses) {
  FdOutput buffer(fds_[1], 64);
  std::ostream out(&buffer);
  out << "one\n"
      << "two\n";
  EXPECT_EQ(ReadAvailable(), "");  // no write per line

  std::string long_line(100, 'x');
  out << long_line << '\n';
  // The 8 bytes held and the 100 new ones exceed the buffer's 64, so they are written; the line
  // feed after them stays buffered and arrives with "end".
  EXPECT_EQ(ReadAvailable(), "one\ntwo\n" + long_line);

  out << "end\n";
  EXPECT_TRUE(buffer.Close());
  EXPECT_EQ(ReadAvailable(), "\nend\n");
  EXPECT_EQ(buffer.error(), 0);
}

TEST_F(FdOutputTest, ClosedPipeIsEpipe) {
  ::close(fds_[0]);
  // Keeps TearDown() from closing the same descriptor number twice.
  fds_[0] = -1;
  FdOutput buffer(fds_[1], 16);
  std::ostream out(&buffer);
  // These 34 bytes overflow the 16-byte buffer, so the write fails during the insertion and the
  // stream itself turns bad.
  out << "more than sixteen bytes of output\n";
  EXPECT_FALSE(out.good());
  EXPECT_FALSE(buffer.Close());
  EXPECT_EQ(buffer.error(), EPIPE);
}

TEST(FdOutputDeviceTest, FullDiskFailsAtTheLatestOnClose) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FdOutput buffer(fd);
  std::ostream out(&buffer);
  out << "a result\n";
  EXPECT_TRUE(out.good());  // still in the buffer
  // /dev/full opens normally but refuses each write with ENOSPC, so the error appears when Close()
  // flushes.
  EXPECT_FALSE(buffer.Close());
  EXPECT_EQ(buffer.error(), ENOSPC);
}

TEST(FdOutputDeviceTest, BadDescriptor) {
  FdOutput buffer(-1);
  std::ostream out(&buffer);
  out << "x";
  EXPECT_FALSE(buffer.Close());
  EXPECT_EQ(buffer.error(), EBADF);
}

}  // namespace
}  // namespace zek::cli
