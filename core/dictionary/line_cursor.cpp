#include "core/dictionary/line_cursor.h"

#include "core/text/bytes.h"

namespace zek {

Delivery NextDelivery(const char* data, std::int64_t size, std::int64_t start) {
  Delivery d;
  d.start = start;
  const std::int64_t limit = start + kDeliveryBytes < size ? start + kDeliveryBytes : size;
  std::int64_t text_end = -1;
  const char* p = data + start;
  const char* end = data + limit;
  for (;;) {
    const char* q = FindBreakOrZero(p, end);
    if (q == end) {  // cut at capacity, or the file's last line without a break
      d.text_end = text_end >= 0 ? text_end : limit;
      d.next = limit;
      return d;
    }
    if (*q == '\0') {
      if (text_end < 0) text_end = q - data;
      p = q + 1;
      continue;
    }
    std::int64_t at = q - data;
    d.text_end = text_end >= 0 ? text_end : at;
    // A CR takes the LF right behind it along; data[size] is zero, so the
    // look-ahead stays inside the block.
    d.next = at + 1 + ((*q == '\r' && q[1] == '\n') ? 1 : 0);
    return d;
  }
}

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
