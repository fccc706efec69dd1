/*
 * Computes column widths and converts the row limit between text and number, in integer arithmetic
 * throughout.
 */
#include "frontend/ui_arithmetic.h"

namespace zek {

// The product is formed in 64 bits, as w * 1000 passes 32 bits from w = 2147484; a width of 1000
// gives 550.
std::int32_t WordColumnWidth(std::int32_t w) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(w) * 1000 / 1818);
}

std::int32_t FileColumnWidth(std::int32_t w) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(w) * 1000 / 2500);
}

std::uint32_t ParseRowLimit(std::string_view box_text) {
  // The cut comes before the skipping, so blanks and a sign use up the nine bytes: two blanks and
  // 123456789 give 1234567.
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
