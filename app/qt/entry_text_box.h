// EntryTextBox: an entry shown as a viewer shows it, read-only, in the
// viewer font, with what matched marked, and in its context menu the
// entry's "★" and "◆" link commands (500-531) and after them
// "この語へのリンクを検索(&B)". A viewer window holds one, and so does the
// main window's preview pane: the two show an entry alike because they are
// the same control.
//
// Marks are drawn with a background colour that leaves the text readable
// (under a palette whose text would not be, the palette's own highlight
// colours). Its lines lie one row height apart, a whole number of device
// pixels (WholeDeviceRowHeight). UI thread only.
#ifndef ZEK_APP_QT_ENTRY_TEXT_BOX_H_
#define ZEK_APP_QT_ENTRY_TEXT_BOX_H_

#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/entry_view_text.h"
#include "frontend/entry_text.h"
#include "frontend/match_spans.h"

class QMenu;

namespace zek::qt {

// What an entry's commands hand to the main window.
struct ViewerCommands {
  // A link command: the link's target.
  std::function<void(const std::string& target)> link;
  // "この語へのリンクを検索(&B)": the headword of the entry shown (code page
  // 932, its suffix included; empty for an entry that could not be read).
  std::function<void(const std::string& headword)> links_here;
  // Whether those two would be taken now (no search under way); their menu
  // items are shown disabled when not.
  std::function<bool()> may_link;
  // Ctrl+L and F6: back to the main window's term box.
  std::function<void()> to_term_box;
};

struct ViewerOptions {
  std::string face;        // FntFace, UTF-8; empty: the default face
  std::int32_t size = 12;  // FntSize
  std::uint32_t MxL = 0;
};

class RowLayout;
class ViewerMarker;

class EntryTextBox final : public QPlainTextEdit {
 public:
  EntryTextBox(QWidget* parent, const ViewerOptions& options, ViewerCommands commands);
  ~EntryTextBox() override;

  // Shows `entry` from its start; `marks` in the bytes of its text
  // (EntryMatchSpans).
  void ShowEntry(ViewerEntry entry, const std::vector<MatchSpan>& marks);
  const ViewerEntry& entry() const { return entry_; }
  // The marks as positions of the shown text.
  const std::vector<ShownSpan>& shown_marks() const { return shown_marks_; }

  // Link command 500 + n: hands link n's target on; nothing when there is
  // no such link.
  void LinkCommand(int n);
  // "この語へのリンクを検索(&B)": hands the entry's headword on.
  void LinksHereCommand();
  // The headword of the entry shown; empty when it has none.
  std::string Headword() const;
  // The link commands of the context menu, while it is open, enabled or
  // disabled as the main window would take them now.
  void ShowLinkCommandsState();

  // The height of a row of text, in logical pixels.
  int line_height() const { return line_height_; }
  bool HasFont() const { return font_.has_value(); }
  // The font taken away and released (a closing window's last step).
  void ReleaseFont();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AddLinkActions(QMenu* menu);
  bool MayLink() const { return !commands_.may_link || commands_.may_link(); }
  // The marks drawn in the colours the palette calls for.
  void ShowMarks();

  ViewerOptions options_;
  ViewerCommands commands_;
  ViewerEntry entry_;
  std::vector<ShownSpan> shown_marks_;
  RowLayout* rows_ = nullptr;       // owned by the document
  ViewerMarker* marker_ = nullptr;  // owned by the document
  QPointer<QMenu> open_menu_;       // the context menu while it is open
  std::optional<QFont> font_;
  int line_height_ = 1;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_ENTRY_TEXT_BOX_H_
