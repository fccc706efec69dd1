// Code page 932 character stepping and the capacities shared by every layer.
//
// Dictionary text is code page 932 bytes from end to end. A lead byte
// (0x81-0x9F, 0xE0-0xFC) takes the following byte as its trail byte, which may
// be 0x5C ('\\') among others, so nothing may split a character by scanning
// bytes alone. All functions here are pure and may be used from any thread.
#ifndef ZEK_CORE_TEXT_SJIS_H_
#define ZEK_CORE_TEXT_SJIS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zek {

// Capacities in bytes, terminator included. They are part of the data model:
// the settings store and the dictionary format rely on them. Do not change.
inline constexpr std::size_t kTermCapacity = 80;    // SearchTerm, a link command's text
inline constexpr std::size_t kLineCapacity = 1024;  // one DicReadLine delivery
inline constexpr std::size_t kPathCapacity = 260;   // DicDir, a DicTable path
inline constexpr std::size_t kExtCapacity = 9;      // DicExt
inline constexpr std::size_t kFaceCapacity = 32;    // FntFace

constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The place of the next character in a zero-terminated string: two bytes on
// after a lead byte that is not followed by the terminator, else one.
inline const char* CharNext(const char* p) {
  if (*p == '\0') return p;
  if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

// Copies at most capacity - 1 bytes of src into dst and terminates it; the cut
// may fall inside a character (as the fixed buffers of the model do).
inline void CopyBounded(char* dst, std::size_t capacity, std::string_view src) {
  if (capacity == 0) return;
  std::size_t n = src.size() < capacity - 1 ? src.size() : capacity - 1;
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

// The longest prefix of text of at most max_bytes that ends on a character
// boundary (stepping as CharNext does).
inline std::string_view CutAtCharacter(std::string_view text, std::size_t max_bytes) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t step = (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                        text[i + 1] != '\0')
                           ? 2
                           : 1;
    if (i + step > max_bytes) break;
    i += step;
  }
  return text.substr(0, i);
}

}  // namespace zek

#endif  // ZEK_CORE_TEXT_SJIS_H_
