// StatusText: the text of the status line's one part.
//
// A search sets it at every change of a file's percentage and has it painted
// at once, thousands of times a second on a fast disk, while the search
// waits for each step. A label would shape the whole text and lay out the
// status line again each time; this widget keeps its size whatever it shows,
// paints only itself and only what changed (opaque, so nothing beneath it
// is painted along), and draws a text's pieces once into pictures: a
// progress text comes in two (ProgressText), and differs from the one before
// mostly in its head, the percentage.
#ifndef ZEK_APP_QT_STATUS_TEXT_H_
#define ZEK_APP_QT_STATUS_TEXT_H_

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>

#include "frontend/progress_text.h"

namespace zek::qt {

class StatusText final : public QWidget {
  Q_OBJECT

 public:
  explicit StatusText(const QString& text, QWidget* parent = nullptr);

  QString text() const { return head_ + tail_; }
  // kLater schedules a paint of what changed; kByCaller leaves it to the
  // caller's PaintNow, which comes right after. The size stays.
  enum class Paint { kLater, kByCaller };
  // A text in one piece.
  void setText(const QString& text, Paint paint = Paint::kLater) { setText(text, {}, paint); }
  // A text in two pieces, drawn apart: `head` the one that changes often.
  void setText(const QString& head, const QString& tail, Paint paint = Paint::kLater);
  // A progress step's text (its path in UTF-8, the OS narrow encoding here);
  // its tail is converted only when it differs from the step before's.
  void SetProgress(const ProgressText& text, Paint paint);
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

  QString head_;
  QString tail_;
  std::string tail_bytes_;  // what tail_ was made of, by SetProgress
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
