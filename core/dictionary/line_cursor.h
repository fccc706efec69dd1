// Zero-copy line deliveries over a DicFile's bytes.
//
// NextDelivery yields exactly what DicReadLine with capacity 1024 would copy
// from the same position, as offsets into the data instead of a copy, so the
// scan can walk a file without moving its bytes. DeliveryContaining finds the
// delivery that holds a given byte, which lets the scan jump straight to
// candidate places and still see the lines DicReadLine would have delivered.
// REQUIRES for all: data[size] is a zero byte (as DicFile guarantees).
#ifndef ZEK_CORE_DICTIONARY_LINE_CURSOR_H_
#define ZEK_CORE_DICTIONARY_LINE_CURSOR_H_

#include <cstdint>

#include "core/text/line_kernels.h"

namespace zek {

// At most this many bytes per delivery, line break included.
inline constexpr std::int64_t kDeliveryBytes = 1023;

struct Delivery {
  std::int64_t start = 0;     // DicTell before the read
  std::int64_t text_end = 0;  // end of the cleaned line: first zero byte or the break
  std::int64_t next = 0;      // DicTell after the read
};

// REQUIRES: 0 <= start < size. Inline: the scan calls it once per line.
inline Delivery NextDelivery(const char* data, std::int64_t size, std::int64_t start) {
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

// The start of the delivery that holds byte `at`.
// REQUIRES: `anchor` is the start of a delivery and anchor <= at < size.
std::int64_t DeliveryContaining(const char* data, std::int64_t anchor, std::int64_t at);

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_LINE_CURSOR_H_
