// ProgressText: a progress step in the words every front-end shows it,
// "%3d%% %s[%d/%d]" ("  7% /dic/a.DIC[1/3]": the percentage, the file's path
// in the OS narrow encoding, its row's number and DicCount), cut to
// kProgressTextCapacity - 1 bytes.
//
// Made without allocating: a search makes thousands of steps a second, and
// the worker waits for each. Its two pieces are apart for a status line that
// draws them once each: the head, "%3d%% ", changes at every step; the
// tail, "%s[%d/%d]", once a file.
//
// A value; any thread.
#ifndef ZEK_FRONTEND_PROGRESS_TEXT_H_
#define ZEK_FRONTEND_PROGRESS_TEXT_H_

#include <cstddef>
#include <string_view>

namespace zek {

struct Progress;

// The text's room, its terminating zero included.
inline constexpr std::size_t kProgressTextCapacity = 520;

class ProgressText {
 public:
  explicit ProgressText(const Progress& progress);

  std::string_view text() const { return {text_, size_}; }
  const char* c_str() const { return text_; }
  std::string_view head() const { return text().substr(0, head_size_); }
  std::string_view tail() const { return text().substr(head_size_); }

 private:
  char text_[kProgressTextCapacity];
  std::size_t size_ = 0;
  std::size_t head_size_ = 0;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_PROGRESS_TEXT_H_
