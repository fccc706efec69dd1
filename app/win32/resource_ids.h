/* The fixed numbers of the windows' controls and commands, shared by the
   resource script and the code. Windows and commands are told apart by
   these alone. Plain macros: the resource compiler reads this file too. */
#ifndef ZEK_APP_WIN32_RESOURCE_IDS_H_
#define ZEK_APP_WIN32_RESOURCE_IDS_H_

/* "ZEKDLG", the main search window. */
#define IDC_TERM_BOX 101
#define IDC_TXT_CHECK 102
#define IDC_LNK_CHECK 103
#define IDC_SEARCH_BUTTON 104
#define IDC_CONFIG_BUTTON 105
#define IDC_RESULT_LIST 106
#define IDM_ENABLE_INPUTS 109
/* Posted by a viewer's "この語へのリンクを検索(&B)": a search for what links to
   the term in the term box. */
#define IDM_SEARCH_LINKS_HERE 108
#define IDC_STATUS_LINE 900
/* The preview pane right of the list, shown while the window menu's
   "プレビュー(&P)" is checked. */
#define IDC_PREVIEW_PANE 122

/* "ZEKCFG", the settings dialog. */
#define IDC_CFG_OK 110
#define IDC_CFG_CANCEL 111
#define IDC_FOLDER_BUTTON 112
#define IDC_FOLDER_BOX 113
#define IDC_EXT_BOX 114
#define IDC_ROW_LIMIT_BOX 115
#define IDC_FUZZY_CHECK 116
#define IDC_FONT_BUTTON 117
#define IDC_READINGS_CHECK 118
#define IDC_FORMS_CHECK 119

/* A viewer's text box, and its window-menu command after the link
   commands 500-531: a search for what links to the entry. */
#define IDC_VIEWER_TEXT 121
#define IDM_LINKS_HERE 540

/* The main window's window-menu additions. */
#define IDM_ABOUT 201
#define IDM_CLOSE_ALL 202
#define IDM_MINIMIZE_ALL 203
#define IDM_RESTORE_ALL 204
#define IDM_WATCH_CLIPBOARD 205
#define IDM_PREVIEW 206

/* "ZEKPOPUP", the result list's context menu. */
#define IDM_OPEN 211
#define IDM_COPY 212

#endif /* ZEK_APP_WIN32_RESOURCE_IDS_H_ */
