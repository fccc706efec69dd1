#include "core/dictionary/line_cursor.h"

#include "core/text/bytes.h"

namespace zek {

std::int64_t DeliveryContaining(const char* data, std::int64_t anchor, std::int64_t at) {
  std::int64_t line_start = anchor;
  const char* b = FindLastBreak(data + anchor, data + at);
  while (b != nullptr) {
    std::int64_t bpos = b - data;
    if (*b == '\r' && bpos + 1 == at && data[at] == '\n') {
      // `at` is the LF of a CR LF: it belongs with the CR's delivery.
      at = bpos;
      b = FindLastBreak(data + anchor, data + at);
      continue;
    }
    line_start = bpos + 1;
    break;
  }
  // Past the last break, deliveries are whole 1023-byte pieces of the line.
  return line_start + (at - line_start) / kDeliveryBytes * kDeliveryBytes;
}

}  // namespace zek
