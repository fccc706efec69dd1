/*
 * Cleans a delivered line and sorts it by its first bytes, using stateless functions.
 */
#include "core/dictionary/dic_format.h"

#include <cstring>

namespace zek {

std::string_view CleanLine(const char* delivery) {
  // The delivery must be zero-terminated; the view returned points into it and lasts only until
  // the buffer is reused.
  std::size_t n = std::strlen(delivery);
  if (n > 0 && delivery[n - 1] == '\n') --n;
  return std::string_view(delivery, n);
}

bool IsSearchLinkMarker(unsigned char b1, unsigned char b2) {
  return b1 == 0x81 && (b2 == 0x9A || b2 == 0x9F || b2 == 0xA8);
}

bool IsViewerLinkMarker(unsigned char b1, unsigned char b2) {
  return b1 == 0x81 && (b2 == 0x9A || b2 == 0x9F);
}

LineKind ClassifyLine(std::string_view line) {
  if (line.empty()) return LineKind::kOther;
  if (line[0] == '#') return LineKind::kHeadword;
  if (line[0] != ' ') return LineKind::kOther;
  // The length test comes first, as bytes 8 and 9 exist only from ten bytes on; shorter lines that
  // start with a space are body lines.
  if (line.size() >= kLinkTargetStart && IsSearchLinkMarker(static_cast<unsigned char>(line[8]),
                                                            static_cast<unsigned char>(line[9]))) {
    return LineKind::kLink;
  }
  return LineKind::kBody;
}

}  // namespace zek
