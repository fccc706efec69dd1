#include "app/qt/entry_text_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "app/qt/context_menu_key.h"
#include "app/qt/font_factory.h"
#include "app/qt/ids.h"
#include "app/qt/texts.h"
#include "core/dictionary/dic_format.h"
#include "frontend/viewer_geometry.h"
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
}  // namespace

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

// Draws the marks as formats of each line's layout, leaving the document's
// text and formats alone. A highlighter, rather than the text box's extra
// selections, which cost a layout query each: a full entry of 31,000 marks
// (65 KB of "の", searched for with ＋テキスト) opened in 150-200 ms that way
// and opens in 4-6 ms this way.
class ViewerMarker final : public QSyntaxHighlighter {
 public:
  explicit ViewerMarker(QTextDocument* document)
      : QSyntaxHighlighter(static_cast<QObject*>(nullptr)), text_(document) {
    setParent(document);
  }

  // REQUIRES: `marks` in order, apart, positions of the document's text.
  // Without marks it leaves the document alone: a highlighter looks at
  // every line of a text it is given.
  void SetMarks(std::vector<ShownSpan> marks) {
    marks_ = std::move(marks);
    setDocument(marks_.empty() ? nullptr : text_);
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
  QTextDocument* text_;
  std::vector<ShownSpan> marks_;
  QTextCharFormat format_;
};

EntryTextBox::EntryTextBox(QWidget* parent, const ViewerOptions& options, ViewerCommands commands)
    : QPlainTextEdit(parent), options_(options), commands_(std::move(commands)) {
  // Its document laid out in whole rows, before any option goes on it.
  auto* document = new QTextDocument(this);
  rows_ = new RowLayout(document);
  document->setDocumentLayout(rows_);
  setDocument(document);
  setObjectName(IdName(kViewerTextBox));
  setReadOnly(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Read-only with a caret, which the keyboard can move and select with.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The box follows the area it is given (no minimum size that would keep a
  // window from being one row high).
  setMinimumSize(0, 0);

  font_ = MakeFont(this, options_.face, options_.size, 400);
  if (font_) setFont(*font_);
  // The line height of a measuring font of the same arguments, made a whole
  // number of device pixels.
  std::optional<QFont> measuring = MakeFont(parent, options_.face, options_.size, 400);
  line_height_ = WholeDeviceRowHeight(LineAdvance(measuring.value_or(font())),
                                      parent != nullptr ? parent->devicePixelRatioF() : 1.0);
  rows_->SetRowHeight(line_height_);
  marker_ = new ViewerMarker(document);
}

EntryTextBox::~EntryTextBox() = default;

void EntryTextBox::ShowEntry(ViewerEntry entry, const std::vector<MatchSpan>& marks) {
  entry_ = std::move(entry);
  EntryView view = EntryViewText(entry_.text, marks);
  shown_marks_ = view.marks;
  marker_->SetMarks({});  // no highlighting of the old marks in the new text
  setPlainText(view.text);
  marker_->SetMarks(std::move(view.marks));
  ShowMarks();
  moveCursor(QTextCursor::Start);
}

void EntryTextBox::keyPressEvent(QKeyEvent* event) {
  if (IsContextMenuKey(event)) {
    event->accept();
    RequestKeyboardContextMenu(viewport(), cursorRect().bottomLeft());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void EntryTextBox::contextMenuEvent(QContextMenuEvent* event) {
  // The standard read-only items, the link commands, then the search for
  // what links here.
  QMenu* menu = createStandardContextMenu(event->pos());
  AddLinkActions(menu);
  menu->addSeparator();
  QAction* links_here = menu->addAction(QString::fromUtf8(texts::kLinksHere));
  links_here->setObjectName(IdName(kLinksHereCommand));
  open_menu_ = menu;
  ShowLinkCommandsState();
  int chosen = -1;
  bool links_here_chosen = false;
  connect(menu, &QMenu::triggered, menu, [&](QAction* a) {
    if (a->property("zek_link").isValid()) chosen = a->property("zek_link").toInt();
    if (a == links_here) links_here_chosen = true;
  });
  menu->exec(event->globalPos());
  delete menu;
  // The command once the menu has closed.
  if (chosen >= 0) LinkCommand(chosen);
  if (links_here_chosen) LinksHereCommand();
}

void EntryTextBox::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ShowMarks();
}

void EntryTextBox::AddLinkActions(QMenu* menu) {
  for (std::size_t n = 0; n < entry_.links.size(); ++n) {
    if (n == 0) menu->addSeparator();
    QAction* action = menu->addAction(Decode(entry_.links[n].label));
    int id = kFirstLinkCommand + static_cast<int>(n);
    action->setObjectName(IdName(id));
    action->setProperty("zek_link", static_cast<int>(n));
  }
}

void EntryTextBox::ShowLinkCommandsState() {
  if (!open_menu_) return;
  const bool may = MayLink();
  for (QAction* a : open_menu_->actions()) {
    if (a->property("zek_link").isValid() || a->objectName() == IdName(kLinksHereCommand)) {
      a->setEnabled(may);
    }
  }
}

void EntryTextBox::LinkCommand(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= entry_.links.size()) return;
  if (commands_.link) commands_.link(entry_.links[static_cast<std::size_t>(n)].target);
}

void EntryTextBox::LinksHereCommand() {
  if (commands_.links_here) commands_.links_here(Headword());
}

std::string EntryTextBox::Headword() const { return std::string(EntryHeadword(entry_.text)); }

void EntryTextBox::ShowMarks() {
  if (marker_ == nullptr) return;  // a palette change while the box is made
  QTextCharFormat format;
  if (Contrast(MarkColour(), palette().color(QPalette::Text)) >= kReadableContrast) {
    format.setBackground(MarkColour());
  } else {
    format.setBackground(palette().brush(QPalette::Highlight));
    format.setForeground(palette().brush(QPalette::HighlightedText));
  }
  marker_->Show(format);
}

void EntryTextBox::ReleaseFont() {
  setFont(QFont());
  font_.reset();
}

}  // namespace zek::qt
