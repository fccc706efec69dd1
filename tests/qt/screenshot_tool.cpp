// zek_qt_screenshots FOLDER SAMPLES: runs the desktop program's windows on
// the sample dictionaries, searches, opens a viewer, searches again fuzzily
// for the status line's summary and a viewer's marks, shows the preview
// beside the list, opens the settings dialog, and saves screenshots of the
// screen (and of the main window alone) into FOLDER. Run it on a virtual
// display with a window manager: tests/qt/with-display.sh.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/qt/code_page_edit.h"
#include "app/qt/font_factory.h"
#include "app/qt/main_window.h"
#include "app/qt/program.h"
#include "app/qt/program_state.h"
#include "app/qt/result_model.h"
#include "app/qt/settings_dialog.h"
#include "app/qt/standard_texts.h"
#include "app/qt/viewer_window.h"
#include "core/text/sjis.h"
#include "platform/default_file_system.h"

namespace {

void Wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

template <typename F>
bool WaitFor(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

bool Save(const QString& folder, const QString& name) {
  // The part of the screen the windows use, not the empty rest.
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 800, 480);
  QString path = QDir(folder).filePath(name);
  bool ok = shot.save(path);
  std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(path), shot.width(),
              shot.height());
  return ok;
}

// The main window alone, frame and title bar included.
bool SaveWindow(const QWidget* window, const QString& folder, const QString& name) {
  QRect frame = window->frameGeometry();
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                              frame.width(), frame.height());
  QString path = QDir(folder).filePath(name);
  bool ok = shot.save(path);
  std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(path), shot.width(),
              shot.height());
  return ok;
}

// The marks' screenshot: a term in half-width kana, and an entry where it
// stands as hiragana in the headword and the body (and in the reading, which
// is not matched).
constexpr char kMarkedTerm[] = "ｶﾅ";
constexpr char kMarkedEntry[] = "かな漢字変換 (かなかんじへんかん)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zek_qt_screenshots FOLDER SAMPLES\n");
    return 2;
  }
  zek::qt::PrepareDisplay();  // as the program does
  QApplication app(argc, argv);
  zek::qt::InstallFontSubstitutions();
  (void)zek::qt::InstallJapaneseStandardTexts();
  QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);

  zek::FileSystem& fs = zek::DefaultFileSystem();
  zek::qt::ProgramState state(fs);
  zek::CopyBounded(state.settings.DicDir, sizeof state.settings.DicDir, argv[2]);
  state.settings.Lnk = 1;
  zek::qt::MainWindow window(state);
  window.show();
  Wait(800);
  Save(folder, QStringLiteral("main-window.png"));

  auto* term = window.findChild<zek::qt::CodePageEdit*>(QStringLiteral("101"));
  term->setText(QString::fromUtf8("辞書"));
  window.findChild<QPushButton*>(QStringLiteral("104"))->click();
  if (!WaitFor([&] { return !window.WorkerExists() && window.result_model()->rowCount() > 0; })) {
    std::fprintf(stderr, "no results\n");
    return 1;
  }
  Wait(300);
  Save(folder, QStringLiteral("search.png"));

  window.OpenRow(0);
  Wait(1000);
  Save(folder, QStringLiteral("viewer.png"));
  window.SweepViewers(zek::qt::MainWindow::SweepAction::kClose);

  // A fuzzy search of body text and links too: the status line's summary
  // beside IdleText in a window widened for both, and a viewer marking each
  // form the term matched in.
  window.resize(window.width() * 3 / 2, window.height());
  state.settings.Fzy = 1;
  window.findChild<QCheckBox*>(QStringLiteral("102"))->setChecked(true);
  term->setText(QString::fromUtf8(kMarkedTerm));
  window.findChild<QPushButton*>(QStringLiteral("104"))->click();
  if (!WaitFor([&] { return !window.WorkerExists() && window.result_model()->rowCount() > 0; })) {
    std::fprintf(stderr, "no results\n");
    return 1;
  }
  Wait(300);
  SaveWindow(&window, folder, QStringLiteral("status-summary.png"));
  int marked_row = -1;
  for (int r = 0; r < window.result_model()->rowCount(); ++r) {
    if (window.result_model()->Headword(r) == QString::fromUtf8(kMarkedEntry)) marked_row = r;
  }
  if (marked_row < 0) {
    std::fprintf(stderr, "%s not listed\n", kMarkedEntry);
    return 1;
  }
  window.OpenRow(marked_row);
  Wait(1000);
  Save(folder, QStringLiteral("viewer-marks.png"));
  window.SweepViewers(zek::qt::MainWindow::SweepAction::kClose);

  // The preview beside the list: the window at its first size widened for
  // it, the third row focused.
  window.resize(window.minimumSize());
  state.settings.Fzy = 0;
  window.findChild<QCheckBox*>(QStringLiteral("102"))->setChecked(false);
  term->setText(QString::fromUtf8("辞書"));
  window.findChild<QPushButton*>(QStringLiteral("104"))->click();
  if (!WaitFor([&] { return !window.WorkerExists() && window.result_model()->rowCount() > 2; })) {
    std::fprintf(stderr, "no results\n");
    return 1;
  }
  window.SetPreview(true);
  auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("106"));
  list->setFocus();
  list->setCurrentIndex(window.result_model()->index(2, 0));
  Wait(800);
  SaveWindow(&window, folder, QStringLiteral("preview.png"));
  window.SetPreview(false);

  QTimer::singleShot(1000, [&] {
    Save(folder, QStringLiteral("settings.png"));
    if (QWidget* dialog = window.findChild<zek::qt::SettingsDialog*>()) dialog->close();
  });
  window.ConfigCommand();
  return 0;
}
