// The settings dialog "ZEKCFG": the dictionary folder (with the folder
// chooser), the extension, the viewer row limit, fuzzy matching, readings and
// dictionary forms, stored on OK (or the title bar's close); the viewer font,
// stored as soon as the font chooser is confirmed.
//
// UI thread only. Modal to the main window alone: viewers stay usable, and
// a search a viewer starts meanwhile works on its own copy of the settings.
#ifndef ZEK_APP_WIN32_SETTINGS_DIALOG_H_
#define ZEK_APP_WIN32_SETTINGS_DIALOG_H_

#include <windows.h>

namespace zek {
struct Settings;
}

namespace zek::win32 {

// Runs the dialog owned by `owner` until it ends.
void RunSettingsDialog(HINSTANCE instance, HWND owner, Settings& settings);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_SETTINGS_DIALOG_H_
