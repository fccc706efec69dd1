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
//     hints by Qt, but some window managers (openbox) draw minimise and
//     maximise buttons whatever those say. A window therefore refuses the
//     states it has no button for: a minimised main window or settings
//     dialog is restored at once (there is no panel to bring it back), a
//     maximised viewer goes back to its size.
//
// UI thread only. On platforms other than X11 the transient mark does
// nothing.
#ifndef ZEK_APP_QT_WINDOW_HINTS_H_
#define ZEK_APP_QT_WINDOW_HINTS_H_

#include <Qt>

class QWidget;

namespace zek::qt {

// Keeps the top-level `window` in front of the other windows of the program
// (its group), from its next showing on.
void KeepInFrontOfGroup(QWidget* window);

// Whenever `window` enters one of the `refused` states (Qt::WindowMinimized,
// Qt::WindowMaximized), it leaves it again.
void RefuseWindowStates(QWidget* window, Qt::WindowStates refused);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_WINDOW_HINTS_H_
