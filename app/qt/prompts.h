// Prompts: every message box and chooser the program shows goes through
// here, so that tests can answer them instead of a user.
//
// Each prompt is owned by a window and modal to that window only
// (RunOwnedModal). UI thread only.
#ifndef ZEK_APP_QT_PROMPTS_H_
#define ZEK_APP_QT_PROMPTS_H_

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zek::qt {

enum class MessageIcon { kNone, kInformation };

struct MessageRequest {
  QWidget* owner = nullptr;
  QString text;
  QString caption;
  MessageIcon icon = MessageIcon::kNone;
};

struct FolderRequest {
  QWidget* owner = nullptr;
  QString title;
  QString start_folder;  // where the chooser opens; never the folder box's
};

struct FontRequest {
  QWidget* owner = nullptr;
  std::optional<QFont> initial;  // only when a face is set
  bool fixed_pitch_only = true;
};

// A message box with one OK button; returns when it has been dismissed.
void ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                 MessageIcon icon = MessageIcon::kNone);

// A folder chooser offering folders only; the chosen folder, or nothing when
// the user cancelled.
std::optional<QString> ChooseFolder(QWidget* owner, const QString& title);

// The viewer font's chooser (FontChooser): the chosen family, its height in
// pixels, or nothing when the user cancelled.
std::optional<QFont> ChooseFont(QWidget* owner, const std::optional<QFont>& initial);

// Test hooks: while a handler is set it takes the prompt's place (a message
// handler returning means the user pressed OK). Reset with nullptr.
void SetMessageHandler(std::function<void(const MessageRequest&)> handler);
void SetFolderHandler(std::function<std::optional<QString>(const FolderRequest&)> handler);
void SetFontHandler(std::function<std::optional<QFont>(const FontRequest&)> handler);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_PROMPTS_H_
