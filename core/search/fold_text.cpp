#include "core/search/fold_text.h"

#include <array>
#include <cstring>

#include "core/search/fold_tables.h"
#include "core/text/kernel.h"
#include "core/text/sjis.h"

#if defined(ZEK_KERNEL_SSE2)
#include <emmintrin.h>
#endif

namespace zek {
namespace {

constexpr bool IsLead(unsigned char b) { return IsLeadByte(b); }

// Standard Shift_JIS to JIS X 0208 arithmetic for the kana window.
constexpr int JisOf(std::uint16_t code) {
  int s1 = code >> 8;
  int s2 = code & 0xFF;
  int row, cell;
  if (s2 >= 0x9F) {
    row = 2 * (s1 - 0x70);
    cell = s2 - 0x7E;
  } else {
    row = 2 * (s1 - 0x70) - 1;
    cell = s2 < 0x80 ? s2 - 0x1F : s2 - 0x20;
  }
  return row * 256 + cell;
}

constexpr std::uint16_t FoldUnitImpl(std::uint16_t c) {
  std::uint16_t m = fold::kNone;
  bool have = false;
  if (c >= 0x8140 && c <= 0x81AC) {
    m = fold::kSymbolTable[c - fold::kSymbolFirst];
    have = true;
  } else if (c >= 0x824F && c <= 0x829A) {
    m = fold::kAlnumTable[c - fold::kAlnumFirst];
    have = true;
  } else if (c >= 0x829F && c <= 0x8396) {
    int j = JisOf(c);
    if (j >= 0x2421 && j <= 0x2473) j += 0x100;  // hiragana: the katakana of the same kana
    if (j >= 0x2521 && j <= 0x2576) {
      m = fold::kKatakanaTable[static_cast<std::size_t>(j - fold::kKatakanaFirst)];
      have = true;
    }
  }
  if (c == 0xB0) c = 0x2D;
  std::uint16_t result = (have && m != fold::kNone) ? m : c;
  if (result >= 0x61 && result <= 0x7A) result = static_cast<std::uint16_t>(result - 0x20);
  return result;
}

// Folded codes of every two-byte unit whose lead byte is 0x81-0x83, the only
// lead bytes with mappings.
constexpr std::array<std::uint16_t, 3 * 256> kLeadFold = [] {
  std::array<std::uint16_t, 3 * 256> table{};
  for (int i = 0; i < 3 * 256; ++i) {
    table[static_cast<std::size_t>(i)] = FoldUnitImpl(static_cast<std::uint16_t>(0x8100 + i));
  }
  return table;
}();

constexpr std::array<std::uint8_t, 256> kByteFold = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(FoldUnitImpl(static_cast<std::uint16_t>(i)));
  }
  return table;
}();

// The folded units of lead bytes 0x81-0x83 as they are written: first byte,
// second byte, length.
struct Out {
  std::uint8_t b0, b1, len;
};
constexpr std::array<Out, 3 * 256> kLeadOut = [] {
  std::array<Out, 3 * 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::uint16_t c = kLeadFold[i];
    table[i] = c > 0xFF ? Out{static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c), 2}
                        : Out{static_cast<std::uint8_t>(c), 0, 1};
  }
  return table;
}();

enum ByteClass : std::uint8_t { kSingle, kLeadMapped, kLeadPlain };
constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[static_cast<std::size_t>(b)] =
        !IsLead(static_cast<unsigned char>(b)) ? kSingle : (b <= 0x83 ? kLeadMapped : kLeadPlain);
  }
  return table;
}();

inline bool IsMark(unsigned char b) { return (b & 0xFE) == 0xDE; }

// FoldSpan, with sixteen ASCII bytes at a time when `kSse2`.
template <bool kSse2>
std::size_t FoldSpanWith(char* destination, std::string_view source) {
  const auto* s = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t n = source.size();
  auto* out = reinterpret_cast<unsigned char*>(destination);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    switch (kClass[b]) {
      case kLeadPlain:
        if (i + 1 < n) {
          out[0] = b;
          out[1] = s[i + 1];
          out += 2;
          i += 2;
          continue;
        }
        *out++ = b;  // a lone lead byte at the end stays as it is
        return static_cast<std::size_t>(reinterpret_cast<char*>(out) - destination);
      case kLeadMapped:
        if (i + 1 < n) {
          // Both bytes are stored even for a one-byte result; the second is
          // overwritten next, and out stays behind the source, so it fits.
          const Out& o = kLeadOut[static_cast<std::size_t>((b - 0x81) * 256 + s[i + 1])];
          out[0] = o.b0;
          out[1] = o.b1;
          out += o.len;
          i += 2;
          continue;
        }
        *out++ = b;
        return static_cast<std::size_t>(reinterpret_cast<char*>(out) - destination);
      default:
        break;
    }
#if defined(ZEK_KERNEL_SSE2)
    // ASCII is the bulk of most glosses: sixteen bytes at a time when none of
    // them pairs with a half-width mark (only the byte after the block can be
    // one, since marks are not ASCII). 1.1-1.3x over the byte loop across a
    // file's body texts, 0.85-0.95x across its headwords (BM_FoldSpan,
    // bench/fold_text_bench.cpp).
    if (kSse2 && b < 0x80 && i + 16 < n && !IsMark(s[i + 16])) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      if (_mm_movemask_epi8(v) == 0) {
        __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
        v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        out += 16;
        i += 16;
        continue;
      }
    }
#endif
    // Any byte followed by a half-width mark is one unit with it, and no such
    // unit has a mapping.
    if (i + 1 < n && IsMark(s[i + 1])) {
      out[0] = b;
      out[1] = s[i + 1];
      out += 2;
      i += 2;
    } else {
      *out++ = kByteFold[b];
      i += 1;
    }
  }
  return static_cast<std::size_t>(reinterpret_cast<char*>(out) - destination);
}

}  // namespace

std::uint16_t FoldUnit(std::uint16_t code) { return FoldUnitImpl(code); }

std::size_t FoldSpan(char* destination, std::string_view source) {
#if defined(ZEK_KERNEL_SSE2)
  if (ActiveKernel() >= Kernel::kSse2) return FoldSpanWith<true>(destination, source);
#endif
  return FoldSpanWith<false>(destination, source);
}

std::size_t FoldSpanMapped(char* destination, std::size_t* source_of, std::string_view source) {
  const auto* s = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t n = source.size();
  std::size_t out = 0;
  std::size_t i = 0;
  auto put = [&](unsigned char byte) {
    destination[out] = static_cast<char>(byte);
    source_of[out] = i;
    ++out;
  };
  while (i < n) {
    const unsigned char b = s[i];
    std::size_t unit = 1;
    if (IsLead(b) && i + 1 < n) {
      const std::uint16_t folded = FoldUnitImpl(static_cast<std::uint16_t>(b << 8 | s[i + 1]));
      if (folded > 0xFF) put(static_cast<unsigned char>(folded >> 8));
      put(static_cast<unsigned char>(folded));
      unit = 2;
    } else if (IsLead(b)) {
      put(b);  // a lone lead byte at the end stays as it is
    } else if (i + 1 < n && IsMark(s[i + 1])) {
      put(b);
      put(s[i + 1]);
      unit = 2;
    } else {
      put(kByteFold[b]);
    }
    i += unit;
  }
  return out;
}

void FoldText(char* destination, const char* source, bool fuzzy) {
  std::size_t n = std::strlen(source);
  if (!fuzzy) {
    std::memmove(destination, source, n + 1);
    return;
  }
  std::size_t m = FoldSpan(destination, std::string_view(source, n));
  destination[m] = '\0';
}

}  // namespace zek
