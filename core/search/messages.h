// The texts the search shows, in code page 932 (for the Win32 program, whose
// controls take code page 932) and in UTF-8 (for the Linux front-ends).
#ifndef ZEK_CORE_SEARCH_MESSAGES_H_
#define ZEK_CORE_SEARCH_MESSAGES_H_

namespace zek {

// IdleText: 検索語を入力してSearchをクリックしてください
inline constexpr char kIdleTextCp932[] =
    "\x8C\x9F\x8D\xF5\x8C\xEA\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x53\x65\x61\x72\x63\x68"
    "\x82\xF0\x83\x4E\x83\x8A\x83\x62\x83\x4E\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";
inline constexpr char kIdleTextUtf8[] = "検索語を入力してSearchをクリックしてください";

// 辞書が見つかりません
inline constexpr char kNoDictionaryCp932[] =
    "\x8E\xAB\x8F\x91\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
inline constexpr char kNoDictionaryUtf8[] = "辞書が見つかりません";

// 検索語を入力してください
inline constexpr char kEmptyTermCp932[] =
    "\x8C\x9F\x8D\xF5\x8C\xEA\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2";
inline constexpr char kEmptyTermUtf8[] = "検索語を入力してください";

inline constexpr char kMessageCaption[] = "ZEK";
inline constexpr char kSearchCaption[] = "Search";
inline constexpr char kStopCaption[] = "STOP";

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_MESSAGES_H_
