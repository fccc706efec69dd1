// Shift+F10 asks for a context menu, as the Menu key does: Qt answers the
// Menu key itself and leaves Shift+F10 to the widgets. UI thread only.
#ifndef ZEK_APP_QT_CONTEXT_MENU_KEY_H_
#define ZEK_APP_QT_CONTEXT_MENU_KEY_H_

#include <QPoint>

class QKeyEvent;
class QWidget;

namespace zek::qt {

// Whether `event` is Shift+F10.
bool IsContextMenuKey(const QKeyEvent* event);

// Sends `target` the context-menu request a key makes, at `pos` in its
// coordinates.
void RequestKeyboardContextMenu(QWidget* target, QPoint pos);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_CONTEXT_MENU_KEY_H_
