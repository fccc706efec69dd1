// FoldText and FoldSpan against a literal walk of the folding rules.
//
// The source is handed over in an exact-size block ending in its terminator,
// and the destination is exactly as large, so reading past the terminator or
// writing past the source's length is an AddressSanitizer report. With fuzzy
// off the result must be a copy; with it on, the literal walk's bytes, never
// longer than the source.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/search/fold_tables.h"
#include "core/search/fold_text.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One unit code folded, step by step as the rules give it.
unsigned ModelFoldUnit(unsigned c) {
  bool have = false;
  unsigned m = 0;
  if (c >= 0x8140 && c <= 0x81AC) {
    m = zek::fold::kSymbolTable[c - 0x8140];
    have = true;
  } else if (c >= 0x824F && c <= 0x829A) {
    m = zek::fold::kAlnumTable[c - 0x824F];
    have = true;
  } else if (c >= 0x829F && c <= 0x8396) {
    int s1 = static_cast<int>(c >> 8);
    int s2 = static_cast<int>(c & 0xFF);
    int row, cell;
    if (s2 >= 0x9F) {
      row = 2 * (s1 - 0x70);
      cell = s2 - 0x7E;
    } else {
      row = 2 * (s1 - 0x70) - 1;
      cell = s2 < 0x80 ? s2 - 0x1F : s2 - 0x20;
    }
    int j = row * 256 + cell;
    if (j >= 0x2421 && j <= 0x2473) j += 0x100;
    if (j >= 0x2521 && j <= 0x2576) {
      m = zek::fold::kKatakanaTable[static_cast<std::size_t>(j - 0x2521)];
      have = true;
    }
  }
  if (c == 0xB0) c = 0x2D;
  unsigned result = (have && m != 0xB0) ? m : c;
  if (result >= 0x61 && result <= 0x7A) result -= 0x20;
  return result;
}

std::string ModelFold(const char* source) {
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(source);
  std::size_t i = 0;
  while (s[i] != 0) {
    unsigned code;
    std::size_t width;
    if (Lead(s[i])) {
      // Paired with whatever follows; a lone lead byte before the terminator
      // pairs with nothing and is written as it is.
      if (s[i + 1] == 0) {
        out += static_cast<char>(s[i]);
        break;
      }
      code = s[i] * 256u + s[i + 1];
      width = 2;
    } else if (s[i + 1] == 0xDE || s[i + 1] == 0xDF) {
      code = s[i] * 256u + s[i + 1];
      width = 2;
    } else {
      code = s[i];
      width = 1;
    }
    unsigned r = ModelFoldUnit(code);
    if ((r >> 8) != 0) out += static_cast<char>(r >> 8);
    out += static_cast<char>(r & 0xFF);
    i += width;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  // The source ends at the input's first zero byte, as a C string does; the
  // bytes after it are never to be read.
  std::size_t n = strnlen(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<char[]> source(new char[n + 1]);
  std::memcpy(source.get(), data, n);
  source[n] = '\0';
  std::unique_ptr<char[]> destination(new char[n + 1]);

  zek::FoldText(destination.get(), source.get(), false);
  ZEK_FUZZ_CHECK(std::memcmp(destination.get(), source.get(), n + 1) == 0);

  zek::FoldText(destination.get(), source.get(), true);
  std::size_t folded = strnlen(destination.get(), n + 1);
  ZEK_FUZZ_CHECK(folded <= n);
  std::string want = ModelFold(source.get());
  ZEK_FUZZ_CHECK(std::string_view(destination.get(), folded) == want);
  for (unsigned char c : want) ZEK_FUZZ_CHECK(c != 0);

  // FoldSpan folds the same span without a terminator, into a block exactly
  // as large as the span.
  std::unique_ptr<char[]> span(new char[n > 0 ? n : 1]);
  std::size_t m = zek::FoldSpan(span.get(), std::string_view(source.get(), n));
  ZEK_FUZZ_CHECK(std::string_view(span.get(), m) == want);

  // Every unit code, one at a time, as FoldUnit gives it.
  if (n >= 2) {
    unsigned code =
        static_cast<unsigned char>(source[0]) * 256u + static_cast<unsigned char>(source[1]);
    ZEK_FUZZ_CHECK(zek::FoldUnit(static_cast<std::uint16_t>(code)) == ModelFoldUnit(code));
  }
  if (n >= 1) {
    unsigned code = static_cast<unsigned char>(source[0]);
    ZEK_FUZZ_CHECK(zek::FoldUnit(static_cast<std::uint16_t>(code)) == ModelFoldUnit(code));
  }
  return 0;
}
