// ViewerWindow: a window of the class "ZEKWNDTXT" showing one entry as
// read-only text, with the entry's "★" and "◆" link targets as link
// commands 500-531 in its text box's context menu, and after them
// "この語へのリンクを検索(&B)", a search for the entries that link to the
// entry's headword. What the run that listed the entry matched is marked
// with a background colour that leaves the text readable (under a palette
// whose text would not be, the palette's own highlight colours).
//
// Escape closes it; Ctrl+L and F6 go back to the main window's term box.
// The link commands show disabled while the main window would refuse them.
//
// A top-level window owned by the main window: in front of it and gone with
// it. It sizes itself to its text when it is made (40 line heights wide, at
// most MxL rows, never past the owner screen's available area) and snaps to
// whole rows and to steps of two line heights in width while it is resized
// (X11 window managers honour base size and size increments). Its text,
// links and font are fixed when it is made. UI thread only.
#ifndef ZEK_APP_QT_VIEWER_WINDOW_H_
#define ZEK_APP_QT_VIEWER_WINDOW_H_

#include <QMargins>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "app/qt/entry_text_box.h"
#include "frontend/entry_text.h"
#include "frontend/match_spans.h"
#include "frontend/viewer_geometry.h"

namespace zek::qt {

class EntryTextBox;

class ViewerWindow final : public QWidget {
  Q_OBJECT

 public:
  // `marks`: what matched, in the bytes of `entry.text` (EntryMatchSpans).
  // `beside`: placed beside the owner (PlaceViewerBeside) rather than at its
  // top-left corner, as while the owner shows its preview.
  ViewerWindow(QWidget* owner, const QString& title, ViewerEntry entry,
               const ViewerOptions& options, std::vector<MatchSpan> marks, ViewerCommands commands,
               bool beside = false);
  ~ViewerWindow() override;

  // Link command 500 + n: hands link n's target to the main window; nothing
  // when there is no such link.
  void LinkCommand(int n);
  // "この語へのリンクを検索(&B)": hands the entry's headword to the main window.
  void LinksHereCommand();
  // The headword of the entry shown; empty when it has none.
  std::string Headword() const;
  // The link commands of the text box's menu, while it is open, enabled or
  // disabled as the main window would take them now.
  void ShowLinkCommandsState();

  QPlainTextEdit* text_box() const;
  const ViewerEntry& entry() const;
  const ViewerMetrics& metrics() const { return metrics_; }
  bool IsClosed() const { return closed_; }
  // The window manager's frame is known and the window sized for it.
  bool frame_known() const { return frame_known_; }
  bool HasFont() const;
  // The outer box the sizing rules gave, frame and caption included.
  const WindowBox& placed_box() const { return placed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place(const QMargins& frame);
  void CheckFrame();

  ViewerOptions options_;
  EntryTextBox* text_box_ = nullptr;
  ViewerMetrics metrics_;
  QPoint origin_;  // where the window was made, outer top-left
  QMargins frame_estimate_;
  bool frame_known_ = false;
  static constexpr int kFrameChecks = 150;  // 3 s of 20 ms looks
  static constexpr int kMaxFrameMargin = 200;
  QMargins last_frame_seen_;
  QTimer frame_timer_;
  int frame_checks_left_ = 0;
  WindowBox placed_;
  bool beside_ = false;
  bool closed_ = false;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_VIEWER_WINDOW_H_
