// FontChooser: the viewer font's chooser, opened by the settings dialog's
// "Font" button. It offers the installed faces whose Latin letters, kana and
// kanji sit on one grid (no vertical "@" faces) and a size in points, with a
// sample line; only the face and the size are taken over, so it offers no
// style, effect or script.
//
// Fontconfig marks the Japanese faces' spacing "dual", so a toolkit's
// fixed-pitch filter drops every one of them; the faces are measured
// instead. UI thread only.
#ifndef ZEK_APP_QT_FONT_CHOOSER_H_
#define ZEK_APP_QT_FONT_CHOOSER_H_

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;

namespace zek::qt {

// Whether `family` holds Latin letters of one width and kana and kanji of
// twice that width, each glyph its own (none borrowed from another face),
// and is no vertical face.
bool IsJapaneseFixedPitch(const QString& family);

// The installed families IsJapaneseFixedPitch accepts, sorted; measured once
// per process.
const QStringList& JapaneseFixedPitchFamilies();

class FontChooser final : public QDialog {
  Q_OBJECT

 public:
  // Starts at `initial`'s family and point size when given (a face is
  // set), otherwise at the face viewers use by default.
  FontChooser(QWidget* owner, const std::optional<QFont>& initial);
  ~FontChooser() override;

  // The family and the size chosen, the size in points; nothing while no
  // family is chosen.
  std::optional<QFont> Chosen() const;

 private:
  void ShowSample();

  QListWidget* families_ = nullptr;
  QComboBox* sizes_ = nullptr;
  QLabel* sample_ = nullptr;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_FONT_CHOOSER_H_
