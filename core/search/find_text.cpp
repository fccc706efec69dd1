#include "core/search/find_text.h"

#include "core/text/bytes.h"
#include "core/text/sjis.h"

namespace zek {

std::size_t FindTextIn(std::string_view text, std::string_view key) {
  const std::size_t len = text.size();
  const std::size_t n = key.size();
  if (len == 0) return std::string_view::npos;
  if (n == 0) return 0;
  if (n > len) return std::string_view::npos;
  const char* base = text.data();
  std::size_t boundary = 0;  // always the start of a character
  while (boundary + n <= len) {
    // Jump to the next byte-wise occurrence, then catch the character
    // boundary up with it; a hit that falls inside a character is passed over.
    const char* hit = FindBytes(base + boundary, len - boundary, key.data(), n);
    if (hit == nullptr) return std::string_view::npos;
    std::size_t at = static_cast<std::size_t>(hit - base);
    while (boundary < at) {
      boundary += (IsLeadByte(static_cast<unsigned char>(base[boundary])) && boundary + 1 < len) ? 2 : 1;
    }
    if (boundary == at) return at;
  }
  return std::string_view::npos;
}

const char* FindText(const char* text, const char* key) {
  std::size_t pos = FindTextIn(std::string_view(text), std::string_view(key));
  return pos == std::string_view::npos ? nullptr : text + pos;
}

bool MatchWithSuffixCut(std::string_view raw, std::string_view folded, std::string_view key) {
  static constexpr std::string_view kSuffixStart = " (";
  if (FindTextIn(raw, kSuffixStart) != std::string_view::npos) {
    std::size_t cut = FindTextIn(folded, kSuffixStart);
    if (cut != std::string_view::npos) folded = folded.substr(0, cut);
  }
  return FindTextIn(folded, key) != std::string_view::npos;
}

}  // namespace zek
