/*
 * Recognises Shift+F10 and sends a widget a keyboard context-menu request.
 */
#include "app/qt/context_menu_key.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace zek::qt {

bool IsContextMenuKey(const QKeyEvent* event) {
  // Ctrl or Alt held as well still matches.
  return event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier);
}

void RequestKeyboardContextMenu(QWidget* target, QPoint pos) {
  QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
  // sendEvent delivers before returning, so the event can live on the stack.
  QApplication::sendEvent(target, &request);
}

}  // namespace zek::qt
