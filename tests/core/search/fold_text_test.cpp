/*
 * Checks the folding of Shift_JIS text to a common form for comparison, first against tables of
 * expected bytes, then on random and built texts where separate implementations must agree. Fold
 * goes through the terminated-string call, FoldSpan takes a length, and FoldSpanMapped also
 * reports offsets. The tables pin down the results; the random tests compare the forms with each
 * other, and FoldSpanMapped's text is the reference for FoldSpan at each kernel level. Random
 * generators have fixed seeds, so a failing round comes back on the next run.
 */
#include "core/search/fold_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/each_kernel.h"

namespace zek {
namespace {

using testing::ForEachKernel;

// The buffer has one byte more than the source, for the terminator when nothing shrinks. It starts
// out full of 0x7F, so the c_str() cut lands in the right place only if FoldText writes its own
// terminator; otherwise filler bytes show up in the result.
std::string Fold(const std::string& source, bool fuzzy = true) {
  std::string out(source.size() + 1, '\x7F');
  FoldText(out.data(), source.c_str(), fuzzy);
  return std::string(out.c_str());
}

std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  // Taken as unsigned char because a negative char would widen to an int that prints as FFFFFF82
  // instead of 82.
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// The table also fixes where a voiced mark changes the outcome: 0xB0 alone becomes "-", but 0xB0
// 0xDE stays as it is, and "a" before 0xDE is not raised to "A".
TEST(FoldTextTest, WidthKanaCaseAndDashesFoldTogether) {
  struct Case {
    const char* name;
    std::string source;
    std::string folded;
  } cases[] = {
      {"full-width lower", "\x82\x81\x82\x82\x82\x83", "ABC"},
      {"full-width upper", "\x82\x60\x82\x61\x82\x62", "ABC"},
      {"ascii lower", "abc", "ABC"},
      {"digit", "\x82\x60\x82\x50", "A1"},
      {"hiragana gakkou", "\x82\xAA\x82\xC1\x82\xB1\x82\xA4", "\xB6\xDE\xAF\xBA\xB3"},
      {"katakana gakkou", "\x83\x4B\x83\x62\x83\x52\x83\x45", "\xB6\xDE\xAF\xBA\xB3"},
      {"half-width gakkou", "\xB6\xDE\xAF\xBA\xB3", "\xB6\xDE\xAF\xBA\xB3"},
      {"hiragana pa", "\x82\xCF", "\xCA\xDF"},
      {"katakana pa", "\x83\x70", "\xCA\xDF"},
      {"long vowel mark", "\x81\x5B", "-"},
      {"horizontal bar", "\x81\x5C", "-"},
      {"hyphen", "\x81\x5D", "-"},
      {"wave dash", "\x81\x60", "-"},
      {"full-width minus", "\x81\x7C", "-"},
      {"half-width prolonged", "\xB0", "-"},
      {"prolonged with voiced mark", "\xB0\xDE", "\xB0\xDE"},
      {"hiragana wi, we stay", "\x82\xEE\x82\xEF", "\x82\xEE\x82\xEF"},
      {"katakana wi, we stay", "\x83\x90\x83\x91", "\x83\x90\x83\x91"},
      {"small wa and wa", "\x83\x8E\x83\x8F", "\xDC\xDC"},
      {"small wa", "\x82\xEC", "\xDC"},
      {"letter with voiced mark keeps case", "a\xDE", "a\xDE"},
      {"brackets and katakana", "\x81\x75\x83\x65\x83\x58\x83\x67\x81\x76", "\xA2\xC3\xBD\xC4\xA3"},
      {"full-width space", "\x81\x40", " "},
      {"unmapped kanji and symbols", "\x88\x9F\x81\xA7\x81\x9A\x81\xA8",
       "\x88\x9F\x81\xA7\x81\x9A\x81\xA8"},
      {"vu", "\x83\x94", "\xB3\xDE"},
      {"small ka, small ke", "\x83\x95\x83\x96", "\xB6\xB9"},
      {"no character 837F folds like mu", "\x83\x7F", "\xD1"},
      {"unmapped in the kana window", "\x82\xF2", "\x82\xF2"},
      {"lone lead byte at the end", "a\x82", "A\x82"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Fold(c.source)), Hex(c.folded)) << c.name;
  }
}

TEST(FoldTextTest, FuzzyOffCopiesEveryByte) {
  std::string all;
  // Starts at 1 because a zero byte would end the source string early.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Fold(all, false), all);
}

TEST(FoldTextTest, NeverLongerAndNothingReadPastTheTerminator) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string s(rng() % 40, '\0');
    // Values run from 1 to 255, so the terminated form and the span form see the same length. A
    // random last byte is often a lead byte, which must not pair with the terminator.
    for (char& c : s) c = static_cast<char>(1 + rng() % 255);
    std::string folded = Fold(s);
    EXPECT_LE(folded.size(), s.size());
    // The span form agrees with the terminated form.
    std::string span(s.size(), '\0');
    // FoldSpan returns the folded length, and the resize drops the unused rest of the buffer.
    span.resize(FoldSpan(span.data(), s));
    EXPECT_EQ(span, folded);
  }
}

// The folded text with, for each folded byte, the offset of its unit.
struct Mapped {
  std::string folded;
  std::vector<std::size_t> source_of;
};

Mapped FoldMapped(const std::string& source) {
  Mapped m;
  m.folded.assign(source.size(), '\0');
  // 999 is larger than any offset these tests can produce, so an entry left unwritten fails the
  // comparisons.
  m.source_of.assign(source.size(), 999);
  std::size_t n = FoldSpanMapped(m.folded.data(), m.source_of.data(), source);
  m.folded.resize(n);
  m.source_of.resize(n);
  return m;
}

TEST(FoldSpanMappedTest, EachFoldedByteNamesTheStartOfItsUnit) {
  using Offsets = std::vector<std::size_t>;
  const struct {
    const char* name;
    // Some literals are split before "b" because a hex escape would otherwise take that letter as
    // another digit.
    std::string source;
    std::string folded;
    // One source offset per folded byte: in "a", 0x82 0x81, "z" the units start at 0, 1 and 3,
    // while both bytes of a voiced kana share one offset.
    Offsets source_of;
  } cases[] = {
      {"half-width voiced kana is one unit", "\xB6\xDE\xAF", "\xB6\xDE\xAF", {0, 0, 2}},
      {"voiced katakana grows to two bytes of one unit",
       "\x83\x4B\x83\x62",
       "\xB6\xDE\xAF",
       {0, 0, 2}},
      {"full-width letter shrinks to one byte", "a\x82\x81z", "AAZ", {0, 1, 3}},
      {"unmapped kanji kept whole",
       "\x88\x9F"
       "b",
       "\x88\x9F"
       "B",
       {0, 0, 2}},
      {"letter with a mark",
       "a\xDE"
       "b",
       "a\xDE"
       "B",
       {0, 0, 2}},
      {"lone lead byte at the end", "a\x82", "A\x82", {0, 1}},
      {"empty", "", "", {}},
  };
  for (const auto& c : cases) {
    Mapped m = FoldMapped(c.source);
    EXPECT_EQ(Hex(m.folded), Hex(c.folded)) << c.name;
    EXPECT_EQ(m.source_of, c.source_of) << c.name;
  }
}

TEST(FoldSpanMappedTest, FoldsAsFoldSpanDoesWithAnOrderedMap) {
  // Bytes from the places the unit rules care about: mapped and unmapped
  // lead bytes, trail bytes, half-width marks, letters, kana.
  const unsigned char pool[] = {0x81, 0x82, 0x83, 0x88, 0xE0, 0x40, 0x4B, 0x5B, 0x60, 0x81,
                                0x9F, 0xA0, 0xB0, 0xB6, 0xDE, 0xDF, 'a',  'z',  'A',  ' ',
                                '(',  0x7F, 0xFD, 0xFF, 0x01, 0xA8, 0x9A, 0x5C};
  std::mt19937 rng(11);
  for (int round = 0; round < 5000; ++round) {
    std::string s(rng() % 24, '\0');
    for (char& c : s) c = static_cast<char>(pool[rng() % sizeof pool]);
    std::string span(s.size(), '\0');
    span.resize(FoldSpan(span.data(), s));
    Mapped m = FoldMapped(s);
    ASSERT_EQ(Hex(m.folded), Hex(span)) << Hex(s);
    for (std::size_t k = 0; k < m.source_of.size(); ++k) {
      ASSERT_LT(m.source_of[k], s.size()) << Hex(s);
      // Offsets may repeat within a unit but never go back; the first byte has no predecessor and
      // is compared with 0.
      ASSERT_LE(k == 0 ? 0 : m.source_of[k - 1], m.source_of[k]) << Hex(s);
    }
    ASSERT_EQ(s.empty() ? 0 : m.source_of.front(), 0u) << Hex(s);
  }
}

// FoldSpan at every level against FoldSpanMapped's own walk, unit by unit,
// over runs of ASCII (letters of both cases, the bytes next to 'a' and 'z')
// of every length around one and two 16-byte blocks, and what may follow a
// run: a half-width mark that joins its last byte, a mapped or unmapped
// two-byte character, a lone lead byte at the end, a high one-byte character.
TEST(FoldSpanTest, EveryLevelFoldsAsTheUnitWalkAroundTheBlocks) {
  const std::string tails[] = {"",         "\xDE", "\xDF", "\x82\x81", "\x83\x4B",
                               "\x88\x9F", "\x82", "\xB6", "\xB6\xDE"};
  const std::string heads[] = {"", "\x82\xA0", "\xB6"};
  ForEachKernel([&] {
    for (const std::string& head : heads) {
      // Lengths up to 50 pass 16, 32 and 48, so a run ends just before, on and just after a block
      // edge. Heads of 0, 1 and 2 bytes also shift where it begins.
      for (std::size_t run = 0; run <= 50; ++run) {
        for (const std::string& tail : tails) {
          std::string s = head;
          // Nine characters do not divide 16, so each block sees the pattern at another phase, and
          // different characters end up next to the tail.
          for (std::size_t k = 0; k < run; ++k) s.push_back("aZz`{@m Q"[k % 9]);
          s += tail;
          std::string span(s.size(), '\0');
          span.resize(FoldSpan(span.data(), s));
          ASSERT_EQ(Hex(span), Hex(FoldMapped(s).folded)) << Hex(s);
        }
      }
    }
  });
}

// Long texts of mostly ASCII with the bytes the unit rules care about
// sprinkled in, at every level: a block can begin anywhere and meet any of
// them in its byte after.
TEST(FoldSpanTest, EveryLevelFoldsLongMixedTextsAsTheUnitWalk) {
  const unsigned char rare[] = {0x81, 0x82, 0x83, 0x88, 0xDE, 0xDF, 0xB0, 0xB6, 0x5B, 0xA0};
  ForEachKernel([&] {
    // Seeded inside the lambda so that each level folds the same texts.
    std::mt19937 rng(13);
    for (int round = 0; round < 2000; ++round) {
      std::string s(rng() % 300, '\0');
      for (char& c : s) c = static_cast<char>(' ' + rng() % 95);
      const int sprinkled = static_cast<int>(rng() % 8);
      // The emptiness test keeps the modulo below from dividing by zero.
      for (int k = 0; k < sprinkled && !s.empty(); ++k) {
        s[rng() % s.size()] = static_cast<char>(rare[rng() % sizeof rare]);
      }
      std::string span(s.size(), '\0');
      span.resize(FoldSpan(span.data(), s));
      ASSERT_EQ(Hex(span), Hex(FoldMapped(s).folded)) << "round " << round;
    }
  });
}

// A unit is lead * 256 + trail, so 0x88 0x9F is 0x889F and must come back unchanged. Trails start
// at 1 because an unchanged unit with a zero trail would fail the low-byte check. That check
// matters since a zero there would end a folded string early. Leads 0x81 to 0x83 and 0xB0 may
// change, so only their low byte is checked.
TEST(FoldUnitTest, EveryTwoByteUnitKeepsItsLengthOrShrinks) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 1; trail <= 0xFF; ++trail) {
      std::uint16_t folded = FoldUnit(static_cast<std::uint16_t>(lead * 256 + trail));
      EXPECT_NE(folded & 0xFF, 0);
      if (lead > 0x83 && lead != 0xB0) {
        EXPECT_EQ(folded, lead * 256 + trail);
      }
    }
  }
}

}  // namespace
}  // namespace zek
