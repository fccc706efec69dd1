// What the program's windows tell the window manager beyond Qt's window
// flags, so that they behave as their templates describe under X11 window
// managers too:
//
//   - viewers are owned by the main window: in front of it always. They are
//     marked transient for the program's window group (WM_TRANSIENT_FOR set
//     to the root window, which window managers read as "in front of every
//     other window of the group"). Marking them transient for the main
//     window itself would make window managers that minimise a window's
//     whole transient tree (openbox) take the main window down with every
//     viewer minimised. The dialogs and message boxes are marked so too:
//     transient for their owner alone they would stay behind every viewer;
//     as the viewers' peers they come to the front as they open;
//   - the title-bar buttons a template leaves out are left out of the Motif
//     hints by Qt, which most window managers follow. Openbox does not read
//     their minimise and maximise bits: it takes both buttons off only a
//     window typed a toolbar or a menu, so a window without a minimise
//     button (the main window, the dialogs) is typed a toolbar there. A
//     viewer, which keeps its minimise button and its sizing border, cannot
//     lose the maximise button under openbox. A window therefore also
//     refuses the states it has no button for, whatever asks for them: a
//     minimised main window or settings dialog is restored at once (there
//     is no panel to bring it back), a maximised viewer goes back to its
//     size.
//
// UI thread only. On platforms other than X11 the transient mark and the
// window type do nothing.
#ifndef ZEK_APP_QT_WINDOW_HINTS_H_
#define ZEK_APP_QT_WINDOW_HINTS_H_

#include <QMargins>
#include <Qt>

class QWidget;

namespace zek::qt {

// A dialog's or message box's title bar: the window menu and a close
// button, no minimise or maximise button. With RefuseWindowStates for both
// states, also under openbox.
inline constexpr Qt::WindowFlags kCloseOnlyDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

// Keeps the top-level `window` in front of the other windows of the program
// (its group), from its next showing on.
void KeepInFrontOfGroup(QWidget* window);

// Whenever `window` enters one of the `refused` states (Qt::WindowMinimized,
// Qt::WindowMaximized), it leaves it again. A window that refuses the
// minimised state is also typed for openbox as above, from its next showing
// on.
void RefuseWindowStates(QWidget* window, Qt::WindowStates refused);

// The frame the window manager put around the top-level `w`: its outer box
// less its client box, side by side (none before it is framed).
QMargins FrameOf(const QWidget* w);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_WINDOW_HINTS_H_
