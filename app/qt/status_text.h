// StatusText: the text of the status line's one part.
//
// A search sets it at every change of a file's percentage and has it painted
// at once, thousands of times a second on a fast disk, while the search
// waits for each step. A label would shape the whole text and lay out the
// status line again each time; this widget keeps its size whatever it shows,
// paints only itself and only what changed (opaque, so nothing beneath it
// is painted along), and draws a text's pieces once into pictures: progress
// texts differ from the one before mostly in their leading percentage.
#ifndef ZEK_APP_QT_STATUS_TEXT_H_
#define ZEK_APP_QT_STATUS_TEXT_H_

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zek::qt {

class StatusText final : public QWidget {
  Q_OBJECT

 public:
  explicit StatusText(const QString& text, QWidget* parent = nullptr);

  QString text() const { return text_; }
  // kLater schedules a paint of what changed; kByCaller leaves it to the
  // caller's PaintNow, which comes right after. The size stays.
  enum class Paint { kLater, kByCaller };
  void setText(const QString& text, Paint paint = Paint::kLater);
  // Paints at once what changed since the last paint, with every other
  // part of the window waiting for paint.
  void PaintNow();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A head's picture, kept; a piece drawn afresh.
  QPixmap Picture(const QString& head);
  QPixmap Draw(const QString& piece) const;
  bool PiecesValid() const;
  void DropPictures();

  QString text_;
  qsizetype head_ = 0;  // text_'s head: text_.first(head_)
  QPixmap head_picture_;
  QPixmap tail_picture_;
  QRect dirty_;
  // Heads drawn, by their text (a search shows about a hundred; a tail is
  // shown for one file and drawn once); dropped when the font, the colours
  // or the pixel ratio change, and all at once when there are many.
  QHash<QString, QPixmap> pictures_;
  qreal pictures_ratio_ = 1;  // the pixel ratio the pictures are drawn for
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_STATUS_TEXT_H_
