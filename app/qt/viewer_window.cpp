#include "app/qt/viewer_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/qt/context_menu_key.h"
#include "app/qt/font_factory.h"
#include "app/qt/ids.h"
#include "app/qt/texts.h"
#include "app/qt/window_hints.h"
#include "core/dictionary/dic_format.h"
#include "platform/cp932.h"

namespace zek::qt {
namespace {

QString Decode(std::string_view cp932) {
  std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// What matched is drawn on a highlighter's yellow: black text on it keeps a
// contrast of about 16:1, and it stands apart from a white page.
QColor MarkColour() { return QColor(255, 224, 96); }
// Below this contrast with the text a palette's text colour would not read
// on the mark (WCAG's level for body text): a dark or high-contrast palette,
// whose own highlight colours are made for it.
constexpr double kReadableContrast = 4.5;

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  auto linear = [](int channel) {
    double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  QColor c = colour.toRgb();
  return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double Contrast(const QColor& a, const QColor& b) {
  double la = Luminance(a);
  double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The real advance from one line of the text box to the next, as its
// document lays lines out (leading included).
int LineAdvance(const QFont& font) {
  QTextLayout layout(QStringLiteral("M"), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLeadingIncluded(true);
  layout.endLayout();
  return std::max(1, static_cast<int>(std::ceil(line.height())));
}

// Lays the text box's lines out one row height apart, each block as many
// rows high as it has lines, where the font's own advance would put them. At
// a fractional scale factor that advance can be a fraction of a device
// pixel off whole: rows would begin between device pixels, and a window
// sized in rows would cut its last row. (The plain-text layout takes no line
// height from the block formats; its lines are placed again here each time
// a block's rectangle is asked for, which the text box does before it draws
// or measures the block.)
class RowLayout final : public QPlainTextDocumentLayout {
 public:
  explicit RowLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

  // 0: the font's own advance.
  void SetRowHeight(int row) { row_ = row; }

  QRectF blockBoundingRect(const QTextBlock& block) const override {
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (row_ <= 0 || !block.isVisible()) return rect;
    QTextLayout* layout = block.layout();
    const int lines = layout->lineCount();
    for (int i = 0; i < lines; ++i) {
      QTextLine line = layout->lineAt(i);
      if (line.y() != static_cast<qreal>(i) * row_) line.setPosition(QPointF(line.x(), i * row_));
    }
    const qreal margin = block.next().isValid() ? 0 : document()->documentMargin();
    rect.setHeight(static_cast<qreal>(lines) * row_ + margin);
    return rect;
  }

 private:
  int row_ = 0;
};

// The frame the window manager gave the last viewer it framed.
QMargins& LearnedFrame() {
  static QMargins frame;
  return frame;
}

}  // namespace

// Draws the marks as formats of each line's layout, leaving the document's
// text and formats alone. A highlighter, rather than the text box's extra
// selections, which cost a layout query each: a full entry of 31,000 marks
// (65 KB of "の", searched for with ＋テキスト) opened in 150-200 ms that way
// and opens in 4-6 ms this way.
class ViewerMarker final : public QSyntaxHighlighter {
 public:
  // REQUIRES: `marks` in order, apart, positions of `document`.
  ViewerMarker(QTextDocument* document, std::vector<ShownSpan> marks)
      : QSyntaxHighlighter(static_cast<QObject*>(nullptr)), marks_(std::move(marks)) {
    setParent(document);
    if (!marks_.empty()) setDocument(document);
  }

  // Draws every mark in `format`, at once.
  void Show(const QTextCharFormat& format) {
    format_ = format;
    if (document() != nullptr) rehighlight();
  }

 protected:
  void highlightBlock(const QString& /*text*/) override {
    const qsizetype start = currentBlock().position();
    const qsizetype end = start + currentBlock().length();
    auto first = std::lower_bound(marks_.begin(), marks_.end(), start,
                                  [](const ShownSpan& m, qsizetype at) { return m.end <= at; });
    for (auto m = first; m != marks_.end() && m->begin < end; ++m) {
      qsizetype b = std::max(m->begin, start);
      qsizetype e = std::min(m->end, end);
      setFormat(static_cast<int>(b - start), static_cast<int>(e - b), format_);
    }
  }

 private:
  std::vector<ShownSpan> marks_;
  QTextCharFormat format_;
};

class ViewerTextBox final : public QPlainTextEdit {
 public:
  explicit ViewerTextBox(ViewerWindow* viewer) : QPlainTextEdit(viewer), viewer_(viewer) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (IsContextMenuKey(event)) {
      event->accept();
      RequestKeyboardContextMenu(viewport(), cursorRect().bottomLeft());
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    // The standard read-only items, the link commands, then the search for
    // what links here.
    QMenu* menu = createStandardContextMenu(event->pos());
    viewer_->AddLinkActions(menu);
    menu->addSeparator();
    QAction* links_here = menu->addAction(QString::fromUtf8(texts::kLinksHere));
    links_here->setObjectName(IdName(kLinksHereCommand));
    viewer_->open_menu_ = menu;
    viewer_->ShowLinkCommandsState();
    int chosen = -1;
    bool links_here_chosen = false;
    connect(menu, &QMenu::triggered, menu, [&](QAction* a) {
      if (a->property("zek_link").isValid()) chosen = a->property("zek_link").toInt();
      if (a == links_here) links_here_chosen = true;
    });
    menu->exec(event->globalPos());
    delete menu;
    // The command once the menu has closed.
    if (chosen >= 0) viewer_->LinkCommand(chosen);
    if (links_here_chosen) viewer_->LinksHereCommand();
  }

  void changeEvent(QEvent* event) override {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) viewer_->ShowMarks();
  }

 private:
  ViewerWindow* viewer_;
};

ViewerWindow::ViewerWindow(QWidget* owner, const QString& title, ViewerEntry entry,
                           const ViewerOptions& options, std::vector<MatchSpan> marks,
                           ViewerCommands commands)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      entry_(std::move(entry)),
      options_(options),
      commands_(std::move(commands)) {
  setObjectName(QLatin1String(texts::kViewerClass));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(p);
  setAutoFillBackground(true);

  text_box_ = new ViewerTextBox(this);
  // Its document laid out in whole rows, before any option goes on it.
  auto* document = new QTextDocument(text_box_);
  auto* rows = new RowLayout(document);
  document->setDocumentLayout(rows);
  text_box_->setDocument(document);
  text_box_->setObjectName(IdName(kViewerTextBox));
  text_box_->setReadOnly(true);
  text_box_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  text_box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_box_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Read-only with a caret, which the keyboard can move and select with.
  text_box_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The text box follows the client area itself (no layout, whose minimum
  // size would keep a window from being one row high).
  text_box_->setMinimumSize(0, 0);

  font_ = MakeFont(text_box_, options_.face, options_.size, 400);
  if (font_) text_box_->setFont(*font_);
  // The line height of a measuring font of the same arguments, made a whole
  // number of device pixels.
  std::optional<QFont> measuring = MakeFont(this, options_.face, options_.size, 400);
  metrics_.line_height =
      WholeDeviceRowHeight(LineAdvance(measuring.value_or(text_box_->font())), devicePixelRatioF());
  rows->SetRowHeight(metrics_.line_height);
  EntryView view = EntryViewText(entry_.text, marks);
  text_box_->setPlainText(view.text);
  marker_ = new ViewerMarker(text_box_->document(), std::move(view.marks));
  ShowMarks();
  text_box_->moveCursor(QTextCursor::Start);
  text_box_->setFocus(Qt::OtherFocusReason);

  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
  for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
      if (commands_.to_term_box) commands_.to_term_box();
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
  placed_ =
      PlaceViewer(origin_.x(), origin_.y(), entry_.row_count, options_.MxL, metrics_, screen_area);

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

void ViewerWindow::AddLinkActions(QMenu* menu) {
  for (std::size_t n = 0; n < entry_.links.size(); ++n) {
    if (n == 0) menu->addSeparator();
    QAction* action = menu->addAction(Decode(entry_.links[n].label));
    int id = kFirstLinkCommand + static_cast<int>(n);
    action->setObjectName(IdName(id));
    action->setProperty("zek_link", static_cast<int>(n));
  }
}

void ViewerWindow::ShowLinkCommandsState() {
  if (!open_menu_) return;
  const bool may = MayLink();
  for (QAction* a : open_menu_->actions()) {
    if (a->property("zek_link").isValid() || a->objectName() == IdName(kLinksHereCommand)) {
      a->setEnabled(may);
    }
  }
}

void ViewerWindow::LinkCommand(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= entry_.links.size()) return;
  if (commands_.link) commands_.link(entry_.links[static_cast<std::size_t>(n)].target);
}

void ViewerWindow::LinksHereCommand() {
  if (commands_.links_here) commands_.links_here(Headword());
}

std::string ViewerWindow::Headword() const {
  std::string_view text = entry_.text;
  std::string_view first = text.substr(0, text.find("\r\n"));
  if (ClassifyLine(first) != LineKind::kHeadword) return std::string();
  return std::string(HeadwordOf(first));
}

void ViewerWindow::ShowMarks() {
  if (marker_ == nullptr) return;  // a palette change while the box is made
  const QPalette& palette = text_box_->palette();
  QTextCharFormat format;
  if (Contrast(MarkColour(), palette.color(QPalette::Text)) >= kReadableContrast) {
    format.setBackground(MarkColour());
  } else {
    format.setBackground(palette.brush(QPalette::Highlight));
    format.setForeground(palette.brush(QPalette::HighlightedText));
  }
  marker_->Show(format);
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
  // The close command: the font taken away from the text box and released,
  // then the window goes (WA_DeleteOnClose).
  text_box_->setFont(QFont());
  font_.reset();
  closed_ = true;
  event->accept();
}

}  // namespace zek::qt
