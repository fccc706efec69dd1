#include "platform/posix/icu_text.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>

#include "core/text/utf8.h"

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

// Each thread keeps one decoder and one encoder, reset before every use.
// Null when ICU has no such converter.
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

UConverter* ThreadEncoder() {
  thread_local ConverterPtr encoder = [] {
    ConverterPtr c = OpenConverter();
    if (c) {
      UErrorCode err = U_ZERO_ERROR;
      ucnv_setFallback(c.get(), false);
      ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
      if (U_FAILURE(err)) c.reset();
    }
    return c;
  }();
  if (encoder) ucnv_resetFromUnicode(encoder.get());
  return encoder.get();
}

}  // namespace

std::size_t IcuCp932ToUtf16(std::string_view cp932, char16_t* out) {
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

int IcuEncodeCp932(char32_t c, char bytes[2]) {
  UConverter* converter = ThreadEncoder();
  if (converter == nullptr) return 0;
  char32_t ibm = ToIbmControl(c);
  UChar units[2];
  int32_t unit_count = 0;
  if (ibm < 0x10000) {
    units[unit_count++] = static_cast<UChar>(ibm);
  } else {
    units[unit_count++] = static_cast<UChar>(0xD800 + ((ibm - 0x10000) >> 10));
    units[unit_count++] = static_cast<UChar>(0xDC00 + ((ibm - 0x10000) & 0x3FF));
  }
  char out[8];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(converter, out, sizeof out, units, unit_count, &err);
  if (U_FAILURE(err) || n <= 0 || n > 2) return 0;
  bytes[0] = out[0];
  if (n == 2) bytes[1] = out[1];
  return n;
}

std::size_t IcuCharColumns(char32_t c) {
  UChar32 u = static_cast<UChar32>(c);
  int category = u_charType(u);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) {
    return 0;
  }
  int width = u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH);
  return (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
}

}  // namespace zek
