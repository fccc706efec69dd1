// SearchHost: what a search run may ask of its front-end.
//
// The calls carry the worker-to-window contract one to one and arrive in this
// order within a run:
//
//   EnableInputs(0), SetSearchCaption("STOP"),
//   [ShowNoDictionaryMessage() when no dictionary file was found],
//   { SetStatusText(progress), Repaint() | AddResult(...) }*,
//   EnableInputs(1), SetSearchCaption("Search"), ShowIdleText()
//
// Every call is made on the worker thread and must return only once the
// front-end has carried it out (ShowNoDictionaryMessage: once the user has
// dismissed it). Texts handed over live only for the call.
#ifndef ZEK_CORE_SEARCH_SEARCH_HOST_H_
#define ZEK_CORE_SEARCH_SEARCH_HOST_H_

#include <cstdint>
#include <string_view>

namespace zek {

class SearchHost {
 public:
  virtual ~SearchHost() = default;

  // Command 109: 0 disables the main window's inputs, 1 enables them.
  virtual void EnableInputs(int value) = 0;
  // The Search button's caption: "STOP" while the run goes, then "Search".
  virtual void SetSearchCaption(const char* caption) = 0;
  // "辞書が見つかりません", caption "ZEK", one OK button; waits for the user.
  virtual void ShowNoDictionaryMessage() = 0;
  // The progress text "%3d%% %s[%d/%d]" for the status line. Its path is in
  // the OS narrow encoding (the rest is ASCII).
  virtual void SetStatusText(std::string_view text) = 0;
  // Repaint the main window at once; follows every SetStatusText.
  virtual void Repaint() = 0;
  // One matching entry: its raw headword (code page 932, suffix included),
  // its DicTable row and the offset of its headword line.
  virtual void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) = 0;
  // The status line back to IdleText, "検索語を入力してSearchをクリックしてください".
  virtual void ShowIdleText() = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SEARCH_HOST_H_
