// Code page 932 as tables, made by the build from ICU's converter
// (tools/make_cp932_tables) and held against it in the tests: converting
// through them needs no converter to be loaded, which kept zek-search's
// start waiting for ICU's libraries and data (most of its time on the first
// search after a boot). Pure; any thread.
#ifndef ZEK_PLATFORM_POSIX_CP932_TABLES_H_
#define ZEK_PLATFORM_POSIX_CP932_TABLES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace zek {

// The code page 932 form of one character: a byte below 100, or two bytes
// (lead byte high) from 8140.
struct Cp932Form {
  char16_t code;
  std::uint16_t bytes;
};

// kCp932Single: what each byte gives on its own (a lead byte with nothing
// behind it: U+FFFD). kCp932LeadRow: 0, or the row of kCp932Pairs for a lead
// byte plus one. kCp932Pairs: what a lead byte and the byte after it give as
// one character; kCp932LeadAlone where the lead byte is taken alone and the
// byte after it is read afresh. kCp932Forms: every character code page 932
// has a form for, in code order.
inline constexpr char16_t kCp932LeadAlone = 0xFFFF;
#include "platform/posix/cp932_tables.inc"

// The UTF-16 text of code page 932 bytes, as ICU's converter gives it.
// REQUIRES: `out` has room for cp932.size() units.
inline std::size_t Cp932ToUtf16ByTable(std::string_view cp932, char16_t* out) {
  std::size_t n = 0;
  const std::size_t size = cp932.size();
  for (std::size_t i = 0; i < size;) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    const unsigned row = kCp932LeadRow[b];
    if (row == 0 || i + 1 == size) {
      out[n++] = kCp932Single[b];
      ++i;
      continue;
    }
    const char16_t u = kCp932Pairs[row - 1][static_cast<unsigned char>(cp932[i + 1])];
    if (u == kCp932LeadAlone) {
      out[n++] = kCp932Single[b];
      ++i;
    } else {
      out[n++] = u;
      i += 2;
    }
  }
  return n;
}

// The code page 932 bytes of `c` (1 or 2, written to `bytes`); 0 when code
// page 932 has no form for it.
inline int EncodeCp932ByTable(char32_t c, char bytes[2]) {
  if (c > 0xFFFF) return 0;
  const Cp932Form* end = std::end(kCp932Forms);
  const Cp932Form* it =
      std::lower_bound(std::begin(kCp932Forms), end, c,
                       [](const Cp932Form& form, char32_t value) { return form.code < value; });
  if (it == end || it->code != c) return 0;
  if (it->bytes < 0x100) {
    bytes[0] = static_cast<char>(it->bytes);
    return 1;
  }
  bytes[0] = static_cast<char>(it->bytes >> 8);
  bytes[1] = static_cast<char>(it->bytes & 0xFF);
  return 2;
}

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_CP932_TABLES_H_
