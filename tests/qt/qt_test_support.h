// Support for the desktop program's tests: fixture dictionaries written byte
// for byte into a temporary folder, a program state over them, a file system
// that can hold a search in the middle of a file read, a recorder that
// answers message boxes instead of a user, typing and context-menu helpers,
// and the main() of each test binary.
#ifndef ZEK_TESTS_QT_QT_TEST_SUPPORT_H_
#define ZEK_TESTS_QT_QT_TEST_SUPPORT_H_

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/qt/font_factory.h"
#include "app/qt/ids.h"
#include "app/qt/program_state.h"
#include "app/qt/prompts.h"
#include "app/qt/standard_texts.h"
#include "core/base/mutex.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_dir.h"

namespace zek::qt::testing {

// UTF-8 test text as code page 932 bytes (the six input-method forms
// mapped); aborts the test run on text code page 932 cannot hold.
std::string Sjis(std::string_view utf8);

// Dictionary lines (code page 932, each with its LF): a headword line, a
// body line (text from byte 8) and a link line (marker at bytes 8-9).
std::string Headword(std::string_view utf8);
std::string Body(std::string_view utf8);
std::string Link(std::string_view marker_utf8, std::string_view target_utf8);

// A FileSystem over the real one whose reads of files named `name` wait,
// while the gate is closed, until it is opened again. Lets a test catch a
// search between two files.
class GateFileSystem final : public FileSystem {
 public:
  PathStyle path_style() const override { return PathStyle::kPosix; }
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override;
  // Through ReadWholeFile, so that the gate holds every open.
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override {
    return OpenWholeFile(*this, path);
  }
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override;

  // Reads of files whose name ends in `name` wait from now on.
  void Close(std::string name) ZEK_EXCLUDES(mu_);
  // Lets every waiting and later read through.
  void Open() ZEK_EXCLUDES(mu_);
  // A read is waiting at the gate now. (Poll it with QTRY_VERIFY: the
  // worker reaches the gate only while the UI thread serves its calls.)
  bool IsHeld() ZEK_EXCLUDES(mu_);
  // Number of reads of files ending in `name` so far.
  int Reads(const std::string& name) ZEK_EXCLUDES(mu_);

 private:
  PosixFileSystem real_;
  Mutex mu_;
  CondVar cv_{&mu_};
  std::string held_name_ ZEK_GUARDED_BY(mu_);
  bool closed_ ZEK_GUARDED_BY(mu_) = false;
  int waiting_ ZEK_GUARDED_BY(mu_) = 0;
  std::vector<std::string> reads_ ZEK_GUARDED_BY(mu_);
};

// Records every message box instead of showing it (the answer is OK).
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  std::vector<MessageRequest> messages;
  // Called on each message before it returns, while the box would be open.
  std::function<void(const MessageRequest&)> on_message;
};

// A folder of fixture dictionaries and a program state searching it.
class Fixture {
 public:
  Fixture();
  ~Fixture();
  // Writes a dictionary file (bytes as given) below the folder.
  std::string Write(const std::string& relative, const std::string& bytes);
  const std::string& folder() const { return dir_.path(); }

  GateFileSystem fs;
  ProgramState state{fs};

 private:
  zek::testing::TempDir dir_;
};

// Writes the settings file a real zek process started with XDG_CONFIG_HOME
// at `config_home` reads: DicDir `dic_dir` and the REGEDIT4 value lines in
// `more` (each ending in a line feed). Returns the file's path, empty when
// it could not be written.
QString WriteProgramSettings(const QString& config_home, const QString& dic_dir,
                             const QByteArray& more = QByteArray());

template <typename T>
T* Find(const QWidget* window, int id) {
  return window->findChild<T*>(IdName(id));
}

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Types text as key presses that carry it (QTest::keyClicks takes ASCII
// only), as a keyboard layout would deliver it.
void Type(QWidget* target, const QString& text);

// Watches for the next popup menu while it lives: `act` runs once with the
// menu when it shows, then the menu is closed unless `act` closed it.
class MenuWatcher {
 public:
  explicit MenuWatcher(std::function<void(QMenu*)> act);

 private:
  std::function<void(QMenu*)> act_;
  QTimer timer_;
};

// The menu's action of the command `id`, or null.
QAction* ActionNamed(QMenu* menu, int id);

// Sends the context-menu request a right-click (or a key) makes.
void RequestContextMenu(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason);

// The object name of the menu a request opens, or "(none)".
QString OpenedMenuName(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason);

}  // namespace zek::qt::testing

// The main() of a desktop test binary: the application, the font
// substitutions and the standard texts the windows rely on, then every
// function of TestClass.
#define ZEK_QTEST_MAIN(TestClass)                    \
  int main(int argc, char** argv) {                  \
    QApplication app(argc, argv);                    \
    ::zek::qt::InstallFontSubstitutions();           \
    (void)::zek::qt::InstallJapaneseStandardTexts(); \
    TestClass test;                                  \
    return QTest::qExec(&test, argc, argv);          \
  }

// The same for a binary on a real display, which talks to it as the program
// does (PrepareDisplay, app/qt/program.h).
#define ZEK_QTEST_DISPLAY_MAIN(TestClass)            \
  int main(int argc, char** argv) {                  \
    ::zek::qt::PrepareDisplay();                     \
    QApplication app(argc, argv);                    \
    ::zek::qt::InstallFontSubstitutions();           \
    (void)::zek::qt::InstallJapaneseStandardTexts(); \
    TestClass test;                                  \
    return QTest::qExec(&test, argc, argv);          \
  }

#endif  // ZEK_TESTS_QT_QT_TEST_SUPPORT_H_
