/*
 * Fixes the byte rules for dictionary lines: how the leading bytes give a line its kind, which
 * part of it is then the text, and which marker bytes make a link. A separate test packs a row and
 * an offset into an EntryLocator and takes them out again.
 */
#include "core/dictionary/dic_format.h"

#include <gtest/gtest.h>

#include <string>

namespace zek {
namespace {

// A link needs its two marker bytes at offsets 8 and 9, so 10 bytes is the shortest one. Shorter
// or shifted lines that start with a space fall back to body.
TEST(ClassifyLineTest, FirstBytesDecideTheKind) {
  const std::string star = "\x81\x9A", diamond = "\x81\x9F", arrow = "\x81\xA8";
  struct Case {
    std::string line;
    LineKind kind;
  } cases[] = {
      {"#abc", LineKind::kHeadword},
      {"#", LineKind::kHeadword},
      {" ", LineKind::kBody},
      {"        body", LineKind::kBody},
      {"        " + star, LineKind::kLink},  // exactly 10 bytes: empty target
      {"        " + diamond + "x", LineKind::kLink},
      {"        " + arrow + "x", LineKind::kLink},
      {"        \x81", LineKind::kBody},          // 9 bytes: too short for a marker
      {"       " + star + "x", LineKind::kBody},  // marker at bytes 7-8
      {"", LineKind::kOther},
      {"-", LineKind::kOther},
      {"\tx", LineKind::kOther},
      {"\x81\x40x", LineKind::kOther},  // full-width space
      {"\x88\x9F", LineKind::kOther},   // a double-byte character
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyLine(c.line), c.kind) << c.line;
}

// The prefixes dropped are 1 byte for a headword, 8 for a body and 10 for a link. A body line
// shorter than its prefix gives an empty text.
TEST(ClassifyLineTest, TextsCarried) {
  EXPECT_EQ(HeadwordOf("#abc (def)"), "abc (def)");
  EXPECT_EQ(HeadwordOf("#"), "");
  EXPECT_EQ(BodyTextOf("        body"), "body");
  EXPECT_EQ(BodyTextOf("        "), "");
  EXPECT_EQ(BodyTextOf(" abc"), "");
  EXPECT_EQ(LinkTargetOf("        \x81\x9Atarget (note)"), "target (note)");
}

TEST(CleanLineTest, ZeroByteEndsTheTextAndOneLineFeedGoes) {
  EXPECT_EQ(CleanLine("abc\n"), "abc");
  EXPECT_EQ(CleanLine("abc"), "abc");
  EXPECT_EQ(CleanLine("\n"), "");
  const char with_zero[] = "abcde\0fg\n";
  EXPECT_EQ(CleanLine(with_zero).size(), 5u);
}

// The arrow counts for search but not for the viewer, so a line classified as kLink is not
// necessarily one the viewer offers.
TEST(LinkMarkerTest, ViewerOffersStarAndDiamondOnly) {
  EXPECT_TRUE(IsViewerLinkMarker(0x81, 0x9A));
  EXPECT_TRUE(IsViewerLinkMarker(0x81, 0x9F));
  EXPECT_FALSE(IsViewerLinkMarker(0x81, 0xA8));
  EXPECT_TRUE(IsSearchLinkMarker(0x81, 0xA8));
}

// Row and offset each need their full 32 bits. A row cut to one byte would turn 299 into 43 and
// make 257 equal to 1.
TEST(EntryLocatorTest, NamesRowsPast255AndOffsetsPast16MiB) {
  EntryLocator locator = MakeEntryLocator(299, 20u << 20);
  EXPECT_EQ(LocatorRow(locator), 299u);
  EXPECT_EQ(LocatorOffset(locator), 20u << 20);
  EntryLocator top = MakeEntryLocator(0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(LocatorRow(top), 0xFFFFFFFFu);
  EXPECT_EQ(LocatorOffset(top), 0xFFFFFFFFu);
  EXPECT_NE(MakeEntryLocator(1, 0), MakeEntryLocator(257, 0));
}

}  // namespace
}  // namespace zek
