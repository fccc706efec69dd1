/*
 * Computes column widths, the cut point of a long path, and the row limit's number and text.
 * Widths are multiplied in 64 bits, since w * 1000 could overflow 32. The path cut measures text
 * solely through the caller's callback.
 */
#include "frontend/ui_arithmetic.h"

namespace zek {

std::int32_t WordColumnWidth(std::int32_t w) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(w) * 1000 / 1818);
}

std::int32_t FileColumnWidth(std::int32_t w) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(w) * 1000 / 2500);
}

ListColumns ListColumnWidths(std::int32_t w, std::int32_t template_w, std::int32_t reserve) {
  if (w <= template_w) return {WordColumnWidth(w), FileColumnWidth(w)};
  const std::int32_t word = WordColumnWidth(template_w);
  const std::int64_t rest = std::int64_t{w} - word - reserve;
  const std::int32_t least = FileColumnWidth(template_w);
  // With w 401, template_w 400 and reserve 30, word is 220 and rest 151, so the file column stays
  // at 160.
  return {word, rest > least ? static_cast<std::int32_t>(rest) : least};
}

std::size_t PathCutStart(std::size_t char_count, std::int32_t room, std::int32_t ellipsis_width,
                         const std::function<std::int32_t(std::size_t)>& tail_width) {
  if (char_count == 0 || tail_width(0) <= room) return 0;
  // The least start from 1 whose tail fits after the ellipsis: tails only
  // narrow as the start moves right.
  std::size_t low = 1;
  std::size_t high = char_count;  // char_count: nothing fits
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    // mid stays below char_count, so tail_width is never asked for an empty tail.
    if (std::int64_t{ellipsis_width} + tail_width(mid) <= room) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

std::uint32_t ParseRowLimit(std::string_view box_text) {
  // Cut before the spaces are skipped, so they and the sign use up the nine bytes: two spaces and
  // 12345678 read as 1234567.
  std::string_view s = box_text.substr(0, kRowLimitTextBytes);
  std::size_t i = 0;
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < s.size() && is_space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::uint32_t value = 0;  // nine digits never pass 32 bits
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(s[i] - '0');
  }
  return negative ? 0u - value : value;
}

std::string FormatRowLimit(std::uint32_t MxL) { return std::to_string(MxL); }

}  // namespace zek
