#include "app/qt/owned_modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "app/qt/window_hints.h"
#include "frontend/viewer_geometry.h"

namespace zek::qt {
namespace {

struct Hold {
  QPointer<QWidget> owner;  // a window
  QPointer<QDialog> dialog;
};

class InputGate final : public QObject {
 public:
  static InputGate& Get() {
    static InputGate* gate = [] {
      auto* g = new InputGate;
      qApp->installEventFilter(g);
      return g;
    }();
    return *gate;
  }

  std::vector<Hold> holds;

  // The innermost dialog that holds `window` back, or none.
  QDialog* HolderOf(const QWidget* window) const {
    for (auto it = holds.rbegin(); it != holds.rend(); ++it) {
      if (it->owner == window && it->dialog) return it->dialog;
    }
    return nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::Close:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
      case QEvent::WindowActivate:
        break;
      default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    QDialog* holder = HolderOf(widget->window());
    if (holder == nullptr) return false;
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress) {
      holder->raise();
      holder->activateWindow();
      return event->type() != QEvent::WindowActivate;
    }
    event->ignore();
    return true;
  }
};

constexpr char kCornerProperty[] = "zekOuterCorner";
// Looks for the window manager's frame, every 20 ms for two seconds.
constexpr int kFrameLookInterval = 20;
constexpr int kFrameLooks = 100;
// A frame margin larger than this is taken for a window manager's passing
// state, not a frame.
constexpr int kMaxFrameMargin = 200;

WindowBox BoxOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Puts `dialog`, framed by `frame`, where it belongs (see the header).
void Place(QDialog* dialog, const QWidget* owner_window, const QMargins& frame) {
  const QScreen* screen = owner_window != nullptr ? owner_window->screen() : dialog->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const ScreenArea screen_area{area.left(), area.top(), area.left() + area.width(),
                               area.top() + area.height()};
  // A dialog that can be made smaller is, where the area is smaller.
  const QSize room = area.size().shrunkBy(frame);
  if (QSize fitting = dialog->size().boundedTo(room).expandedTo(dialog->minimumSize());
      fitting != dialog->size()) {
    dialog->resize(fitting);
  }
  const QSize outer = dialog->size().grownBy(frame);
  WindowBox wanted;
  if (QVariant corner = dialog->property(kCornerProperty); corner.isValid()) {
    wanted = {corner.toPoint().x(), corner.toPoint().y(), outer.width(), outer.height()};
  } else {
    const QRect over = owner_window != nullptr ? owner_window->frameGeometry() : area;
    wanted = CentreOver(BoxOf(over), outer.width(), outer.height());
  }
  const WindowBox fitted = FitOnScreen(wanted, screen_area);
  // The outer corner, so that the window manager puts the frame there
  // whatever the frame turns out to be. (Before the native window exists,
  // a window's move places its frame; QDialog then leaves it there.)
  QWindow* handle = dialog->windowHandle();
  if (handle != nullptr && handle->isVisible()) {
    handle->setFramePosition(QPoint(fitted.x, fitted.y));
  } else {
    dialog->move(fitted.x, fitted.y);
  }
}

// Once the window manager has framed `dialog`, places it once more for its
// real frame, which may differ from the owner's.
void PlaceAgainWhenFramed(QDialog* dialog, const QWidget* owner_window) {
  auto* timer = new QTimer(dialog);
  timer->setInterval(kFrameLookInterval);
  QPointer<const QWidget> owner(owner_window);
  auto looks = std::make_shared<int>(kFrameLooks);
  auto last_seen = std::make_shared<QMargins>();
  QObject::connect(timer, &QTimer::timeout, dialog, [=] {
    auto done = [timer] {
      timer->stop();
      timer->deleteLater();
    };
    if (--*looks <= 0 || !dialog->isVisible() || dialog->windowHandle() == nullptr) {
      done();
      return;
    }
    // While the window manager reparents the window, its frame can seem
    // nonsense for a moment: taken when plausible at two looks in a row.
    const QMargins real = dialog->windowHandle()->frameMargins();
    auto plausible = [](int m) { return m >= 0 && m <= kMaxFrameMargin; };
    if (real.isNull() || !plausible(real.left()) || !plausible(real.top()) ||
        !plausible(real.right()) || !plausible(real.bottom())) {
      return;
    }
    if (real != *last_seen) {
      *last_seen = real;
      return;
    }
    done();
    Place(dialog, owner, real);
  });
  timer->start();
}

}  // namespace

void PlaceAt(QDialog* dialog, const QPoint& corner) {
  dialog->setProperty(kCornerProperty, corner);
}

int RunOwnedModal(QDialog* dialog, QWidget* owner) {
  InputGate& gate = InputGate::Get();
  QPointer<QDialog> guard(dialog);
  QWidget* owner_window = owner != nullptr ? owner->window() : nullptr;
  dialog->setWindowModality(Qt::NonModal);
  // Its size first, as showing it would make it; placed before its native
  // window is made.
  dialog->ensurePolished();
  if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
  Place(dialog, owner_window, owner_window != nullptr ? FrameOf(owner_window) : QMargins());
  // A peer of the viewers in front of the main window: marked transient for
  // the owner alone, it would stay behind every viewer (which window
  // managers keep in front of all of the group's other windows).
  KeepInFrontOfGroup(dialog);
  if (owner_window != nullptr) gate.holds.push_back({owner_window, dialog});

  QEventLoop loop;
  QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  dialog->show();
  PlaceAgainWhenFramed(dialog, owner_window);
  dialog->raise();
  dialog->activateWindow();
  // A dialog that finished while it was being shown has nothing to wait for.
  if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);

  std::erase_if(gate.holds, [&](const Hold& h) { return h.dialog == guard || !h.dialog; });
  return guard ? guard->result() : 0;
}

bool IsHeldBack(const QWidget* window) {
  return InputGate::Get().HolderOf(window->window()) != nullptr;
}

}  // namespace zek::qt
