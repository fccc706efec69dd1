/*
 * Loads Qt's qtbase_ja catalogue into a translator owned by the application object, which keeps it
 * alive while texts are looked up; a failed load installs nothing.
 */
#include "app/qt/standard_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zek::qt {

bool InstallJapaneseStandardTexts() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace zek::qt
