#include "app/qt/window_hints.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zek::qt {
namespace {

xcb_connection_t* X11Connection() {
  // (The offscreen platform answers for X11 too, without a connection.)
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t id) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
  if (tree == nullptr) return XCB_WINDOW_NONE;
  xcb_window_t root = tree->root;
  std::free(tree);
  return root;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The 32-bit items of a window's property of `type`; empty when not set.
std::vector<std::uint32_t> Property32(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type) {
  std::vector<std::uint32_t> items;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr);
  if (reply == nullptr) return items;
  if (reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    items.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

// Whether the window manager that manages the screen now names itself
// "Openbox" (through its EWMH check window, which names itself as its own
// check window while the manager runs).
bool ManagedByOpenbox(xcb_connection_t* connection, xcb_window_t root) {
  xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  std::vector<std::uint32_t> wm = Property32(connection, root, check, XCB_ATOM_WINDOW);
  if (wm.size() != 1 || Property32(connection, wm[0], check, XCB_ATOM_WINDOW) != wm) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, wm[0], Atom(connection, "_NET_WM_NAME"),
                       Atom(connection, "UTF8_STRING"), 0, 16),
      nullptr);
  if (reply == nullptr) return false;
  std::string_view name(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  bool openbox = name == "Openbox";
  std::free(reply);
  return openbox;
}

void MarkTransientForGroup(QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || !window->isVisible()) return;
  auto id = static_cast<xcb_window_t>(window->winId());
  xcb_window_t root = RootOf(connection, id);
  if (root == XCB_WINDOW_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &root);
  xcb_flush(connection);
}

// Openbox leaves the Motif hints' minimise and maximise bits unread: it
// gives every window both buttons, and takes them off only for the window
// types "toolbar" and "menu" (and the maximise button for a window it can
// neither move nor resize). A window that must have neither is typed a
// toolbar there, ahead of the types Qt gave it; openbox still lets it be
// focused, moved, resized and closed, and lists it in its window cycling.
// Openbox reads the type when it takes the window on, so this runs before
// each mapping. Other window managers read the Motif hints and keep the
// window's own type.
void TypeForNoMinimizeButton(QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  auto id = static_cast<xcb_window_t>(window->winId());
  xcb_window_t root = RootOf(connection, id);
  if (root == XCB_WINDOW_NONE || !ManagedByOpenbox(connection, root)) return;
  xcb_atom_t property = Atom(connection, "_NET_WM_WINDOW_TYPE");
  xcb_atom_t toolbar = Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
  std::vector<std::uint32_t> types = Property32(connection, id, property, XCB_ATOM_ATOM);
  if (!types.empty() && types.front() == toolbar) return;
  types.insert(types.begin(), toolbar);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(types.size()), types.data());
  xcb_flush(connection);
}

class StateRefuser final : public QObject {
 public:
  StateRefuser(QWidget* window, Qt::WindowStates refused) : QObject(window), refused_(refused) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // (A widget's show event comes before its native window is mapped.)
    if (event->type() == QEvent::Show && (refused_ & Qt::WindowMinimized)) {
      TypeForNoMinimizeButton(static_cast<QWidget*>(watched));
    }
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

QMargins FrameOf(const QWidget* w) {
  QRect frame = w->frameGeometry();
  QRect client = w->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

}  // namespace zek::qt
