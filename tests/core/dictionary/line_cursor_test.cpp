#include "core/dictionary/line_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_format.h"

namespace zek {
namespace {

DicFile MakeFile(std::string& bytes) {
  bytes.push_back('\0');
  DicFile f;
  f.data = bytes.data();
  f.size = static_cast<std::int32_t>(bytes.size() - 1);
  return f;
}

// Bytes that stress line breaks, zero bytes and piece boundaries.
std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  static const char kAlphabet[] = {'a', '#', ' ', '\r', '\n', '\0', '\x81', '\x9A'};
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_int_distribution<int> run(0, 2100);
  std::string s;
  while (s.size() < n) {
    char c = kAlphabet[pick(rng)];
    // Long runs of one byte make overlong lines and pieces of every size.
    int len = c == 'a' ? run(rng) : 1;
    s.append(static_cast<std::size_t>(len), c);
  }
  return s;
}

// Both views of a file must agree delivery by delivery with DicReadLine.
TEST(LineCursorTest, AgreesWithDicReadLine) {
  std::mt19937 rng(20261220);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = RandomBytes(rng, 1 + rng() % 6000);
    DicFile file = MakeFile(bytes);
    const std::int64_t size = file.size;
    char buffer[1024];
    std::int64_t pos = 0;
    std::int64_t anchor = 0;
    while (true) {
      std::int32_t tell = DicTell(&file);
      if (DicReadLine(buffer, 1024, &file) == nullptr) break;
      ASSERT_LT(pos, size);
      Delivery d = NextDelivery(file.data, size, pos);
      ASSERT_EQ(d.start, tell);
      ASSERT_EQ(d.next, DicTell(&file)) << "round " << round << " at " << tell;
      std::string_view clean = CleanLine(buffer);
      ASSERT_EQ(
          std::string_view(file.data + d.start, static_cast<std::size_t>(d.text_end - d.start)),
          clean);
      // Every byte of the delivery, its line break included, maps back to it.
      for (std::int64_t at = d.start; at < d.next; ++at) {
        ASSERT_EQ(DeliveryContaining(file.data, anchor, at), d.start)
            << "round " << round << " byte " << at;
      }
      if (rng() % 3 == 0) anchor = d.start;
      pos = d.next;
    }
    EXPECT_EQ(pos, size);
  }
}

TEST(LineCursorTest, ExactPieceBoundaries) {
  std::string bytes = std::string(1023, 'x') + "\r\n" + std::string(2046, 'y') + "\n#";
  DicFile f = MakeFile(bytes);
  Delivery d1 = NextDelivery(f.data, f.size, 0);
  EXPECT_EQ(d1.next, 1023);
  Delivery d2 = NextDelivery(f.data, f.size, d1.next);  // the line break alone
  EXPECT_EQ(d2.text_end, 1023);
  EXPECT_EQ(d2.next, 1025);
  EXPECT_EQ(DeliveryContaining(f.data, 0, 1024), 1023);  // the LF of CR LF
  EXPECT_EQ(DeliveryContaining(f.data, 0, 1025 + 2046), 1025 + 2046);
  EXPECT_EQ(DeliveryContaining(f.data, 0, f.size - 1), f.size - 1);
}

}  // namespace
}  // namespace zek
