// RunOwnedModal: runs a dialog that is modal to its owner window only, as a
// Windows dialog or message box with an owner is: the owner (and every window
// it is blocked for) takes no input until the dialog ends, while the
// program's other windows (the viewers) stay usable.
//
// Qt's window-modal dialogs block every window of the owner's hierarchy,
// transient children included, which would freeze the viewers; so input to
// the owner is held back here instead, and a click on the owner brings the
// dialog forward. UI thread only; calls may nest.
#ifndef ZEK_APP_QT_OWNED_MODAL_H_
#define ZEK_APP_QT_OWNED_MODAL_H_

class QDialog;
class QWidget;

namespace zek::qt {

// Shows `dialog` and returns when it has finished, with its result code.
int RunOwnedModal(QDialog* dialog, QWidget* owner);

// Whether `window` is held back by a dialog that RunOwnedModal runs.
bool IsHeldBack(const QWidget* window);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_OWNED_MODAL_H_
