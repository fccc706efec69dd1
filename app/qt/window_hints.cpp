#include "app/qt/window_hints.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace zek::qt {
namespace {

void MarkTransientForGroup(QWidget* window) {
  // (The offscreen platform answers for X11 too, without a connection.)
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->isVisible()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  auto id = static_cast<xcb_window_t>(window->winId());
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
  if (tree == nullptr) return;
  xcb_window_t root = tree->root;
  std::free(tree);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &root);
  xcb_flush(connection);
}

class StateRefuser final : public QObject {
 public:
  StateRefuser(QWidget* window, Qt::WindowStates refused) : QObject(window), refused_(refused) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->windowState() & refused_) {
        // Once the change has run its course: a state set again from
        // within its own notification is not passed on.
        QPointer<QWidget> guard(window);
        QTimer::singleShot(0, this, [guard, refused = refused_] {
          if (!guard || !(guard->windowState() & refused)) return;
          guard->setWindowState(guard->windowState() & ~refused);
          if (refused & Qt::WindowMinimized) guard->activateWindow();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Qt::WindowStates refused_;
};

}  // namespace

void KeepInFrontOfGroup(QWidget* window) {
  (void)window->winId();
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) return;
  // Qt writes WM_TRANSIENT_FOR (or takes it away) as it maps the window, so
  // the mark goes on once the showing has run its course.
  QPointer<QWidget> guard(window);
  QObject::connect(handle, &QWindow::visibleChanged, window, [guard](bool visible) {
    if (!visible) return;
    QTimer::singleShot(0, guard, [guard] {
      if (guard) MarkTransientForGroup(guard);
    });
  });
}

void RefuseWindowStates(QWidget* window, Qt::WindowStates refused) {
  new StateRefuser(window, refused);
}

}  // namespace zek::qt
