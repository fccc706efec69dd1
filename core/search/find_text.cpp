#include "core/search/find_text.h"

#include <cstring>

#include "core/text/sjis.h"

namespace zek {
namespace {

inline std::size_t Step(const char* text, std::size_t i, std::size_t len) {
  return (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < len) ? 2 : 1;
}

}  // namespace

std::size_t FindTextIn(std::string_view text, std::string_view key) {
  const std::size_t len = text.size();
  const std::size_t n = key.size();
  if (len == 0) return std::string_view::npos;
  if (n == 0) return 0;
  if (n > len) return std::string_view::npos;
  const char* base = text.data();
  const char first = key[0];
  const std::size_t last_start = len - n;
  std::size_t boundary = 0;  // always the start of a character
  while (boundary <= last_start) {
    // Jump to the next place where the key's first byte stands, then catch
    // the character boundary up with it; a place inside a character is passed.
    const void* hit = std::memchr(base + boundary, first, last_start - boundary + 1);
    if (hit == nullptr) return std::string_view::npos;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    while (boundary < at) {
      boundary +=
          (IsLeadByte(static_cast<unsigned char>(base[boundary])) && boundary + 1 < len) ? 2 : 1;
    }
    if (boundary == at) {
      if (std::memcmp(base + at, key.data(), n) == 0) return at;
      boundary +=
          (IsLeadByte(static_cast<unsigned char>(base[boundary])) && boundary + 1 < len) ? 2 : 1;
    }
  }
  return std::string_view::npos;
}

bool MatchBeforeCut(std::string_view folded, std::string_view key, bool cut) {
  // One walk over the characters finds both the key and the first " (".
  const std::size_t len = folded.size();
  const std::size_t n = key.size();
  if (len == 0) return false;
  const char* f = folded.data();
  auto cut_here = [&](std::size_t i) {
    return cut && i + 1 < len && f[i] == ' ' && f[i + 1] == '(';
  };
  if (n == 0) return !cut_here(0);
  std::size_t i = 0;
  while (i < len) {
    if (cut_here(i)) return false;
    if (f[i] == key[0] && i + n <= len && std::memcmp(f + i, key.data(), n) == 0) {
      // The key counts only if no cut falls inside it.
      for (std::size_t j = i + Step(f, i, len); j < i + n; j += Step(f, j, len)) {
        if (cut_here(j)) return false;
      }
      return true;
    }
    i += Step(f, i, len);
  }
  return false;
}

}  // namespace zek
