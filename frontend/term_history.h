// TermHistory: the terms searched before, for the term box's Up and Down.
//
// Rules: the most recent term first, at most kMaxTermHistory, and a term
// equal to the one searched just before it is not kept again (a term may
// stand more than once, only never twice in a row). Up steps to older
// terms, Down back to newer ones and, past the newest, to what was typed
// before the first Up; Escape goes back to that at once. Editing the text
// ends the stepping and keeps the edit.
//
// The history is kept across runs of a window program in a small file beside
// the settings (the settings themselves stay where and as they are):
// ParseTermHistory and FormatTermHistory give its bytes, one term a line,
// the most recent first, code page 932 as typed.
//
// Used by every window program. One thread (the UI thread) at a time.
#ifndef ZEK_FRONTEND_TERM_HISTORY_H_
#define ZEK_FRONTEND_TERM_HISTORY_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zek {

// How many terms the history keeps.
inline constexpr std::size_t kMaxTermHistory = 100;

class TermHistory {
 public:
  TermHistory() = default;
  // The terms as a file held them, most recent first; cut to the rules.
  explicit TermHistory(const std::vector<std::string>& terms);

  // A search was started with `term` (code page 932): it becomes the most
  // recent unless it is that already. An empty term is not kept. Ends the
  // stepping.
  void Add(std::string_view term);

  // Up: the next older term to show, or nullopt when there is none (the box
  // keeps its text). `typed` is the box's text, kept at the first Up.
  [[nodiscard]] std::optional<std::string> Older(std::string_view typed);
  // Down: the next newer term, or past the newest what was typed; nullopt
  // when not stepping.
  [[nodiscard]] std::optional<std::string> Newer();
  // Escape: what was typed, and the stepping ends; nullopt when not stepping.
  [[nodiscard]] std::optional<std::string> Restore();
  // The user changed the text: the stepping ends and the text stands.
  void StopStepping() { position_ = kNotStepping; }

  [[nodiscard]] bool stepping() const { return position_ != kNotStepping; }
  [[nodiscard]] const std::vector<std::string>& terms() const { return terms_; }

 private:
  static constexpr std::size_t kNotStepping = static_cast<std::size_t>(-1);

  std::vector<std::string> terms_;       // most recent first
  std::size_t position_ = kNotStepping;  // index into terms_ shown now
  std::string typed_;
};

// The terms of a history file's bytes: one a line (LF or CR LF), most recent
// first. Empty lines, and terms longer than a term may be (79 bytes), are
// passed over.
[[nodiscard]] std::vector<std::string> ParseTermHistory(std::string_view bytes);

// The bytes of a history file: each term and a line feed. A term that
// holds a line break or a zero byte, which a line could not carry, is left
// out.
[[nodiscard]] std::string FormatTermHistory(const TermHistory& history);

}  // namespace zek

#endif  // ZEK_FRONTEND_TERM_HISTORY_H_
