#include "app/qt/code_page_edit.h"

#include <QInputMethodEvent>
#include <QToolTip>
#include <QValidator>

#include "app/qt/texts.h"
#include "core/text/sjis.h"
#include "core/text/utf8.h"
#include "platform/cp932.h"

namespace zek::qt {
namespace {

// Length of the common prefix and suffix of two texts, the suffix not
// overlapping the prefix in either.
void CommonEnds(const QString& a, const QString& b, qsizetype* prefix, qsizetype* suffix) {
  qsizetype p = 0;
  qsizetype limit = std::min(a.size(), b.size());
  while (p < limit && a[p] == b[p]) ++p;
  // Do not split a surrogate pair.
  if (p > 0 && p < limit && a[p - 1].isHighSurrogate()) --p;
  qsizetype s = 0;
  while (s < limit - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  if (s > 0 && s < a.size() && a[a.size() - s].isLowSurrogate()) --s;
  *prefix = p;
  *suffix = s;
}

std::size_t SumBytes(const std::vector<std::string>& units, qsizetype from, qsizetype to) {
  std::size_t n = 0;
  for (qsizetype i = from; i < to; ++i) n += units[static_cast<std::size_t>(i)].size();
  return n;
}

// Splits UTF-8 bytes into characters: a valid sequence is one character; any
// other byte is a character of its own, shown as U+FFFD.
std::vector<std::pair<std::string, QString>> SplitUtf8(std::string_view bytes) {
  std::vector<std::pair<std::string, QString>> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    Utf8Char c = DecodeUtf8(bytes, i);
    std::size_t n = c.well_formed ? c.size : 1;
    std::string piece(bytes.substr(i, n));
    out.emplace_back(piece, c.well_formed
                                ? QString::fromUtf8(piece.data(), static_cast<qsizetype>(n))
                                : QString(QChar(0xFFFD)));
    i += n;
  }
  return out;
}

// Splits code page 932 bytes into characters (a lead byte takes the byte
// after it) with the Unicode each decodes to.
std::vector<std::pair<std::string, QString>> SplitCp932(std::string_view bytes) {
  std::vector<std::pair<std::string, QString>> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t n =
        IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    std::string piece(bytes.substr(i, n));
    std::string utf8 = Cp932ToUtf8(piece);
    QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (shown.isEmpty()) shown = QString(QChar(0xFFFD));
    out.emplace_back(piece, shown);
    i += n;
  }
  return out;
}

}  // namespace

class CodePageEdit::Gate final : public QValidator {
 public:
  explicit Gate(CodePageEdit* edit) : QValidator(edit), edit_(edit) {}
  State validate(QString& input, int& pos) const override {
    return edit_->Check(input, pos) == Verdict::kAccept ? Acceptable : Invalid;
  }

 private:
  CodePageEdit* edit_;
};

CodePageEdit::CodePageEdit(Encoding encoding, int max_bytes, QWidget* parent)
    : QLineEdit(parent), encoding_(encoding), max_bytes_(max_bytes), gate_(new Gate(this)) {
  setValidator(gate_);
  connect(this, &QLineEdit::textChanged, this, &CodePageEdit::Follow);
}

CodePageEdit::~CodePageEdit() = default;

std::string CodePageEdit::EncodeOne(const QString& character, char32_t* unmappable) const {
  QByteArray utf8 = character.toUtf8();
  if (encoding_ == Encoding::kUtf8) {
    // A lone surrogate has no UTF-8 form; toUtf8 would write "?".
    if (character.size() == 1 && character[0].isSurrogate()) {
      *unmappable = character[0].unicode();
      return {};
    }
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  Cp932Result r =
      Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  if (r.status != Cp932Status::kOk) {
    *unmappable = r.unmappable != 0 ? r.unmappable : character.toUcs4().value(0);
    return {};
  }
  return r.bytes;
}

CodePageEdit::Verdict CodePageEdit::Check(QString& proposed, int& cursor) {
  if (program_change_) return Verdict::kAccept;
  qsizetype prefix = 0;
  qsizetype suffix = 0;
  CommonEnds(shown_, proposed, &prefix, &suffix);
  QString inserted = proposed.mid(prefix, proposed.size() - prefix - suffix);
  std::size_t kept =
      SumBytes(units_, 0, prefix) + SumBytes(units_, shown_.size() - suffix, shown_.size());
  std::size_t room = max_bytes_ > 0 && kept <= static_cast<std::size_t>(max_bytes_)
                         ? static_cast<std::size_t>(max_bytes_) - kept
                         : std::size_t(-1);
  if (max_bytes_ > 0 && kept > static_cast<std::size_t>(max_bytes_)) room = 0;

  // Take the inserted characters one at a time: refuse the whole change at
  // the first one that cannot be encoded; stop at the first that no longer
  // fits (a paste keeps what fits).
  qsizetype fitting = 0;
  std::size_t used = 0;
  for (qsizetype i = 0; i < inserted.size();) {
    qsizetype n = inserted[i].isHighSurrogate() && i + 1 < inserted.size() ? 2 : 1;
    char32_t unmappable = 0;
    std::string bytes = EncodeOne(inserted.mid(i, n), &unmappable);
    if (unmappable != 0) {
      Refuse(texts::UnmappableHint(unmappable));
      return Verdict::kRefuse;
    }
    if (used + bytes.size() > room) break;
    used += bytes.size();
    i += n;
    fitting = i;
  }
  if (fitting < inserted.size()) {
    Refuse(texts::FullHint(max_bytes_));
    if ((fitting == 0 || committing_) && !inserted.isEmpty()) return Verdict::kRefuse;
    proposed = proposed.left(prefix) + inserted.left(fitting) + proposed.right(suffix);
    cursor = static_cast<int>(prefix + fitting);
  }
  return Verdict::kAccept;
}

void CodePageEdit::Follow(const QString& text) {
  if (program_change_) return;
  qsizetype prefix = 0;
  qsizetype suffix = 0;
  CommonEnds(shown_, text, &prefix, &suffix);
  std::vector<std::string> units(units_.begin(), units_.begin() + prefix);
  QString inserted = text.mid(prefix, text.size() - prefix - suffix);
  for (qsizetype i = 0; i < inserted.size();) {
    qsizetype n = inserted[i].isHighSurrogate() && i + 1 < inserted.size() ? 2 : 1;
    char32_t unmappable = 0;
    // The gate let only encodable characters through.
    units.push_back(EncodeOne(inserted.mid(i, n), &unmappable));
    if (n == 2) units.emplace_back();
    i += n;
  }
  units.insert(units.end(), units_.end() - suffix, units_.end());
  units_ = std::move(units);
  shown_ = text;
}

void CodePageEdit::SetBytes(std::string_view bytes) {
  auto pieces = encoding_ == Encoding::kCp932 ? SplitCp932(bytes) : SplitUtf8(bytes);
  QString text;
  std::vector<std::string> units;
  for (auto& [piece, shown] : pieces) {
    text += shown;
    units.push_back(std::move(piece));
    for (qsizetype k = 1; k < shown.size(); ++k) units.emplace_back();
  }
  program_change_ = true;
  setText(text);
  program_change_ = false;
  // As a Windows edit box given its text: the caret, and so the view, at the
  // start ("429496729" shows "4294...", not "...729").
  setCursorPosition(0);
  units_ = std::move(units);
  shown_ = text;
}

std::string CodePageEdit::Bytes(std::size_t max_bytes) const {
  std::string out;
  for (qsizetype i = 0; i < static_cast<qsizetype>(units_.size()); ++i) {
    const std::string& unit = units_[static_cast<std::size_t>(i)];
    if (max_bytes != 0 && out.size() + unit.size() > max_bytes) break;
    out += unit;
  }
  return out;
}

void CodePageEdit::inputMethodEvent(QInputMethodEvent* event) {
  // The composition is no text of the box yet: Qt shows it without asking
  // the gate. Only the commit goes through the gate, as one piece.
  committing_ = !event->commitString().isEmpty();
  QLineEdit::inputMethodEvent(event);
  committing_ = false;
}

void CodePageEdit::Refuse(const QString& hint) {
  last_hint_ = hint;
  QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this);
  emit InputRefused(hint);
}

}  // namespace zek::qt
