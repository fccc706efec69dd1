/*
 * Keeps searched terms in a vector, newest first, and steps through it with one index. The first
 * Older saves the typed text and starts at index 0; Newer from there, or Restore, hands that text
 * back and ends the stepping. Parsing and formatting share one check of what fits a line.
 */
#include "frontend/term_history.h"

#include "frontend/outside_term.h"

namespace zek {
namespace {

bool FitsALine(std::string_view term) {
  // The length 3 is given because a plain literal would end before its zero byte.
  return !term.empty() && term.size() <= kMaxTermBytes &&
         term.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

}  // namespace

TermHistory::TermHistory(const std::vector<std::string>& terms) {
  // Oldest first, so that the rules of Add apply as if they had been searched.
  for (auto it = terms.rbegin(); it != terms.rend(); ++it) Add(*it);
}

void TermHistory::Add(std::string_view term) {
  // Cleared before the early returns, so searching an empty or repeated term ends the stepping
  // too.
  position_ = kNotStepping;
  if (term.empty()) return;
  if (!terms_.empty() && terms_.front() == term) return;
  terms_.insert(terms_.begin(), std::string(term));
  if (terms_.size() > kMaxTermHistory) terms_.resize(kMaxTermHistory);
}

std::optional<std::string> TermHistory::Older(std::string_view typed) {
  if (!stepping()) {
    if (terms_.empty()) return std::nullopt;
    typed_ = std::string(typed);
    position_ = 0;
    return terms_[position_];
  }
  // position_ stays on the oldest term: with three terms it stops at 2, and Newer then gives
  // terms_[1].
  if (position_ + 1 >= terms_.size()) return std::nullopt;
  return terms_[++position_];
}

std::optional<std::string> TermHistory::Newer() {
  if (!stepping()) return std::nullopt;
  if (position_ == 0) return Restore();
  return terms_[--position_];
}

std::optional<std::string> TermHistory::Restore() {
  if (!stepping()) return std::nullopt;
  position_ = kNotStepping;
  return typed_;
}

std::vector<std::string> ParseTermHistory(std::string_view bytes) {
  std::vector<std::string> terms;
  std::size_t start = 0;
  while (start < bytes.size() && terms.size() < kMaxTermHistory) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (FitsALine(line)) terms.emplace_back(line);
    start = end + 1;
  }
  return terms;
}

std::string FormatTermHistory(const TermHistory& history) {
  std::string bytes;
  for (const std::string& term : history.terms()) {
    if (!FitsALine(term)) continue;
    bytes += term;
    bytes += '\n';
  }
  return bytes;
}

}  // namespace zek
