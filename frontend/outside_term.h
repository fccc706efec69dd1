// A term that comes from outside the term box: the command line, the
// selection or clipboard another program holds, a second start of the
// program handing its term to the running one.
//
// Such a term goes through the term box's own rule (TermBoxCheck), the rule
// the box applies to what is typed or pasted: every character has a code
// page 932 form (the platform's converter, Utf8ToCp932) and the bytes fit
// the term's 79. A text that breaks it is refused whole, never cut: half a
// pasted word is no word.
//
// Used by every window program. Pure functions; any thread.
#ifndef ZEK_FRONTEND_OUTSIDE_TERM_H_
#define ZEK_FRONTEND_OUTSIDE_TERM_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/sjis.h"

namespace zek {

// The most bytes a term may have, the term box's limit.
inline constexpr std::size_t kMaxTermBytes = kTermCapacity - 1;

enum class TermVerdict {
  kOk,
  kEmpty,       // nothing to search for
  kUnmappable,  // a character code page 932 cannot hold (or text that is not UTF-8)
  kTooLong,     // more than kMaxTermBytes once converted
};

struct TermCheck {
  TermVerdict verdict = TermVerdict::kEmpty;
  std::string cp932;           // the term's bytes when kOk
  char32_t unmappable = 0;     // the first character refused (kUnmappable); U+FFFD for
                               // bytes that are not UTF-8
  std::size_t byte_count = 0;  // the converted length (kTooLong)
};

// The term box's rule for a whole text, UTF-8. A zero byte, which would end
// the term, is refused as a character it cannot hold.
TermCheck TermBoxCheck(std::string_view utf8);

// What a selection or clipboard text gives as a term: its first line that
// is not blank, with spaces (U+0020, tab and the ideographic U+3000) cut at
// both ends. A line ends at LF, CR or CR LF.
std::string_view OutsideTermText(std::string_view utf8);

// Kana (hiragana, katakana, half-width katakana, the katakana extension),
// kanji (the CJK unified and compatibility ideographs and their extensions,
// 々 〆 〇) and the full-width forms of ASCII (Ｆ, ！, ０): characters no
// text of another script holds, so a copy that holds one is likely Japanese.
// Punctuation shared with Chinese (、。「」) and U+3000 are not counted.
bool IsJapaneseCharacter(char32_t c);

// Whether `utf8` holds a Japanese character (bytes that are not UTF-8 are
// passed over).
bool HoldsJapanese(std::string_view utf8);

// What watching the clipboard takes from a new clipboard text: the text with
// spaces and line breaks cut at both ends must be one line that passes the
// term box's rule and holds a Japanese character. A refused text gives
// kEmpty, kUnmappable or kTooLong as the rule says, or kEmpty when it is
// several lines or holds no Japanese character: the watch drops it silently.
TermCheck WatchedClipboardTerm(std::string_view utf8);

// The text the program itself last put on the clipboard, so that watching
// never takes it back as a term. Not thread-safe; the UI thread owns it.
class OwnClipboardText {
 public:
  // The program is putting `utf8` on the clipboard.
  void Remember(std::string_view utf8);
  // Whether a clipboard text that has just arrived is the program's own copy.
  // The clipboard changes with each copy: once another text has arrived, the
  // program's copy is gone from it, and the same text later comes from
  // someone else.
  bool IsOwn(std::string_view utf8);

 private:
  std::string text_;
  bool held_ = false;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_OUTSIDE_TERM_H_
