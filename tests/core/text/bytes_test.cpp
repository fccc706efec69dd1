#include "core/text/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/kernel.h"
#include "tests/support/each_kernel.h"

namespace zek {
namespace {

using testing::ForEachKernel;

// The offset of `found` in `hay`, npos for nullptr.
std::size_t OffsetIn(std::string_view hay, const char* found) {
  return found == nullptr ? std::string_view::npos : static_cast<std::size_t>(found - hay.data());
}

// `len` bytes of `filler` with `needle` written at `at` when it begins there,
// and bytes after them that finish a needle cut at the end: only the first
// `len` are the text, so a kernel that reads past them finds a needle there.
std::string Placed(std::size_t len, char filler, const std::string& needle, std::size_t at) {
  std::string buffer(len + needle.size(), filler);
  if (at < len) buffer.replace(at, needle.size(), needle);
  return buffer;
}

// Whatever the processor runs, the scalar variants are always there, and the
// program runs the best level it has.
TEST(KernelTest, TheProgramRunsTheBestLevelThereIs) {
  EXPECT_TRUE(KernelRuns(Kernel::kScalar));
  Kernel best = Kernel::kScalar;
  for (Kernel kernel : kKernels) {
    if (KernelRuns(kernel)) best = kernel;
  }
  EXPECT_EQ(ActiveKernel(), best);
  {
    ScopedKernel forced(Kernel::kScalar);
    EXPECT_EQ(ActiveKernel(), Kernel::kScalar);
  }
  EXPECT_EQ(ActiveKernel(), best);
#if defined(__x86_64__)
  EXPECT_TRUE(KernelRuns(Kernel::kSse2));  // every x86-64 processor has it
#endif
}

// Every level against a plain find over texts shaped at the vector widths:
// every length up to some steps of 64 places (where a step ends depends on
// how far the probes lie into the needle), the needle at the start, at the end, across a 16-, 32-
// or 64-byte seam, cut by the end, with bytes of 0x80 and more and zero bytes.
TEST(FindBytesTest, EveryLevelAgreesWithAPlainFindAtTheVectorEdges) {
  const std::string needles[] = {
      "\x8A\x77\x8D\x5A",                                  // a two-byte word
      "\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5B\x83\x5E",  // a long one
      std::string("a\0b", 3),                              // a zero byte inside
      "\xFF\xFE",
      "\xFF\xFE  e",  // the probes (the rarest bytes) at the front
      "xy",
  };
  ForEachKernel([&] {
    for (const std::string& needle : needles) {
      for (std::size_t len = 0; len <= 200; ++len) {
        std::vector<std::size_t> places = {0, len - needle.size() + 1, len - 1, len};
        for (std::size_t seam : {16u, 32u, 64u, 128u}) {
          for (std::size_t back = 1; back < needle.size(); ++back) places.push_back(seam - back);
        }
        places.push_back(len - needle.size());
        for (std::size_t at : places) {
          const std::string buffer = Placed(len, '\x81', needle, at);  // 0x81: in no needle
          const std::string_view hay(buffer.data(), len);
          ASSERT_EQ(OffsetIn(hay, FindBytes(hay.data(), hay.size(), needle.data(), needle.size())),
                    hay.find(needle))
              << "length " << len << ", needle at " << at << ", needle size " << needle.size();
        }
      }
    }
  });
}

// FindBytes must agree with a plain find for every needle length, including
// occurrences that end in the last byte and needles longer than the text.
TEST(FindBytesTest, AgreesWithAPlainFind) {
  ForEachKernel([] {
    std::mt19937 rng(3);
    const char alphabet[] = {'\x82', '\xA9', 'a', ' ', '\x8E'};
    for (int round = 0; round < 20000; ++round) {
      std::string hay(rng() % 300, '\0');
      for (char& c : hay) c = alphabet[rng() % 5];
      std::string needle(1 + rng() % 9, '\0');
      for (char& c : needle) c = alphabet[rng() % 5];
      std::size_t want = std::string_view(hay).find(needle);
      ASSERT_EQ(OffsetIn(hay, FindBytes(hay.data(), hay.size(), needle.data(), needle.size())),
                want)
          << "round " << round;
    }
  });
}

// Long texts with the needle's bytes rare: the wide probe loops run over many
// steps, and a first occurrence (or a place where only the probes fit) can
// fall at any place of a step, at a step's seam and in the last bytes.
TEST(FindBytesTest, AgreesWithAPlainFindFarIntoLongTexts) {
  ForEachKernel([] {
    std::mt19937 rng(5);
    const char alphabet[] = {'\x8A', '\x77', '\x8D', '\x5A', 'x'};
    for (int round = 0; round < 4000; ++round) {
      std::string hay(rng() % 2000, 'a');
      const int sprinkled = static_cast<int>(rng() % 12);
      for (int k = 0; k < sprinkled && !hay.empty(); ++k)
        hay[rng() % hay.size()] = alphabet[rng() % 5];
      std::string needle(1 + rng() % 6, '\0');
      for (char& c : needle) c = alphabet[rng() % 5];
      // Now and then the needle itself, somewhere.
      if (rng() % 2 == 0 && needle.size() <= hay.size()) {
        hay.replace(rng() % (hay.size() - needle.size() + 1), needle.size(), needle);
      }
      std::size_t want = std::string_view(hay).find(needle);
      ASSERT_EQ(OffsetIn(hay, FindBytes(hay.data(), hay.size(), needle.data(), needle.size())),
                want)
          << "round " << round;
    }
  });
}

// The first place where a needle of `set` begins and fits, place by place.
std::size_t PlainFindAnyOf(std::string_view hay, const NeedleSet& set) {
  for (std::size_t i = 0; i < hay.size(); ++i) {
    for (int k = 0; k < set.byte_count; ++k) {
      if (static_cast<unsigned char>(hay[i]) == set.bytes[k]) return i;
    }
    for (int k = 0; k < set.pair_count; ++k) {
      if (i + 1 < hay.size() && static_cast<unsigned char>(hay[i]) == set.pair_first[k] &&
          static_cast<unsigned char>(hay[i + 1]) == set.pair_second[k]) {
        return i;
      }
    }
  }
  return std::string_view::npos;
}

// Long texts of a few byte values with random sets of one-byte and two-byte
// needles over them: a first hit can fall at any place of a vector, at a
// vector's seam (a pair across it) and in the last bytes, where a pair's
// first byte alone at the end is no hit.
TEST(FindAnyOfTest, AgreesWithAPlainFind) {
  ForEachKernel([] {
    std::mt19937 rng(11);
    const unsigned char alphabet[] = {0x82, 0x83, 0xDF, 0x70, 0xCF, 'a', 0x81};
    for (int round = 0; round < 20000; ++round) {
      std::string hay(rng() % 400, 'x');
      const int sprinkled = static_cast<int>(rng() % 20);
      for (int k = 0; k < sprinkled && !hay.empty(); ++k) {
        hay[rng() % hay.size()] = static_cast<char>(alphabet[rng() % std::size(alphabet)]);
      }
      NeedleSet set;
      const int bytes = static_cast<int>(rng() % 3);
      const int pairs = static_cast<int>(rng() % 6);
      for (int k = 0; k < bytes; ++k)
        ASSERT_TRUE(set.AddByte(alphabet[rng() % std::size(alphabet)]));
      for (int k = 0; k < pairs; ++k) {
        ASSERT_TRUE(set.AddPair(alphabet[rng() % std::size(alphabet)],
                                alphabet[rng() % std::size(alphabet)]));
      }
      ASSERT_EQ(OffsetIn(hay, FindAnyOf(hay.data(), hay.size(), set)), PlainFindAnyOf(hay, set))
          << "round " << round;
    }
  });
}

// Every level against the plain walk over texts of every length up to some
// vectors: a one-byte needle or a pair at the start, at the end (a pair cut by the
// end is no hit), and across each 16- and 32-byte seam,
// with a set whose first bytes are shared, over zero bytes and high bytes.
TEST(FindAnyOfTest, EveryLevelAgreesWithThePlainWalkAtTheVectorEdges) {
  NeedleSet set;
  ASSERT_TRUE(set.AddByte(0xDF));
  ASSERT_TRUE(set.AddPair(0x83, 0x52));
  ASSERT_TRUE(set.AddPair(0x83, 0x00));
  ASSERT_TRUE(set.AddPair(0x82, 0xA9));
  const std::string needles[] = {"\xDF", "\x83\x52", std::string("\x83\0", 2), "\x82\xA9", "\x83"};
  ForEachKernel([&] {
    for (char filler : {'\0', '\x82', 'a'}) {
      for (const std::string& needle : needles) {
        for (std::size_t len = 0; len <= 100; ++len) {
          for (std::size_t at : {std::size_t{0}, len - 2, len - 1, std::size_t{14}, std::size_t{15},
                                 std::size_t{16}, std::size_t{30}, std::size_t{31}, std::size_t{32},
                                 std::size_t{63}, std::size_t{64}}) {
            const std::string buffer = Placed(len, filler, needle, at);
            const std::string_view hay(buffer.data(), len);
            ASSERT_EQ(OffsetIn(hay, FindAnyOf(hay.data(), hay.size(), set)),
                      PlainFindAnyOf(hay, set))
                << "length " << len << ", needle at " << at << ", filler "
                << static_cast<int>(filler);
          }
        }
      }
    }
  });
}

TEST(FindAnyOfTest, APairNeedsBothBytesInTheText) {
  ForEachKernel([] {
    NeedleSet set;
    ASSERT_TRUE(set.AddPair(0x83, 0x52));
    const struct {
      std::string hay;
      std::size_t want;
    } cases[] = {
        {"", std::string_view::npos},
        {"\x83", std::string_view::npos},
        {"\x83\x52", 0},
        {"\x52\x83", std::string_view::npos},
        {std::string(100, 'a') + "\x83", std::string_view::npos},
        {std::string(100, 'a') + "\x83\x52", 100},
        {std::string(31, 'a') + "\x83\x52", 31},  // across a 32-byte vector's seam
        {std::string(15, 'a') + "\x83\x52", 15},  // across a 16-byte one
    };
    for (const auto& c : cases) {
      EXPECT_EQ(OffsetIn(c.hay, FindAnyOf(c.hay.data(), c.hay.size(), set)), c.want)
          << c.hay.size();
    }
    // Only the first c.hay.size() bytes count, whatever follows them.
    const std::string longer = std::string(40, 'a') + "\x83\x52";
    EXPECT_EQ(FindAnyOf(longer.data(), 41, set), nullptr);
    EXPECT_EQ(FindAnyOf(longer.data(), 42, set), longer.data() + 40);
  });
}

TEST(NeedleSetTest, KeepsEachNeedleOnceUpToItsCapacity) {
  NeedleSet set;
  EXPECT_EQ(FindAnyOf("abc", 3, set), nullptr);  // an empty set finds nothing
  for (int b = 0; b < NeedleSet::kMaxBytes; ++b) {
    ASSERT_TRUE(set.AddByte(static_cast<unsigned char>(0x40 + b)));
  }
  EXPECT_TRUE(set.AddByte(0x40));  // held already
  EXPECT_FALSE(set.AddByte(0x20));
  EXPECT_EQ(set.byte_count, NeedleSet::kMaxBytes);
  for (int k = 0; k < NeedleSet::kMaxPairs; ++k) {
    // First bytes out of order: the set keeps them in order.
    ASSERT_TRUE(
        set.AddPair(static_cast<unsigned char>(0x83 - k % 3), static_cast<unsigned char>(k)));
  }
  EXPECT_TRUE(set.AddPair(0x83, 0));
  EXPECT_FALSE(set.AddPair(0x90, 0x90));
  EXPECT_EQ(set.pair_count, NeedleSet::kMaxPairs);
  for (int k = 1; k < set.pair_count; ++k) EXPECT_LE(set.pair_first[k - 1], set.pair_first[k]);
  const std::string hay = "\x82\x04";  // 0x83 - 4 % 3 == 0x82
  EXPECT_EQ(FindAnyOf(hay.data(), hay.size(), set), hay.data());
}

TEST(FindLastBreakTest, FindsTheLastLineFeedOrCarriageReturn) {
  std::string s = "ab\ncd\ref";
  EXPECT_EQ(FindLastBreak(s.data(), s.data() + s.size()), s.data() + 5);
  EXPECT_EQ(FindLastBreak(s.data(), s.data() + 5), s.data() + 2);
  EXPECT_EQ(FindLastBreak(s.data(), s.data() + 2), nullptr);
}

}  // namespace
}  // namespace zek
