// SettingsDialog: "ZEKCFG", where the user changes DicDir, DicExt, MxL,
// Fzy, Yom and Dfl (stored only when the dialog is confirmed) and the viewer
// font FntFace and FntSize (stored as soon as the font chooser is confirmed).
//
// OK, Enter and the title bar's close store the boxes; CANCEL and
// Escape drop them. The dialog is modal to the main window only (run it with
// RunOwnedModal), so viewers stay usable while it is open; a search started
// meanwhile works on its own copy of the settings. UI thread only.
#ifndef ZEK_APP_QT_SETTINGS_DIALOG_H_
#define ZEK_APP_QT_SETTINGS_DIALOG_H_

#include <QDialog>

namespace zek {
struct Settings;
}

class QCheckBox;
class QPushButton;

namespace zek::qt {

class CodePageEdit;

class SettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  SettingsDialog(Settings& settings, QWidget* owner);
  ~SettingsDialog() override;

  // Command 110: the boxes stored, the dialog ended.
  void Ok();
  // Commands 111 and 2: the dialog ended, nothing stored.
  void reject() override;
  // Command 112: the folder chooser fills the folder box.
  void ChooseFolderCommand();
  // Command 117: the font chooser sets FntFace and FntSize at once.
  void ChooseFontCommand();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Settings& settings_;
  CodePageEdit* folder_box_ = nullptr;
  CodePageEdit* ext_box_ = nullptr;
  CodePageEdit* row_limit_box_ = nullptr;
  QCheckBox* fuzzy_check_ = nullptr;
  QCheckBox* readings_check_ = nullptr;
  QCheckBox* forms_check_ = nullptr;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_SETTINGS_DIALOG_H_
