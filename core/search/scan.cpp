#include "core/search/scan.h"

#include <algorithm>

#include "core/dictionary/dic_format.h"
#include "core/dictionary/file_system.h"
#include "core/dictionary/line_cursor.h"
#include "core/search/entry_walk.h"
#include "core/text/bytes.h"

namespace zek {
namespace {

// Where a window may end: a place where a delivery begins whatever bytes
// follow it, found in data[0, n), whose first byte begins a delivery. After
// a line feed, and after a carriage return that no line feed follows, a
// delivery always begins; without such a break, a line's deliveries are its
// 1023-byte pieces. 0 when no place is certain yet (fewer than 1024 bytes
// without a break).
std::int64_t WindowCut(const char* data, std::int64_t n) {
  const char* b = FindLastBreak(data, data + n);
  if (b != nullptr && (*b == '\n' || b + 1 < data + n)) return b - data + 1;
  // A carriage return as the last byte: what follows it is not known yet.
  // The last break before it has no line feed behind it.
  if (b != nullptr) b = FindLastBreak(data, b);
  if (b != nullptr) return b - data + 1;
  // No break in data[0, n - 1): whole pieces of one line.
  return (n - 1) / kDeliveryBytes * kDeliveryBytes;
}

}  // namespace

bool ScanFileRange(const ScanKey& key, ReadableFile& file, std::int64_t begin, std::int64_t end,
                   std::uint32_t recorded_size, ScanStart start, std::size_t window_bytes,
                   std::vector<char>& buffer, ScanOutput& out, ScanSeam* seam) {
  detail::EntryScan scanner(key, recorded_size, out, start);
  if (begin >= end) {
    scanner.TakeSeam(seam);
    return !scanner.Stopped();
  }
  const std::int64_t window = window_bytes > 0 ? static_cast<std::int64_t>(window_bytes) : 1;
  // Fewer than 1024 bytes are held whenever one more read is needed.
  const std::size_t capacity = static_cast<std::size_t>(window + kDeliveryBytes + 2);
  if (buffer.size() < capacity) buffer.resize(capacity);
  char* data = buffer.data();
  std::int64_t pos = begin;
  while (pos < end) {
    std::int64_t held = 0;
    std::int64_t cut = 0;
    for (;;) {
      const std::int64_t n = std::min(window, end - (pos + held));
      file.ReadAt(pos + held, data + held, static_cast<std::size_t>(n));
      held += n;
      cut = pos + held == end ? held : WindowCut(data, held);
      if (cut > 0) break;
    }
    // The byte at the cut is read again with the next window: here it ends
    // the block, as the zero byte behind a file's data does (a carriage
    // return before a cut has no line feed behind it).
    data[cut] = '\0';
    if (!scanner.ScanWindow(data, cut, pos)) return false;
    pos += cut;
  }
  scanner.TakeSeam(seam);
  return true;
}

std::int64_t NextSureStart(ReadableFile& file, std::int64_t at) {
  const std::int64_t size = file.size();
  if (at <= 0) return 0;
  if (at >= size) return size;
  char piece[4096];
  std::int64_t from = at - 1;
  for (;;) {
    const std::int64_t n = std::min<std::int64_t>(sizeof piece, size - from);
    file.ReadAt(from, piece, static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
      if (piece[i] == '\n') return from + i + 1;
      if (piece[i] == '\r') {
        if (i + 1 == n) break;  // what follows is read with the next piece
        if (piece[i + 1] != '\n') return from + i + 1;
      }
    }
    if (from + n >= size) return size;
    from += n > 1 ? n - 1 : 1;
  }
}

}  // namespace zek
