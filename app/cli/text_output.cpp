/*
 * Walks text one UTF-8 character at a time to repair, neutralise, escape or measure it. The loops
 * advance by the size DecodeUtf8 reports, also for an ill-formed part, so that size must never be
 * zero. Raw bytes go through Utf8Lossy first; the other functions then see well-formed text.
 */
#include "app/cli/text_output.h"

#include <cstdint>

#include "core/text/utf8.h"
#include "platform/char_columns.h"

namespace zek::cli {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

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

}  // namespace

std::string Utf8Lossy(std::string_view bytes) {
  std::string out;
  // One bad byte becomes three, so the result can outgrow this reservation.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Char c = DecodeUtf8(bytes, i);
    if (c.well_formed) {
      out.append(bytes.substr(i, c.size));
    } else {
      out += kReplacementUtf8;
    }
    i += c.size;
  }
  return out;
}

std::string ReplaceControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = DecodeUtf8(utf8, i);
    if (!c.well_formed || (IsControl(c.code_point) && c.code_point != '\t')) {
      out += kReplacementUtf8;
    } else {
      out.append(utf8.substr(i, c.size));
    }
    i += c.size;
  }
  return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = DecodeUtf8(utf8, i);
    std::string_view bytes = c.well_formed ? utf8.substr(i, c.size) : kReplacementUtf8;
    i += c.size;
    if (const char* escape = ShortEscape(c.code_point)) {
      out += escape;
    } else if (IsControl(c.code_point) || c.code_point == 0x2028 || c.code_point == 0x2029) {
      out += "\\u";
      // Every code point that gets here is below 0x10000, so four digits do without a surrogate
      // pair: U+001B gives 0, 0, 1, b.
      for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kHex[(c.code_point >> shift) & 0xF]);
      }
    } else {
      out += bytes;
    }
  }
  out.push_back('"');
}

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = DecodeUtf8(utf8, i);
    width += CharColumns(c.code_point);
    i += c.size;
  }
  return width;
}

std::string_view FitToColumns(std::string_view utf8, std::size_t columns) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = DecodeUtf8(utf8, i);
    std::size_t w = CharColumns(c.code_point);
    // Three wide characters in 5 columns: the width reaches 2, then 4, and 6 is too many, so the
    // first two are returned. A zero-width mark after a full line still fits.
    if (width + w > columns) return utf8.substr(0, i);
    width += w;
    i += c.size;
  }
  return utf8;
}

}  // namespace zek::cli
