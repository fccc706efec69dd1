/*
 * Builds the hints whose wording depends on a value, a refused character or a byte limit.
 */
#include "app/qt/texts.h"

namespace zek::qt::texts {

QString UnmappableHint(char32_t c) {
  // At least four hexadecimal digits: 0xE9 becomes 00E9, while 0x1F600 keeps its five.
  QString code = QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0');
  return QString::fromUtf8("「%1」(U+%2) はShift_JISにない文字のため入力できません")
      .arg(QString::fromUcs4(&c, 1), code);
}

QString FullHint(int max_bytes) {
  return QString::fromUtf8("これ以上入力できません (最大 %1 バイト)").arg(max_bytes);
}

}  // namespace zek::qt::texts
