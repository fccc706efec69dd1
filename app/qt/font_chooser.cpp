/*
 * Picks out the installed fonts whose glyphs fit one Japanese fixed grid, and runs a dialog for
 * choosing one of them with a size. The measured list is built on first use and fills the dialog's
 * family box. The constructor puts the starting face and size into the widgets and only then
 * connects their change signals to the sample. The widgets themselves hold the choice: the sample
 * and the result both read them afresh, and both treat a missing row or an unusable size as no
 * choice.
 */
#include "app/qt/font_chooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt/font_factory.h"
#include "app/qt/texts.h"
#include "app/qt/window_hints.h"
#include "frontend/dialog_units.h"

namespace zek::qt {
namespace {

// Measured at a size where hinting cannot round two widths to one.
constexpr int kMeasurePixels = 24;
// 400 points at 144 dpi is 400 * 144 / 72 = 800 pixels, the value of kMaxFontPixelHeight, so the
// two belong together.
constexpr int kLargestPoints = 400;  // the font factory's height limit at 144 dpi
constexpr int kSizesOffered[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kDefaultPoints = 12;

QString Utf8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

bool IsJapaneseFixedPitch(const QString& family) {
  if (family.isEmpty() || family.startsWith(QLatin1Char('@'))) return false;
  QFont font(family);
  font.setPixelSize(kMeasurePixels);
  // A glyph borrowed from another face would pass for this one's.
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setKerning(false);
  // Qt quietly substitutes another family for a name it cannot match, and the widths measured
  // below would then be the substitute's.
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  QFontMetrics m(font);
  const int w = m.horizontalAdvance(QLatin1Char('M'));
  // With a width of zero the doubled width below would be zero too, and glyphs without any advance
  // would pass.
  if (w <= 0) return false;
  for (QChar c : QStringLiteral("AiMW1l.")) {
    if (!m.inFont(c) || m.horizontalAdvance(c) != w) return false;
  }
  // If M advances 12 pixels, each of these must advance exactly 24; 23 or 25 already breaks the
  // grid.
  for (QChar c : Utf8("あアン漢字語")) {
    if (!m.inFont(c) || m.horizontalAdvance(c) != 2 * w) return false;
  }
  return true;
}

const QStringList& JapaneseFixedPitchFamilies() {
  // The lambda runs on the first call only, so a font installed later is not offered until the
  // program restarts.
  static const QStringList families = [] {
    QStringList out;
    for (const QString& family : QFontDatabase::families()) {
      if (IsJapaneseFixedPitch(family)) out << family;
    }
    out.sort(Qt::CaseInsensitive);
    out.removeDuplicates();
    return out;
  }();
  return families;
}

FontChooser::FontChooser(QWidget* owner, const std::optional<QFont>& initial)
    : QDialog(owner, kCloseOnlyDialogFlags) {
  setObjectName(QStringLiteral("FontChooser"));
  setWindowTitle(Utf8(texts::kFontChooserCaption));
  // A dialog's title bar: its close button only.
  RefuseWindowStates(this, Qt::WindowMinimized | Qt::WindowMaximized);

  families_ = new QListWidget(this);
  families_->setObjectName(QStringLiteral("families"));
  families_->addItems(JapaneseFixedPitchFamilies());
  auto* family_label = new QLabel(Utf8(texts::kFontFaceLabel), this);
  family_label->setBuddy(families_);

  sizes_ = new QComboBox(this);
  sizes_->setObjectName(QStringLiteral("sizes"));
  sizes_->setEditable(true);
  // Otherwise Enter in the size box would add the typed number to the offered sizes.
  sizes_->setInsertPolicy(QComboBox::NoInsert);
  // Unfinished input, such as an empty box, can still stand under the validator, so the code that
  // reads this text checks it again.
  sizes_->setValidator(new QIntValidator(1, kLargestPoints, sizes_));
  for (int points : kSizesOffered) sizes_->addItem(QString::number(points));
  auto* size_label = new QLabel(Utf8(texts::kFontSizeLabel), this);
  size_label->setBuddy(sizes_);

  auto* sample_box = new QGroupBox(Utf8(texts::kFontSampleGroup), this);
  sample_ = new QLabel(Utf8(texts::kFontSampleText), sample_box);
  sample_->setObjectName(QStringLiteral("sample"));
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumHeight(64);
  auto* sample_layout = new QVBoxLayout(sample_box);
  sample_layout->addWidget(sample_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Utf8(texts::kOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(Utf8(texts::kFontCancel));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(family_label, 0, 0);
  grid->addWidget(size_label, 0, 1);
  grid->addWidget(families_, 1, 0, 2, 1);
  grid->addWidget(sizes_, 1, 1, Qt::AlignTop);
  grid->addWidget(sample_box, 3, 0, 1, 2);
  grid->addWidget(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 1);

  // A face stored: start at it and its size. None: at the face viewers use
  // when none is set.
  QString family;
  int points = kDefaultPoints;
  if (initial) {
    family = initial->family();
    // pointSize() is -1 for a font sized in pixels; the default of 12 then stays.
    if (initial->pointSize() > 0) points = initial->pointSize();
  } else if (std::optional<QFont> standard = MakeFont(owner, {}, kDefaultPoints, 400)) {
    // The name asked for may be substituted, so the search below needs the family the font really
    // resolved to.
    family = QFontInfo(*standard).family();
  }
  QList<QListWidgetItem*> found = families_->findItems(family, Qt::MatchFixedString);
  if (!found.isEmpty()) {
    families_->setCurrentItem(found.first());
  } else if (!initial && families_->count() > 0) {
    // Only without a stored face does the first row stand in; a stored face that is not in the
    // list gets no substitute here.
    families_->setCurrentRow(0);
  }
  // The box is editable, so a size outside the offered ones, such as 13, is shown as well.
  sizes_->setCurrentText(QString::number(points));

  // Connected after the starting values are set, so that setting them does not redraw the sample
  // each time; the one call below draws it.
  connect(families_, &QListWidget::currentRowChanged, this, &FontChooser::ShowSample);
  connect(sizes_, &QComboBox::currentTextChanged, this, &FontChooser::ShowSample);
  ShowSample();
  families_->setFocus(Qt::OtherFocusReason);
}

FontChooser::~FontChooser() = default;

std::optional<QFont> FontChooser::Chosen() const {
  QListWidgetItem* item = families_->currentItem();
  bool ok = false;
  int points = sizes_->currentText().toInt(&ok);
  if (item == nullptr || !ok || points <= 0) return std::nullopt;
  QFont font(item->text());
  // The height the font factory will ask for at this size.
  font.setPixelSize(MulDiv(points, LogicalDpiY(this), 72));
  return font;
}

void FontChooser::ShowSample() {
  QListWidgetItem* item = families_->currentItem();
  bool ok = false;
  int points = sizes_->currentText().toInt(&ok);
  if (item == nullptr || !ok || points <= 0) {
    // Back to the dialog's own font, so the sample does not go on showing a choice that no longer
    // holds.
    sample_->setFont(font());
    return;
  }
  // MakeFont gets a view into these bytes, so the array needs a name and must outlive the call.
  QByteArray face = item->text().toUtf8();
  std::optional<QFont> shown = MakeFont(
      this, std::string_view(face.constData(), static_cast<std::size_t>(face.size())), points, 400);
  sample_->setFont(shown.value_or(font()));
}

}  // namespace zek::qt
