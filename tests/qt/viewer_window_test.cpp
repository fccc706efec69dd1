// Viewers opened from the result list: the entry's text and caption, the
// links in the text box's menu and the searches their commands start, the
// marks on what the listing run matched, the search for what links to the
// entry, and a viewer whose file is gone.
#include "app/qt/viewer_window.h"

#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <string>

#include "platform/cp932.h"
#include "tests/qt/main_window_fixture.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

Q_DECLARE_METATYPE(std::string)

class ViewerWindowTest : public MainWindowFixture {
  Q_OBJECT

  // One of the link commands 500-531 (the menu has other items after them).
  static bool IsLinkCommand(const QAction* a) {
    int id = a->objectName().toInt();
    return id >= kFirstLinkCommand && id < kFirstLinkCommand + static_cast<int>(kMaxViewerLinks);
  }

  // What each mark of a viewer covers, in order, as "line:column text", as
  // the text box lays its lines out.
  static QStringList Marks(ViewerWindow* v) {
    QStringList out;
    for (QTextBlock b = v->text_box()->document()->begin(); b.isValid(); b = b.next()) {
      for (const QTextLayout::FormatRange& r : b.layout()->formats()) {
        out << QStringLiteral("%1:%2 %3")
                   .arg(b.blockNumber())
                   .arg(r.start)
                   .arg(b.text().mid(r.start, r.length));
      }
    }
    return out;
  }

  // The format the first mark is drawn in.
  static QTextCharFormat FirstMarkFormat(ViewerWindow* v) {
    for (QTextBlock b = v->text_box()->document()->begin(); b.isValid(); b = b.next()) {
      if (!b.layout()->formats().isEmpty()) return b.layout()->formats().first().format;
    }
    return {};
  }

  // Opens row `row` and returns its viewer.
  ViewerWindow* OpenViewerOfRow(int row) {
    qsizetype before = window_->Viewers().size();
    window_->OpenRow(row);
    if (window_->Viewers().size() != before + 1) return nullptr;
    return window_->Viewers().last();
  }

  // Chooses "この語へのリンクを検索(&B)" in the viewer's text box menu, checking
  // it follows the link commands and a separator.
  static void ChooseLinksHere(ViewerWindow* v) {
    bool after_separator = false;
    bool last = false;
    MenuWatcher watcher([&](QMenu* menu) {
      QAction* item = ActionNamed(menu, kLinksHereCommand);
      QVERIFY(item != nullptr);
      QCOMPARE(item->text(), U("この語へのリンクを検索(&B)"));
      QList<QAction*> actions = menu->actions();
      qsizetype i = actions.indexOf(item);
      after_separator = i > 0 && actions[i - 1]->isSeparator();
      last = i == actions.size() - 1;
      item->trigger();
      menu->close();
    });
    RequestContextMenu(v->text_box()->viewport(), QPoint(5, 5), QContextMenuEvent::Mouse);
    QVERIFY(after_separator);
    QVERIFY(last);
  }

 private slots:
  void ViewerShowsTheEntryAndItsLinks() {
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
        if (!IsLinkCommand(actions[i])) continue;
        if (labels.isEmpty()) QVERIFY(i > 0 && actions[i - 1]->isSeparator());
        labels << actions[i]->text();
        names << actions[i]->objectName();
      }
      bool has_copy = false;
      for (QAction* a : menu->actions()) has_copy |= a->objectName() == QLatin1String("edit-copy");
      QVERIFY(has_copy);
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
    QCOMPARE(model()->rowCount(), 0);
  }

  // Regression: the command entered "字引 (じびき)", a term no headword can
  // hold once its reading is cut away, so the search listed nothing.
  void LinkWithAReadingFindsItsEntry() {
    fx_->Write("a.DIC", Headword("辞書 (じしょ)") + Link("★", "字引 (じびき)") + "\n" +
                            Headword("字引 (じびき)") + Body("本") + "\n");
    Open();
    SearchFor("辞書");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QString label;
    MenuWatcher watcher([&](QMenu* menu) {
      QAction* link = ActionNamed(menu, kFirstLinkCommand);
      QVERIFY(link != nullptr);
      label = link->text();
      link->trigger();
      menu->close();
    });
    RequestContextMenu(window_->Viewers()[0]->text_box()->viewport(), QPoint(5, 5),
                       QContextMenuEvent::Mouse);
    QCOMPARE(label, U("字引 (じびき)"));  // the menu shows the whole target
    QCOMPARE(term()->Bytes(), Sjis("字引"));
    QTRY_COMPARE(Headwords(), QStringList{U("字引 (じびき)")});
    QTRY_VERIFY(!window_->WorkerExists());
  }

  // Regression: Shift+F10 in a viewer's text box showed no menu.
  void ShiftF10ShowsTheTextBoxMenu() {
    fx_->Write("a.DIC", Headword("a") + Link("★", "b") + "\n");
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QPlainTextEdit* box = window_->Viewers()[0]->text_box();
    box->activateWindow();
    box->setFocus();
    bool has_link = false;
    MenuWatcher watcher([&](QMenu* menu) { has_link = ActionNamed(menu, kFirstLinkCommand); });
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(has_link);
  }

  // Regression: the standard texts (the text boxes' menus, the folder
  // chooser) were English in a program whose own texts are Japanese.
  void StandardTextsAreJapanese() {
    auto japanese = [](const char* context, const char* english) {
      QString t = QCoreApplication::translate(context, english);
      return t != QLatin1String(english) && t.contains(QRegularExpression(QStringLiteral(
                                                "[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]")));
    };
    QVERIFY(japanese("QWidgetTextControl", "&Copy"));
    QVERIFY(japanese("QWidgetTextControl", "Select All"));
    QVERIFY(japanese("QLineEdit", "&Paste"));
    QVERIFY(japanese("QFileDialog", "Look in:"));

    fx_->Write("a.DIC", Headword("a") + "\n");
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QStringList viewer_items;
    {
      MenuWatcher watch([&](QMenu* menu) {
        for (QAction* a : menu->actions())
          viewer_items << a->text().section(QLatin1Char('\t'), 0, 0);
      });
      RequestContextMenu(window_->Viewers()[0]->text_box()->viewport(), QPoint(5, 5),
                         QContextMenuEvent::Mouse);
    }
    QVERIFY2(viewer_items.contains(QCoreApplication::translate("QWidgetTextControl", "&Copy")),
             qPrintable(viewer_items.join(U(" | "))));
    QVERIFY(viewer_items.contains(QCoreApplication::translate("QWidgetTextControl", "Select All")));
    QStringList term_items;
    {
      MenuWatcher watch([&](QMenu* menu) {
        for (QAction* a : menu->actions()) term_items << a->text().section(QLatin1Char('\t'), 0, 0);
      });
      window_->activateWindow();
      RequestContextMenu(term(), QPoint(5, 5), QContextMenuEvent::Mouse);
      QTRY_VERIFY(!term_items.isEmpty());  // a text box's menu pops up and returns
    }
    QVERIFY2(term_items.contains(QCoreApplication::translate("QLineEdit", "&Paste")),
             qPrintable(term_items.join(U(" | "))));
  }

  void LinkCommandStartsASearchWithTheBoxesAsTheyStand() {
    fx_->Write("a.DIC", Headword("見出し") + Link("★", "本文だけ") + "\n" + Headword("他") +
                            Body("本文だけにある") + "\n");
    Open();
    SearchFor("見出し");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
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
    int c_reads = fx_->fs.Reads("c.DIC");
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    v->LinkCommand(0);  // Running
    QCOMPARE(term()->text(), U("辞"));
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
    QCOMPARE(term()->text(), U("字引"));
    QTRY_VERIFY(fx_->fs.Reads("c.DIC") == c_reads + 1 && !window_->WorkerExists());
  }

  // While a worker exists the link commands and the search for what links
  // here are shown disabled, also in a menu left open as the worker ends.
  void LinkCommandsShowDisabledWhileAWorkerExists() {
    WriteThreeFiles();
    Open();
    SearchFor("辞書");
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);
    auto states = [](QMenu* menu) {
      QList<bool> enabled;
      for (int id : {kFirstLinkCommand, static_cast<int>(kLinksHereCommand)}) {
        QAction* a = ActionNamed(menu, id);
        enabled << (a != nullptr && a->isEnabled());
      }
      return enabled;
    };
    auto open_menu = [&](const std::function<void(QMenu*)>& act) {
      MenuWatcher watcher([&](QMenu* menu) {
        act(menu);
        menu->close();
      });
      RequestContextMenu(v->text_box()->viewport(), QPoint(5, 5), QContextMenuEvent::Mouse);
    };
    QList<bool> idle;
    open_menu([&](QMenu* menu) { idle = states(menu); });
    QCOMPARE(idle, (QList<bool>{true, true}));

    term()->clear();
    Type(term(), U("辞"));
    fx_->fs.Close("b.DIC");
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    QList<bool> running;
    open_menu([&](QMenu* menu) { running = states(menu); });
    QCOMPARE(running, (QList<bool>{false, false}));
    search()->click();  // Stopping: RunFlag is 0 but the worker exists
    QList<bool> stopping;
    QList<bool> after_end;
    open_menu([&](QMenu* menu) {
      stopping = states(menu);
      fx_->fs.Open();
      QTRY_VERIFY(!window_->WorkerExists());
      QTRY_COMPARE(states(menu), (QList<bool>{true, true}));
      after_end = states(menu);
    });
    QCOMPARE(stopping, (QList<bool>{false, false}));
    QCOMPARE(after_end, (QList<bool>{true, true}));
  }

  // Escape closes the viewer it is pressed in; Ctrl+L and F6 make the main
  // window active with the term box's text selected.
  void KeysCloseAViewerAndGoBackToTheTermBox() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    ViewerWindow* first = OpenViewerOfRow(0);
    ViewerWindow* second = OpenViewerOfRow(1);
    QVERIFY(first != nullptr && second != nullptr);
    for (QKeyCombination keys :
         {QKeyCombination(Qt::CTRL, Qt::Key_L), QKeyCombination(Qt::Key_F6)}) {
      for (ViewerWindow* v : {first, second}) {
        term()->setSelection(0, 0);
        // (A viewer's window counts as active while its owner is.)
        v->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(v));
        QTest::keyClick(v->text_box(), keys.key(), keys.keyboardModifiers());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window_.get()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(term()));
        QCOMPARE(term()->selectedText(), U("辞"));
        QVERIFY(v->isVisible());
      }
    }
    QPointer<ViewerWindow> gone(second);
    second->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(second));
    QTest::keyClick(second->text_box(), Qt::Key_Escape);
    QTRY_VERIFY(!gone);
    QCOMPARE(window_->Viewers(), QList<ViewerWindow*>{first});
    QVERIFY(window_->isVisible());
  }

  void LinkTargetKeepsItsBytes() {
    // ED40 decodes to U+7E8A, which encodes back as FA5C: the link must still
    // search for ED40.
    std::string target = "\xED\x40";
    fx_->Write("a.DIC", Headword("a") + std::string(8, ' ') + "\x81\x9A" + target + "\n\n" + "#" +
                            target + "\n" + "#\xFA\x5C\n");
    Open();
    SearchFor("a");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    int reads = fx_->fs.Reads(".DIC");
    window_->Viewers()[0]->LinkCommand(0);
    QTRY_VERIFY(fx_->fs.Reads(".DIC") > reads && !window_->WorkerExists());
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
    window_->Viewers()[0]->LinkCommand(0);
    QTRY_COMPARE(messages_->messages.size(), std::size_t{1});
    QCOMPARE(messages_->messages[0].text, U("検索語を入力してください"));
  }

  void ThirtyThirdLinkAddsNoCommand() {
    std::string file = Headword("a");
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
        if (IsLinkCommand(a)) names << a->objectName();
      }
    });
    RequestContextMenu(box->viewport(), QPoint(5, 5), QContextMenuEvent::Mouse);
    QCOMPARE(names.size(), 32);
    QCOMPARE(names.first(), QStringLiteral("500"));
    QCOMPARE(names.last(), QStringLiteral("531"));
    QVERIFY(box->toPlainText().contains(U("t32")));
  }

  // The run's own rules: the headword without its reading, link targets and
  // body text only when the run matched them, folded when it was fuzzy.
  void MarksShowWhatTheListingRunMatched_data() {
    QTest::addColumn<std::string>("file");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("txt");
    QTest::addColumn<bool>("lnk");
    QTest::addColumn<bool>("fuzzy");
    QTest::addColumn<QStringList>("marks");

    const std::string dictionary =
        Headword("辞書 (じしょ)") + Body("辞書の本") + Link("★", "辞書 (じしょ)") + "\n";
    QTest::newRow("exact, headword only")
        << dictionary << U("辞書") << false << false << false << QStringList{U("0:1 辞書")};
    QTest::newRow("exact, body text too")
        << dictionary << U("辞書") << true << false << false
        << QStringList{U("0:1 辞書"), U("1:8 辞書"), U("2:9 辞書")};
    QTest::newRow("exact, link targets too")
        << dictionary << U("辞") << false << true << false << QStringList{U("0:1 辞"), U("2:9 辞")};
    const std::string school =
        Headword("ガッコウ (学校)") + Body("がっこう と ｶﾞｯｺｳ と ガッコウ") + "\n";
    QTest::newRow("fuzzy: ｶﾞｯｺｳ marks every form")
        << school << U("ｶﾞｯｺｳ") << true << false << true
        << QStringList{U("0:1 ガッコウ"), U("1:8 がっこう"), U("1:15 ｶﾞｯｺｳ"), U("1:23 ガッコウ")};
    QTest::newRow("exact: only the same form")
        << school << U("ｶﾞｯｺｳ") << true << false << false << QStringList{U("1:15 ｶﾞｯｺｳ")};
  }

  void MarksShowWhatTheListingRunMatched() {
    QFETCH(std::string, file);
    QFETCH(QString, term);
    QFETCH(bool, txt);
    QFETCH(bool, lnk);
    QFETCH(bool, fuzzy);
    QFETCH(QStringList, marks);
    fx_->Write("a.DIC", file);
    fx_->state.settings.Fzy = fuzzy ? 1 : 0;
    Open();
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(txt);
    Find<QCheckBox>(window_.get(), kLnkCheck)->setChecked(lnk);
    SearchFor(term.toUtf8().constData());
    QCOMPARE(model()->rowCount(), 1);
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);
    QCOMPARE(Marks(v), marks);
    // The marks are drawn over the text, which stays as it was.
    QCOMPARE(v->text_box()->toPlainText(),
             QString::fromStdString(Cp932ToUtf8(v->entry().text)).replace(U("\r\n"), U("\n")));
  }

  // Readings and dictionary forms through the real window: the viewer marks
  // the reading the term matched, or the head or reading a form equalled;
  // a row found through a form names it in its tooltip, and the summary
  // names the forms that found rows.
  void ReadingsAndFormsShowWhereAndWhy_data() {
    QTest::addColumn<std::string>("file");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("fuzzy");
    QTest::addColumn<bool>("readings");
    QTest::addColumn<bool>("forms");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("why");  // the tooltip's second line and the summary's end
    const std::string school = Headword("学校 (がっこう)") + Body("がっこう") + "\n";
    const std::string eat = Headword("食べる (たべる)") + Body("食べた") + "\n";
    QTest::newRow("the term in the reading, fuzzy") << school << U("ｶﾞｯｺｳ") << true << true << false
                                                    << QStringList{U("0:5 がっこう")} << QString();
    QTest::newRow("a form equal to the head")
        << eat << U("食べた") << false << false << true << QStringList{U("0:1 食べる")}
        << U("食べる ← 食べた (た)");
    QTest::newRow("a form equal to the reading")
        << eat << U("たべた") << false << true << true << QStringList{U("0:6 たべる")}
        << U("たべる ← たべた (た)");
  }

  void ReadingsAndFormsShowWhereAndWhy() {
    QFETCH(std::string, file);
    QFETCH(QString, term);
    QFETCH(bool, fuzzy);
    QFETCH(bool, readings);
    QFETCH(bool, forms);
    QFETCH(QStringList, marks);
    QFETCH(QString, why);
    fx_->Write("a.DIC", file);
    fx_->state.settings.Fzy = fuzzy ? 1 : 0;
    fx_->state.settings.Yom = readings ? 1 : 0;
    fx_->state.settings.Dfl = forms ? 1 : 0;
    Open();
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(false);
    SearchFor(term.toUtf8().constData());
    QCOMPARE(model()->rowCount(), 1);
    const QString headword = model()->Headword(0);
    QCOMPARE(model()->data(model()->index(0, ResultModel::kWordColumn), Qt::ToolTipRole).toString(),
             why.isEmpty() ? headword : headword + U("\n") + why);
    const QString summary = Find<QLabel>(window_.get(), kRunSummary)->text();
    QVERIFY2(why.isEmpty() ? summary.endsWith(U("秒")) : summary.endsWith(U("秒 · ") + why),
             qPrintable(summary));
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);
    QCOMPARE(Marks(v), marks);
  }

  // Readable on a light page, and under a palette whose text would not read
  // on that colour, the palette's own highlight colours.
  void MarkColoursFollowThePalette() {
    fx_->Write("a.DIC", Headword("辞書") + "\n");
    Open();
    SearchFor("辞");
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);
    QPlainTextEdit* box = v->text_box();
    QCOMPARE(Marks(v), QStringList{U("0:1 辞")});
    QTextCharFormat light = FirstMarkFormat(v);
    QVERIFY(light.hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(light.background().color() != box->palette().color(QPalette::Base));
    QVERIFY(light.background().color() != box->palette().color(QPalette::Highlight));
    QVERIFY(!light.hasProperty(QTextFormat::ForegroundBrush));  // the text keeps its colour

    QPalette dark = box->palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0, 255, 255));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    box->setPalette(dark);
    QTextCharFormat contrast = FirstMarkFormat(v);
    QCOMPARE(contrast.background().color(), QColor(0, 255, 255));
    QCOMPARE(contrast.foreground().color(), QColor(Qt::black));
    QCOMPARE(Marks(v), QStringList{U("0:1 辞")});
  }

  // The search for what links to the entry: link lines that hold the
  // headword (its reading cut) list their entries; a headword or body text
  // that holds it does not, whatever the check boxes say, and they stay as
  // the user set them.
  void LinksHereListsTheEntriesThatLinkToTheWord() {
    fx_->Write("a.DIC", Headword("辞書 (じしょ)") + Body("言葉の本") + "\n");
    fx_->Write("b.DIC", Headword("字引") + Link("★", "辞書 (じしょ)") + "\n" + Headword("本") +
                            Link("◆", "国語辞書") + "\n" + Headword("用例") + Link("→", "辞書") +
                            "\n");
    fx_->Write("c.DIC", Headword("辞書体") + Body("辞書の形") + Link("★", "字引") + "\n");
    Open();
    auto* txt = Find<QCheckBox>(window_.get(), kTxtCheck);
    auto* lnk = Find<QCheckBox>(window_.get(), kLnkCheck);
    txt->setChecked(true);
    lnk->setChecked(false);
    SearchFor("言葉");
    QCOMPARE(Headwords(), QStringList{U("辞書 (じしょ)")});
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);
    QCOMPARE(v->Headword(), Sjis("辞書 (じしょ)"));

    ChooseLinksHere(v);
    QCOMPARE(term()->Bytes(), Sjis("辞書"));
    QTRY_COMPARE(Headwords(), (QStringList{U("字引"), U("本"), U("用例")}));
    QTRY_VERIFY(!window_->WorkerExists());
    QVERIFY(txt->isChecked());
    QVERIFY(!lnk->isChecked());
    QCOMPARE(fx_->state.settings.Txt, 1);
    QCOMPARE(fx_->state.settings.Lnk, 0);

    // A viewer opened from this list marks the term where the run found it:
    // in the link line, not in the headword.
    ViewerWindow* linking = OpenViewerOfRow(0);
    QVERIFY(linking != nullptr);
    QCOMPARE(Marks(linking), QStringList{U("1:9 辞書")});
  }

  // Regression: after a links-back search the term box holds the word and
  // the list other words, and nothing said so; Search then gave other rows.
  // The summary says "リンク元" first, and Search repeats the links-back
  // search until the term is edited.
  void LinksBackRunSaysWhatItIsAndSearchRepeatsItUntilAnEdit() {
    fx_->Write("a.DIC", Headword("辞書 (じしょ)") + Body("言葉の本") + "\n");
    fx_->Write("b.DIC", Headword("字引") + Link("★", "辞書 (じしょ)") + "\n");
    fx_->Write("c.DIC", Headword("辞書") + Body("辞書の形") + "\n");
    Open();
    auto* summary = Find<QLabel>(window_.get(), kRunSummary);
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(true);
    SearchFor("言葉");
    QCOMPARE(Headwords(), QStringList{U("辞書 (じしょ)")});
    QVERIFY(!summary->text().startsWith(U("リンク元")));
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);

    const QStringList links_back{U("字引")};
    ChooseLinksHere(v);
    QTRY_COMPARE(Headwords(), links_back);
    QTRY_VERIFY(!window_->WorkerExists());
    QVERIFY2(summary->text().startsWith(U("リンク元 · 1件 · 3/3ファイル")),
             qPrintable(summary->text()));
    QCOMPARE(term()->text(), U("辞書"));

    // Search again: the same search, said the same way.
    search()->click();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->fs.Reads("b.DIC"), 3);
    QCOMPARE(Headwords(), links_back);
    QVERIFY2(summary->text().startsWith(U("リンク元 · ")), qPrintable(summary->text()));

    // An edit, even to the same word, makes it an ordinary search again: the
    // word's own entries are listed.
    SearchFor("辞書");
    QVERIFY2(Headwords().contains(U("辞書")), qPrintable(Headwords().join(u',')));
    QVERIFY(Headwords().contains(U("辞書 (じしょ)")));
    QVERIFY2(summary->text().front().isDigit(), qPrintable(summary->text()));
  }

  void LinksHereIsRefusedWhileAWorkerExists() {
    WriteThreeFiles();
    Open();
    SearchFor("辞典");
    ViewerWindow* v = OpenViewerOfRow(0);
    QVERIFY(v != nullptr);

    term()->clear();
    Type(term(), U("辞"));
    fx_->fs.Close("b.DIC");
    search()->click();
    QTRY_VERIFY(fx_->fs.IsHeld());
    v->LinksHereCommand();  // Running
    search()->click();      // Stopping
    v->LinksHereCommand();
    QTest::qWait(30);
    QCOMPARE(term()->text(), U("辞"));
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    // Idle again: taken. a.DIC's 辞書 links to 辞典 with "◆".
    v->LinksHereCommand();
    QCOMPARE(term()->text(), U("辞典"));
    QTRY_COMPARE(Headwords(), QStringList{U("辞書 (じしょ)")});
    QTRY_VERIFY(!window_->WorkerExists());
  }

  void FailedOpenGivesAnEmptyViewer() {
    std::string path = fx_->Write("a.DIC", Headword("a") + Body("b"));
    Open();
    SearchFor("a");
    ::unlink(path.c_str());
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    ViewerWindow* v = window_->Viewers()[0];
    QCOMPARE(v->text_box()->toPlainText(), QString());
    QCOMPARE(v->entry().row_count, 1u);
    QCOMPARE(v->placed_box().height, v->metrics().extra_height + v->metrics().line_height);
  }

  void ViewerTitleIsTheFirstSixtyThreeBytes() {
    std::string head(70, 'h');
    fx_->Write("a.DIC", Headword(head.c_str()));
    Open();
    SearchFor("h");
    window_->OpenRow(0);
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QCOMPARE(window_->Viewers()[0]->windowTitle(), QString(63, u'h'));
  }
};

ZEK_QTEST_MAIN(ViewerWindowTest)

#include "viewer_window_test.moc"
