// The toolkit's own texts (edit menus, the text boxes' Copy and Select All,
// the folder chooser's buttons and labels) in Japanese, as every text of
// the program is: Qt's Japanese translations (Debian's
// qt6-translations-l10n), whatever the user's locale. UI thread, once,
// after the application object exists.
#ifndef ZEK_APP_QT_STANDARD_TEXTS_H_
#define ZEK_APP_QT_STANDARD_TEXTS_H_

namespace zek::qt {

// Installs the translations; false when they are not installed (the texts
// then stay English).
bool InstallJapaneseStandardTexts();

}  // namespace zek::qt

#endif  // ZEK_APP_QT_STANDARD_TEXTS_H_
