/*
 * Appends encoded characters to a string and cuts text to a byte limit, backing off a split
 * character.
 */
#include "core/text/utf8.h"

namespace zek {
namespace {

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[kMaxUtf8CharBytes];
  out.append(bytes, static_cast<std::size_t>(EncodeUtf8(c, bytes) - bytes));
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  auto continues = [&](std::size_t i) {
    return IsContinuation(static_cast<unsigned char>(text[i]));
  };
  // With max_bytes 4 and three-byte characters, text[4] is a continuation byte, so the cut moves
  // back to 3; floor is 1 here.
  std::size_t floor = max_bytes >= kMaxUtf8CharBytes - 1 ? max_bytes - (kMaxUtf8CharBytes - 1) : 0;
  std::size_t cut = max_bytes;
  while (cut > floor && continues(cut)) --cut;
  return text.substr(0, continues(cut) ? max_bytes : cut);
}

}  // namespace zek
