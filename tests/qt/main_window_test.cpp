// The main window driven through its real widgets: the template's controls,
// searches over fixture dictionaries, STOP, the messages, the window menu
// and its commands, and the viewers it owns.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>
#include <algorithm>
#include <string>

#include "app/qt/dialog_layout.h"
#include "app/qt/search_bridge.h"
#include "app/qt/status_text.h"
#include "app/qt/viewer_window.h"
#include "core/search/messages.h"
#include "tests/qt/main_window_fixture.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class MainWindowTest : public MainWindowFixture {
  Q_OBJECT

  // The term box's label.
  QLabel* TermLabel() {
    for (QLabel* l : window_->findChildren<QLabel*>()) {
      if (l->buddy() == term()) return l;
    }
    return nullptr;
  }

 private slots:
  void OpensWithTheTemplatesControls() {
    fx_->state.settings.Txt = 1;
    fx_->state.settings.Lnk = 0;
    Open();
    MainWindow* w = window_.get();
    QCOMPARE(w->windowTitle(), U("ツヌギ単語検索ユーティリティ"));
    QVERIFY(Find<QCheckBox>(w, kTxtCheck)->isChecked());
    QVERIFY(!Find<QCheckBox>(w, kLnkCheck)->isChecked());
    QCOMPARE(Find<QCheckBox>(w, kTxtCheck)->text(), U("＋テキスト(&T)"));
    QCOMPARE(Find<QCheckBox>(w, kLnkCheck)->text(), U("＋逆リンク(&L)"));
    QCOMPARE(search()->text(), U("Search"));
    QVERIFY(search()->isDefault());
    QCOMPARE(Find<QPushButton>(w, kConfigButton)->text(), U("Config"));
    QCOMPARE(Status(), U(kIdleTextUtf8));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(term()));

    // Geometry in dialog units of the 9-point dialog font; the template's
    // size first, and never smaller.
    DialogLayout dlu(w->font());
    QCOMPARE(w->size(), dlu.Size(255, 127));
    QCOMPARE(w->minimumSize(), dlu.Size(255, 127));
    QCOMPARE(term()->geometry(), dlu.Rect(46, 8, 128, 13));
    // The labels widened for their mnemonics, and each shows its text whole.
    QCOMPARE(Find<QCheckBox>(w, kTxtCheck)->geometry(), dlu.Rect(48, 26, 69, 10));
    QCOMPARE(Find<QCheckBox>(w, kLnkCheck)->geometry(), dlu.Rect(122, 26, 69, 10));
    for (QWidget* label : QList<QWidget*>{Find<QCheckBox>(w, kTxtCheck),
                                          Find<QCheckBox>(w, kLnkCheck), TermLabel()}) {
      QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    }
    QCOMPARE(TermLabel()->geometry(), dlu.Rect(7, 11, 37, 10));
    QCOMPARE(search()->geometry(), dlu.Rect(198, 7, 50, 14));
    QCOMPARE(Find<QPushButton>(w, kConfigButton)->geometry(), dlu.Rect(198, 24, 50, 14));
    QCOMPARE(list()->geometry(), dlu.Rect(7, 46, 241, 65));
    auto* status = Find<QStatusBar>(w, kStatusLine);
    QVERIFY(!status->isSizeGripEnabled());
    QCOMPARE(status->geometry().bottom(), w->height() - 1);
    QCOMPARE(status->width(), w->width());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));

    // Template order is the Tab order.
    QList<int> order;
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
    QCOMPARE(list()->columnWidth(0), client * 1000 / 1818);
    QCOMPARE(list()->columnWidth(1), client * 1000 / 2500);
    QCOMPARE(model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), U("word"));
    QCOMPARE(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), U("file"));
  }

  // Only the list and the status line grow with the window; the other
  // controls keep their places, and it never gets smaller than the template.
  void EnlargedWindowGrowsTheListAndTheStatusLine() {
    Open();
    MainWindow* w = window_.get();
    DialogLayout dlu(w->font());
    // Places are taken before the resize and compared afterwards as absolute geometry. The list
    // may move only its right and bottom edges, which is why adjusted() leaves the first two
    // values at 0.
    const QRect list_at_first = list()->geometry();
    const int col0 = list()->columnWidth(0);
    QList<QWidget*> fixed{term(), search(), Find<QWidget>(w, kConfigButton),
                          Find<QWidget>(w, kTxtCheck), Find<QWidget>(w, kLnkCheck)};
    QList<QRect> places;
    for (QWidget* c : fixed) places << c->geometry();
    w->resize(w->width() + 300, w->height() + 200);
    QTRY_COMPARE(w->size(), dlu.Size(255, 127) + QSize(300, 200));
    QCOMPARE(list()->geometry(), list_at_first.adjusted(0, 0, 300, 200));
    auto* status = Find<QStatusBar>(w, kStatusLine);
    QCOMPARE(status->geometry().bottom(), w->height() - 1);
    QCOMPARE(status->width(), w->width());
    for (int i = 0; i < fixed.size(); ++i) QCOMPARE(fixed[i]->geometry(), places[i]);
    QCOMPARE(list()->columnWidth(0), col0);  // the columns are the user's to widen
    // Far below the minimum size, so the window has to stop at the template's size, and the list
    // has to come back to exactly the place it had at first.
    w->resize(100, 50);
    QTRY_COMPARE(w->size(), dlu.Size(255, 127));
    QCOMPARE(list()->geometry(), list_at_first);
  }

  void EscapeDoesNothing() {
    Open();
    // Escape closes a Qt dialog by default. It is sent to the focused box and to the window
    // itself, since a key the box does not use travels up to its parent.
    QTest::keyClick(term(), Qt::Key_Escape);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(window_->isVisible());
    QVERIFY(messages_->messages.empty());
  }

  void EnterInTheTermBoxSearches() {
    WriteThreeFiles();
    fx_->state.settings.Lnk = 0;
    Open();
    // The box is changed after the window opened with Lnk at 0, so the 1 found in the settings
    // below can only come from the search having stored the box's state.
    Find<QCheckBox>(window_.get(), kLnkCheck)->setChecked(true);
    Type(term(), U("辞"));
    QTest::keyClick(term(), Qt::Key_Return);
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(Headwords(), (QStringList{U("辞書 (じしょ)"), U("辞典"), U("辞世"), U("辞退")}));
    QVERIFY(model()->Path(0).endsWith(U("/a.DIC")));
    QVERIFY(model()->Path(2).endsWith(U("/b.DIC")));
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
    // The term box had the focus and is now disabled; the focus must land on the STOP button, so
    // that the keyboard can still end the run.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search()));
    // The worker is held reading b.DIC, yet the line still names a.DIC as 1 of 3. The percentage
    // may be padded with spaces on the left.
    QRegularExpression progress(QStringLiteral("^ *\\d+% .*/a\\.DIC\\[1/3\\]$"));
    QVERIFY2(progress.match(Status()).hasMatch(), qPrintable(Status()));
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(model()->rowCount(), 4);
  }

  void ManyRowsArriveWholeAndInOrder() {
    // More rows than the worker queues before it waits for the UI thread.
    const int n = static_cast<int>(FoundRowQueue::kMaxQueuedRows) + 5000;
    std::string file;
    for (int i = 0; i < n; ++i) file += "#a" + std::to_string(i) + "\n";
    fx_->Write("a.DIC", file);
    Open();
    SearchFor("a");
    QCOMPARE(model()->rowCount(), n);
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
    // Changed just before the refused search: the term is missing and no worker starts, but the
    // check box is still stored, as the last check shows.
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
    // Two spaces are a term, not an empty box. The single read of a.DIC proves that a search
    // really ran; how many rows it lists is left open.
    SearchFor("  ");
    QVERIFY(messages_->messages.empty());
    QCOMPARE(fx_->fs.Reads("a.DIC"), 1);
  }

  void NoDictionaryMessageWhileTheWorkerWaits() {
    std::string empty = fx_->folder() + "empty/";
    CopyBounded(fx_->state.settings.DicDir, kPathCapacity, empty);
    Open();
    // These start with the values the test must not end with, so a callback that never ran fails
    // the checks. The state is captured inside the callback because the window is back to idle by
    // the time the worker has gone.
    bool worker_waited = false;
    QString caption_then;
    bool term_enabled_then = true;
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
    // The click only clears the run flag. The worker is still held in its read, so the caption and
    // the disabled inputs have to stay as they are until it has really ended.
    QCOMPARE(fx_->state.session.RunFlag().load(), 0);
    QCOMPARE(search()->text(), U("STOP"));
    QVERIFY(!term()->isEnabled());
    search()->click();  // again: still only a stop request
    QVERIFY(window_->WorkerExists());
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(search()->text(), U("Search"));
    // Two rows are a.DIC's alone: b.DIC's second entry, 辞世, would have been the third had the
    // worker read on. The read counts show that c.DIC was never reached and that the second click
    // did not start a.DIC over.
    QCOMPARE(model()->rowCount(), 2);  // b.DIC's first line does not match
    QCOMPARE(fx_->fs.Reads("c.DIC"), 0);
    QCOMPARE(fx_->fs.Reads("a.DIC"), 1);
  }

  // The status line's second part, at its right edge, tells what the last
  // run found once it has ended, stopped or not, and is empty from the next
  // start on; the first part keeps IdleText. (In a window wide enough for
  // both: StatusLinePartsNeverCoverEachOther has the template's width.)
  void StatusLineTellsWhatTheLastRunFound() {
    WriteThreeFiles();
    Open();
    window_->resize(window_->width() * 2, window_->height());
    auto* line = Find<QStatusBar>(window_.get(), kStatusLine);
    auto* summary = Find<QLabel>(window_.get(), kRunSummary);
    QVERIFY(summary != nullptr);
    QCOMPARE(summary->text(), QString());
    SearchFor("辞");
    QRegularExpression finished(U("^4件 · 3/3ファイル · \\d+\\.\\d\\d秒$"));
    QVERIFY2(finished.match(summary->text()).hasMatch(), qPrintable(summary->text()));
    QCOMPARE(Status(), U(kIdleTextUtf8));
    QVERIFY(summary->isVisible());
    QRect first = line->findChild<StatusText*>()->geometry();
    QVERIFY(summary->geometry().left() >= first.right());
    QVERIFY2(
        line->width() - summary->geometry().right() < 10,
        qPrintable(QStringLiteral("%1 of %2").arg(summary->geometry().right()).arg(line->width())));

    fx_->fs.Close("b.DIC");
    term()->clear();
    Type(term(), U("辞"));
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    QCOMPARE(summary->text(), QString());
    QTRY_COMPARE(model()->rowCount(), 2);  // a.DIC's
    search()->click();                     // STOP
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QRegularExpression stopped(U("^中止 · 2件 · \\d/3ファイル · \\d+\\.\\d\\d秒$"));
    QVERIFY2(stopped.match(summary->text()).hasMatch(), qPrintable(summary->text()));
    QCOMPARE(Status(), U(kIdleTextUtf8));
  }

  // Regression: at the template's width the summary was drawn over the end
  // of IdleText, its last glyph cut in half. Where both do not fit the
  // summary stands alone and whole where the text stood; widened, the
  // window shows both side by side; the next run's start brings the text
  // back.
  void StatusLinePartsNeverCoverEachOther() {
    WriteThreeFiles();
    Open();
    auto* line = Find<QStatusBar>(window_.get(), kStatusLine);
    auto* summary = Find<QLabel>(window_.get(), kRunSummary);
    auto* text = line->findChild<StatusText*>();
    const int template_width = window_->width();
    SearchFor("辞");
    QVERIFY(!summary->text().isEmpty());
    const int text_needs = text->fontMetrics().horizontalAdvance(text->text());
    const int summary_needs = summary->fontMetrics().horizontalAdvance(summary->text());
    // The case the line cannot hold both in (with the room between them).
    QVERIFY2(
        text_needs + summary_needs > line->width() - 8,
        qPrintable(
            QStringLiteral("%1 + %2 in %3").arg(text_needs).arg(summary_needs).arg(line->width())));
    auto shows_alone = [&] {
      QTRY_VERIFY(!text->isVisible());
      QVERIFY(summary->isVisible());
      QTRY_VERIFY(summary->geometry().left() < 10);  // where the text began
      QVERIFY(summary->contentsRect().width() >= summary_needs);
      QVERIFY(summary->geometry().right() < line->width());
    };
    shows_alone();
    if (QTest::currentTestFailed()) return;

    window_->resize(template_width + summary_needs + 40, window_->height());
    QTRY_VERIFY(text->isVisible());
    QTRY_VERIFY(summary->geometry().left() > text->geometry().right());
    QVERIFY2(text->width() >= text_needs,
             qPrintable(QStringLiteral("%1 of %2").arg(text->width()).arg(text_needs)));
    QVERIFY(summary->contentsRect().width() >= summary_needs);
    QVERIFY(line->width() - summary->geometry().right() < 10);
    QCOMPARE(Status(), U(kIdleTextUtf8));

    window_->resize(template_width, window_->height());
    shows_alone();
    if (QTest::currentTestFailed()) return;

    // The next run's start clears the summary: the text is back, all of it.
    fx_->fs.Close("b.DIC");
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    QCOMPARE(summary->text(), QString());
    QVERIFY(text->isVisible());
    QVERIFY(text->width() > line->width() / 2);
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    shows_alone();
  }

  // Regression: a click on STOP that reached the window just after the run
  // had ended cleared the list and ran the whole search again.
  void LateStopClickStartsNoSearch() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(search()->text(), U("STOP"));
    // The press falls on "STOP" and the release on "Search", so Qt reports a click on a button
    // whose meaning has changed in between. The complete click that follows covers one made wholly
    // after the change.
    QTest::mousePress(search(), Qt::LeftButton);  // held down while the run ends
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(search()->text(), U("Search"));
    QCOMPARE(model()->rowCount(), 4);
    QTest::mouseRelease(search(), Qt::LeftButton);
    QTest::mouseClick(search(), Qt::LeftButton);  // arrives right after the end
    // Gives a search started by mistake time to show itself. One that had already finished would
    // be missed by WorkerExists(), but it would have raised the read count of a.DIC to 2.
    QTest::qWait(50);
    QVERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->fs.Reads("a.DIC"), 1);
    QCOMPARE(model()->rowCount(), 4);
    // Once "Search" has been seen for a while, a click searches.
    QTest::qWait(static_cast<int>(kLateStopGrace.count()));
    QTest::mouseClick(search(), Qt::LeftButton);
    QTRY_COMPARE(fx_->fs.Reads("a.DIC"), 2);
    QTRY_VERIFY(!window_->WorkerExists());
  }

  // Alt and a label's letter: the term box focused, a check box ticked and
  // focused; the letters are none of the window's menus'.
  void MnemonicsReachTheirControls() {
    Open();
    auto* txt = Find<QCheckBox>(window_.get(), kTxtCheck);
    auto* lnk = Find<QCheckBox>(window_.get(), kLnkCheck);
    txt->setChecked(false);
    lnk->setChecked(false);
    const struct {
      Qt::Key key;
      QWidget* control;
      bool txt_after, lnk_after;
    } cases[] = {{Qt::Key_T, txt, true, false},
                 {Qt::Key_L, lnk, true, true},
                 {Qt::Key_S, term(), true, true},
                 {Qt::Key_T, txt, false, true}};
    for (const auto& c : cases) {
      list()->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
      QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
      QTRY_COMPARE(QApplication::focusWidget(), c.control);
      QTRY_COMPARE(txt->isChecked(), c.txt_after);  // a button's shortcut clicks it animated
      QTRY_COMPARE(lnk->isChecked(), c.lnk_after);
    }

    QString letters;
    auto letter = [](const QString& text) {
      qsizetype at = text.indexOf(u'&');
      return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
    };
    for (QLabel* l : window_->findChildren<QLabel*>()) {
      if (l->buddy() != nullptr) letters += letter(l->text());
    }
    letters += letter(txt->text());
    letters += letter(lnk->text());
    QCOMPARE(letters, QStringLiteral("STL"));
    QStringList menu_texts;
    MenuWatcher window_menu([&](QMenu* menu) {
      for (QAction* a : menu->actions()) menu_texts << a->text();
      menu->close();
    });
    RequestContextMenu(window_.get(), QPoint(5, window_->height() / 3), QContextMenuEvent::Mouse);
    QCOMPARE(menu_texts.size(), 8);
    menu_texts << U("開く(&O)") << U("コピー(&C)");  // the list's menu
    for (const QString& text : menu_texts) {
      if (!letter(text).isNull()) QVERIFY2(!letters.contains(letter(text)), qPrintable(text));
    }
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
    auto choose = [this](int chosen) {
      MenuWatcher watcher([chosen](QMenu* menu) {
        QCOMPARE(menu->objectName(), QStringLiteral("WindowMenu"));
        QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 8);
        QCOMPARE(items[0]->text(), U("すべて閉じる(&K)"));
        QCOMPARE(items[0]->objectName(), QStringLiteral("202"));
        QCOMPARE(items[1]->text(), U("すべて最小化(&_)"));
        QCOMPARE(items[1]->objectName(), QStringLiteral("203"));
        QCOMPARE(items[2]->text(), U("すべて元に戻す(&R)"));
        QCOMPARE(items[2]->objectName(), QStringLiteral("204"));
        QVERIFY(items[3]->isSeparator());
        QCOMPARE(items[4]->text(), U("バージョン情報(&A)"));
        QCOMPARE(items[4]->objectName(), QStringLiteral("201"));
        // The check items after them.
        QVERIFY(items[5]->isSeparator());
        QCOMPARE(items[6]->text(), U("クリップボードを監視(&W)"));
        QCOMPARE(items[6]->objectName(), QStringLiteral("205"));
        QVERIFY(items[6]->isCheckable() && !items[6]->isChecked());
        QCOMPARE(items[7]->text(), U("プレビュー(&P)"));
        QCOMPARE(items[7]->objectName(), QStringLiteral("206"));
        QVERIFY(items[7]->isCheckable() && !items[7]->isChecked());
        items[chosen]->trigger();
        menu->close();
      });
      RequestContextMenu(window_.get(), QPoint(5, window_->height() / 3), QContextMenuEvent::Mouse);
    };
    choose(1);
    QTRY_VERIFY(window_->Viewers()[0]->isMinimized());
    for (ViewerWindow* v : window_->Viewers()) QVERIFY(v->isMinimized());
    QCOMPARE(window_->Viewers().size(), 3);
    QVERIFY(!window_->isMinimized());

    // Restored all at once; one restored by hand before stays as it is.
    window_->Viewers()[1]->showNormal();
    QTRY_VERIFY(!window_->Viewers()[1]->isMinimized());
    choose(2);
    for (ViewerWindow* v : window_->Viewers()) {
      QTRY_VERIFY(!v->isMinimized());
      QVERIFY(v->isVisible());
    }
    QCOMPARE(window_->Viewers().size(), 3);
    QVERIFY(!window_->isMinimized());

    QList<QPointer<ViewerWindow>> viewers;
    for (ViewerWindow* v : window_->Viewers()) viewers << v;
    window_->SweepViewers(MainWindow::SweepAction::kClose);
    // Each went through its own close: font released, then the window.
    for (const auto& v : viewers) {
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
    // The window is destroyed, not just closed. No events are processed before the check, so the
    // viewer has to be gone by the time reset() returns.
    window_.reset();
    QVERIFY(!viewer);
  }

  void WindowMenuAppearsOnTheWindowsOwnSurface() {
    Open();
    auto* txt = Find<QCheckBox>(window_.get(), kTxtCheck);
    QLabel* label = TermLabel();
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), U("検索語(&S)"));
    auto* status = Find<QStatusBar>(window_.get(), kStatusLine);
    for (QWidget* w : QList<QWidget*>{label, txt, search(), status, window_.get()}) {
      QCOMPARE(OpenedMenuName(w, QPoint(2, 2), QContextMenuEvent::Mouse),
               QStringLiteral("WindowMenu"));
    }
    // The term box keeps its own edit menu.
    QVERIFY(OpenedMenuName(term(), QPoint(2, 2), QContextMenuEvent::Mouse) !=
            QStringLiteral("WindowMenu"));
    // Shift+F10: the focused control's menu. (On a busy machine the
    // offscreen platform can leave no window active once the menus closed.)
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    txt->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txt));
    QString name = QStringLiteral("(none)");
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
    // Together with the two checks above, this fixes the shape of the text: the version line and
    // exactly one more, each ended by a line break.
    QCOMPARE(m.text.count(u'\n'), 2);
    QCOMPARE(m.icon, MessageIcon::kInformation);
  }
};

ZEK_QTEST_MAIN(MainWindowTest)

#include "main_window_test.moc"
