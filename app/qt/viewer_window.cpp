#include "app/qt/viewer_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QWindow>
#include <cmath>

#include "app/qt/ids.h"
#include "app/qt/texts.h"
#include "app/qt/window_hints.h"

namespace zek::qt {
namespace {

// The frame the window manager gave the last viewer it framed.
QMargins& LearnedFrame() {
  static QMargins frame;
  return frame;
}

}  // namespace

ViewerWindow::ViewerWindow(QWidget* owner, const QString& title, ViewerEntry entry,
                           const ViewerOptions& options, std::vector<MatchSpan> marks,
                           ViewerCommands commands, bool beside)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      options_(options),
      beside_(beside) {
  setObjectName(QLatin1String(texts::kViewerClass));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(p);
  setAutoFillBackground(true);

  std::function<void()> to_term_box = commands.to_term_box;
  text_box_ = new EntryTextBox(this, options_, std::move(commands));
  metrics_.line_height = text_box_->line_height();
  text_box_->ShowEntry(std::move(entry), marks);
  text_box_->setFocus(Qt::OtherFocusReason);

  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
  for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [to_term_box] {
      if (to_term_box) to_term_box();
    });
  }

  // Made at the owner's outer left plus its frame width, its top plus its
  // caption height.
  QMargins owner_frame = owner != nullptr ? FrameOf(owner) : QMargins();
  QRect owner_outer = owner != nullptr ? owner->frameGeometry() : QRect();
  origin_ = QPoint(owner_outer.left() + owner_frame.left(), owner_outer.top() + owner_frame.top());
  // Until the window manager has framed this window, assume its frame is
  // the last viewer's, or else like the owner's. (A viewer is resizable, so
  // its frame can differ from the fixed-size owner's; once one viewer has
  // been framed, the rest need no second placing.)
  frame_estimate_ = LearnedFrame().isNull() ? owner_frame : LearnedFrame();
  frame_timer_.setInterval(20);
  connect(&frame_timer_, &QTimer::timeout, this, [this] {
    CheckFrame();
    // A window manager that never frames the window: the estimate stays.
    if (--frame_checks_left_ <= 0) frame_timer_.stop();
  });
  // The native window first: the window manager's size hints (base size and
  // increments) are only passed on to a window that exists.
  (void)winId();
  // Owned by the main window: in front of it; a minimise button, none to
  // maximise.
  KeepInFrontOfGroup(this);
  RefuseWindowStates(this, Qt::WindowMaximized);
  Place(frame_estimate_);
}

ViewerWindow::~ViewerWindow() = default;

QPlainTextEdit* ViewerWindow::text_box() const { return text_box_; }

const ViewerEntry& ViewerWindow::entry() const { return text_box_->entry(); }

bool ViewerWindow::HasFont() const { return text_box_->HasFont(); }

void ViewerWindow::Place(const QMargins& frame) {
  const int h = metrics_.line_height;
  const int box_frame = 2 * text_box_->frameWidth();
  const int margin = 2 * static_cast<int>(std::ceil(text_box_->document()->documentMargin()));
  const int scroll_bar = text_box_->verticalScrollBar()->sizeHint().width();
  const int frame_w = frame.left() + frame.right();
  const int frame_h = frame.top() + frame.bottom();
  metrics_.extra_width = frame_w + scroll_bar + box_frame + margin;
  // The text box shows a row whole only when one pixel is left below it
  // (its scroll range counts what fits in the viewport less that pixel).
  metrics_.extra_height = frame_h + box_frame + margin + 1;

  const QWidget* owner = parentWidget();
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const ScreenArea screen_area =
      ViewerArea({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  const std::uint32_t rows = text_box_->entry().row_count;
  if (beside_ && owner != nullptr) {
    const QRect o = owner->frameGeometry();
    placed_ = PlaceViewerBeside({o.x(), o.y(), o.width(), o.height()}, rows, options_.MxL, metrics_,
                                screen_area);
  } else {
    placed_ = PlaceViewer(origin_.x(), origin_.y(), rows, options_.MxL, metrics_, screen_area);
  }

  // Snapping: the window manager resizes in steps of 2 h by h above the
  // extra sizes.
  setBaseSize(metrics_.extra_width - frame_w, metrics_.extra_height - frame_h);
  setSizeIncrement(2 * h, h);
  if (!frame_known_) {
    setGeometry(placed_.x + frame.left(), placed_.y + frame.top(), placed_.width - frame_w,
                placed_.height - frame_h);
    return;
  }
  // Framed: the outer corner goes where the rules put it, Qt adding the
  // frame in the X server's pixels. The client placed by the frame's logical
  // size would be a pixel off at a scale factor where that is not whole.
  resize(placed_.width - frame_w, placed_.height - frame_h);
  windowHandle()->setFramePosition(QPoint(placed_.x, placed_.y));
}

void ViewerWindow::CheckFrame() {
  // Once the window manager has framed the window, its real frame may differ
  // from the estimate: size and place it once more.
  if (frame_known_ || windowHandle() == nullptr || !isVisible()) return;
  QMargins real = windowHandle()->frameMargins();
  // While the window manager reparents the window, what the frame seems to
  // be can be nonsense for a moment: take it only when it is plausible and
  // the same at two looks in a row.
  auto plausible = [](int m) { return m >= 0 && m <= kMaxFrameMargin; };
  if (real.isNull() || !plausible(real.left()) || !plausible(real.top()) ||
      !plausible(real.right()) || !plausible(real.bottom())) {
    return;
  }
  if (real != last_frame_seen_) {
    last_frame_seen_ = real;
    return;
  }
  frame_known_ = true;
  frame_timer_.stop();
  LearnedFrame() = real;
  Place(real);
}

bool ViewerWindow::event(QEvent* event) {
  bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      // The frame arrives with the window manager's reply, which need not
      // come with an event of this window: look for it for a while.
      if (!frame_known_ && !frame_timer_.isActive()) {
        frame_checks_left_ = kFrameChecks;
        frame_timer_.start();
      }
      [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::WindowActivate:
      CheckFrame();
      break;
    default:
      break;
  }
  return handled;
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
  text_box_->setGeometry(0, 0, width(), height());
  QWidget::resizeEvent(event);
}

void ViewerWindow::ShowLinkCommandsState() { text_box_->ShowLinkCommandsState(); }

void ViewerWindow::LinkCommand(int n) { text_box_->LinkCommand(n); }

void ViewerWindow::LinksHereCommand() { text_box_->LinksHereCommand(); }

std::string ViewerWindow::Headword() const { return text_box_->Headword(); }

void ViewerWindow::closeEvent(QCloseEvent* event) {
  // The close command: the font taken away from the text box and released,
  // then the window goes (WA_DeleteOnClose).
  text_box_->ReleaseFont();
  closed_ = true;
  event->accept();
}

}  // namespace zek::qt
