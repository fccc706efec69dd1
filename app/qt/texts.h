// The desktop program's own texts, in UTF-8. Those in double quotes in the
// windows' descriptions are the system's and must stay exactly as they are.
#ifndef ZEK_APP_QT_TEXTS_H_
#define ZEK_APP_QT_TEXTS_H_

#include <QString>

#include "core/version.h"

namespace zek::qt::texts {

inline constexpr char kMainCaption[] = "ツヌギ単語検索ユーティリティ";
inline constexpr char kTermLabel[] = "検索語(&S)";
inline constexpr char kTxtCheck[] = "＋テキスト(&T)";
inline constexpr char kLnkCheck[] = "＋逆リンク(&L)";
inline constexpr char kConfig[] = "Config";
inline constexpr char kListTitle[] = "List";
inline constexpr char kWordColumn[] = "word";
inline constexpr char kFileColumn[] = "file";

inline constexpr char kCloseAll[] = "すべて閉じる(&K)";
inline constexpr char kMinimizeAll[] = "すべて最小化(&_)";
inline constexpr char kRestoreAll[] = "すべて元に戻す(&R)";
inline constexpr char kAbout[] = "バージョン情報(&A)";
inline constexpr char kWatchClipboard[] = "クリップボードを監視(&W)";
inline constexpr char kPreview[] = "プレビュー(&P)";
inline constexpr char kAboutCaption[] = "バージョン情報";
inline constexpr char kAboutText[] = "ZEK version." ZEK_ABOUT_VERSION "\nCopyright (C) Qo.\n";

inline constexpr char kOpen[] = "開く(&O)";
inline constexpr char kCopy[] = "コピー(&C)";

// A viewer's search for the entries that link to the word it shows.
inline constexpr char kLinksHere[] = "この語へのリンクを検索(&B)";

// The viewer windows' class: SweepViewers finds them by it.
inline constexpr char kViewerClass[] = "ZEKWNDTXT";

inline constexpr char kConfigCaption[] = "ツヌギ単語検索ユーティリティの設定";
inline constexpr char kFolderButton[] = "辞書フォルダ";
inline constexpr char kExtLabel[] = "辞書拡張子";
inline constexpr char kRowLimitLabel[] = "行数制限";
inline constexpr char kFuzzyCheck[] = "あいまい検索";
inline constexpr char kFontButton[] = "Font";
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "CANCEL";
inline constexpr char kOptionsGroup[] = "検索オプション";
inline constexpr char kFolderChooserTitle[] = "フォルダを選択してください。";

// The viewer font's chooser.
inline constexpr char kFontChooserCaption[] = "フォント";
inline constexpr char kFontFaceLabel[] = "フォント名(&F):";
inline constexpr char kFontSizeLabel[] = "サイズ(&S):";
inline constexpr char kFontSampleGroup[] = "サンプル";
inline constexpr char kFontSampleText[] = "Aa亜あア 単語検索 0123";
inline constexpr char kFontCancel[] = "キャンセル";

// The default face of the font factory and of the dialogs' font.
inline constexpr char kDefaultFace[] = "ＭＳ ゴシック";

// The hints a text box shows when it refuses what is typed or pasted.
QString UnmappableHint(char32_t c);
QString FullHint(int max_bytes);

}  // namespace zek::qt::texts

#endif  // ZEK_APP_QT_TEXTS_H_
