// The desktop program driven through its real widgets on the offscreen
// platform: searches over fixture dictionaries, STOP, the messages, sorting,
// opening rows, viewers and their link commands, the window menu, the
// settings dialog, the term box and closing during a search.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>
#include <atomic>
#include <climits>
#include <memory>
#include <thread>

#include "app/qt/code_page_edit.h"
#include "app/qt/dialog_layout.h"
#include "app/qt/font_factory.h"
#include "app/qt/main_window.h"
#include "app/qt/owned_modal.h"
#include "app/qt/program.h"
#include "app/qt/result_model.h"
#include "app/qt/result_view.h"
#include "app/qt/search_bridge.h"
#include "app/qt/settings_dialog.h"
#include "app/qt/status_text.h"
#include "app/qt/viewer_window.h"
#include "core/search/messages.h"
#include "core/settings/settings.h"
#include "platform/cp932.h"
#include "tests/qt/qt_test_support.h"
#include "tests/support/memory_settings_store.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Types text as key presses that carry it (QTest::keyClicks takes ASCII
// only), as a keyboard layout would deliver it.
void Type(QWidget* target, const QString& text) {
  // Text outside the basic plane takes two QChars. Such a pair goes out as one key press with n =
  // 2, so the widget is not handed half a character; a lone high surrogate at the end goes out by
  // itself with n = 1.
  for (qsizetype i = 0; i < text.size();) {
    qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QString piece = text.mid(i, n);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, piece);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, piece);
    QApplication::sendEvent(target, &release);
    i += n;
  }
}

// Watches for the next popup menu while it lives: `act` runs once with the
// menu when it shows, then the menu is closed unless `act` closed it.
class MenuWatcher {
 public:
  // Polls every 5 ms for an active popup, which also works while a menu runs an event loop of its
  // own and the sending call has not returned. The timer is a member, so destroying the watcher
  // ends the polling.
  explicit MenuWatcher(std::function<void(QMenu*)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      // Stopped before `act`, because `act` may run an event loop, and a further tick there would
      // call it a second time.
      timer_.stop();
      seen_ = true;
      act_(menu);
      // The menu is used again after `act`, so `act` may close it but must not delete it.
      if (menu->isVisible()) menu->close();
    });
    timer_.start();
  }
  bool seen() const { return seen_; }

 private:
  std::function<void(QMenu*)> act_;
  QTimer timer_;
  bool seen_ = false;
};

// Compares object names, which hold the command ids, so the result does not depend on the labels.
// Submenus are not searched.
QAction* ActionNamed(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (a->objectName() == IdName(id)) return a;
  }
  return nullptr;
}

// Sends the context-menu request a right-click (or a key) makes.
void RequestContextMenu(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason) {
  // This sends the menu request alone, without a mouse press. Tests in which the press has to
  // change the selection send QTest::mousePress first.
  QContextMenuEvent event(reason, pos, target->mapToGlobal(pos));
  QApplication::sendEvent(target, &event);
}

// The object name of the menu a request opens, or "(none)".
QString OpenedMenuName(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason) {
  QString name = QStringLiteral("(none)");
  // The name stays "(none)" unless the watcher meets a popup, so a missing menu and a menu without
  // a name give different answers.
  MenuWatcher watcher([&name](QMenu* menu) {
    name = menu->objectName().isEmpty() ? QStringLiteral("(unnamed)") : menu->objectName();
  });
  RequestContextMenu(target, pos, reason);
  // Gives the 5 ms timer some ticks in case the request returned while the menu was still open, or
  // before it showed. Without this the watcher could go before it had looked once.
  QTest::qWait(20);
  return name;
}

}  // namespace

// Drives the main window as a user would. Each test function gets a fresh fixture and message
// recorder from init(), changes the settings it needs, and then calls Open(), which builds the
// window over them. A failed check inside a helper returns from that helper alone, so a test that
// depends on the helper's result asks QTest::currentTestFailed() before it goes on.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // The window works on this fixture's state, and searches write the check boxes back into its
  // settings, so the fixture has to outlive the window.
  std::unique_ptr<Fixture> fx_;
  std::unique_ptr<MessageRecorder> messages_;
  std::unique_ptr<MainWindow> window_;
  // Watches the model's signals and contents, and fails the running test when they contradict each
  // other, for example when a row count changes without a matching insert or reset.
  std::unique_ptr<QAbstractItemModelTester> tester_;

  CodePageEdit* term() { return Find<CodePageEdit>(window_.get(), kTermBox); }
  QPushButton* search() { return Find<QPushButton>(window_.get(), kSearchButton); }
  ResultView* list() { return Find<ResultView>(window_.get(), kResultList); }
  ResultModel* model() { return window_->result_model(); }
  // The text is read from the StatusText child, not from QStatusBar's own message.
  QString Status() {
    return Find<QStatusBar>(window_.get(), kStatusLine)->findChild<zek::qt::StatusText*>()->text();
  }

  // Settings must be in place before this call, since the boxes take their first state from them.
  void Open() {
    window_ = std::make_unique<MainWindow>(fx_->state);
    // Attached before the first search, so the first rows to arrive are checked too.
    tester_ = std::make_unique<QAbstractItemModelTester>(
        model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Keyboard focus needs an active window; the tests that compare QApplication::focusWidget()
    // rely on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  // Types a term and presses Search, then waits for the worker to finish.
  void SearchFor(const char* utf8) {
    term()->clear();
    Type(term(), U(utf8));
    search()->click();
    // The wait runs the event loop, and the worker needs that: its calls into the window are
    // carried out on this thread, and it blocks until they are done. A plain sleep here would
    // leave it stuck.
    QTRY_VERIFY(!window_->WorkerExists());
  }

  // Runs the settings dialog through the Config command; `act` works it
  // while it is open. A dialog `act` left open (a failed check) is cancelled.
  void WithSettingsDialog(std::function<void(SettingsDialog*)> act) {
    // Queued before the click, because the click comes back only after the dialog has closed. The
    // timer then fires inside the dialog's own event loop, where the dialog can be found and
    // worked.
    QTimer::singleShot(0, [this, act] {
      // A guarded pointer, because `act` may close the dialog and the events processed after it
      // may delete it.
      QPointer<SettingsDialog> dialog = window_->findChild<SettingsDialog*>();
      if (!dialog) return;
      act(dialog);
      QCoreApplication::processEvents();  // commands the dialog posted to itself
      // A failed QVERIFY in `act` leaves `act` early with the dialog still open. Without this the
      // click below would not return and the test run would hang.
      if (dialog && dialog->isVisible()) dialog->reject();
    });
    Find<QPushButton>(window_.get(), kConfigButton)->click();
  }

  // Gives the rows in the model's present order, so comparing two results shows what a sort has
  // done.
  QStringList Headwords() {
    QStringList out;
    for (int r = 0; r < model()->rowCount(); ++r) out << model()->Headword(r);
    return out;
  }

  // A standard fixture: three files, each with two entries holding 辞.
  void WriteThreeFiles() {
    // A headword search for 辞 lists four rows in file order: 辞書 (じしょ) and 辞典 from a.DIC, 辞世 from
    // b.DIC and 辞退 from c.DIC. ほか in b.DIC does not match. Many tests below count on these row
    // numbers, 0 to 3.
    fx_->Write("a.DIC", Headword("辞書 (じしょ)") + Body("言葉の本") + Link("★", "字引 (じびき)") +
                            Link("◆", "辞典") + Link("→", "事典") + "\n" + Headword("辞典") +
                            Body("本") + "\n");
    fx_->Write("b.DIC", Headword("ほか") + Body("x") + "\n" + Headword("辞世") + "\n");
    fx_->Write("c.DIC", Headword("辞退") + "\n");
  }

  // A search for 辞 over the three files, held while it reads b.DIC, with
  // the two rows of a.DIC listed.
  void StartSearchHeldInTheSecondFile() {
    WriteThreeFiles();
    Open();
    // Closed before the click, as the worker could otherwise be past b.DIC already.
    fx_->fs.Close("b.DIC");
    Type(term(), U("辞"));
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    // A held read does not yet mean that the rows are listed: the worker queues rows and the
    // window takes them over later. So this has to be polled as well.
    QTRY_COMPARE(model()->rowCount(), 2);
  }

 private slots:
  // Runs before each test function and each data row. It makes no window, which leaves the test
  // free to change settings first.
  void init() {
    fx_ = std::make_unique<Fixture>();
    messages_ = std::make_unique<MessageRecorder>();
  }

  // Also runs after a failed test. The gate opens first, so that a worker the test left held can
  // go on. Then things go in order of dependence: the tester before the window whose model it
  // watches, the window before the message handler and the state it uses.
  void cleanup() {
    fx_->fs.Open();
    tester_.reset();
    window_.reset();
    messages_.reset();
    fx_.reset();
  }

  void OpensWithTheTemplatesControls() {
    // The two settings differ, so a box that took its state from the wrong field would show.
    fx_->state.settings.Txt = 1;
    fx_->state.settings.Lnk = 0;
    Open();
    MainWindow* w = window_.get();
    QCOMPARE(w->windowTitle(), U("ツヌギ単語検索ユーティリティ"));
    QVERIFY(Find<QCheckBox>(w, kTxtCheck)->isChecked());
    QVERIFY(!Find<QCheckBox>(w, kLnkCheck)->isChecked());
    QCOMPARE(Find<QCheckBox>(w, kTxtCheck)->text(), U("＋テキスト"));
    QCOMPARE(Find<QCheckBox>(w, kLnkCheck)->text(), U("＋逆リンク"));
    QCOMPARE(search()->text(), U("Search"));
    QVERIFY(search()->isDefault());
    QCOMPARE(Find<QPushButton>(w, kConfigButton)->text(), U("Config"));
    QCOMPARE(Status(), U(kIdleTextUtf8));
    // Polled, because focus may settle only after the window has become active.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(term()));

    // Geometry in dialog units of the 9-point dialog font, fixed size.
    DialogLayout dlu(w->font());
    QCOMPARE(w->size(), dlu.Size(255, 127));
    // Equal minimum and maximum sizes are what makes the window's size fixed.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(term()->geometry(), dlu.Rect(46, 8, 128, 13));
    QCOMPARE(Find<QCheckBox>(w, kTxtCheck)->geometry(), dlu.Rect(48, 26, 55, 10));
    QCOMPARE(Find<QCheckBox>(w, kLnkCheck)->geometry(), dlu.Rect(108, 26, 55, 10));
    QCOMPARE(search()->geometry(), dlu.Rect(198, 7, 50, 14));
    QCOMPARE(Find<QPushButton>(w, kConfigButton)->geometry(), dlu.Rect(198, 24, 50, 14));
    QCOMPARE(list()->geometry(), dlu.Rect(7, 46, 241, 65));
    auto* status = Find<QStatusBar>(w, kStatusLine);
    QVERIFY(!status->isSizeGripEnabled());
    // QRect::bottom() is the last pixel row inside the rectangle, so a bar flush with the window's
    // lower edge ends at height - 1.
    QCOMPARE(status->geometry().bottom(), w->height() - 1);
    QCOMPARE(status->width(), w->width());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));

    // Template order is the Tab order.
    QList<int> order;
    // Walks the focus chain from the term box. Object names hold the control ids, and toInt()
    // gives 0 for a name that is no number, so the inner loop passes over helper widgets and those
    // that take no focus. The chain is a ring, so stepping on after the sixth control does no
    // harm.
    QWidget* at = term();
    for (int i = 0; i < 6; ++i) {
      order << at->objectName().toInt();
      at = at->nextInFocusChain();
      while (at->focusPolicy() == Qt::NoFocus || at->objectName().toInt() == 0) {
        at = at->nextInFocusChain();
      }
    }
    QCOMPARE(order, (QList<int>{101, 102, 103, 104, 105, 106}));

    // Columns: w × 1000 ÷ 1818 and w × 1000 ÷ 2500 of the client width.
    int client = list()->width() - 2 * list()->frameWidth();
    // Multiplied before dividing, in whole numbers. A client width of 400 gives 400000 / 1818 =
    // 220 for the word column and 400000 / 2500 = 160 for the file column.
    QCOMPARE(list()->columnWidth(0), client * 1000 / 1818);
    QCOMPARE(list()->columnWidth(1), client * 1000 / 2500);
    QCOMPARE(model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), U("word"));
    QCOMPARE(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), U("file"));
  }

  void EscapeDoesNothing() {
    Open();
    QTest::keyClick(term(), Qt::Key_Escape);
    // Sent to the window itself as well, since a dialog in Qt closes on Escape by default.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(window_->isVisible());
    QVERIFY(messages_->messages.empty());
  }

  void EnterInTheTermBoxSearches() {
    WriteThreeFiles();
    // The setting starts at 0 and the box is ticked after the window opened, so the 1 found at the
    // end shows that starting a search stores the boxes.
    fx_->state.settings.Lnk = 0;
    Open();
    Find<QCheckBox>(window_.get(), kLnkCheck)->setChecked(true);
    Type(term(), U("辞"));
    QTest::keyClick(term(), Qt::Key_Return);
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(Headwords(), (QStringList{U("辞書 (じしょ)"), U("辞典"), U("辞世"), U("辞退")}));
    QVERIFY(model()->Path(0).endsWith(U("/a.DIC")));
    QVERIFY(model()->Path(2).endsWith(U("/b.DIC")));
    // Row 2 is 辞世, in file 1 counting from 0, at byte 17. Before it in b.DIC stand the ほか line (1
    // + 4 + 1 = 6 bytes), the body line (8 + 1 + 1 = 10) and a blank line (1).
    QCOMPARE(model()->Row(2).locator, MakeEntryLocator(1, 17));
    QCOMPARE(fx_->state.settings.Lnk, 1);
    QCOMPARE(Status(), U(kIdleTextUtf8));
    QCOMPARE(search()->text(), U("Search"));
    QVERIFY(term()->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(term()));
    QVERIFY(messages_->messages.empty());
  }

  void RunningSearchDisablesInputsAndShowsProgress() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE(search()->text(), U("STOP"));
    for (int id : {kTermBox, kTxtCheck, kLnkCheck, kConfigButton}) {
      QVERIFY2(!Find<QWidget>(window_.get(), id)->isEnabled(), qPrintable(IdName(id)));
    }
    QVERIFY(search()->isEnabled());
    QVERIFY(list()->isEnabled());
    // The term box is disabled while the search runs, so the focus has to sit on a control that
    // still works; here it is the STOP button.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search()));
    // The read of b.DIC is held, so the last progress shown is still that of a.DIC, the first of
    // three files. The percentage may be padded with spaces on the left.
    QRegularExpression progress(QStringLiteral("^ *\\d+% .*/a\\.DIC\\[1/3\\]$"));
    QVERIFY2(progress.match(Status()).hasMatch(), qPrintable(Status()));
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(model()->rowCount(), 4);
  }

  void ManyRowsArriveWholeAndInOrder() {
    // More rows than the worker queues before it waits for the UI thread.
    const int n = static_cast<int>(SearchBridge::kMaxQueuedRows) + 5000;
    // One headword per row, numbered, so that a lost, doubled or swapped row shows in its text.
    std::string file;
    for (int i = 0; i < n; ++i) file += "#a" + std::to_string(i) + "\n";
    fx_->Write("a.DIC", file);
    Open();
    SearchFor("a");
    QCOMPARE(model()->rowCount(), n);
    // Looks at both ends and at both sides of 65536, where a 16-bit row number would wrap to 0.
    // The fixed indexes need n to be above 65536.
    for (int i : {0, 1, 4095, 65535, 65536, n - 1}) {
      QCOMPARE(std::string(model()->Row(i).headword), "a" + std::to_string(i));
    }
    QCOMPARE(Status(), U(kIdleTextUtf8));
  }

  void EmptyTermShowsItsMessageAndKeepsTheList() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    QCOMPARE(model()->rowCount(), 4);
    term()->clear();
    // Ticked just before the click: the setting is 1 afterwards although no search started, so the
    // boxes are stored before the term is checked.
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(true);
    search()->click();
    QCOMPARE(messages_->messages.size(), std::size_t{1});
    QCOMPARE(messages_->messages[0].text, U("検索語を入力してください"));
    QCOMPARE(messages_->messages[0].caption, U("ZEK"));
    QCOMPARE(messages_->messages[0].owner, static_cast<QWidget*>(window_.get()));
    QCOMPARE(model()->rowCount(), 4);
    QVERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->state.settings.Txt, 1);
  }

  void BlankTermIsSearched() {
    WriteThreeFiles();
    Open();
    SearchFor("  ");
    QVERIFY(messages_->messages.empty());
    // No headword holds two spaces, so the row count could not tell a search from a refusal. The
    // single read of a.DIC can.
    QCOMPARE(fx_->fs.Reads("a.DIC"), 1);
  }

  void NoDictionaryMessageWhileTheWorkerWaits() {
    // Names a folder that the test does not create, so the search has no dictionary to list.
    std::string empty = fx_->folder() + "empty/";
    CopyBounded(fx_->state.settings.DicDir, kPathCapacity, empty);
    Open();
    bool worker_waited = false;
    QString caption_then;
    // Starts as true, so the final check holds only if the handler ran and found the box disabled.
    bool term_enabled_then = true;
    // Runs while the message box would be open. It just notes what it sees; the values are
    // compared after the search has ended.
    messages_->on_message = [&](const MessageRequest&) {
      worker_waited = window_->WorkerExists();
      caption_then = search()->text();
      term_enabled_then = term()->isEnabled();
    };
    Type(term(), U("x"));
    search()->click();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(messages_->messages.size(), std::size_t{1});
    QCOMPARE(messages_->messages[0].text, U("辞書が見つかりません"));
    QCOMPARE(messages_->messages[0].caption, U("ZEK"));
    QVERIFY(worker_waited);
    QCOMPARE(caption_then, U("STOP"));
    QVERIFY(!term_enabled_then);
    QCOMPARE(search()->text(), U("Search"));
    QVERIFY(term()->isEnabled());
    QCOMPARE(Status(), U(kIdleTextUtf8));
    QCOMPARE(model()->rowCount(), 0);
  }

  void StopEndsTheSearchAfterTheLineInHand() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    search()->click();  // STOP
    // The click clears the flag at once, but the worker is still inside its held read. Hence the
    // caption stays STOP and the inputs stay disabled until the worker has gone.
    QCOMPARE(fx_->state.session.RunFlag().load(), 0);
    QCOMPARE(search()->text(), U("STOP"));
    QVERIFY(!term()->isEnabled());
    search()->click();  // again: still only a stop request
    QVERIFY(window_->WorkerExists());
    // Once released, the worker finishes the line in hand, ほか, and ends. 辞世 further down in b.DIC
    // would have made a third row, and c.DIC would have been read.
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(search()->text(), U("Search"));
    QCOMPARE(model()->rowCount(), 2);  // b.DIC's first line does not match
    QCOMPARE(fx_->fs.Reads("c.DIC"), 0);
    QCOMPARE(fx_->fs.Reads("a.DIC"), 1);
  }

  void SortOrderFollowsTheCollation() {
    // Headwords that all hold "x", so one search lists them all.
    const char* words[] = {"xb", "ｘＡＢＣ", "xa", "xABC", "xあ", "xア", "xA", "xｶﾞ", "xガ"};
    std::string file;
    for (const char* w : words) file += Headword(w);
    fx_->Write("a.DIC", file);
    // Ten headwords are written and nine are listed. The second file gives the "file" column two
    // values to sort by.
    fx_->Write("b.DIC", Headword("xc"));
    Open();
    SearchFor("x");
    // ｘＡＢＣ holds no half-width x; it is not listed.
    QCOMPARE(model()->rowCount(), 9);
    // SortDir is 0 for a column not sorted since the last search, 1 for ascending and 2 for
    // descending.
    QCOMPARE(model()->SortDir(0), 0);

    auto* header = list()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    QCOMPARE(model()->SortDir(0), 1);
    QStringList ascending = Headwords();
    // Case and kana count; width does not (xｶﾞ and xガ keep their order).
    QVERIFY(ascending.indexOf(U("xa")) < ascending.indexOf(U("xA")));
    QVERIFY(ascending.indexOf(U("xa")) < ascending.indexOf(U("xb")));
    QVERIFY(ascending.indexOf(U("xあ")) < ascending.indexOf(U("xア")));
    QCOMPARE(ascending.indexOf(U("xｶﾞ")) + 1, ascending.indexOf(U("xガ")));
    QCOMPARE(
        model()->CompareResultRows(ascending.indexOf(U("xｶﾞ")), ascending.indexOf(U("xガ")), 0), 0);
    // Checks each neighbouring pair, which proves the whole order without spelling it out.
    for (int r = 0; r + 1 < model()->rowCount(); ++r) {
      QVERIFY(model()->CompareResultRows(r, r + 1, 0) <= 0);
    }

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    QCOMPARE(model()->SortDir(0), 2);
    QStringList descending = Headwords();
    // Still at most 0 although the order has turned round: CompareResultRows answers in the
    // column's present direction, so two rows in their proper places do not compare as greater.
    for (int r = 0; r + 1 < model()->rowCount(); ++r) {
      QVERIFY(model()->CompareResultRows(r, r + 1, 0) <= 0);
    }
    // Stable in both directions: the equal pair keeps its order.
    QCOMPARE(descending.indexOf(U("xｶﾞ")) + 1, descending.indexOf(U("xガ")));
    // Turning the order round brings the last word to the front, except when the last is the equal
    // pair. That pair keeps its inner order, so xｶﾞ leads it in both directions and comes first
    // here instead of xガ.
    QCOMPARE(descending.first(), ascending.last() == U("xガ") ? U("xｶﾞ") : ascending.last());

    // Each column keeps its own direction: "file", then "word" again.
    model()->HeaderClicked(1);
    // The first click on this column gives ascending, although the word column stands at
    // descending.
    QCOMPARE(model()->SortDir(1), 1);
    QVERIFY(model()->Path(0).endsWith(U("a.DIC")));
    QVERIFY(model()->Path(model()->rowCount() - 1).endsWith(U("b.DIC")));
    model()->HeaderClicked(0);
    // The word column was at 2, so this click takes it back to 1; sorting by file in between did
    // not reset it.
    QCOMPARE(model()->SortDir(0), 1);

    // A new search starts both columns afresh.
    SearchFor("x");
    QCOMPARE(model()->SortDir(0), 0);
    QCOMPARE(model()->SortDir(1), 0);
    model()->HeaderClicked(0);
    // From 0 again, the first click gives ascending; without the reset it would have gone from 1
    // to 2.
    QCOMPARE(model()->SortDir(0), 1);
  }

  void SortComparesTheFirstSixtyThreeBytes() {
    std::string common(62, 'x');
    // Both pairs are written with b before a. The a and b after 亜 lie beyond the cut, so that pair
    // must stay as written, while the other pair must be swapped.
    fx_->Write("a.DIC", Headword(common + "亜b") + Headword(common + "亜a") +
                            Headword(common + "b") + Headword(common + "a"));
    Open();
    SearchFor("xx");
    model()->HeaderClicked(0);
    // The lead byte of 亜 would be the 63rd byte: the cut falls before it,
    // so the first two compare as the 62 bytes alone (equal, before the
    // rest, in their order); the last two differ in their 63rd byte.
    QCOMPARE(Headwords(), (QStringList{U((common + "亜b").c_str()), U((common + "亜a").c_str()),
                                       U((common + "a").c_str()), U((common + "b").c_str())}));
    QCOMPARE(model()->CompareResultRows(0, 1, 0), 0);
  }

  void RowsAddedAfterASortGoToTheEnd() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    // Sorts while the worker is held in b.DIC, with just the two rows of a.DIC listed.
    model()->HeaderClicked(0);
    model()->HeaderClicked(0);  // descending: 辞典 before 辞書
    QStringList sorted = Headwords();
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    // Rows found later are put behind the sorted ones in the order they were found; they are not
    // merged in.
    QCOMPARE(Headwords(), sorted + (QStringList{U("辞世"), U("辞退")}));
  }

  void DoubleClickAndEnterOpenTheFirstSelectedRow() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    list()->setFocus();
    // A double-click on a row: its first click selects it alone.
    QRect r2 = list()->visualRect(model()->index(2, 0));
    // Row 2 is 辞世, which the viewer's title confirms.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, r2.center());
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QCOMPARE(window_->Viewers()[0]->windowTitle(), U("辞世"));

    // Below the last row, with rows 1 and 3 selected (Ctrl keeps them).
    auto* sel = list()->selectionModel();
    sel->clearSelection();
    // Row 3 is selected before row 1, and 辞典 from row 1 opens: "first" means topmost, not selected
    // earliest.
    sel->select(model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QPoint below(10, list()->viewport()->height() - 3);
    // Makes sure that the point really is empty. With more rows, or a smaller list, the
    // double-click would hit a row and prove nothing.
    QVERIFY(!list()->indexAt(below).isValid());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, below);
    QTRY_COMPARE(window_->Viewers().size(), 2);
    QCOMPARE(window_->Viewers()[1]->windowTitle(), U("辞典"));

    // Enter opens the first selected row and starts no search.
    int reads = fx_->fs.Reads(".DIC");
    // Again selected from the bottom up. Enter in the list must not reach the default button,
    // which is Search.
    sel->clearSelection();
    sel->select(model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    QTRY_COMPARE(window_->Viewers().size(), 3);
    QCOMPARE(window_->Viewers()[2]->windowTitle(), U("辞世"));
    // A search started by mistake might begin a little later, so give it time to show in the read
    // count.
    QTest::qWait(50);
    QVERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->fs.Reads(".DIC"), reads + 1);  // the viewer's read only
  }

  void OpenItemOpensEverySelectedRowTopFirst() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    auto* sel = list()->selectionModel();
    // Selected out of order on purpose; the titles at the end must still come in row order, 0, 1,
    // 3.
    for (int r : {3, 0, 1}) {
      sel->select(model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A right-click on a selected row keeps the selection.
    QPoint on_row1 = list()->visualRect(model()->index(1, 0)).center();
    // The press comes first because it is what may change the selection; the menu request is sent
    // separately below.
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, on_row1);
    QCOMPARE(list()->SelectedRows(), (std::vector<int>{0, 1, 3}));
    bool bold = false;
    // A check that fails in here marks the test as failed but leaves just this function. The
    // values needed later are therefore kept in variables outside it.
    MenuWatcher watcher([&](QMenu* menu) {
      QCOMPARE(menu->objectName(), QStringLiteral("ZEKPOPUP"));
      QAction* open = ActionNamed(menu, kOpenCommand);
      QVERIFY(open != nullptr);
      QCOMPARE(open->text(), U("開く(&O)"));
      bold = menu->defaultAction() == open;
      open->trigger();
      menu->close();
    });
    RequestContextMenu(list()->viewport(), on_row1, QContextMenuEvent::Mouse);
    QTRY_COMPARE(window_->Viewers().size(), 3);
    QVERIFY(bold);
    QStringList titles;
    for (ViewerWindow* v : window_->Viewers()) titles << v->windowTitle();
    // The viewers are listed in the order they were opened. Row 2, 辞世, was not selected and is
    // missing.
    QCOMPARE(titles, (QStringList{U("辞書 (じしょ)"), U("辞典"), U("辞退")}));
  }

  void RightClickRules() {
    WriteThreeFiles();
    Open();
    // An empty list: no menu.
    QCOMPARE(OpenedMenuName(list()->viewport(), QPoint(20, 20), QContextMenuEvent::Mouse),
             QStringLiteral("(none)"));
    SearchFor("辞");
    auto* sel = list()->selectionModel();
    sel->select(model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A right-click on an unselected row selects it alone first.
    QPoint on_row2 = list()->visualRect(model()->index(2, 0)).center();
    // Row 0 is selected beforehand, so the single 2 afterwards shows that the press replaced the
    // selection and did not add to it.
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, on_row2);
    QCOMPARE(list()->SelectedRows(), (std::vector<int>{2}));
    // Dismissing the menu opens nothing.
    QCOMPARE(OpenedMenuName(list()->viewport(), on_row2, QContextMenuEvent::Mouse),
             QStringLiteral("ZEKPOPUP"));
    QCOMPARE(window_->Viewers().size(), 0);
    // Below the last row, and from the keyboard: no menu.
    QPoint below(10, list()->viewport()->height() - 3);
    QCOMPARE(OpenedMenuName(list()->viewport(), below, QContextMenuEvent::Mouse),
             QStringLiteral("(none)"));
    // The point lies on a row that has just given a menu, so here the Keyboard reason alone keeps
    // the menu away.
    QCOMPARE(OpenedMenuName(list()->viewport(), on_row2, QContextMenuEvent::Keyboard),
             QStringLiteral("(none)"));
    // The header: neither the list's menu nor the window's.
    QCOMPARE(OpenedMenuName(list()->horizontalHeader(), QPoint(5, 5), QContextMenuEvent::Mouse),
             QStringLiteral("(none)"));
  }

  void ViewerShowsTheEntryAndItsLinks() {
    // Three lines carry a marker, and → is one that makes no link. The line starting with a tab
    // checks that text comes through unchanged, and the blank line ends the entry before 字引.
    std::string file = Headword("辞書 (じしょ)") + Body("言葉の本") + Link("★", "字引 (じびき)") +
                       Link("→", "事典") + Link("◆", "辞典") + "\t-tab line\n" + "\n" +
                       Headword("字引 (じびき)") + "\n";
    fx_->Write("a.DIC", file);
    Open();
    SearchFor("辞書");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    ViewerWindow* v = window_->Viewers()[0];
    QCOMPARE(v->objectName(), QStringLiteral("ZEKWNDTXT"));
    QCOMPARE(v->windowTitle(), U("辞書 (じしょ)"));
    auto* box = v->findChild<QPlainTextEdit*>(IdName(kViewerTextBox));
    QVERIFY(box != nullptr);
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(box->toPlainText(),
             U("#辞書 (じしょ)\n        言葉の本\n        ★字引 (じびき)\n        →事典\n"
               "        ◆辞典\n\t-tab line\n"));
    QCOMPARE(v->entry().row_count, 7u);  // six lines shown and the row below them

    // The links in the text box's menu, after the standard read-only items.
    QStringList labels;
    QStringList names;
    MenuWatcher watcher([&](QMenu* menu) {
      // The links follow the standard items and one separator.
      QList<QAction*> actions = menu->actions();
      for (qsizetype i = 0; i < actions.size(); ++i) {
        // The standard items' names are not numbers, so toInt() gives 0 for them; link commands
        // are numbered from kFirstLinkCommand, 500, upward.
        if (actions[i]->objectName().toInt() < kFirstLinkCommand) continue;
        // Tested at the first link alone, where the list of labels is still empty: a separator
        // must stand directly before it.
        if (labels.isEmpty()) QVERIFY(i > 0 && actions[i - 1]->isSeparator());
        labels << actions[i]->text();
        names << actions[i]->objectName();
      }
      bool has_copy = false;
      for (QAction* a : menu->actions()) has_copy |= a->objectName() == QLatin1String("edit-copy");
      QVERIFY(has_copy);
      // The second command, 501, belongs to ◆辞典, as the → line between the two links has no
      // number.
      ActionNamed(menu, kFirstLinkCommand + 1)->trigger();
      menu->close();
    });
    RequestContextMenu(box->viewport(), QPoint(5, 5), QContextMenuEvent::Mouse);
    QCOMPARE(labels, (QStringList{U("字引 (じびき)"), U("辞典")}));
    QCOMPARE(names, (QStringList{QStringLiteral("500"), QStringLiteral("501")}));
    // Link 501 went into the term box and started a search, which finds no
    // headword holding 辞典.
    QCOMPARE(term()->Bytes(), Sjis("辞典"));
    QTRY_COMPARE(fx_->fs.Reads("a.DIC"), 3);  // the search, the viewer, the new search
    QTRY_VERIFY(!window_->WorkerExists());
    // The entries in the file are 辞書 and 字引, so a search of the headwords for 辞典 lists nothing,
    // though the word stands in a link line.
    QCOMPARE(model()->rowCount(), 0);
  }

  void LinkCommandStartsASearchWithTheBoxesAsTheyStand() {
    fx_->Write("a.DIC", Headword("見出し") + Link("★", "本文だけ") + "\n" + Headword("他") +
                            Body("本文だけにある") + "\n");
    Open();
    SearchFor("見出し");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    // Ticked after the viewer opened, so the link's search must read the box at the moment of the
    // command.
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(true);
    window_->Viewers()[0]->LinkCommand(0);
    QCOMPARE(term()->text(), U("本文だけ"));
    // Txt ticked, Lnk clear: the link line counts as body text too.
    QTRY_COMPARE(Headwords(), (QStringList{U("見出し"), U("他")}));
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->state.settings.Txt, 1);
    window_->Viewers()[0]->LinkCommand(5);  // no such link: nothing
    QTest::qWait(30);
    QCOMPARE(term()->text(), U("本文だけ"));
  }

  void LinkCommandIgnoredWhileAWorkerExists() {
    WriteThreeFiles();
    Open();
    SearchFor("辞書");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    ViewerWindow* v = window_->Viewers()[0];

    term()->clear();
    Type(term(), U("辞"));
    fx_->fs.Close("b.DIC");
    // The first search has read c.DIC already, so the later checks compare with this count and not
    // with zero.
    int c_reads = fx_->fs.Reads("c.DIC");
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    v->LinkCommand(0);  // Running
    QCOMPARE(term()->text(), U("辞"));
    // With the flag at 0 and the worker still held, a link command that looked at the flag alone
    // would start a second search.
    search()->click();  // Stopping: RunFlag is 0 but the worker exists
    QCOMPARE(fx_->state.session.RunFlag().load(), 0);
    v->LinkCommand(0);
    QTest::qWait(30);
    QCOMPARE(term()->text(), U("辞"));
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->fs.Reads("c.DIC"), c_reads);  // stopped before c.DIC
    // Idle again: the link is taken.
    v->LinkCommand(0);
    QCOMPARE(term()->text(), U("字引 (じびき)"));
    // Waits for the extra read as well as for the worker's end; the second condition alone could
    // hold before the link's search had begun.
    QTRY_VERIFY(fx_->fs.Reads("c.DIC") == c_reads + 1 && !window_->WorkerExists());
  }

  void LinkTargetKeepsItsBytes() {
    // ED40 decodes to U+7E8A, which encodes back as FA5C: the link must still
    // search for ED40.
    std::string target = "\xED\x40";
    // The marker and target are written as raw bytes, because Sjis() would encode the character as
    // FA5C. The last entry holds that other encoding of the same character.
    fx_->Write("a.DIC", Headword("a") + std::string(8, ' ') + "\x81\x9A" + target + "\n\n" + "#" +
                            target + "\n" + "#\xFA\x5C\n");
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    int reads = fx_->fs.Reads(".DIC");
    window_->Viewers()[0]->LinkCommand(0);
    QTRY_VERIFY(fx_->fs.Reads(".DIC") > reads && !window_->WorkerExists());
    // One row: the FA5C entry stays out, so the search compared bytes and the target was not
    // decoded and encoded again.
    QCOMPARE(model()->rowCount(), 1);
    QCOMPARE(std::string(model()->Row(0).headword), std::string(target));
    QCOMPARE(term()->Bytes(), target);
  }

  void EmptyLinkTargetGivesTheEmptyTermMessage() {
    fx_->Write("a.DIC", Headword("a") + Link("★", "") + "\n");
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    // The link exists although its target is empty. Its command puts an empty term into the box
    // and meets the same check as a click on Search.
    window_->Viewers()[0]->LinkCommand(0);
    QTRY_COMPARE(messages_->messages.size(), std::size_t{1});
    QCOMPARE(messages_->messages[0].text, U("検索語を入力してください"));
  }

  void ThirtyThirdLinkAddsNoCommand() {
    std::string file = Headword("a");
    // Makes t0 to t32, one more than the menu takes.
    for (int i = 0; i < 33; ++i) file += Link("★", ("t" + std::to_string(i)).c_str());
    fx_->Write("a.DIC", file);
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    auto* box = window_->Viewers()[0]->text_box();
    QStringList names;
    MenuWatcher watcher([&](QMenu* menu) {
      for (QAction* a : menu->actions()) {
        if (a->objectName().toInt() >= 500) names << a->objectName();
      }
    });
    RequestContextMenu(box->viewport(), QPoint(5, 5), QContextMenuEvent::Mouse);
    QCOMPARE(names.size(), 32);
    QCOMPARE(names.first(), QStringLiteral("500"));
    // 32 commands run from 500 to 531. The 33rd link, t32, still shows in the text and merely
    // lacks a command.
    QCOMPARE(names.last(), QStringLiteral("531"));
    QVERIFY(box->toPlainText().contains(U("t32")));
  }

  void FailedOpenGivesAnEmptyViewer() {
    std::string path = fx_->Write("a.DIC", Headword("a") + Body("b"));
    Open();
    SearchFor("a");
    ::unlink(path.c_str());
    // The row is still listed, but its file was removed after the search, so the viewer's read
    // fails.
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    ViewerWindow* v = window_->Viewers()[0];
    QCOMPARE(v->text_box()->toPlainText(), QString());
    // An entry's row count includes the row below its text: six lines give 7, and no text gives 1.
    // The box is then one line high plus the extra height.
    QCOMPARE(v->entry().row_count, 1u);
    QCOMPARE(v->placed_box().height, v->metrics().extra_height + v->metrics().line_height);
  }

  void ViewerTitleIsTheFirstSixtyThreeBytes() {
    std::string head(70, 'h');
    // Each letter is one byte, so the cut at 63 bytes leaves 63 of the 70 letters.
    fx_->Write("a.DIC", Headword(head.c_str()));
    Open();
    SearchFor("h");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QCOMPARE(window_->Viewers()[0]->windowTitle(), QString(63, u'h'));
  }

  void CloseAllAndMinimizeAll() {
    WriteThreeFiles();
    Open();
    // Nothing open: nothing happens.
    window_->SweepViewers(MainWindow::SweepAction::kClose);
    window_->SweepViewers(MainWindow::SweepAction::kMinimize);
    SearchFor("辞");
    for (int r = 0; r < 3; ++r) window_->OpenRow(r);
    QTRY_COMPARE(window_->Viewers().size(), 3);
    for (ViewerWindow* v : window_->Viewers()) QVERIFY(QTest::qWaitForWindowExposed(v));

    // Through the window's own menu, from its background.
    MenuWatcher watcher([](QMenu* menu) {
      QCOMPARE(menu->objectName(), QStringLiteral("WindowMenu"));
      QList<QAction*> items = menu->actions();
      QCOMPARE(items.size(), 4);
      QCOMPARE(items[0]->text(), U("すべて閉じる(&K)"));
      QCOMPARE(items[0]->objectName(), QStringLiteral("202"));
      QCOMPARE(items[1]->text(), U("すべて最小化(&_)"));
      QCOMPARE(items[1]->objectName(), QStringLiteral("203"));
      QVERIFY(items[2]->isSeparator());
      QCOMPARE(items[3]->text(), U("バージョン情報(&A)"));
      QCOMPARE(items[3]->objectName(), QStringLiteral("201"));
      items[1]->trigger();
      menu->close();
    });
    // A point near the left edge, a third of the way down, taken as the window's own background
    // and sent to the window itself.
    RequestContextMenu(window_.get(), QPoint(5, window_->height() / 3), QContextMenuEvent::Mouse);
    QTRY_VERIFY(window_->Viewers()[0]->isMinimized());
    for (ViewerWindow* v : window_->Viewers()) QVERIFY(v->isMinimized());
    QCOMPARE(window_->Viewers().size(), 3);
    QVERIFY(!window_->isMinimized());

    // Guarded pointers, because the viewers are deleted after closing and plain ones would dangle.
    QList<QPointer<ViewerWindow>> viewers;
    for (ViewerWindow* v : window_->Viewers()) viewers << v;
    window_->SweepViewers(MainWindow::SweepAction::kClose);
    // Each went through its own close: font released, then the window.
    for (const auto& v : viewers) {
      // Right after the sweep each viewer is closed and has given up its font, yet the object
      // still exists. Deletion comes later, from the event loop that the next wait runs.
      QVERIFY(v && v->IsClosed() && !v->HasFont());
    }
    QTRY_VERIFY(std::all_of(viewers.begin(), viewers.end(), [](const auto& v) { return !v; }));
    QVERIFY(window_->isVisible());
    QCOMPARE(model()->rowCount(), 4);
  }

  void ClosingTheMainWindowClosesItsViewers() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QPointer<ViewerWindow> viewer = window_->Viewers()[0];
    // The viewers must go together with the window: the next line looks without running the event
    // loop, so a deletion put off until later would fail it.
    window_.reset();
    QVERIFY(!viewer);
  }

  void WindowMenuAppearsOnTheWindowsOwnSurface() {
    Open();
    auto* txt = Find<QCheckBox>(window_.get(), kTxtCheck);
    QLabel* label = nullptr;
    // The label is found by its text and not by an id.
    for (QLabel* l : window_->findChildren<QLabel*>()) {
      if (l->text() == U("検索語")) label = l;
    }
    QVERIFY(label != nullptr);
    auto* status = Find<QStatusBar>(window_.get(), kStatusLine);
    // Each target gets the request at its own point (2, 2), so the menu must appear from child
    // controls as well as from the window's background.
    for (QWidget* w : QList<QWidget*>{label, txt, search(), status, window_.get()}) {
      QCOMPARE(OpenedMenuName(w, QPoint(2, 2), QContextMenuEvent::Mouse),
               QStringLiteral("WindowMenu"));
    }
    // The term box keeps its own edit menu.
    QVERIFY(OpenedMenuName(term(), QPoint(2, 2), QContextMenuEvent::Mouse) !=
            QStringLiteral("WindowMenu"));
    // Shift+F10: the focused control's menu.
    txt->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txt));
    QString name = QStringLiteral("(none)");
    // Made before the key press, since the menu may be open already when keyClick returns or may
    // open a little later; the wait below covers both.
    MenuWatcher watcher([&](QMenu* menu) { name = menu->objectName(); });
    QTest::keyClick(txt, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_COMPARE(name, QStringLiteral("WindowMenu"));
  }

  void AboutBox() {
    Open();
    window_->AboutCommand();
    QCOMPARE(messages_->messages.size(), std::size_t{1});
    const MessageRequest& m = messages_->messages[0];
    QCOMPARE(m.caption, U("バージョン情報"));
    QVERIFY(m.text.startsWith(U("ZEK version.0.01.00\n")));
    QVERIFY(m.text.endsWith(U("\n")));
    // The text ends with a line break and has two of them, so it consists of exactly two lines.
    QCOMPARE(m.text.count(u'\n'), 2);
    QCOMPARE(m.icon, MessageIcon::kInformation);
  }

  // --- The term box -------------------------------------------------------

  void TermBoxHoldsSeventyNineBytes() {
    Open();
    // The 80th letter is dropped and the first 79 stay; the hint tells the user why.
    Type(term(), QString(80, u'a'));
    QCOMPARE(term()->text(), QString(79, u'a'));
    QVERIFY(!term()->last_hint().isEmpty());
    term()->clear();
    // 39 full-width characters are 78 bytes: one more fits only if it is
    // half-width.
    Type(term(), QString(39, u'あ'));
    // い takes two bytes and would make 78 + 2 = 80, so it is refused. The half-width ｱ takes one
    // and fills the box to 79.
    Type(term(), U("い"));
    QCOMPARE(term()->text(), QString(39, u'あ'));
    Type(term(), U("ｱ"));
    QCOMPARE(term()->Bytes().size(), std::size_t{79});
    // A paste keeps what fits, whole characters only.
    term()->clear();
    Type(term(), QString(77, u'b'));
    // 77 bytes leave room for two: 漢 fits exactly, and 字 and what follows are cut off.
    term()->insert(U("漢字かな"));
    QCOMPARE(term()->text(), QString(77, u'b') + U("漢"));
  }

  void TermBoxRefusesWhatCodePage932CannotHold() {
    Open();
    QSignalSpy refused(term(), &CodePageEdit::InputRefused);
    Type(term(), U("a"));
    // Unlike text that is too long, a paste with a character that cannot be encoded is refused
    // whole: neither b nor c gets in. One paste gives one signal.
    term()->insert(U("b한c"));
    QCOMPARE(term()->text(), U("a"));
    QCOMPARE(refused.count(), 1);
    QVERIFY(term()->last_hint().contains(U("U+D55C")));
    // This character takes two QChars, so the check must handle the pair together.
    term()->insert(U("😀"));
    QCOMPARE(term()->text(), U("a"));
  }

  void TermBoxMapsTheInputMethodForms() {
    Open();
    struct {
      char16_t c;
      const char* bytes;
    } forms[] = {{0x301C, "\x81\x60"}, {0x2016, "\x81\x61"}, {0x2212, "\x81\x7C"},
                 {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00AC, "\x81\xCA"}};
    for (const auto& f : forms) {
      // Each character is put in alone, so the two bytes compared can come from nothing else.
      term()->clear();
      term()->insert(QString(QChar(f.c)));
      QCOMPARE(term()->Bytes(), std::string(f.bytes));
    }
  }

  void TermBoxTakesInputMethodText() {
    Open();
    term()->setFocus();
    // Text still being composed must not count as the box's text; it gets in with the commit
    // below.
    QInputMethodEvent preedit(U("じしょ"), {});
    QApplication::sendEvent(term(), &preedit);
    QCOMPARE(term()->text(), QString());
    QInputMethodEvent commit;
    commit.setCommitString(U("辞書"));
    QApplication::sendEvent(term(), &commit);
    QCOMPARE(term()->text(), U("辞書"));
    QCOMPARE(term()->Bytes(), Sjis("辞書"));
  }

  void ProgramTextKeepsItsBytesThroughEdits() {
    Open();
    // Neither part would survive a trip through text: ED40 would come back as FA5C, and a lone
    // lead byte is no whole character.
    term()->SetBytes("\xED\x40\x81");  // a lone lead byte at the end too
    QCOMPARE(term()->Bytes(), std::string("\xED\x40\x81"));
    QTest::keyClick(term(), Qt::Key_Home);
    Type(term(), U("a"));
    // Typing in front moves the stored bytes along unchanged. The box must keep the original bytes
    // of each untouched character, not encode its text anew.
    QCOMPARE(term()->Bytes(), std::string("a\xED\x40\x81"));
  }

  // --- The settings dialog ------------------------------------------------

  void SettingsDialogOkStoresTheFourBoxes() {
    Settings& s = fx_->state.settings;
    // Each of the settings shown gets checked in the dialog first and then replaced, so a box that
    // was not stored would leave its old value.
    CopyBounded(s.DicDir, kPathCapacity, "/old/dir");
    s.MxL = 25;
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->windowTitle(), U("ツヌギ単語検索ユーティリティの設定"));
      DialogLayout dlu(dialog->font());
      QCOMPARE(dialog->size(), dlu.Size(255, 79));
      // The dialog's window at the owner's client origin.
      QCOMPARE(dialog->frameGeometry().topLeft(), window_->mapToGlobal(QPoint(0, 0)));
      QCOMPARE(Find<QLineEdit>(dialog, kFolderBox)->geometry(), dlu.Rect(73, 7, 113, 14));
      QCOMPARE(Find<QPushButton>(dialog, kCancelButton)->geometry(), dlu.Rect(200, 58, 50, 14));
      QCOMPARE(Find<QLineEdit>(dialog, kFolderBox)->text(), U("/old/dir"));
      QCOMPARE(Find<QLineEdit>(dialog, kExtBox)->text(), U(".DIC"));
      QCOMPARE(Find<QLineEdit>(dialog, kRowLimitBox)->text(), U("25"));
      QVERIFY(!Find<QCheckBox>(dialog, kFuzzyCheck)->isChecked());
      QVERIFY(Find<QPushButton>(dialog, kOkButton)->isDefault());
      // The main window takes no input meanwhile.
      QVERIFY(IsHeldBack(window_.get()));
      auto* folder = Find<CodePageEdit>(dialog, kFolderBox);
      // Selecting the old text makes the typed text replace it.
      folder->selectAll();
      Type(folder, U("/new/辞書"));
      auto* ext = Find<CodePageEdit>(dialog, kExtBox);
      ext->selectAll();
      Type(ext, U(".TXT"));
      // The leading space is passed over when the number is read, so 7 is stored.
      Find<QLineEdit>(dialog, kRowLimitBox)->setText(U(" 7"));
      Find<QCheckBox>(dialog, kFuzzyCheck)->setChecked(true);
      QTest::keyClick(folder, Qt::Key_Return);  // Enter in the folder box: OK
    });
    // The folder is kept as UTF-8 bytes, not in code page 932 as the dictionary text is.
    QCOMPARE(std::string(s.DicDir), std::string("/new/辞書"));
    QCOMPARE(std::string(s.DicExt), std::string(".TXT"));
    QCOMPARE(s.MxL, 7u);
    QCOMPARE(s.Fzy, 1);
    QVERIFY(!IsHeldBack(window_.get()));
  }

  // Escape and CANCEL discard the edits, whereas closing from the title bar stores them just as OK
  // does. A change that handles close like Escape would break the third row.
  void SettingsDialogCancelEscapeAndClose_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stored");
    QTest::newRow("CANCEL") << QStringLiteral("cancel") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("title bar close") << QStringLiteral("close") << true;
    QTest::newRow("OK") << QStringLiteral("ok") << true;
  }

  void SettingsDialogCancelEscapeAndClose() {
    QFETCH(QString, how);
    QFETCH(bool, stored);
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(dialog != nullptr);
      Find<QLineEdit>(dialog, kExtBox)->setText(U(".X"));
      // Read as an unsigned 32-bit number, -1 wraps to 2^32 - 1 = 4294967295. When nothing is
      // stored the limit stays at 0.
      Find<QLineEdit>(dialog, kRowLimitBox)->setText(U("-1"));
      if (how == QLatin1String("cancel")) Find<QPushButton>(dialog, kCancelButton)->click();
      if (how == QLatin1String("escape"))
        QTest::keyClick(Find<QLineEdit>(dialog, kExtBox), Qt::Key_Escape);
      if (how == QLatin1String("close")) dialog->close();
      if (how == QLatin1String("ok")) Find<QPushButton>(dialog, kOkButton)->click();
    });
    QCOMPARE(std::string(fx_->state.settings.DicExt), std::string(stored ? ".X" : ".DIC"));
    QCOMPARE(fx_->state.settings.MxL, stored ? 4294967295u : 0u);
  }

  void RowLimitIsReadFromTheFirstNineBytes_data() {
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("result");
    // The stored value has ten digits and is shown whole, but storing reads nine bytes, so
    // 4294967295 comes back as 429496729. The null QString means that the box is left untouched.
    QTest::newRow("shown whole, read from nine") << 4294967295u << QString() << 429496729u;
    QTest::newRow("abc") << 0u << QStringLiteral("abc") << 0u;
    // Reading stops at the first character that is no digit, which gives 12 here and 0 for "abc".
    QTest::newRow("12x") << 0u << QStringLiteral("12x") << 12u;
    // An empty string is not a null one, so this row does clear the box; the earlier 5 must become
    // 0.
    QTest::newRow("empty") << 5u << QStringLiteral("") << 0u;
  }

  void RowLimitIsReadFromTheFirstNineBytes() {
    QFETCH(quint32, stored);
    QFETCH(QString, typed);
    QFETCH(quint32, result);
    fx_->state.settings.MxL = stored;
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) {
      auto* box = Find<CodePageEdit>(dialog, kRowLimitBox);
      if (stored == 4294967295u) QCOMPARE(box->text(), U("4294967295"));
      if (!typed.isNull()) box->setText(typed);
      dialog->Ok();
    });
    QCOMPARE(fx_->state.settings.MxL, result);
  }

  void FolderBoxKeepsStoredBytes() {
    // FF and FE cannot occur in UTF-8, yet a folder name may hold them, so pressing OK without an
    // edit must not change the path.
    CopyBounded(fx_->state.settings.DicDir, kPathCapacity, "/tmp/\xFF\xFE/dic/");
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) { dialog->Ok(); });
    QCOMPARE(std::string(fx_->state.settings.DicDir), std::string("/tmp/\xFF\xFE/dic/"));
    // An edit keeps the untouched bytes.
    WithSettingsDialog([&](SettingsDialog* dialog) {
      auto* box = Find<CodePageEdit>(dialog, kFolderBox);
      // Moves the cursor to the end without selecting, so that the x is added and nothing is
      // replaced.
      box->end(false);
      Type(box, U("x"));
      dialog->Ok();
    });
    QCOMPARE(std::string(fx_->state.settings.DicDir), std::string("/tmp/\xFF\xFE/dic/x"));
  }

  void FolderChooser() {
    CopyBounded(fx_->state.settings.DicDir, kPathCapacity, "/old");
    Open();
    FolderRequest seen;
    // Answers in place of the folder chooser, so no real dialog opens; the request is kept and
    // checked afterwards.
    SetFolderHandler([&](const FolderRequest& r) -> std::optional<QString> {
      seen = r;
      return U("/chosen/辞書");
    });
    WithSettingsDialog([&](SettingsDialog* dialog) {
      Find<QPushButton>(dialog, kFolderButton)->click();
      QCOMPARE(Find<QLineEdit>(dialog, kFolderBox)->text(), U("/chosen/辞書"));
      Find<QPushButton>(dialog, kCancelButton)->click();
    });
    // Cleared because the handler refers to a local variable of this function.
    SetFolderHandler(nullptr);
    QCOMPARE(seen.title, U("フォルダを選択してください。"));
    QVERIFY(seen.start_folder != U("/old"));
    // The chosen folder went into the box alone, and CANCEL threw it away.
    QCOMPARE(std::string(fx_->state.settings.DicDir), std::string("/old"));
  }

  void FontChooserChangesTheFontAtOnce() {
    Settings& s = fx_->state.settings;
    Open();
    std::vector<FontRequest> requests;
    // Records each request and answers with a fixed font of 13 pixels, in place of the font
    // chooser.
    SetFontHandler([&](const FontRequest& r) -> std::optional<QFont> {
      requests.push_back(r);
      QFont f(U("IPAGothic"));
      f.setPixelSize(13);
      return f;
    });
    WithSettingsDialog([&](SettingsDialog* dialog) {
      Find<QPushButton>(dialog, kFontButton)->click();
      // The second request must start from the font chosen by the first, which shows that the
      // choice took effect while the dialog was still open.
      Find<QPushButton>(dialog, kFontButton)->click();
      Find<QPushButton>(dialog, kCancelButton)->click();
    });
    SetFontHandler(nullptr);
    QCOMPARE(requests.size(), std::size_t{2});
    QVERIFY(!requests[0].initial.has_value());  // no face set: the chooser's default
    QVERIFY(requests[1].initial.has_value());
    QCOMPARE(requests[1].initial->family(), U("IPAGothic"));
    QVERIFY(requests[0].fixed_pitch_only);
    // Still set although the dialog ended with CANCEL: the font does not wait for OK as the four
    // boxes do.
    QCOMPARE(std::string(s.FntFace), std::string("IPAGothic"));
    // 13 pixels at the screen's dots per inch, back in points.
    QCOMPARE(s.FntSize, MulDiv(13, 72, LogicalDpiY(window_.get())));
  }

  void ViewersStayUsableWhileTheSettingsDialogIsOpen() {
    fx_->Write("a.DIC", Headword("a") + Link("★", "b") + "\n" + Headword("b") + "\n");
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    ViewerWindow* v = window_->Viewers()[0];
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(!IsHeldBack(v));
      // A key typed into the held-back main window goes nowhere.
      Type(term(), U("zzz"));
      QCOMPARE(term()->text(), U("a"));
      // The viewer's link command starts a search meanwhile.
      int reads = fx_->fs.Reads(".DIC");
      v->LinkCommand(0);
      // The search runs to its end while the dialog is open, so the worker's calls must be served
      // from the dialog's event loop too.
      QTRY_VERIFY(fx_->fs.Reads(".DIC") > reads && !window_->WorkerExists());
      QCOMPARE(model()->rowCount(), 1);
      QCOMPARE(model()->Headword(0), U("b"));
      dialog->reject();
    });
  }

  // --- Closing ----------------------------------------------------------------

  void ClosingDuringASearchSavesAndLetsTheWorkerEnd() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(false);
    // Set up before close(), since the signal comes during that call.
    QSignalSpy closed(window_.get(), &MainWindow::Closed);
    window_->close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(fx_->state.session.RunFlag().load(), 0);
    fx_->fs.Open();

    zek::testing::MemorySettingsStore store;
    bool saved = false;
    // The save runs while the worker may still be busy, and the second function waits for the
    // worker within the time it is given. A returned 0 means that the wait succeeded; otherwise
    // the process would have ended inside the call.
    int code =
        FinishAfterClose([&] { saved = SettingsSave(fx_->state.settings, store) == 0; },
                         [&](std::chrono::milliseconds t) { return window_->WaitForWorker(t); });
    QCOMPARE(code, 0);
    QVERIFY(saved);
    // The worker's last calls never reached the closed window.
    QTest::qWait(50);
    QCOMPARE(model()->rowCount(), 2);
    QCOMPARE(search()->text(), U("STOP"));
  }

  void ExitEndsAtOnceWhenTheWorkerStaysBlocked() {
    // In a child process: a worker that never ends, a save, then the exit.
    QTemporaryDir dir;
    QString marker = dir.filePath(QStringLiteral("saved"));
    // A child process is needed because FinishAfterClose ends the process it runs in when the
    // worker does not finish in time.
    pid_t pid = ::fork();
    if (pid == 0) {
      QByteArray path = QFile::encodeName(marker);
      int code = FinishAfterClose(
          [&] {
            // Stands in for the save: it creates an empty marker file that the parent can look for
            // afterwards.
            int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
            if (fd >= 0) ::close(fd);
          },
          [](std::chrono::milliseconds) { return false; }, std::chrono::milliseconds(10));
      ::_exit(code == 0 ? 7 : 8);  // not reached: the process ended inside
    }
    // The child leaves by one of the two exits above, so just the parent gets here.
    QVERIFY(pid > 0);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    // Exit status 0 can come only from inside FinishAfterClose, as a return from it would have
    // ended the child with 7 or 8.
    QCOMPARE(WEXITSTATUS(status), 0);
    // The marker proves that the save took place before the process ended.
    QVERIFY(QFile::exists(marker));
  }
};

// Checks fonts by what they measure and resolve to on the machine running the tests, so suitable
// Japanese fonts have to be installed.
class FontFactoryTest : public QObject {
  Q_OBJECT

 private slots:
  void DefaultFaceIsAnInstalledJapaneseFixedFace() {
    std::optional<QFont> none = MakeFont(nullptr, {}, 12, 400);
    QVERIFY(none.has_value());
    QCOMPARE(none->family(), U("ＭＳ ゴシック"));
    // family() repeats the name asked for, while QFontInfo tells which installed font was matched
    // to it.
    QFontInfo info(*none);
    QVERIFY2(info.family().contains(U("Gothic")) || info.family().contains(U("ゴシック")),
             qPrintable(info.family()));
    // Latin letters and kana on one grid: measured, not taken from a flag.
    QFontMetrics m(*none);
    QCOMPARE(m.horizontalAdvance(U("i")), m.horizontalAdvance(U("W")));
    // A full-width character must take exactly two half-width cells, or columns of mixed text
    // would not line up.
    QCOMPARE(m.horizontalAdvance(U("あ")), 2 * m.horizontalAdvance(U("A")));
    QCOMPARE(m.horizontalAdvance(U("漢")), 2 * m.horizontalAdvance(U("ｱ")));
  }

  void HeightFollowsTheSizeRule() {
    int dpi = LogicalDpiY(nullptr);
    QCOMPARE(MakeFont(nullptr, {}, 12, 400)->pixelSize(), MulDiv(12, dpi, 72));
    // The sign does not change the result: at 96 dots per inch 12 and -12 both give 12 * 96 / 72 =
    // 16. The fixed number expects that resolution.
    QCOMPARE(MakeFont(nullptr, {}, -12, 400)->pixelSize(), 16);
    QCOMPARE(MakeFont(nullptr, {}, 9, 400)->pixelSize(), MulDiv(9, dpi, 72));
    // QFont reports -1 when no pixel size has been set, so size 0 leaves the font's own default in
    // force.
    QCOMPARE(MakeFont(nullptr, {}, 0, 400)->pixelSize(), -1);  // the default size
    QCOMPARE(MakeFont(nullptr, {}, INT_MAX, 400)->pixelSize(), kMaxFontPixelHeight);
    // INT_MIN has no positive counterpart in an int, so plain negation would overflow. Both
    // extremes must end at the height limit.
    QCOMPARE(MakeFont(nullptr, {}, INT_MIN, 400)->pixelSize(), kMaxFontPixelHeight);
    // An empty face name counts as no name and gives the default face.
    QCOMPARE(MakeFont(nullptr, "", 12, 400)->family(), MakeFont(nullptr, {}, 12, 400)->family());
    QCOMPARE(MakeFont(nullptr, {}, 12, 400)->weight(), QFont::Normal);
    QVERIFY(MakeFont(nullptr, {}, 12, 400)->fixedPitch());
  }
};

// The bridge between the worker and the window, with a window that records.
// The result list's own geometry and selection over a list longer than a
// page: rows under the header, keys, clicks and drags as a list control
// works them.
class ResultViewTest : public QObject {
  Q_OBJECT

  static std::vector<int> Range(int first, int last) {
    // Both ends are included: Range(1, 3) gives 1, 2, 3, and a first above last gives an empty
    // list.
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
  }

  // A list of the given headwords, all from "/d/x.DIC", shown 300 × 200.
  struct ShownList {
    // Members go in reverse order, so the view, which points to the model, is destroyed before it.
    DicTable table;
    ResultModel model;
    ResultView view;

    explicit ShownList(std::vector<FoundRow> rows) {
      // One table row is enough, because the rows passed in carry file number 0.
      table.rows.resize(1);
      std::snprintf(table.rows[0].path, sizeof table.rows[0].path, "/d/x.DIC");
      model.Append(std::move(rows), table);
      view.SetResultModel(&model);
      // Sized before SetUpColumns(), as the column widths are worked out from the width of the
      // list.
      view.resize(300, 200);
      view.SetUpColumns();
      view.show();
    }
  };

  // A left-button drag in the list's viewport.
  static void Drag(QWidget* port, QPoint from, QPoint to) {
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    // Built by hand so that the move reports the left button as held down; without that it would
    // be a plain hover and no drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  }

 private slots:
  void KeysClicksAndDragsSelectRows() {
    constexpr int kRows = 100;
    std::vector<FoundRow> found;
    for (int i = 0; i < kRows; ++i) found.push_back({"w" + std::to_string(i), 0, 0});
    ShownList shown(std::move(found));
    ResultModel& model = shown.model;
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QWidget* port = view.viewport();
    const int h = view.RowHeight();
    // The number of rows that fit whole. The division drops a partly visible row at the bottom.
    const int page = port->height() / h;
    // The steps below need a list longer than one page, and a page of at least three rows.
    QVERIFY(page > 2 && page < kRows);

    // Row r sits r rows below the header; the header is not a row.
    QCOMPARE(view.visualRect(model.index(3, 0)).top(), 3 * h);
    QCOMPARE(view.indexAt(QPoint(5, 3 * h + 1)).row(), 3);
    QVERIFY(view.horizontalHeader()->geometry().bottom() < port->geometry().top());
    // Two pixels above the viewport lies the header, which must not be taken for row 0.
    QCOMPARE(view.indexAt(QPoint(5, -2)), QModelIndex());

    QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(5, 2 * h + 1));
    QCOMPARE(view.SelectedRows(), std::vector<int>{2});
    // Shift keeps row 2, clicked before, as the fixed end and extends the selection to the last
    // row.
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(view.SelectedRows(), Range(2, kRows - 1));
    // The last row is in sight: the list scrolled by whole rows.
    QRect last = view.visualRect(model.index(kRows - 1, 0));
    QVERIFY(last.top() >= 0 && last.bottom() < port->height());
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // The scroll bar counts rows, not pixels. With 100 rows and a page of 10 its largest value
    // would be 90, which puts row 99 on the last line.
    QCOMPARE(view.verticalScrollBar()->maximum(), kRows - page);

    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.SelectedRows(), std::vector<int>{0});
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    // From row 0 one page down leads to row `page`, the first row that was not wholly in sight.
    QCOMPARE(view.SelectedRows(), std::vector<int>{page});
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    // Page Down moved the fixed end along to row `page`, so Shift+Up extends from there by one row
    // upward.
    QCOMPARE(view.SelectedRows(), Range(page - 1, page));

    // Ctrl+click adds a row; Ctrl+A takes them all.
    QTest::keyClick(&view, Qt::Key_Home);
    // Row 4 is at this height only because Home has scrolled the list back to the top; Home also
    // selected row 0, which Ctrl keeps.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 4 * h + 1));
    QCOMPARE(view.SelectedRows(), (std::vector<int>{0, 4}));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.SelectedRows(), Range(0, kRows - 1));

    // A drag from row 1 down to row 3 selects rows 1 to 3.
    Drag(port, QPoint(5, h + 1), QPoint(5, 3 * h + 1));
    // The drag replaces the full selection left by Ctrl+A and takes in row 2, over which no event
    // was sent.
    QCOMPARE(view.SelectedRows(), Range(1, 3));
  }

  void AssistiveToolsSeeATableOfCells() {
    ShownList shown({{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}});
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::Table);
    QAccessibleTableInterface* t = list->tableInterface();
    QVERIFY(t != nullptr);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->columnCount(), 2);
    QAccessibleInterface* cell = t->cellAt(1, 0);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("b"));
    QCOMPARE(t->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("/d/x.DIC"));
    // Children are numbered row by row without the header: row 1, column 0 in a table of two
    // columns is 1 * 2 + 0 = 2.
    QCOMPARE(list->indexOfChild(cell), 2);
    QCOMPARE(list->child(2), cell);
    // The rows are 0 to 2, so 3 is the first one past the end and must give null, not a cell
    // without a row.
    QCOMPARE(t->cellAt(3, 0), nullptr);
    // Selection both ways.
    QVERIFY(t->selectRow(2));
    QCOMPARE(view.SelectedRows(), std::vector<int>{2});
    // Asked of column 1, because selecting a row must mark its cells in both columns.
    QVERIFY(t->cellAt(2, 1)->state().selected);
    QCOMPARE(t->selectedRows(), QList<int>{2});
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("a"));
    // A new search: the cells handed out before name rows no more.
    shown.model.ResetForSearch();
    shown.model.Append(std::vector<FoundRow>{{"z", 0, 0}}, shown.table);
    QCOMPARE(t->rowCount(), 1);
    // This cell was handed out as "a" before the list was refilled; asking again must give the new
    // text and not a remembered one.
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("z"));
  }

  void APressBelowTheLastRowSelectsNothingNew() {
    ShownList shown({{"a", 0, 0}, {"b", 0, 0}});
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget* port = view.viewport();
    const int h = view.RowHeight();
    // A drag from the second row down into the empty part stops at the last row.
    Drag(port, QPoint(5, h + 1), QPoint(5, 6 * h));
    // Row 0 lies above the starting point and must not be taken in, though the drag ends where
    // there is no row.
    QCOMPARE(view.SelectedRows(), std::vector<int>{1});
    QCOMPARE(view.indexAt(QPoint(5, 6 * h)), QModelIndex());
  }
};

// What the status line shows on the screen after steps that each paint
// only what changed, against the same text painted whole.
class StatusTextTest : public QObject {
  Q_OBJECT

  static QImage OnScreen(QWidget* w) {
    // Reads the pixels from the screen. Grabbing the widget would paint it anew in full and hide
    // whatever a partial paint had left behind. The position is worked out relative to the
    // top-level window, as grabWindow() expects.
    QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()
        ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

 private slots:
  void StepsShowWhatTheWholeTextShows() {
    QWidget window;
    auto* status = new StatusText(QStringLiteral("idle"), &window);
    status->setFont(MakeFont(status, {}, 9, 400).value_or(status->font()));
    status->setGeometry(0, 0, 400, status->sizeHint().height());
    window.resize(400, status->height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The order matters, since each text is painted over the one before. The steps change the
    // percentage alone, then the length of the tail, then drop the percentage and bring it back.
    const QStringList steps{
        U("  1% /dic/辞書.DIC[1/2]"),  // everything new
        U("  2% /dic/辞書.DIC[1/2]"),  // the percentage only
        U(" 10% /dic/辞書.DIC[1/2]"),
        U("100% /dic/辞書.DIC[1/2]"),
        U("  0% /dic/b.DIC[2/2]"),      // a shorter tail: the rest is cleared
        U("検索語を入力してください"),  // no head at all
        U(" 50% x"),
    };
    for (const QString& text : steps) {
      // With kByCaller the text is set and painting is left to the PaintNow() call that follows,
      // so the screen can be compared at once.
      status->setText(text, StatusText::Paint::kByCaller);
      status->PaintNow();
      // A fresh widget with the same font and size has no earlier text to build on, so its picture
      // is the whole text painted in one go.
      StatusText whole(text);
      whole.setFont(status->font());
      whole.resize(status->size());
      QImage expected = whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
      QCOMPARE(status->text(), text);
      QVERIFY2(OnScreen(status) == expected, qPrintable(text));
    }
    // Shown later, by the toolkit: the same.
    status->setText(U(" 51% /dic/辞書.DIC[1/2]"));
    // No PaintNow() this time: the painting comes from the event loop, so the screen is polled
    // until it matches.
    QTRY_VERIFY(OnScreen(status) == [&] {
      StatusText whole(status->text());
      whole.setFont(status->font());
      whole.resize(status->size());
      return whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }());
  }
};

// Tests the bridge with a recorder in place of the window. A std::thread plays the worker while
// the test's own thread plays the UI thread, which must run its event loop for the worker's
// waiting calls to be carried out.
class SearchBridgeTest : public QObject {
  Q_OBJECT

  struct RecordingUi : SearchUi {
    QStringList calls;
    // Taken when the recorder is made, which happens on the test's thread; Note() compares the
    // thread of each call with it.
    QThread* ui_thread = QThread::currentThread();
    bool all_on_ui_thread = true;
    int repaint_sleep_us = 0;
    void Note(const QString& call) {
      // Once false, this stays false, so a single call on the wrong thread is enough to fail the
      // test. The list of calls has no lock and depends on this rule.
      all_on_ui_thread &= QThread::currentThread() == ui_thread;
      calls << call;
    }
    void EnableInputs(int value) override { Note(QStringLiteral("enable %1").arg(value)); }
    void SetSearchCaption(const QString& c) override { Note(QStringLiteral("caption ") + c); }
    void ShowNoDictionaryMessage() override { Note(QStringLiteral("message")); }
    void SetStatusText(const QString& t) override { Note(QStringLiteral("status ") + t); }
    void RepaintNow() override {
      Note(QStringLiteral("repaint"));
      if (repaint_sleep_us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(repaint_sleep_us));
    }
    void AddResults(std::vector<std::vector<FoundRow>>&& batches) override {
      QStringList heads;
      // One delivery may bring several batches. They are joined into a single entry, so the tests
      // do not depend on how the rows were split.
      for (const auto& rows : batches) {
        for (const FoundRow& r : rows) heads << QString::fromStdString(r.headword);
      }
      Note(QStringLiteral("rows ") + heads.join(u','));
    }
    void ShowIdleText() override { Note(QStringLiteral("idle")); }
  };

 private slots:
  void RowsGoBeforeEveryCallButTheProgressStepsAndEveryCallWaits() {
    // The bridge gets this object along with the recorder; it lives on the test's thread, where
    // the calls are to arrive.
    QObject context;
    RecordingUi ui;
    SearchBridge bridge(&context, &ui);
    std::atomic<bool> returned_early{false};
    std::thread worker([&] {
      bridge.EnableInputs(0);
      // The call returned only after the window had carried it out.
      returned_early = ui.calls.isEmpty();
      bridge.AddResult("a", 0, 0);
      bridge.AddResult("b", 0, 5);
      bridge.SetStatusText("  1% x");
      bridge.Repaint();
      bridge.AddResult("c", 1, 0);
      bridge.EnableInputs(1);
      bridge.ShowIdleText();
    });
    // Runs the event loop until all six entries are there. Just waiting for the thread would block
    // this thread, and with it the calls the worker is waiting for.
    QTRY_COMPARE(ui.calls.size(), 6);
    worker.join();
    QVERIFY(!returned_early);
    QVERIFY(ui.all_on_ui_thread);
    // The progress step leaves the rows queued; the end sequence takes them.
    QCOMPARE(ui.calls, (QStringList{QStringLiteral("enable 0"), QStringLiteral("status   1% x"),
                                    QStringLiteral("repaint"), QStringLiteral("rows a,b,c"),
                                    QStringLiteral("enable 1"), QStringLiteral("idle")}));
  }

  // Thousands of steps, as a fast search makes them: every call carried out
  // in order, also inside a modal loop the window opens during the stream.
  void LongStreamsKeepOrderAlsoInAModalLoop() {
    QObject context;
    RecordingUi ui;
    ui.repaint_sleep_us = 50;  // the stream lasts well over 100 ms
    SearchBridge bridge(&context, &ui);
    // With 50 microseconds in each repaint, 3000 steps take at least 150 ms, so the timer set to
    // 20 ms fires while the stream is running.
    constexpr int kSteps = 3000;
    std::atomic<bool> worker_done{false};
    // Stays at -1 if the modal loop did not run, which the last check reports as a failure.
    int calls_in_modal_loop = -1;
    QTimer::singleShot(20, [&] {
      // A dialog opened by the user in the middle of the search.
      QEventLoop modal;
      int before = static_cast<int>(ui.calls.size());
      QTimer watch;
      connect(&watch, &QTimer::timeout, [&] {
        // Leaves the modal loop after 300 more calls, or when the worker is done, so a stream that
        // ends early does not leave it waiting.
        if (ui.calls.size() >= before + 300 || worker_done) modal.quit();
      });
      watch.start(1);
      QTimer::singleShot(10000, &modal, &QEventLoop::quit);  // rather than hang
      modal.exec();
      // Counts what was carried out during the modal loop alone; the calls made before it are
      // subtracted.
      calls_in_modal_loop = static_cast<int>(ui.calls.size()) - before;
    });
    std::thread worker([&] {
      for (int i = 0; i < kSteps; ++i) {
        bridge.AddResult(std::to_string(i), 0, 0);
        bridge.SetStatusText(std::to_string(i));
        bridge.Repaint();
      }
      bridge.ShowIdleText();
      // Set after the last call has returned, and read by the modal loop's timer on the other
      // thread, hence atomic.
      worker_done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(!ui.calls.isEmpty() && ui.calls.last() == QStringLiteral("idle"),
                             30000);
    worker.join();
    QVERIFY(ui.all_on_ui_thread);
    // Every step's two calls in order; every row once, in order, and listed
    // before the end.
    QStringList steps;
    QStringList rows;
    for (const QString& call : ui.calls) {
      // Rows arrive in groups whose size depends on timing, so they are split up again and checked
      // apart from the steps.
      if (call.startsWith(QStringLiteral("rows "))) {
        rows += call.mid(5).split(u',');
      } else if (call != QStringLiteral("idle")) {
        steps << call;
      }
    }
    // Each step makes one status call and one repaint, so 3000 steps give 6000 entries: the status
    // at 2 * i and the repaint right after it.
    QCOMPARE(steps.size(), 2 * kSteps);
    QCOMPARE(rows.size(), kSteps);
    for (int i = 0; i < kSteps; ++i) {
      QString n = QString::number(i);
      QCOMPARE(steps[2 * i], QStringLiteral("status ") + n);
      QCOMPARE(steps[2 * i + 1], QStringLiteral("repaint"));
      QCOMPARE(rows[i], n);
    }
    QCOMPARE(ui.calls.last(), QStringLiteral("idle"));
    // Fewer than 300 would mean that the calls stood still while the modal loop was open, or that
    // the stream was over before it.
    QVERIFY2(calls_in_modal_loop >= 300, qPrintable(QString::number(calls_in_modal_loop)));
  }

  void RowsShowOnTheWindowsTickWithoutAnotherCall() {
    QObject context;
    RecordingUi ui;
    SearchBridge bridge(&context, &ui);
    // Plays the window's part: the bridge does not deliver a lone row by itself, so the window has
    // to ask for it at intervals.
    QTimer tick;
    tick.setInterval(SearchBridge::kRowTick);
    connect(&tick, &QTimer::timeout, [&] { bridge.DeliverQueuedRows(); });
    tick.start();
    // The worker finds one row and then nothing for a long while.
    std::thread worker([&] { bridge.AddResult("a", 0, 0); });
    // Joining without running the event loop works here because adding a single row just queues it
    // and does not wait for this thread.
    worker.join();
    QTRY_COMPARE(ui.calls, QStringList{QStringLiteral("rows a")});
  }

  void CloseReleasesAWaitingWorkerWithoutTouchingTheWindow() {
    QObject context;
    RecordingUi ui;
    SearchBridge bridge(&context, &ui);
    std::atomic<bool> done{false};
    // The UI thread does not run its loop: the worker waits in its call.
    std::thread worker([&] {
      bridge.AddResult("a", 0, 0);
      bridge.SetStatusText("x");
      bridge.EnableInputs(1);
      done = true;
    });
    // Gives the worker time to get into SetStatusText(). AddResult before it does not wait, but
    // the status call does, so `done` must still be false.
    QThread::msleep(50);
    QVERIFY(!done);
    // Releases the call in progress, and the EnableInputs() after it must return at once as well;
    // otherwise the join would hang.
    bridge.Close();
    worker.join();
    QVERIFY(done);
    QCoreApplication::processEvents();  // the calls still queued
    // Not even the row queued before Close() may reach the window.
    QVERIFY(ui.calls.isEmpty());
  }
};

// Runs each test class in turn; a function named on the command line runs
// only in the class that has it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  // Remains empty when no function is named, and then all the classes run.
  QByteArray wanted;
  for (int i = 1; i < argc; ++i) {
    // An argument may name a data row too, as in "name:row"; the part before the colon is the
    // function's name.
    if (argv[i][0] != '-') wanted = QByteArray(argv[i]).split(':').first();
  }
  FontFactoryTest fonts;
  SearchBridgeTest bridge;
  StatusTextTest status_text;
  ResultViewTest result_view;
  MainWindowTest window;
  int status = 0;
  for (QObject* t :
       std::initializer_list<QObject*>{&fonts, &bridge, &status_text, &result_view, &window}) {
    // indexOfMethod() wants the full signature, hence the "()", and gives a negative number for a
    // class without that function. Such a class is passed over, as QTest would report an unknown
    // function as an error.
    if (!wanted.isEmpty() && t->metaObject()->indexOfMethod(wanted + "()") < 0) continue;
    // qExec() returns a nonzero value when something failed. Combining the results keeps a failure
    // in one class from being overwritten by a later class that passes.
    status |= QTest::qExec(t, argc, argv);
  }
  return status;
}

#include "qt_tests.moc"
