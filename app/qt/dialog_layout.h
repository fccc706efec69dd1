// Dialog units as Windows computes them for a dialog template's font: a
// horizontal unit is a quarter of the average advance of the 52 letters
// A-Z and a-z, a vertical unit an eighth of the font's height. UI thread.
#ifndef ZEK_APP_QT_DIALOG_LAYOUT_H_
#define ZEK_APP_QT_DIALOG_LAYOUT_H_

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>

#include "frontend/dialog_units.h"

namespace zek::qt {

class DialogLayout {
 public:
  explicit DialogLayout(const QFont& font) {
    QFontMetrics m(font);
    base_ = MakeDialogBaseUnits(
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
        m.height());
  }
  QRect Rect(int x, int y, int w, int h) const {
    return QRect(DluToPixelsX(x, base_), DluToPixelsY(y, base_), DluToPixelsX(w, base_),
                 DluToPixelsY(h, base_));
  }
  QSize Size(int w, int h) const { return QSize(DluToPixelsX(w, base_), DluToPixelsY(h, base_)); }
  const DialogBaseUnits& base() const { return base_; }

 private:
  DialogBaseUnits base_;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_DIALOG_LAYOUT_H_
