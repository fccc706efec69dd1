/*
 * Builds a fixed-size dialog in template units, fills its boxes from the caller's Settings while
 * constructing, and writes them back in Ok alone. The dialog holds a reference to those Settings,
 * which must outlive it. ChooseFolderCommand only changes the folder box, so its result still
 * waits for Ok, while ChooseFontCommand writes straight into the Settings and reject does not undo
 * it. Text passes between the fixed char fields and the boxes through FieldText and StoreText,
 * which keep to each field's capacity.
 */
#include "app/qt/settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "app/qt/code_page_edit.h"
#include "app/qt/dialog_layout.h"
#include "app/qt/font_factory.h"
#include "app/qt/ids.h"
#include "app/qt/owned_modal.h"
#include "app/qt/prompts.h"
#include "app/qt/texts.h"
#include "app/qt/window_hints.h"
#include "core/settings/settings.h"
#include "core/text/utf8.h"
#include "frontend/dialog_units.h"
#include "frontend/search_session.h"
#include "frontend/ui_arithmetic.h"

namespace zek::qt {
namespace {

// In dialog units, as are the rectangles below; DialogLayout turns them into pixels for the
// dialog's font.
constexpr int kClientWidth = 255;
// 79 before the rows of check boxes 118 and 119 under 116, 12 units each.
constexpr int kClientHeight = 103;

QString Utf8(const char* s) { return QString::fromUtf8(s); }

// Looks at no more than capacity - 1 bytes, so a field without a terminator is not read past its
// end. The view points into the field itself and changes with it; `capacity` must be at least 1,
// as 0 would wrap round.
std::string_view FieldText(const char* field, std::size_t capacity) {
  return std::string_view(field, strnlen(field, capacity - 1));
}

// Cuts to capacity - 1 bytes to leave room for the terminator. With a capacity of 6, two kana of 3
// bytes each exceed the limit of 5, so one is kept and the terminator goes to index 3. `bytes`
// must not point into `field`, since memcpy allows no overlap.
void StoreText(char* field, std::size_t capacity, std::string_view bytes) {
  // The fields hold UTF-8 here: the cut never leaves half a character.
  std::string_view cut = CutUtf8(bytes, capacity - 1);
  std::memcpy(field, cut.data(), cut.size());
  field[cut.size()] = '\0';
}

}  // namespace

SettingsDialog::SettingsDialog(Settings& settings, QWidget* owner)
    : QDialog(owner, kCloseOnlyDialogFlags), settings_(settings) {
  setObjectName(QStringLiteral("ZEKCFG"));
  setWindowTitle(Utf8(texts::kConfigCaption));
  setSizeGripEnabled(false);
  // The title bar's close button only.
  RefuseWindowStates(this, Qt::WindowMinimized | Qt::WindowMaximized);
  // The font must be settled before DialogLayout is made from it, so that the units match the text
  // the controls show; if MakeFont gives none, the widget's own font serves for both.
  QFont dialog_font = MakeFont(this, {}, 9, 400).value_or(font());
  setFont(dialog_font);
  DialogLayout dlu(dialog_font);
  setFixedSize(dlu.Size(kClientWidth, kClientHeight));

  // Template order, which is the Tab order. Folder and extension are names
  // the OS owns: UTF-8 bytes, kept as stored unless the user edits them.
  folder_box_ = new CodePageEdit(CodePageEdit::Encoding::kUtf8, 0, this);
  folder_box_->setObjectName(IdName(kFolderBox));
  folder_box_->setGeometry(dlu.Rect(73, 7, 113, 14));

  auto* folder_button = new QPushButton(Utf8(texts::kFolderButton), this);
  folder_button->setObjectName(IdName(kFolderButton));
  folder_button->setGeometry(dlu.Rect(13, 7, 55, 14));
  connect(folder_button, &QPushButton::clicked, this, &SettingsDialog::ChooseFolderCommand);

  auto* ext_label = new QLabel(Utf8(texts::kExtLabel), this);
  ext_label->setGeometry(dlu.Rect(20, 27, 42, 8));

  // The limit passed is what DicExt holds beside its terminator, the same count at which StoreText
  // cuts in Ok.
  ext_box_ =
      new CodePageEdit(CodePageEdit::Encoding::kUtf8, static_cast<int>(kExtCapacity - 1), this);
  ext_box_->setObjectName(IdName(kExtBox));
  ext_box_->setGeometry(dlu.Rect(73, 23, 24, 14));

  auto* row_label = new QLabel(Utf8(texts::kRowLimitLabel), this);
  row_label->setGeometry(dlu.Rect(134, 27, 32, 8));

  row_limit_box_ = new CodePageEdit(CodePageEdit::Encoding::kUtf8, 0, this);
  row_limit_box_->setObjectName(IdName(kRowLimitBox));
  row_limit_box_->setGeometry(dlu.Rect(172, 23, 14, 14));

  // The three check boxes stand 12 units apart, at 56, 68 and 80; the last ends at 90, inside the
  // group box, which reaches from 44 to 96. Another row would need a taller group box and client
  // area.
  fuzzy_check_ = new QCheckBox(Utf8(texts::kFuzzyCheck), this);
  fuzzy_check_->setObjectName(IdName(kFuzzyCheck));
  fuzzy_check_->setGeometry(dlu.Rect(23, 56, 63, 10));

  readings_check_ = new QCheckBox(Utf8(texts::kReadingsCheck), this);
  readings_check_->setObjectName(IdName(kReadingsCheck));
  readings_check_->setGeometry(dlu.Rect(23, 68, 63, 10));

  forms_check_ = new QCheckBox(Utf8(texts::kFormsCheck), this);
  forms_check_->setObjectName(IdName(kFormsCheck));
  forms_check_->setGeometry(dlu.Rect(23, 80, 63, 10));

  auto* font_button = new QPushButton(Utf8(texts::kFontButton), this);
  font_button->setObjectName(IdName(kFontButton));
  font_button->setGeometry(dlu.Rect(200, 7, 50, 14));
  connect(font_button, &QPushButton::clicked, this, &SettingsDialog::ChooseFontCommand);

  auto* ok = new QPushButton(Utf8(texts::kOk), this);
  ok->setObjectName(IdName(kOkButton));
  ok->setGeometry(dlu.Rect(200, 42, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &SettingsDialog::Ok);

  auto* cancel = new QPushButton(Utf8(texts::kCancel), this);
  cancel->setObjectName(IdName(kCancelButton));
  cancel->setGeometry(dlu.Rect(200, 58, 50, 14));
  connect(cancel, &QPushButton::clicked, this, &SettingsDialog::reject);

  // The group box frames check boxes 116, 118 and 119 from behind; it takes
  // no focus and no clicks meant for them.
  auto* group = new QGroupBox(Utf8(texts::kOptionsGroup), this);
  group->setGeometry(dlu.Rect(13, 44, 174, 52));
  group->setFocusPolicy(Qt::NoFocus);
  group->lower();

  // Opening: the boxes from the settings.
  folder_box_->SetBytes(FieldText(settings_.DicDir, kPathCapacity));
  ext_box_->SetBytes(FieldText(settings_.DicExt, kExtCapacity));
  row_limit_box_->SetBytes(FormatRowLimit(settings_.MxL));
  const DialogCheckBoxes boxes = DialogCheckBoxesOf(settings_);
  fuzzy_check_->setChecked(boxes.fuzzy);
  readings_check_->setChecked(boxes.readings);
  forms_check_->setChecked(boxes.forms);
  folder_box_->setFocus(Qt::OtherFocusReason);

  // At the owner's client origin, not centred.
  if (owner != nullptr) PlaceAt(this, owner->mapToGlobal(QPoint(0, 0)));
}

SettingsDialog::~SettingsDialog() = default;

// Stores every box, then ends the dialog. Text too long for its field is shortened without a
// message. The result code is 0 here and in reject alike, so a caller cannot tell from it whether
// anything was stored.
void SettingsDialog::Ok() {
  StoreText(settings_.DicDir, kPathCapacity, folder_box_->Bytes());
  StoreText(settings_.DicExt, kExtCapacity, ext_box_->Bytes());
  std::string row_limit = row_limit_box_->Bytes(kRowLimitTextBytes);
  TakeDialogCheckBoxes(settings_, {fuzzy_check_->isChecked(), readings_check_->isChecked(),
                                   forms_check_->isChecked()});
  settings_.MxL = ParseRowLimit(row_limit);
  done(0);
}

void SettingsDialog::reject() { done(0); }

void SettingsDialog::closeEvent(QCloseEvent* event) {
  // The title bar's close confirms the dialog, as OK does, in its turn.
  event->ignore();
  // Queued, so Ok runs from the event loop after this handler has returned; Qt drops the call if
  // the dialog is destroyed first.
  QMetaObject::invokeMethod(this, &SettingsDialog::Ok, Qt::QueuedConnection);
}

void SettingsDialog::ChooseFolderCommand() {
  std::optional<QString> folder = ChooseFolder(this, Utf8(texts::kFolderChooserTitle));
  if (!folder) return;
  // The bytes need a local of their own, because the view handed to SetBytes only points at them.
  QByteArray bytes = QFile::encodeName(*folder);
  folder_box_->SetBytes(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void SettingsDialog::ChooseFontCommand() {
  const int dpi = LogicalDpiY(this);
  // Stays empty when no face is stored, and the chooser then gets no starting font. A stored size
  // of 0 or less is left out, so the face starts at Qt's default size.
  std::optional<QFont> initial;
  std::string_view face = FieldText(settings_.FntFace, kFaceCapacity);
  if (!face.empty()) {
    QFont f(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())));
    if (settings_.FntSize > 0) f.setPointSize(settings_.FntSize);
    initial = f;
  }
  std::optional<QFont> chosen = ChooseFont(this, initial);
  if (!chosen) return;
  // Only the face and the size are taken over.
  QByteArray family = chosen->family().toUtf8();
  // `face` points into this field, so it must not be used from here on.
  StoreText(settings_.FntFace, kFaceCapacity,
            std::string_view(family.constData(), static_cast<std::size_t>(family.size())));
  // A QFont holds its size either in pixels or in points, and pixelSize() is -1 for the latter.
  // Points are then converted with the dialog's dpi: 10.5 points at 96 dpi are 10.5 * 96 / 72 = 14
  // pixels, handed on below as -14.
  int height = chosen->pixelSize() > 0
                   ? chosen->pixelSize()
                   : static_cast<int>(std::lround(chosen->pointSizeF() * dpi / 72.0));
  settings_.FntSize = PointsFromPixelHeight(-height, dpi);
}

}  // namespace zek::qt
