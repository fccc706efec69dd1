// CodePageEdit: a single-line text box that knows the bytes behind its text.
//
// Every character shown is kept with the bytes it stands for, in the box's
// encoding (code page 932 for the term box, UTF-8 for folder and extension).
// Text the program puts in with SetBytes() keeps its bytes exactly, also
// bytes that do not decode (shown as U+FFFD) and code page 932 characters
// whose Unicode round trip would change them (ED40 would come back as FA5C);
// characters the user types or pastes are encoded as they arrive. A character
// the encoding cannot hold is refused where it is typed or pasted, with a
// visible hint, never replaced. With a byte limit, typing stops when the box
// is full and a paste keeps what fits, whole characters only. An input
// method's composition is shown as it grows, whatever its length; its
// committed text is taken whole or, when it would pass the limit, refused
// whole with the hint (half a word is no word).
//
// UI thread only.
#ifndef ZEK_APP_QT_CODE_PAGE_EDIT_H_
#define ZEK_APP_QT_CODE_PAGE_EDIT_H_

#include <QLineEdit>
#include <string>
#include <string_view>
#include <vector>

namespace zek::qt {

class CodePageEdit : public QLineEdit {
  Q_OBJECT

 public:
  enum class Encoding { kCp932, kUtf8 };

  // `max_bytes` 0: no limit while typing.
  CodePageEdit(Encoding encoding, int max_bytes, QWidget* parent = nullptr);
  ~CodePageEdit() override;

  // The bytes of the text, cut at a character boundary to at most
  // `max_bytes` bytes (0: all of them).
  std::string Bytes(std::size_t max_bytes = 0) const;

  // Shows `bytes` from their start, keeping them as they are until the user
  // changes them.
  void SetBytes(std::string_view bytes);

  // Shows `hint` as the box shows it for input it refuses.
  void ShowRefusal(const QString& hint) { Refuse(hint); }

  // The hint last shown for refused input (for tests and accessibility).
  const QString& last_hint() const { return last_hint_; }

 signals:
  void InputRefused(const QString& hint);

 private:
  class Gate;
  friend class Gate;

  // What the validator decides for a proposed text.
  enum class Verdict { kAccept, kRefuse };
  Verdict Check(QString& proposed, int& cursor);
  void Follow(const QString& text);
  void Refuse(const QString& hint);
  void inputMethodEvent(QInputMethodEvent* event) override;
  std::string EncodeOne(const QString& character, char32_t* unmappable) const;

  Encoding encoding_;
  int max_bytes_;
  // One entry per UTF-16 unit of shown_: a character's bytes sit with its
  // first unit, the second unit of a surrogate pair holds none.
  std::vector<std::string> units_;
  QString shown_;
  bool program_change_ = false;
  bool committing_ = false;  // an input method's commit is being inserted
  QString last_hint_;
  Gate* gate_;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_CODE_PAGE_EDIT_H_
