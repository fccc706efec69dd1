#include "frontend/result_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace zek {
namespace {

TEST(ListTextTest, Cp932CutFallsOnACharacter) {
  EXPECT_EQ(ListTextCp932(std::string(70, 'a')), std::string(63, 'a'));
  EXPECT_EQ(ListTextCp932("abc"), "abc");
  // 62 bytes then 亜 (88 9F): the lead byte would be the 63rd, so it goes.
  std::string s = std::string(62, 'a') + "\x88\x9F" + "b";
  EXPECT_EQ(ListTextCp932(s), std::string(62, 'a'));
  // 61 bytes then 亜: both bytes fit.
  std::string t = std::string(61, 'a') + "\x88\x9F" + "bcd";
  EXPECT_EQ(ListTextCp932(t), std::string(61, 'a') + "\x88\x9F");
  // A trail byte 5C is not a character of its own.
  std::string u = std::string(62, 'a') + "\x83\x5C";
  EXPECT_EQ(ListTextCp932(u), std::string(62, 'a'));
}

TEST(ListTextTest, Utf8CutFallsOnACharacter) {
  EXPECT_EQ(ListTextUtf8(std::string(63, '/')), std::string(63, '/'));
  // 61 bytes then 辞 (3 bytes): it would end at byte 64, so it goes.
  std::string s = std::string(61, '/') + "辞x";
  EXPECT_EQ(ListTextUtf8(s), std::string(61, '/'));
  std::string t = std::string(60, '/') + "辞x";
  EXPECT_EQ(ListTextUtf8(t), std::string(60, '/') + "辞");
  // Bytes that are not UTF-8 are cut where they stand.
  std::string bad(70, '\x80');
  EXPECT_EQ(ListTextUtf8(bad).size(), 63u);
}

TEST(SortDirTest, FirstClickAscendsThenAlternates) {
  EXPECT_EQ(NextSortDir(kUnsorted), kAscending);
  EXPECT_EQ(NextSortDir(kAscending), kDescending);
  EXPECT_EQ(NextSortDir(kDescending), kAscending);
  EXPECT_EQ(OrderForSortDir(-5, kAscending), -1);
  EXPECT_EQ(OrderForSortDir(-5, kDescending), 1);
  EXPECT_EQ(OrderForSortDir(0, kDescending), 0);
  EXPECT_EQ(OrderForSortDir(3, kUnsorted), -1);
}

}  // namespace
}  // namespace zek
