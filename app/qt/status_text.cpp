/*
 * Shows a text as two ready-drawn pictures side by side, head and tail. Setting a text swaps the
 * pictures that changed and adds the affected area to dirty_; paintEvent then only fills the
 * background and copies pictures. Null pictures mean "draw again": a font, colour or pixel ratio
 * change drops them, and the next paint makes them anew from head_ and tail_.
 */
#include "app/qt/status_text.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace zek::qt {

namespace {

constexpr qsizetype kMaxPictures = 128;

}  // namespace

StatusText::StatusText(const QString& text, QWidget* parent) : QWidget(parent), head_(text) {
  // Qt erases nothing beforehand now, so paintEvent must fill the whole event rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(head_);
}

void StatusText::setText(const QString& head, const QString& tail, Paint paint) {
  bool same_tail = tail == tail_;
  if (same_tail && head == head_) return;
  QRect changed = rect();
  // Without valid pictures nothing is drawn here; paintEvent makes both, and the whole widget
  // counts as changed.
  if (PiecesValid()) {
    QPixmap head_picture = Picture(head);
    // Only the percentage changed: only its cells are painted again.
    if (same_tail && head_picture.width() == head_picture_.width()) {
      // With a head 30 wide this marks columns 0 to 30. The tail starts at 30, so paintEvent
      // copies it again too, clipped to that one column. A head of another width moves the tail,
      // and the full rectangle stays marked.
      changed.setWidth(qCeil(head_picture.deviceIndependentSize().width()) + 1);
    }
    head_picture_ = head_picture;
    if (!same_tail) tail_picture_ = Draw(tail);
  }
  head_ = head;
  tail_ = tail;
  // Otherwise SetProgress could match old bytes against a tail_ that was set as plain text.
  tail_bytes_.clear();
  // Telling assistive tools costs as much as the paint; progress texts reach
  // them only while such a tool listens. Every other text always does.
  if (paint == Paint::kLater || QAccessible::isActive()) setAccessibleName(text());
  dirty_ |= changed;
  if (paint == Paint::kLater) update(changed);
}

void StatusText::SetProgress(const ProgressText& text, Paint paint) {
  std::string_view head = text.head();
  std::string_view tail = text.tail();
  const bool same_tail = !tail_bytes_.empty() && tail == tail_bytes_;
  // Moved out because setText clears tail_bytes_; put back after the call.
  std::string bytes = same_tail ? std::move(tail_bytes_) : std::string(tail);
  setText(QString::fromLatin1(head.data(), static_cast<qsizetype>(head.size())),
          same_tail ? tail_ : QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size())),
          paint);
  tail_bytes_ = std::move(bytes);
}

void StatusText::PaintNow() {
  if (dirty_.isEmpty()) return;
  repaint(dirty_);
}

QSize StatusText::sizeHint() const {
  return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()};
}

QSize StatusText::minimumSizeHint() const { return sizeHint(); }

// The head's picture stands for both, as they are made and dropped together. Draw makes even an
// empty piece 1 wide, so an empty head still counts as drawn.
bool StatusText::PiecesValid() const { return !head_picture_.isNull(); }

QPixmap StatusText::Picture(const QString& head) {
  auto it = pictures_.find(head);
  if (it != pictures_.end()) return *it;
  // head_picture_ survives this, since QPixmap shares its data by reference count.
  if (pictures_.size() >= kMaxPictures) pictures_.clear();
  return *pictures_.insert(head, Draw(head));
}

QPixmap StatusText::Draw(const QString& piece) const {
  QFontMetrics metrics = fontMetrics();
  qreal ratio = pictures_ratio_;
  QSize size(std::max(1, metrics.horizontalAdvance(piece)), metrics.height());
  // Sized in device pixels: a 40 by 16 piece at ratio 1.5 gets 60 by 24, while the painter goes on
  // in logical units.
  QPixmap picture(size * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(palette().color(QPalette::Window));
  {
    QPainter painter(&picture);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(0, metrics.ascent(), piece);
  }
  return picture;
}

void StatusText::DropPictures() {
  pictures_.clear();
  head_picture_ = QPixmap();
  tail_picture_ = QPixmap();
}

void StatusText::paintEvent(QPaintEvent* event) {
  // A paint that covers only part of dirty_ leaves it standing for the next PaintNow.
  if (event->rect().contains(dirty_)) dirty_ = QRect();
  if (qreal ratio = devicePixelRatioF(); ratio != pictures_ratio_) {  // another screen's density
    DropPictures();
    pictures_ratio_ = ratio;
  }
  if (!PiecesValid()) {
    head_picture_ = Picture(head_);
    tail_picture_ = Draw(tail_);
  }
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  int y = (height() - fontMetrics().height()) / 2;
  painter.drawPixmap(0, y, head_picture_);
  int tail_x = qCeil(head_picture_.deviceIndependentSize().width());
  if (!tail_.isEmpty() && event->rect().right() >= tail_x) {
    painter.drawPixmap(tail_x, y, tail_picture_);
  }
}

void StatusText::changeEvent(QEvent* event) {
  switch (event->type()) {
    // sizeHint comes from the font's metrics, so the layout must ask again.
    case QEvent::FontChange:
      DropPictures();
      updateGeometry();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      DropPictures();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

}  // namespace zek::qt
