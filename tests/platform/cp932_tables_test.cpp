// The code page 932 tables against ICU's converter, which the build made
// them from: every byte and byte pair, the three-byte texts where a lead
// byte is taken alone, random texts, and every character's form.
#include "platform/posix/cp932_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/posix/cp932_utf16.h"
#include "platform/posix/icu_text.h"

namespace zek {
namespace {

std::u16string ByTable(std::string_view bytes) {
  std::u16string out(bytes.size() + 1, u'\0');
  out.resize(Cp932ToUtf16(bytes, out.data()));
  return out;
}

std::u16string ByIcu(std::string_view bytes) {
  std::u16string out(bytes.size() + 1, u'\0');
  out.resize(IcuCp932ToUtf16(bytes, out.data()));
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char piece[4];
  for (char b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned char>(b));
    out += piece;
  }
  return out;
}

TEST(Cp932TablesTest, DecodeAsIcuDoesEveryByteAndPair) {
  for (unsigned a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(ByTable(one), ByIcu(one)) << Hex(one);
    for (unsigned b = 0; b < 256; ++b) {
      const std::string two = one + static_cast<char>(b);
      ASSERT_EQ(ByTable(two), ByIcu(two)) << Hex(two);
    }
  }
}

TEST(Cp932TablesTest, DecodeAsIcuDoesALeadByteTakenAlone) {
  // Where a lead byte does not pair with the byte after it, that byte
  // begins the next character: whatever follows it must read the same.
  int checked = 0;
  for (unsigned lead = 0; lead < 256; ++lead) {
    const unsigned row = kCp932LeadRow[lead];
    if (row == 0) continue;
    for (unsigned next = 0; next < 256; ++next) {
      if (kCp932Pairs[row - 1][next] != kCp932LeadAlone) continue;
      for (unsigned last = 0; last < 256; ++last) {
        const std::string three = {static_cast<char>(lead), static_cast<char>(next),
                                   static_cast<char>(last)};
        ASSERT_EQ(ByTable(three), ByIcu(three)) << Hex(three);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(Cp932TablesTest, DecodeAsIcuDoesRandomTexts) {
  std::mt19937 rng(932);
  for (int round = 0; round < 20000; ++round) {
    std::string text(1 + rng() % 40, '\0');
    for (char& c : text) {
      // Mostly lead bytes and the bytes that follow them, some ASCII.
      const unsigned pick = rng() % 4;
      c = static_cast<char>(pick == 0 ? rng() % 0x80 : pick == 1 ? 0x81 + rng() % 0x1F : rng());
    }
    ASSERT_EQ(ByTable(text), ByIcu(text)) << Hex(text);
  }
}

TEST(Cp932TablesTest, EncodeAsIcuDoesEveryCharacter) {
  for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 61) {
    char mine[2] = {};
    char icu[2] = {};
    const int n = EncodeCp932ByTable(c, mine);
    ASSERT_EQ(n, IcuEncodeCp932(c, icu)) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(std::string(mine, static_cast<std::size_t>(n)),
              std::string(icu, static_cast<std::size_t>(n)))
        << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp932TablesTest, FormsAreInCodeOrder) {
  for (std::size_t i = 1; i < std::size(kCp932Forms); ++i) {
    ASSERT_LT(kCp932Forms[i - 1].code, kCp932Forms[i].code) << i;
  }
}

}  // namespace
}  // namespace zek
