/*
 * Builds dictionary bytes and a settings file for tests, and stands in for the file system, the
 * message boxes and the user's input. The reading thread and the test thread meet in the gate: a
 * matching read counts itself in and sleeps on the condition variable until the gate opens, with
 * all their shared state under one mutex. The menu helpers instead rely on a timer that keeps
 * firing while a popup runs its own event loop.
 */
#include "tests/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/text/sjis.h"
#include "platform/cp932.h"

namespace zek::qt::testing {

std::string Sjis(std::string_view utf8) {
  Cp932Result r = Utf8ToCp932(utf8);
  if (r.status != Cp932Status::kOk) {
    std::fprintf(stderr, "Sjis: cannot encode test text\n");
    std::abort();
  }
  return r.bytes;
}

std::string Headword(std::string_view utf8) { return "#" + Sjis(utf8) + "\n"; }

std::string Body(std::string_view utf8) { return std::string(8, ' ') + Sjis(utf8) + "\n"; }

std::string Link(std::string_view marker_utf8, std::string_view target_utf8) {
  return std::string(8, ' ') + Sjis(marker_utf8) + Sjis(target_utf8) + "\n";
}

bool GateFileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                   std::int32_t* size) {
  std::string p(path);
  {
    MutexLock lock(&mu_);
    // Recorded before any wait, so Reads() already counts a read that is still held.
    reads_.push_back(p);
    // Suffix match: for "d/a.DIC" and "a.DIC" the compare starts at 7 - 5 = 2. The size test must
    // come first, or the unsigned subtraction would wrap. An empty name holds nothing.
    bool held = closed_ && !held_name_.empty() && p.size() >= held_name_.size() &&
                p.compare(p.size() - held_name_.size(), held_name_.size(), held_name_) == 0;
    if (held) {
      ++waiting_;
      cv_.SignalAll();
      while (closed_) cv_.Wait();
      --waiting_;
    }
  }
  // Outside the lock, so a long read does not block the gate's other methods.
  return real_.ReadWholeFile(path, data, size);
}

bool GateFileSystem::ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  return real_.ListFolder(folder, entries);
}

void GateFileSystem::Close(std::string name) {
  MutexLock lock(&mu_);
  held_name_ = std::move(name);
  closed_ = true;
}

void GateFileSystem::Open() {
  MutexLock lock(&mu_);
  closed_ = false;
  cv_.SignalAll();
}

bool GateFileSystem::IsHeld() {
  MutexLock lock(&mu_);
  return waiting_ > 0;
}

int GateFileSystem::Reads(const std::string& name) {
  MutexLock lock(&mu_);
  int n = 0;
  for (const std::string& p : reads_) {
    // A plain suffix test, so "a.DIC" also counts reads of "ba.DIC".
    if (p.size() >= name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0) ++n;
  }
  return n;
}

MessageRecorder::MessageRecorder() {
  SetMessageHandler([this](const MessageRequest& request) {
    messages.push_back(request);
    if (on_message) on_message(request);
  });
}

// The handler captures this, so it must not outlive the recorder.
MessageRecorder::~MessageRecorder() { SetMessageHandler(nullptr); }

void Type(QWidget* target, const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair goes out as one key press of two units; a high surrogate that ends the text
    // goes alone.
    qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QString piece = text.mid(i, n);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, piece);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, piece);
    QApplication::sendEvent(target, &release);
    i += n;
  }
}

MenuWatcher::MenuWatcher(std::function<void(QMenu*)> act) : act_(std::move(act)) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    // Stopped first: act may run an event loop, and another tick would call it again.
    timer_.stop();
    act_(menu);
    if (menu->isVisible()) menu->close();
  });
  timer_.start();
}

QAction* ActionNamed(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (a->objectName() == IdName(id)) return a;
  }
  return nullptr;
}

void RequestContextMenu(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason) {
  QContextMenuEvent event(reason, pos, target->mapToGlobal(pos));
  QApplication::sendEvent(target, &event);
}

QString OpenedMenuName(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason) {
  QString name = QStringLiteral("(none)");
  MenuWatcher watcher([&name](QMenu* menu) {
    name = menu->objectName().isEmpty() ? QStringLiteral("(unnamed)") : menu->objectName();
  });
  // The watcher must already be running, since a menu that blocks returns only once closed.
  RequestContextMenu(target, pos, reason);
  QTest::qWait(20);
  return name;
}

QString WriteProgramSettings(const QString& config_home, const QString& dic_dir,
                             const QByteArray& more) {
  const QString path = config_home + QStringLiteral("/Qo./ZEK/settings.reg");
  QDir().mkpath(QFileInfo(path).path());
  QFile store(path);
  if (!store.open(QIODevice::WriteOnly)) return QString();
  // The lines in more fall under the same key, as no other header follows.
  store.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n\"DicDir\"=\"" +
              QFile::encodeName(dic_dir) + "\"\n" + more);
  return path;
}

Fixture::Fixture() {
  CopyBounded(state.settings.DicDir, sizeof state.settings.DicDir, dir_.path());
}

// Releases a read still held at the gate, which would otherwise keep waiting.
Fixture::~Fixture() { fs.Open(); }

std::string Fixture::Write(const std::string& relative, const std::string& bytes) {
  return dir_.Write(relative, bytes);
}

}  // namespace zek::qt::testing
