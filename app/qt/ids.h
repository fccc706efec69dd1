// The fixed numbers of the windows' controls and commands. Windows and
// commands are told apart by these alone; every control carries its number
// as its object name, so tests and accessibility tools can find it.
#ifndef ZEK_APP_QT_IDS_H_
#define ZEK_APP_QT_IDS_H_

#include <QString>

namespace zek::qt {

enum Id : int {
  // "ZEKDLG", the main search window.
  kTermBox = 101,
  kTxtCheck = 102,
  kLnkCheck = 103,
  kSearchButton = 104,
  kConfigButton = 105,
  kResultList = 106,
  kEnableInputsCommand = 109,
  // "ZEKCFG", the settings dialog.
  kOkButton = 110,
  kCancelButton = 111,
  kFolderButton = 112,
  kFolderBox = 113,
  kExtBox = 114,
  kRowLimitBox = 115,
  kFuzzyCheck = 116,
  kFontButton = 117,
  // A viewer's text box.
  kViewerTextBox = 121,
  // The main window's menu additions.
  kAboutCommand = 201,
  kCloseAllCommand = 202,
  kMinimizeAllCommand = 203,
  kRestoreAllCommand = 204,
  kWatchClipboardCommand = 205,
  kPreviewCommand = 206,
  // The preview pane beside the list.
  kPreviewPane = 107,
  // "ZEKPOPUP", the result list's context menu.
  kOpenCommand = 211,
  kCopyCommand = 212,
  // A viewer's search for what links to its word, after its link commands
  // 500-531.
  kLinksHereCommand = 540,
  kStatusLine = 900,
  // The status line's second part: what the last run found.
  kRunSummary = 901,
};

inline QString IdName(int id) { return QString::number(id); }

}  // namespace zek::qt

#endif  // ZEK_APP_QT_IDS_H_
