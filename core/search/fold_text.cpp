#include "core/search/fold_text.h"

#include <array>
#include <cstring>

#include "core/search/fold_tables.h"
#include "core/text/sjis.h"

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

inline char* Put(char* out, std::uint16_t code) {
  if (code > 0xFF) *out++ = static_cast<char>(code >> 8);
  *out++ = static_cast<char>(code & 0xFF);
  return out;
}

}  // namespace

std::uint16_t FoldUnit(std::uint16_t code) { return FoldUnitImpl(code); }

std::size_t FoldSpan(char* destination, std::string_view source) {
  const auto* s = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t n = source.size();
  char* out = destination;
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      // ASCII is the bulk of most dictionaries: one table step unless a
      // half-width mark pairs with it.
      if (i + 1 < n && (s[i + 1] == 0xDE || s[i + 1] == 0xDF)) {
        *out++ = static_cast<char>(b);
        *out++ = static_cast<char>(s[i + 1]);
        i += 2;
      } else {
        *out++ = static_cast<char>(kByteFold[b]);
        i += 1;
      }
      continue;
    }
    if (IsLead(b)) {
      if (i + 1 >= n) {  // a lone lead byte at the end stays as it is
        *out++ = static_cast<char>(b);
        break;
      }
      unsigned char t = s[i + 1];
      if (b <= 0x83) {
        out = Put(out, kLeadFold[static_cast<std::size_t>((b - 0x81) * 256 + t)]);
      } else {
        *out++ = static_cast<char>(b);
        *out++ = static_cast<char>(t);
      }
      i += 2;
      continue;
    }
    if (i + 1 < n && (s[i + 1] == 0xDE || s[i + 1] == 0xDF)) {
      *out++ = static_cast<char>(b);
      *out++ = static_cast<char>(s[i + 1]);
      i += 2;
    } else {
      *out++ = static_cast<char>(kByteFold[b]);
      i += 1;
    }
  }
  return static_cast<std::size_t>(out - destination);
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
