// The Win32 program's own texts in code page 932, the encoding its ANSI calls
// take. Those in the resource script (captions, labels) are stored there;
// these are the ones the code hands out itself. The comments show each text.
#ifndef ZEK_APP_WIN32_TEXTS_H_
#define ZEK_APP_WIN32_TEXTS_H_

#include "core/version.h"

namespace zek::win32::texts {

// ツヌギ単語検索ユーティリティ
inline constexpr char kMainCaption[] =
    "\x83\x63\x83k\x83M\x92P\x8C\xEA\x8C\x9F\x8D\xF5\x83\x86\x81["
    "\x83\x65\x83\x42\x83\x8A\x83\x65\x83\x42";
// すべて閉じる(&K)
inline constexpr char kCloseAll[] = "\x82\xB7\x82\xD7\x82\xC4\x95\xC2\x82\xB6\x82\xE9(&K)";
// すべて最小化(&_)
inline constexpr char kMinimizeAll[] = "\x82\xB7\x82\xD7\x82\xC4\x8D\xC5\x8F\xAC\x89\xBB(&_)";
// すべて元に戻す(&R)
inline constexpr char kRestoreAll[] =
    "\x82\xB7\x82\xD7\x82\xC4\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(&R)";
// バージョン情報(&A)
inline constexpr char kAbout[] = "\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1(&A)";
// バージョン情報
inline constexpr char kAboutCaption[] = "\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1";
// ＭＳ ゴシック
inline constexpr char kDefaultFace[] = "\x82l\x82r \x83S\x83V\x83\x62\x83N";
// フォルダを選択してください。
inline constexpr char kFolderChooserTitle[] =
    "\x83t\x83H\x83\x8B\x83_"
    "\x82\xF0\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

// この語へのリンクを検索(&B)
inline constexpr char kLinksHere[] =
    "\x82\xB1\x82\xCC\x8C\xEA\x82\xD6\x82\xCC\x83\x8A\x83\x93\x83N\x82\xF0\x8C\x9F"
    "\x8D\xF5(&B)";

// クリップボードを監視(&W)
inline constexpr char kWatchClipboard[] =
    "\x83N\x83\x8A\x83\x62\x83v\x83{\x81[\x83h\x82\xF0\x8A\xC4\x8E\x8B(&W)";
// プレビュー(&P)
inline constexpr char kPreview[] = "\x83v\x83\x8C\x83r\x83\x85\x81[(&P)";
// … (a path cut at its start begins with it)
inline constexpr char kEllipsis[] = "\x81\x63";

inline constexpr char kAboutText[] = "ZEK version." ZEK_ABOUT_VERSION "\nCopyright (C) Qo.\n";
inline constexpr char kWordColumn[] = "word";
inline constexpr char kFileColumn[] = "file";

// The viewer windows' class: SweepViewers finds them by it.
inline constexpr char kViewerClass[] = "ZEKWNDTXT";
inline constexpr char kMainTemplate[] = "ZEKDLG";
inline constexpr char kConfigTemplate[] = "ZEKCFG";
inline constexpr char kPopupMenu[] = "ZEKPOPUP";

}  // namespace zek::win32::texts

#endif  // ZEK_APP_WIN32_TEXTS_H_
