#include "platform/cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/utypes.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "core/text/utf8.h"
#include "platform/cp932_input_variants.h"
#include "platform/posix/cp932_utf16.h"

namespace zek {
namespace {

constexpr char kConverterName[] = "windows-31j";

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's windows-31j is IBM's table, which swaps three ASCII controls (byte
// 1A is U+001C, 1C is U+007F, 7F is U+001A). Code page 932 as Windows has it
// maps every byte below 80 to itself, so the three are put back on both
// sides. Only single bytes decode to C0 controls and DEL, and the callback
// below writes U+FFFD rather than ICU's U+001A, so the exchange is exact.
constexpr char32_t FromIbmControl(char32_t c) {
  switch (c) {
    case 0x1C:
      return 0x1A;
    case 0x7F:
      return 0x1C;
    case 0x1A:
      return 0x7F;
    default:
      return c;
  }
}
constexpr char32_t ToIbmControl(char32_t c) {
  switch (c) {
    case 0x1A:
      return 0x1C;
    case 0x1C:
      return 0x7F;
    case 0x7F:
      return 0x1A;
    default:
      return c;
  }
}

// Every byte sequence that does not decode becomes one U+FFFD.
void ReplaceUndecodable(const void* /*context*/, UConverterToUnicodeArgs* args,
                        const char* /*code_units*/, int32_t /*length*/,
                        UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static const UChar kFffd[] = {0xFFFD};
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, kFffd, 1, 0, err);
}

ConverterPtr OpenConverter() {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(kConverterName, &err));
  if (U_FAILURE(err)) return nullptr;
  return converter;
}

// Opening a converter costs about as much as converting a headword, and the
// command-line tool converts one per result, so each thread keeps one
// decoder, reset before every use. Null when ICU has no such converter.
UConverter* ThreadDecoder() {
  thread_local ConverterPtr decoder = [] {
    ConverterPtr c = OpenConverter();
    if (c) {
      UErrorCode err = U_ZERO_ERROR;
      ucnv_setToUCallBack(c.get(), ReplaceUndecodable, nullptr, nullptr, nullptr, &err);
      if (U_FAILURE(err)) c.reset();
    }
    return c;
  }();
  if (decoder) ucnv_resetToUnicode(decoder.get());
  return decoder.get();
}

// Whether the bytes are ASCII that every reading of code page 932 agrees on.
bool IsPlainAscii(std::string_view text) {
  for (char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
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
  UConverter* converter = ThreadDecoder();
  if (converter == nullptr) {
    // Without ICU's data nothing decodes; say so for every byte.
    for (std::size_t i = 0; i < cp932.size(); ++i) out[i] = kReplacementCharacter;
    return cp932.size();
  }
  // Code page 932 gives at most one UTF-16 unit per byte.
  UChar* units = reinterpret_cast<UChar*>(out);
  UChar* target = units;
  const char* source = cp932.data();
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(converter, &target, units + cp932.size(), &source, cp932.data() + cp932.size(),
                 nullptr, /*flush=*/true, &err);
  const std::size_t count = static_cast<std::size_t>(target - units);
  for (std::size_t i = 0; i < count; ++i) {
    char16_t c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && out[i + 1] >= 0xDC00 &&
        out[i + 1] <= 0xDFFF) {
      ++i;  // a whole pair stays as it is
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out[i] = kReplacementCharacter;
    } else {
      out[i] = static_cast<char16_t>(FromIbmControl(c));
    }
  }
  // A conversion ICU could not finish loses nothing silently.
  if (U_FAILURE(err) && source < cp932.data() + cp932.size()) {
    out[count] = kReplacementCharacter;
    return count + 1;
  }
  return count;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsPlainAscii(cp932)) return std::string(cp932);
  // A line's worth fits on the stack.
  char16_t stack_units[1024];
  std::unique_ptr<char16_t[]> heap_units;
  char16_t* units = stack_units;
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
  ConverterPtr converter;
  std::size_t i = 0;
  while (i < utf8.size()) {
    Utf8Char decoded = DecodeUtf8(utf8, i);
    if (!decoded.well_formed) {
      result.status = Cp932Status::kInvalidUtf8;
      result.bytes.clear();
      return result;
    }
    char32_t c = decoded.code_point;
    i += decoded.size;

    if (const char* variant = InputMethodVariantBytes(c)) {
      result.bytes.append(variant, 2);
      continue;
    }
    if (c < 0x80 && c != 0x1A && c != 0x1C && c != 0x7F) {
      result.bytes.push_back(static_cast<char>(c));
      continue;
    }

    if (!converter) {
      converter = OpenConverter();
      UErrorCode err = U_ZERO_ERROR;
      if (converter) {
        ucnv_setFallback(converter.get(), false);
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &err);
      }
      if (!converter || U_FAILURE(err)) {
        result.status = Cp932Status::kUnmappable;
        result.unmappable = c;
        result.bytes.clear();
        return result;
      }
    }
    // One character at a time, so the refused one is known exactly.
    char32_t ibm = ToIbmControl(c);
    UChar units[2];
    int32_t unit_count = 0;
    if (ibm < 0x10000) {
      units[unit_count++] = static_cast<UChar>(ibm);
    } else {
      units[unit_count++] = static_cast<UChar>(0xD800 + ((ibm - 0x10000) >> 10));
      units[unit_count++] = static_cast<UChar>(0xDC00 + ((ibm - 0x10000) & 0x3FF));
    }
    char bytes[8];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter.get());
    int32_t n = ucnv_fromUChars(converter.get(), bytes, sizeof bytes, units, unit_count, &err);
    if (U_FAILURE(err) || n <= 0) {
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
