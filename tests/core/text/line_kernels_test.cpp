#include "core/text/line_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "tests/support/each_kernel.h"

namespace zek {
namespace {

using testing::ForEachKernel;

TEST(FindBreakOrZeroTest, StopsAtTheFirstBreakOrZero) {
  ForEachKernel([] {
    for (std::size_t at = 0; at < 40; ++at) {
      for (char c : {'\n', '\r', '\0'}) {
        std::string s(40, 'x');
        s[at] = c;
        EXPECT_EQ(FindBreakOrZero(s.data(), s.data() + s.size()), s.data() + at);
        EXPECT_EQ(FindBreakOrZero(s.data(), s.data() + at), s.data() + at);
      }
    }
  });
}

// Every level against a plain find over every length up to some vectors, with
// a break or zero byte at each place, high bytes around it and one more break
// right after the end that must not be seen.
TEST(FindBreakOrZeroTest, EveryLevelAgreesWithAPlainFind) {
  ForEachKernel([] {
    for (std::size_t len = 0; len <= 70; ++len) {
      for (std::size_t at = 0; at <= len; ++at) {
        for (char c : {'\n', '\r', '\0'}) {
          std::string buffer(len + 1, '\x8D');
          buffer[len] = '\n';
          if (at < len) buffer[at] = c;
          const std::string_view text(buffer.data(), len);
          const std::size_t want = std::min(text.find_first_of(std::string_view("\n\r\0", 3)), len);
          ASSERT_EQ(FindBreakOrZero(text.data(), text.data() + len), text.data() + want)
              << "length " << len << ", break at " << at;
        }
      }
    }
  });
}

// Whether `text` holds one of bytes[0..count), byte by byte.
bool PlainHoldsAnyByte(std::string_view text, const unsigned char* bytes, int count) {
  for (char c : text) {
    for (int k = 0; k < count; ++k) {
      if (static_cast<unsigned char>(c) == bytes[k]) return true;
    }
  }
  return false;
}

// Every level against the byte-by-byte walk: each set size from none to
// full, one byte of the set at each place of texts of every length up to
// some vectors (or none), and a byte of the set right after the end.
TEST(HoldsAnyByteTest, EveryLevelAgreesWithThePlainWalk) {
  const unsigned char bytes[ByteSet::kMaxBytes] = {'e', 'E', 0x85, 0x65, 0x00, 0xFF, 0x81, '\n'};
  ForEachKernel([&] {
    for (int count = 0; count <= ByteSet::kMaxBytes; ++count) {
      const ByteSet set(bytes, count);
      for (std::size_t len = 0; len <= 40; ++len) {
        for (std::size_t at = 0; at <= len; ++at) {
          for (int which = 0; which < count || which == 0; ++which) {
            std::string buffer(len + 1, 'a');
            buffer[len] = static_cast<char>(bytes[0]);
            if (at < len && count > 0) buffer[at] = static_cast<char>(bytes[which]);
            const std::string_view text(buffer.data(), len);
            ASSERT_EQ(HoldsAnyByte(text.data(), text.size(), set),
                      PlainHoldsAnyByte(text, bytes, count))
                << count << " bytes, length " << len << ", one at " << at;
          }
        }
      }
    }
  });
}

TEST(HoldsAnyByteTest, EveryLevelAgreesWithThePlainWalkOverRandomTexts) {
  ForEachKernel([] {
    std::mt19937 rng(17);
    for (int round = 0; round < 5000; ++round) {
      unsigned char bytes[ByteSet::kMaxBytes];
      const int count = static_cast<int>(rng() % (ByteSet::kMaxBytes + 1));
      for (int k = 0; k < count; ++k) bytes[k] = static_cast<unsigned char>(rng() % 256);
      const ByteSet set(bytes, count);
      std::string text(rng() % 100, '\0');
      for (char& c : text) c = static_cast<char>(rng() % 256);
      ASSERT_EQ(HoldsAnyByte(text.data(), text.size(), set), PlainHoldsAnyByte(text, bytes, count))
          << "round " << round;
    }
  });
}

}  // namespace
}  // namespace zek
