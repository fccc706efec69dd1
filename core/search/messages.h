// The texts the search shows, in UTF-8 (for the Linux front-ends).
#ifndef ZEK_CORE_SEARCH_MESSAGES_H_
#define ZEK_CORE_SEARCH_MESSAGES_H_

namespace zek {

inline constexpr char kIdleTextUtf8[] = "検索語を入力してSearchをクリックしてください";
inline constexpr char kNoDictionaryUtf8[] = "辞書が見つかりません";
inline constexpr char kEmptyTermUtf8[] = "検索語を入力してください";

inline constexpr char kMessageCaption[] = "ZEK";
inline constexpr char kSearchCaption[] = "Search";
inline constexpr char kStopCaption[] = "STOP";

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_MESSAGES_H_
