/*
 * Converts between code page 932 and Unicode with the built tables, taking plain ASCII past them.
 * Decoding goes through UTF-16 units, which are then encoded as UTF-8. Encoding goes character by
 * character, trying the input-method variants, then ASCII, then the table, and stops at the first
 * character it must refuse.
 */
#include "platform/cp932.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "core/text/utf8.h"
#include "platform/cp932_input_variants.h"
#include "platform/posix/cp932_tables.h"
#include "platform/posix/cp932_utf16.h"

namespace zek {
namespace {

// Whether the bytes are ASCII that every reading of code page 932 agrees on.
bool IsPlainAscii(std::string_view text) {
  for (char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
    // 1A, 1C and 7F are left to the table, here and in Utf8ToCp932, so one such byte sends the
    // whole text through it.
    if (b >= 0x80 || b == 0x1A || b == 0x1C || b == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::size_t Cp932ToUtf16(std::string_view cp932, char16_t* out) {
  if (IsPlainAscii(cp932)) {
    for (std::size_t i = 0; i < cp932.size(); ++i) out[i] = static_cast<unsigned char>(cp932[i]);
    return cp932.size();
  }
  return Cp932ToUtf16ByTable(cp932, out);
}

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsPlainAscii(cp932)) return std::string(cp932);
  // A line's worth fits on the stack.
  char16_t stack_units[1024];
  std::unique_ptr<char16_t[]> heap_units;
  char16_t* units = stack_units;
  // Cp932ToUtf16 asks for one unit more than the bytes, so 1023 bytes still fit on the stack and
  // 1024 go to the heap.
  if (cp932.size() + 1 > std::size(stack_units)) {
    heap_units.reset(new char16_t[cp932.size() + 1]);
    units = heap_units.get();
  }
  const std::size_t count = Cp932ToUtf16(cp932, units);

  // Each unit gives at most 3 bytes (a surrogate pair 4 for its 2 units).
  std::string out(count * 3, '\0');
  char* p = out.data();
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF) {  // Cp932ToUtf16 leaves only whole pairs
      // For example D840 DC0B gives 10000 + (40 << 10) + B = 2000B, all in hex.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    p = EncodeUtf8(c, p);
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

Cp932Result Utf8ToCp932(std::string_view utf8) {
  Cp932Result result;
  std::size_t i = 0;
  while (i < utf8.size()) {
    Utf8Char decoded = DecodeUtf8(utf8, i);
    if (!decoded.well_formed) {
      result.status = Cp932Status::kInvalidUtf8;
      // A refusal drops what was converted so far, so no caller gets a partial text.
      result.bytes.clear();
      return result;
    }
    char32_t c = decoded.code_point;
    i += decoded.size;

    // Tried before the table so that these characters get their fixed bytes whatever the table
    // holds.
    if (const char* variant = InputMethodVariantBytes(c)) {
      result.bytes.append(variant, 2);
      continue;
    }
    if (c < 0x80 && c != 0x1A && c != 0x1C && c != 0x7F) {
      result.bytes.push_back(static_cast<char>(c));
      continue;
    }

    char bytes[2];
    const int n = EncodeCp932ByTable(c, bytes);
    if (n == 0) {
      result.status = Cp932Status::kUnmappable;
      result.unmappable = c;
      result.bytes.clear();
      return result;
    }
    result.bytes.append(bytes, static_cast<std::size_t>(n));
  }
  return result;
}

}  // namespace zek
