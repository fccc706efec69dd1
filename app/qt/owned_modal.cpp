#include "app/qt/owned_modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/qt/window_hints.h"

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

}  // namespace

int RunOwnedModal(QDialog* dialog, QWidget* owner) {
  InputGate& gate = InputGate::Get();
  QPointer<QDialog> guard(dialog);
  QWidget* owner_window = owner != nullptr ? owner->window() : nullptr;
  dialog->setWindowModality(Qt::NonModal);
  // A peer of the viewers in front of the main window: marked transient for
  // the owner alone, it would stay behind every viewer (which window
  // managers keep in front of all of the group's other windows).
  KeepInFrontOfGroup(dialog);
  if (owner_window != nullptr) gate.holds.push_back({owner_window, dialog});

  QEventLoop loop;
  QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  dialog->show();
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
