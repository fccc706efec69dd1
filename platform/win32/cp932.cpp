#include "platform/cp932.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "core/text/sjis.h"
#include "core/text/utf8.h"
#include "platform/cp932_input_variants.h"

namespace zek {
namespace {

constexpr UINT kCodePage = 932;

// Single bytes that no code page 932 character is. Windows' table still
// gives them code points (U+0080 and private-use ones) that no text means;
// they decode as undecodable and are never written.
constexpr bool IsUnassignedSingleByte(unsigned char b) {
  return b == 0x80 || b == 0xA0 || b >= 0xFD;
}

constexpr bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The bytes of the character that starts at text[i]: 2 for a lead byte with
// a trail byte after it, else 1.
std::size_t CharBytes(std::string_view text, std::size_t i) {
  unsigned char b = static_cast<unsigned char>(text[i]);
  if (IsLeadByte(b) && i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1])))
    return 2;
  return 1;
}

// One character's code point, or U+FFFD when it does not decode.
char32_t DecodeOne(const char* bytes, std::size_t size) {
  unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (size == 1) {
    if (b < 0x80) return b;
    if (IsUnassignedSingleByte(b) || IsLeadByte(b)) return kReplacementCharacter;
  }
  wchar_t unit[2];
  int n = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(size),
                                unit, 2);
  return n == 1 ? static_cast<char32_t>(unit[0]) : kReplacementCharacter;
}

// Whether every character is one the whole-text conversion can be trusted
// with: no lone lead byte, no unassigned single byte.
bool SegmentsCleanly(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = CharBytes(text, i);
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (n == 1 && (IsLeadByte(b) || IsUnassignedSingleByte(b))) return false;
    i += n;
  }
  return true;
}

void AppendUnits(std::string& out, const wchar_t* units, std::size_t count) {
  // Code page 932 holds no character beyond the BMP, so no surrogates come.
  char buffer[kMaxUtf8CharBytes];
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = static_cast<char32_t>(units[i]);
    if (c >= 0xD800 && c <= 0xDFFF) c = kReplacementCharacter;
    out.append(buffer, static_cast<std::size_t>(EncodeUtf8(c, buffer) - buffer));
  }
}

// One character's code page 932 bytes, written without any replacement:
// false for a character the table lacks or has only a best fit for.
bool EncodeOne(char32_t c, std::string& out) {
  wchar_t units[2];
  int unit_count = 0;
  if (c < 0x10000) {
    units[unit_count++] = static_cast<wchar_t>(c);
  } else {
    units[unit_count++] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[unit_count++] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  char bytes[8];
  BOOL used_default = FALSE;
  int n = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, unit_count, bytes,
                                sizeof bytes, nullptr, &used_default);
  if (n <= 0 || used_default) return false;
  if (n == 1 && IsUnassignedSingleByte(static_cast<unsigned char>(bytes[0]))) return false;
  out.append(bytes, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  if (cp932.empty()) return out;
  out.reserve(cp932.size() * 3 / 2);
  if (SegmentsCleanly(cp932) && cp932.size() < 0x7FFFFFFF) {
    // Code page 932 gives at most one UTF-16 unit per byte.
    std::unique_ptr<wchar_t[]> units(new wchar_t[cp932.size()]);
    int n = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932.data(),
                                  static_cast<int>(cp932.size()), units.get(),
                                  static_cast<int>(cp932.size()));
    if (n > 0) {
      AppendUnits(out, units.get(), static_cast<std::size_t>(n));
      return out;
    }
  }
  // Something does not decode: a character at a time, each failure one U+FFFD.
  char buffer[kMaxUtf8CharBytes];
  for (std::size_t i = 0; i < cp932.size();) {
    std::size_t n = CharBytes(cp932, i);
    char32_t c = DecodeOne(cp932.data() + i, n);
    out.append(buffer, static_cast<std::size_t>(EncodeUtf8(c, buffer) - buffer));
    i += n;
  }
  return out;
}

Cp932Result Utf8ToCp932(std::string_view utf8) {
  Cp932Result result;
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
    if (c < 0x80) {
      result.bytes.push_back(static_cast<char>(c));
      continue;
    }
    if (const char* variant = InputMethodVariantBytes(c)) {
      result.bytes.append(variant, 2);
      continue;
    }
    if (!EncodeOne(c, result.bytes)) {
      result.status = Cp932Status::kUnmappable;
      result.unmappable = c;
      result.bytes.clear();
      return result;
    }
  }
  return result;
}

}  // namespace zek
