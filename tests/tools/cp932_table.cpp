// Prints how the programs' code page 932 converter handles every character of
// the Basic Multilingual Plane, for cp932_agreement_test.py to hold against
// Python's cp932 codec, which zek-import writes with. One line per character
// the converter accepts: the code point, the bytes it becomes and the code
// points those bytes read back as, all in hexadecimal.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/cp932.h"

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code points of UTF-8 text, each in hexadecimal, joined by commas.
std::string CodePoints(const std::string& utf8) {
  std::string out;
  char hex[16];
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    std::snprintf(hex, sizeof hex, "%s%X", out.empty() ? "" : ",", static_cast<unsigned>(c));
    out += hex;
    i += length;
  }
  return out;
}

}  // namespace

int main() {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, c);
    zek::Cp932Result result = zek::Utf8ToCp932(utf8);
    if (result.status != zek::Cp932Status::kOk) continue;
    std::string bytes;
    char hex[4];
    for (unsigned char b : result.bytes) {
      std::snprintf(hex, sizeof hex, "%02X", b);
      bytes += hex;
    }
    std::printf("%X\t%s\t%s\n", static_cast<unsigned>(c), bytes.c_str(),
                CodePoints(zek::Cp932ToUtf8(result.bytes)).c_str());
  }
  return 0;
}
