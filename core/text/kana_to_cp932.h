// The engine's own Japanese literals as code page 932.
//
// Core has no converter (that is the platform's), yet a few of its tables are
// Japanese text: the inflection rules' endings and names. Written as UTF-8 in
// the source, so that they can be read and checked, they are turned into code
// page 932 by this small mapping, which knows only what such tables use.
// Pure function; any thread.
#ifndef ZEK_CORE_TEXT_KANA_TO_CP932_H_
#define ZEK_CORE_TEXT_KANA_TO_CP932_H_

#include <optional>
#include <string>
#include <string_view>

namespace zek {

// `utf8` as code page 932 when it holds only ASCII, hiragana (ぁ-ん),
// katakana (ァ-ヶ), "・", "ー" and the kanji 来 and 行; nullopt for anything
// else, ill-formed UTF-8 included.
[[nodiscard]] std::optional<std::string> KanaToCp932(std::string_view utf8);

}  // namespace zek

#endif  // ZEK_CORE_TEXT_KANA_TO_CP932_H_
