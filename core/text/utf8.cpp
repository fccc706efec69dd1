#include "core/text/utf8.h"

namespace zek {
namespace {

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {true, b0, 1};
  std::size_t length;
  char32_t c;
  // The range of the second byte: narrower after E0 (overlong), ED
  // (surrogates), F0 (overlong) and F4 (past U+10FFFF).
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {};  // a continuation byte, C0, C1 or F5-FF
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {false, kReplacementCharacter, k};
    unsigned char b = byte(k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
      return {false, kReplacementCharacter, k};
    }
    c = (c << 6) | (b & 0x3F);
  }
  return {true, c, length};
}

char* EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[kMaxUtf8CharBytes];
  out.append(bytes, static_cast<std::size_t>(EncodeUtf8(c, bytes) - bytes));
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  auto continues = [&](std::size_t i) {
    return IsContinuation(static_cast<unsigned char>(text[i]));
  };
  std::size_t floor = max_bytes >= kMaxUtf8CharBytes - 1 ? max_bytes - (kMaxUtf8CharBytes - 1) : 0;
  std::size_t cut = max_bytes;
  while (cut > floor && continues(cut)) --cut;
  return text.substr(0, continues(cut) ? max_bytes : cut);
}

}  // namespace zek
