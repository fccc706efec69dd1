// RunOwnedModal: runs a dialog that is modal to its owner window only, as a
// Windows dialog or message box with an owner is: the owner (and every window
// it is blocked for) takes no input until the dialog ends, while the
// program's other windows (the viewers) stay usable.
//
// Qt's window-modal dialogs block every window of the owner's hierarchy,
// transient children included, which would freeze the viewers; so input to
// the owner is held back here instead, and a click on the owner brings the
// dialog forward.
//
// The dialog lies wholly on its owner's screen's available area, title bar
// included: centred over its owner, or with its outer corner where PlaceAt
// asked for it, and moved onto the area where that does not fit; a dialog
// that can be made smaller is, where the area is smaller than it. (X11
// window managers leave a dialog where the program puts it, off the screen
// too.) The frame is taken as the owner's until the window manager has
// framed the dialog, then the dialog is placed once more for its real
// frame. UI thread only; calls may nest.
#ifndef ZEK_APP_QT_OWNED_MODAL_H_
#define ZEK_APP_QT_OWNED_MODAL_H_

class QDialog;
class QPoint;
class QWidget;

namespace zek::qt {

// Shows `dialog` and returns when it has finished, with its result code.
int RunOwnedModal(QDialog* dialog, QWidget* owner);

// RunOwnedModal puts the outer top-left corner of `dialog` (its frame's) at
// the global point `corner` where the whole dialog fits there.
void PlaceAt(QDialog* dialog, const QPoint& corner);

// Whether `window` is held back by a dialog that RunOwnedModal runs.
bool IsHeldBack(const QWidget* window);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_OWNED_MODAL_H_
