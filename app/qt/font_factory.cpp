/*
 * Turns a face name, a size and a weight into a QFont for one screen, with every other attribute
 * set to a fixed value. The face need not be installed: for the default face,
 * InstallFontSubstitutions registers a ranked list of fallbacks that Qt holds for the whole
 * process. LogicalDpiY supplies the resolution that sizes are scaled by.
 */
#include "app/qt/font_factory.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/qt/texts.h"
#include "frontend/dialog_units.h"

namespace zek::qt {
namespace {

// Installed faces tried for the default face, best first. IPAGothic comes
// with fonts-ipafont-gothic; its Latin letters are exactly half as wide as
// its kana, as the default face's are.
constexpr const char* kDefaultFaceStandIns[] = {"IPAGothic", "IPAゴシック", "VL Gothic",
                                                "Noto Sans Mono CJK JP", "TakaoGothic"};

}  // namespace

void InstallFontSubstitutions() {
  QStringList stand_ins;
  for (const char* face : kDefaultFaceStandIns) stand_ins << QString::fromUtf8(face);
  QFont::insertSubstitutions(QString::fromUtf8(texts::kDefaultFace), stand_ins);
}

int LogicalDpiY(const QWidget* window) {
  const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return 96;
  // Rounded to the nearest whole number, so 95.6 becomes 96, and never below 1.
  return std::max(1, static_cast<int>(screen->logicalDotsPerInchY() + 0.5));
}

std::optional<QFont> MakeFont(const QWidget* window, std::string_view face, std::int32_t size,
                              std::int32_t weight) {
  if (QGuiApplication::instance() == nullptr) return std::nullopt;
  QString family = face.empty()
                       ? QString::fromUtf8(texts::kDefaultFace)
                       : QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  QFont font(family);
  std::int64_t height = FontPixelHeight(size, LogicalDpiY(window));
  // A height of 0 leaves the font at Qt's default size; any other is forced into 1 to 800 pixels.
  if (height != 0) {
    font.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(height, 1, kMaxFontPixelHeight)));
  }
  // Qt's weights start at 1, so a weight of 0 becomes 1.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
  font.setKerning(false);
  return font;
}

}  // namespace zek::qt
