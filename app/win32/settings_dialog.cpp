/*
 * Runs a modal dialog that edits the caller's Settings in place. The pointer to them arrives as
 * the creation parameter, is kept in the dialog's DWLP_USER slot at WM_INITDIALOG and is read back
 * for later messages, so no globals are needed. Folder, extension, row limit and check boxes stay
 * in the controls until Ok copies them back. The folder chooser only fills its box, while a
 * confirmed font goes straight into the settings and so survives a cancel.
 */
#include "app/win32/settings_dialog.h"

#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "app/win32/font_factory.h"
#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"
#include "frontend/dialog_units.h"
#include "frontend/search_session.h"
#include "frontend/ui_arithmetic.h"

namespace zek::win32 {
namespace {

constexpr int kEscape = 27;

void Open(HWND dialog, const Settings& settings) {
  SetDlgItemTextA(dialog, IDC_FOLDER_BOX, settings.DicDir);
  SetDlgItemTextA(dialog, IDC_EXT_BOX, settings.DicExt);
  SetDlgItemTextA(dialog, IDC_ROW_LIMIT_BOX, FormatRowLimit(settings.MxL).c_str());
  const DialogCheckBoxes boxes = DialogCheckBoxesOf(settings);
  CheckDlgButton(dialog, IDC_FUZZY_CHECK, boxes.fuzzy ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_READINGS_CHECK, boxes.readings ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_FORMS_CHECK, boxes.forms ? BST_CHECKED : BST_UNCHECKED);
}

void Ok(HWND dialog, Settings& settings) {
  // The sizes bound the copies: text too long for a field is cut to fit and still zero-terminated.
  GetDlgItemTextA(dialog, IDC_FOLDER_BOX, settings.DicDir, sizeof settings.DicDir);
  GetDlgItemTextA(dialog, IDC_EXT_BOX, settings.DicExt, sizeof settings.DicExt);
  char row_limit[kRowLimitTextBytes + 1] = "";
  GetDlgItemTextA(dialog, IDC_ROW_LIMIT_BOX, row_limit, sizeof row_limit);
  // The values are matched by position, so their order must stay that of DialogCheckBoxes'
  // members.
  TakeDialogCheckBoxes(settings, {IsDlgButtonChecked(dialog, IDC_FUZZY_CHECK) == BST_CHECKED,
                                  IsDlgButtonChecked(dialog, IDC_READINGS_CHECK) == BST_CHECKED,
                                  IsDlgButtonChecked(dialog, IDC_FORMS_CHECK) == BST_CHECKED});
  settings.MxL = ParseRowLimit(row_limit);
  EndDialog(dialog, 0);
}

void ChooseFolder(HWND dialog) {
  char path[MAX_PATH] = "";
  BROWSEINFOA info{};
  info.hwndOwner = dialog;
  // The shell writes the folder's display name here and needs MAX_PATH bytes; SHGetPathFromIDListA
  // then overwrites it with the full path.
  info.pszDisplayName = path;
  info.lpszTitle = texts::kFolderChooserTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE folder = SHBrowseForFolderA(&info);
  if (folder == nullptr) return;
  if (SHGetPathFromIDListA(folder, path)) SetDlgItemTextA(dialog, IDC_FOLDER_BOX, path);
  // The caller owns the returned item list, so it is freed whether or not it had a file system
  // path.
  CoTaskMemFree(folder);
}

void ChooseFont(HWND dialog, Settings& settings) {
  HDC dc = GetDC(dialog);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // The chooser opens on the font the viewers show, Shift_JIS at the stored
  // size: with no face stored, the default face, by the name of the face the
  // system shows for it (a face stood in for it is listed by its own name).
  LOGFONTA font{};
  if (settings.FntFace[0] != '\0') {
    lstrcpyA(font.lfFaceName, settings.FntFace);
  } else {
    CopyBounded(font.lfFaceName, sizeof font.lfFaceName, ShownFace(dialog, nullptr));
  }
  // A negative lfHeight asks for a character height; a positive one would mean the cell height,
  // internal leading included.
  font.lfHeight = -MakeFontCharacterHeight(dialog, settings.FntSize);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
  CHOOSEFONTA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog;
  chooser.lpLogFont = &font;
  // Without CF_INITTOLOGFONTSTRUCT the chooser would ignore the fields set in `font`.
  chooser.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_NOVERTFONTS | CF_INITTOLOGFONTSTRUCT;
  if (ChooseFontA(&chooser)) {
    // Only the face and the size: viewers always use weight 400 and
    // Shift_JIS.
    lstrcpyA(settings.FntFace, font.lfFaceName);
    // lfHeight comes back in pixels, so the screen's dpi is needed to store points.
    settings.FntSize = PointsFromPixelHeight(font.lfHeight, dpi);
  }
  ReleaseDC(dialog, dc);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    Open(dialog, *reinterpret_cast<const Settings*>(lparam));
    return TRUE;  // the focus goes to the folder box
  }
  auto* settings = reinterpret_cast<Settings*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Some messages, such as WM_SETFONT, come before WM_INITDIALOG, while the slot is still null.
  if (settings == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_CFG_OK:
          Ok(dialog, *settings);
          break;
        case IDC_CFG_CANCEL:
        // The dialog manager sends IDCANCEL for Escape, even without a button of that id.
        case IDCANCEL:
          EndDialog(dialog, 0);
          break;
        case IDC_FOLDER_BUTTON:
          ChooseFolder(dialog);
          break;
        case IDC_FONT_BUTTON:
          ChooseFont(dialog, *settings);
          break;
        default:
          break;
      }
      return TRUE;
    case WM_SYSCOMMAND:
      if (wparam != SC_CLOSE) return FALSE;
      // The title bar's close confirms the dialog, as OK does, in its turn.
      PostMessageA(dialog, WM_COMMAND, IDC_CFG_OK, 0);
      // TRUE stops the default handling, which would turn the close into IDCANCEL.
      return TRUE;
    case WM_CHAR:
      if (wparam == kEscape) PostMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunSettingsDialog(HINSTANCE instance, HWND owner, Settings& settings) {
  // Returns only after EndDialog, so `settings` outlives the pointer the dialog keeps.
  DialogBoxParamA(instance, texts::kConfigTemplate, owner, &DialogProc,
                  reinterpret_cast<LPARAM>(&settings));
}

}  // namespace zek::win32
