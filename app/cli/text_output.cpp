#include "app/cli/text_output.h"

#include <unicode/uchar.h>

#include <cstdint>

namespace zek::cli {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The length of the well-formed sequence at text[i], or 0 when the bytes
// there are ill-formed; *subpart is then how many bytes form the maximal
// subpart that one U+FFFD replaces (at least 1).
std::size_t WellFormedLength(std::string_view text, std::size_t i, std::size_t* subpart) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = b(i);
  *subpart = 1;
  if (b0 < 0x80) return 1;
  std::size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= text.size()) return 0;
    unsigned char c = b(i + k);
    bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) return 0;
    *subpart = k + 1;
  }
  return length;
}

// Decodes the well-formed character at text[*i] and steps over it.
char32_t Next(std::string_view text, std::size_t* i) {
  auto b = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[k]));
  };
  char32_t b0 = b(*i);
  if (b0 < 0x80) {
    *i += 1;
    return b0;
  }
  if (b0 < 0xE0) {
    char32_t c = ((b0 & 0x1F) << 6) | (b(*i + 1) & 0x3F);
    *i += 2;
    return c;
  }
  if (b0 < 0xF0) {
    char32_t c = ((b0 & 0x0F) << 12) | ((b(*i + 1) & 0x3F) << 6) | (b(*i + 2) & 0x3F);
    *i += 3;
    return c;
  }
  char32_t c = ((b0 & 0x07) << 18) | ((b(*i + 1) & 0x3F) << 12) | ((b(*i + 2) & 0x3F) << 6) |
               (b(*i + 3) & 0x3F);
  *i += 4;
  return c;
}

// RFC 8259's two-character escapes.
const char* ShortEscape(char32_t c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return nullptr;
  }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::size_t Columns(char32_t c) {
  UChar32 u = static_cast<UChar32>(c);
  int category = u_charType(u);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) {
    return 0;
  }
  int width = u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH);
  return (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
}

}  // namespace

std::string Utf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t subpart;
    std::size_t n = WellFormedLength(bytes, i, &subpart);
    if (n == 0) {
      out += kReplacementUtf8;
      i += subpart;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string ReplaceControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t start = i;
    char32_t c = Next(utf8, &i);
    if (IsControl(c) && c != '\t') {
      out += kReplacementUtf8;
    } else {
      out.append(utf8.substr(start, i - start));
    }
  }
  return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t start = i;
    char32_t c = Next(utf8, &i);
    if (const char* escape = ShortEscape(c)) {
      out += escape;
      continue;
    }
    if (IsControl(c) || c == 0x2028 || c == 0x2029) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
    } else {
      out.append(utf8.substr(start, i - start));
    }
  }
  out.push_back('"');
}

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < utf8.size()) width += Columns(Next(utf8, &i));
  return width;
}

std::string_view FitToColumns(std::string_view utf8, std::size_t columns) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t start = i;
    std::size_t w = Columns(Next(utf8, &i));
    if (width + w > columns) return utf8.substr(0, start);
    width += w;
  }
  return utf8;
}

}  // namespace zek::cli
