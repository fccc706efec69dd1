// UTF-8 stepping for the texts that are UTF-8 rather than code page 932: OS
// names on Linux, what a Unicode toolkit or converter hands over, the
// terminal's and JSON's output, the settings file's quoted strings.
//
// Well-formed means what the Unicode Standard calls well-formed: the shortest
// form, no surrogate (U+D800-U+DFFF), nothing past U+10FFFF. What to do with
// bytes that are not (replace them, refuse the text, keep them as they are)
// is each caller's choice; this file only tells them apart.
// Pure functions; any thread.
#ifndef ZEK_CORE_TEXT_UTF8_H_
#define ZEK_CORE_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zek {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;
// The longest UTF-8 form of one character.
inline constexpr std::size_t kMaxUtf8CharBytes = 4;

struct Utf8Char {
  bool well_formed = false;
  // The character; U+FFFD when the bytes are not well-formed.
  char32_t code_point = kReplacementCharacter;
  // The bytes the character takes. For bytes that are not well-formed, the
  // maximal subpart (the longest start of a well-formed sequence, at least
  // one byte): what one U+FFFD stands for when ill-formed parts are replaced
  // as Unicode recommends.
  std::size_t size = 1;
};

// The character that starts at text[at]. REQUIRES: at < text.size().
[[nodiscard]] inline Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

// Writes the UTF-8 form of c at out, which has room for kMaxUtf8CharBytes,
// and returns the end. REQUIRES: c <= kMaxCodePoint and not a surrogate.
inline char* EncodeUtf8(char32_t c, char* out);
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of at most max_bytes that ends where a character ends:
// the cut backs over the continuation bytes (10xxxxxx, at most three) of the
// character it would split. Bytes that are not UTF-8, such as a longer run of
// continuation bytes, are cut where max_bytes falls.
[[nodiscard]] std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

// Decoding and encoding are inline: zek-search steps through every character
// of every result line (a JSON line's path twice) and the code page 932
// conversion encodes each one. Called across files they made a search that
// lists 400,000 kanji headwords as JSON take a quarter more CPU time.

inline Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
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

inline char* EncodeUtf8(char32_t c, char* out) {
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

}  // namespace zek

#endif  // ZEK_CORE_TEXT_UTF8_H_
