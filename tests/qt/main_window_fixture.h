// MainWindowFixture: the base of the test classes that drive the desktop
// program through its real main window on the offscreen platform. Every test
// function gets a fresh folder of fixture dictionaries and a message
// recorder; Open() shows the window over them, with a model tester watching
// its result list.
#ifndef ZEK_TESTS_QT_MAIN_WINDOW_FIXTURE_H_
#define ZEK_TESTS_QT_MAIN_WINDOW_FIXTURE_H_

#include <QAbstractItemModelTester>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/qt/code_page_edit.h"
#include "app/qt/main_window.h"
#include "app/qt/result_model.h"
#include "app/qt/result_view.h"
#include "app/qt/settings_dialog.h"
#include "tests/qt/qt_test_support.h"

namespace zek::qt::testing {

class MainWindowFixture : public QObject {
  Q_OBJECT

 protected:
  CodePageEdit* term() { return Find<CodePageEdit>(window_.get(), kTermBox); }
  QPushButton* search() { return Find<QPushButton>(window_.get(), kSearchButton); }
  ResultView* list() { return Find<ResultView>(window_.get(), kResultList); }
  ResultModel* model() { return window_->result_model(); }
  // The status line's text.
  QString Status();

  // Shows the window over the fixture's state; fails the test unless it is
  // exposed and active.
  void Open();
  // Types a term and presses Search, then waits for the worker to finish.
  void SearchFor(const char* utf8);
  // Runs the settings dialog through the Config command; `act` works it
  // while it is open. A dialog `act` left open (a failed check) is cancelled.
  void WithSettingsDialog(std::function<void(SettingsDialog*)> act);
  // The listed headwords, top to bottom.
  QStringList Headwords();
  // A standard fixture: three files, each with two entries holding 辞.
  void WriteThreeFiles();
  // A search for 辞 over the three files, held while it reads b.DIC, with
  // the two rows of a.DIC listed.
  void StartSearchHeldInTheSecondFile();

  std::unique_ptr<Fixture> fx_;
  std::unique_ptr<MessageRecorder> messages_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QAbstractItemModelTester> tester_;

 private slots:
  void init();
  void cleanup();
};

}  // namespace zek::qt::testing

#endif  // ZEK_TESTS_QT_MAIN_WINDOW_FIXTURE_H_
