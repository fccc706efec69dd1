/*
 * Puts up the program's three modal prompts, or lets a stored handler answer in their place. Each
 * prompt function first packs its arguments into a request; a handler that is set receives it and
 * no dialog is built. Otherwise a dialog is created on the heap, run through RunOwnedModal, read
 * and deleted.
 */
#include "app/qt/prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "app/qt/font_chooser.h"
#include "app/qt/owned_modal.h"
#include "app/qt/window_hints.h"

namespace zek::qt {
namespace {

// The accessor returns a reference to its static, so SetMessageHandler assigns through it and
// ShowMessage tests it. A std::function starts empty and tests false, so real dialogs are the
// default.
std::function<void(const MessageRequest&)>& MessageHandler() {
  static std::function<void(const MessageRequest&)> handler;
  return handler;
}
std::function<std::optional<QString>(const FolderRequest&)>& FolderHandler() {
  static std::function<std::optional<QString>(const FolderRequest&)> handler;
  return handler;
}
std::function<std::optional<QFont>(const FontRequest&)>& FontHandler() {
  static std::function<std::optional<QFont>(const FontRequest&)> handler;
  return handler;
}

}  // namespace

void ShowMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
  MessageRequest request{owner, text, caption, icon};
  if (MessageHandler()) {
    MessageHandler()(request);
    return;
  }
  // The owner is the box's parent and deletes it if destroyed while the modal loop runs. QPointer
  // then turns null, which makes the final delete harmless.
  QPointer<QMessageBox> box = new QMessageBox(
      icon == MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::NoIcon, caption,
      text, QMessageBox::Ok, owner);
  // Owned and modal: minimised, it would hold its owner back with nothing on
  // the screen to bring it back by.
  box->setWindowFlags(kCloseOnlyDialogFlags);
  RefuseWindowStates(box, Qt::WindowMinimized | Qt::WindowMaximized);
  // With the default automatic format, text that looks like markup would be rendered as rich text.
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  RunOwnedModal(box, owner);
  delete box;
}

std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) {
  FolderRequest request{owner, title, QDir::homePath()};
  if (FolderHandler()) return FolderHandler()(request);
  QPointer<QFileDialog> dialog = new QFileDialog(owner, title, request.start_folder);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  std::optional<QString> chosen;
  // The loop must finish before the pointer is tested, as the dialog may have gone with its owner.
  // Cancelling leaves `chosen` empty.
  if (RunOwnedModal(dialog, owner) == QDialog::Accepted && dialog &&
      !dialog->selectedFiles().isEmpty()) {
    chosen = dialog->selectedFiles().first();
  }
  delete dialog;
  return chosen;
}

std::optional<QFont> ChooseFont(QWidget* owner, const std::optional<QFont>& initial) {
  FontRequest request{owner, initial, true};
  if (FontHandler()) return FontHandler()(request);
  QPointer<FontChooser> dialog = new FontChooser(owner, initial);
  std::optional<QFont> chosen;
  if (RunOwnedModal(dialog, owner) == QDialog::Accepted && dialog) chosen = dialog->Chosen();
  delete dialog;
  return chosen;
}

void SetMessageHandler(std::function<void(const MessageRequest&)> handler) {
  MessageHandler() = std::move(handler);
}
void SetFolderHandler(std::function<std::optional<QString>(const FolderRequest&)> handler) {
  FolderHandler() = std::move(handler);
}
void SetFontHandler(std::function<std::optional<QFont>(const FontRequest&)> handler) {
  FontHandler() = std::move(handler);
}

}  // namespace zek::qt
