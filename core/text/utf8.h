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
[[nodiscard]] Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

// Writes the UTF-8 form of c at out, which has room for kMaxUtf8CharBytes,
// and returns the end. REQUIRES: c <= kMaxCodePoint and not a surrogate.
char* EncodeUtf8(char32_t c, char* out);
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of at most max_bytes that ends where a character ends:
// the cut backs over the continuation bytes (10xxxxxx, at most three) of the
// character it would split. Bytes that are not UTF-8, such as a longer run of
// continuation bytes, are cut where max_bytes falls.
[[nodiscard]] std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

}  // namespace zek

#endif  // ZEK_CORE_TEXT_UTF8_H_
