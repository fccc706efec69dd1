// Looking words up from other programs, and the preview beside the list,
// under a real X server and window manager (Xvfb and openbox, from
// with-display.sh): the real zek process started with a term, handed over to
// a running program (this test's own window, served as the program serves
// its channel), the selection and the clipboard set by xclip, the clipboard
// watch, the preview pane against a viewer of the same row, the viewer
// beside the window, and the list's columns when the window is enlarged.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/qt/entry_text_box.h"
#include "app/qt/instance_channel.h"
#include "app/qt/program.h"
#include "app/qt/texts.h"
#include "app/qt/viewer_window.h"
#include "frontend/outside_term.h"
#include "frontend/ui_arithmetic.h"
#include "frontend/viewer_geometry.h"
#include "platform/cp932.h"
#include "tests/qt/main_window_fixture.h"
#include "tests/qt/x11_probe.h"

#ifndef ZEK_BINARY
#error "ZEK_BINARY names the zek executable"
#endif

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

namespace {

constexpr char kMainCaption[] = "ツヌギ単語検索ユーティリティ";

// Runs a program to its end, this process's events served meanwhile (it may
// be what the program talks to); its exit code, or -1 when it did not end
// normally within 20 s. `out` gets what it wrote.
int Run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
        const QByteArray& input = QByteArray()) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForStarted(5000)) return -1;
  if (!input.isNull()) p.write(input);
  p.closeWriteChannel();
  if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000) ||
      p.exitStatus() != QProcess::NormalExit) {
    return -1;
  }
  if (out != nullptr) *out = p.readAll();
  return p.exitCode();
}

int RunZek(const QStringList& args, QByteArray* out = nullptr) {
  return Run(QStringLiteral(ZEK_BINARY), args, out);
}

// The selection (`which` "primary") or the clipboard ("clipboard") set to
// `utf8` by another program, as a user's copy in a browser sets it.
bool SetSelection(const char* which, const QByteArray& utf8) {
  return Run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QLatin1String(which)}, nullptr,
             utf8) == 0;
}

QByteArray ReadClipboard() {
  QByteArray out;
  Run(QStringLiteral("xclip"),
      {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, &out);
  return out;
}

}  // namespace

class LookUpTest : public MainWindowFixture {
  Q_OBJECT

  X11Probe x_;
  std::unique_ptr<InstanceServer> server_;
  QString path_;

  // This test's window as the running program: it serves the channel.
  void OpenAsRunningProgram() {
    Open();
    server_ = MakeLookUpServer(window_.get());
    path_ = InstanceSocketPath();
    QVERIFY2(server_->Listen(path_), qPrintable(server_->error()));
  }

  QString Term() { return QString::fromUtf8(Cp932ToUtf8Bytes(term()->Bytes())); }
  static QByteArray Cp932ToUtf8Bytes(const std::string& cp932) {
    return QByteArray::fromStdString(Cp932ToUtf8(cp932));
  }

  // A settings file for a real zek process over the fixture's folder.
  void WriteZekSettings(const QTemporaryDir& config) {
    QVERIFY(!WriteProgramSettings(config.path(), QString::fromStdString(fx_->folder())).isEmpty());
  }

  // The real program's main window once it is mapped, or 0.
  XWindow WaitForZekWindow() {
    XWindow found = 0;
    (void)QTest::qWaitFor(
        [&] {
          for (XWindow w : x_.Clients()) {
            if (x_.Name(w) == kMainCaption && x_.WmState(w) == 1) found = w;
          }
          return found != 0;
        },
        10000);
    return found;
  }

  int ZekWindowCount() {
    int n = 0;
    for (XWindow w : x_.Clients()) n += x_.Name(w) == kMainCaption ? 1 : 0;
    return n;
  }

  // Copies with Ctrl+C in the focused control of the real program, as a
  // user would, and reads the clipboard back.
  QString CopyFocused() {
    x_.PressKey("a", "Control_L");
    x_.PressKey("c", "Control_L");
    QTest::qWait(300);
    return QString::fromUtf8(ReadClipboard());
  }

 private slots:
  void initTestCase() { QVERIFY(x_.connected()); }

  void FreshStartSearchesItsTermAndTakesOverAStaleSocket() {
    WriteThreeFiles();
    // A socket left by a killed program: bound, then nobody listening.
    const QString path = InstanceSocketPath();
    QVERIFY(
        Run(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])"),
             path}) == 0);
    QVERIFY(QFile::exists(path));

    QTemporaryDir config;
    WriteZekSettings(config);
    QProcess zek;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    zek.setProcessEnvironment(env);
    zek.setProcessChannelMode(QProcess::ForwardedChannels);
    zek.start(QStringLiteral(ZEK_BINARY), {U("辞")});
    const XWindow main_window = WaitForZekWindow();
    QVERIFY(main_window != 0);
    x_.ActivateWindow(main_window);
    QTest::qWait(500);
    // Its term box holds the term and has the keyboard once the search has
    // ended; Tab five times reaches the list.
    QCOMPARE(CopyFocused(), U("辞"));
    for (int i = 0; i < 5; ++i) x_.PressKey("Tab");
    QCOMPARE(CopyFocused(), U("辞書 (じしょ)\n辞典\n辞世\n辞退"));

    // The stale socket was taken over: a second start is handed over and
    // ends at once, and no second window opens.
    LookUpReply reply = LookUpReply::kClipboardForSelection;
    QCOMPARE(HandToRunningProgram(path, {}, &reply), HandOver::kHanded);
    QCOMPARE(reply, LookUpReply::kDone);
    QElapsedTimer second;
    second.start();
    QCOMPARE(RunZek({U("辞退")}), 0);
    QVERIFY2(second.elapsed() < 2000, qPrintable(QString::number(second.elapsed())));
    QTest::qWait(500);
    QCOMPARE(ZekWindowCount(), 1);
    x_.ActivateWindow(main_window);
    QTest::qWait(300);
    for (int i = 0; i < 5; ++i) x_.PressKey("Tab");  // back round to the list
    QCOMPARE(CopyFocused(), U("辞退"));
    x_.PressKey("Tab");  // the term box, after the list
    QCOMPARE(CopyFocused(), U("辞退"));

    x_.CloseWindow(main_window);
    QVERIFY(zek.waitForFinished(10000));
    QCOMPARE(zek.exitCode(), 0);
  }

  void SecondStartHandsItsTermOver() {
    StartSearchHeldInTheSecondFile();  // a search is under way
    server_ = MakeLookUpServer(window_.get());
    QVERIFY(server_->Listen(InstanceSocketPath()));
    QElapsedTimer took;
    took.start();
    QCOMPARE(RunZek({U("辞退")}), 0);
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    // The running search is stopped; the new one waits for its worker.
    QTRY_COMPARE(fx_->state.session.RunFlag().load(), 0);
    QCOMPARE(Term(), U("辞退"));
    QVERIFY(window_->WorkerExists());
    fx_->fs.Open();
    QTRY_COMPARE(Headwords(), QStringList{U("辞退")});
    QTRY_VERIFY(!window_->WorkerExists());

    // Without a term: only brought to the front, from behind the program
    // the user is in; the term and the list stay.
    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(RunZek({}), 0);
    QTRY_VERIFY(window_->isActiveWindow());
    QCOMPARE(Term(), U("辞退"));
    QCOMPARE(Headwords(), QStringList{U("辞退")});
  }

  void AHandOverWhileConfigIsOpenSearchesOnceItCloses() {
    WriteThreeFiles();
    OpenAsRunningProgram();
    SearchFor("辞典");
    bool searched_behind = true;
    WithSettingsDialog([&](SettingsDialog*) {
      QCOMPARE(RunZek({U("辞退")}), 0);
      QTest::qWait(300);
      // The term is in the box; the search waits for the dialog.
      QCOMPARE(Term(), U("辞退"));
      searched_behind = window_->WorkerExists() || Headwords() != QStringList{U("辞典")};
    });
    QVERIFY(!searched_behind);
    QTRY_COMPARE(Headwords(), QStringList{U("辞退")});
  }

  void RefusedTermsShowTheBoxsHintAndSearchNothing_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("hint");
    QTest::newRow("80 bytes") << QString(40, QChar(0x3042)) << texts::FullHint(79);
    QTest::newRow("no code page 932 form")
        << U("辞\xF0\x9F\x98\x80") << texts::UnmappableHint(0x1F600);
  }

  void RefusedTermsShowTheBoxsHintAndSearchNothing() {
    QFETCH(QString, term);
    QFETCH(QString, hint);
    WriteThreeFiles();
    OpenAsRunningProgram();
    SearchFor("辞典");
    QCOMPARE(RunZek({term}), 0);
    QTRY_COMPARE(this->term()->last_hint(), hint);
    QTest::qWait(200);
    QCOMPARE(Term(), U("辞典"));
    QCOMPARE(Headwords(), QStringList{U("辞典")});
    QVERIFY(!window_->WorkerExists());
  }

  void AnotherUsersRequestIsRefused() {
    WriteThreeFiles();
    OpenAsRunningProgram();
    QSignalSpy refused(server_.get(), &InstanceServer::Refused);
    // The folder and the socket opened to everyone, so that only the
    // program's own check stands between them and the other user.
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).path());
    const QByteArray above = QFile::encodeName(QFileInfo(QFileInfo(path_).path()).path());
    QVERIFY(::chmod(folder.constData(), 0711) == 0);
    QVERIFY(::chmod(above.constData(), 0711) == 0);
    QVERIFY(::chmod(QFile::encodeName(path_).constData(), 0777) == 0);
    const QString client = QStringLiteral(
        "import socket,struct,sys\n"
        "s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])\n"
        "t='辞典'.encode(); s.sendall(b'T'+struct.pack('>I',len(t))+t)\n"
        "try: r=s.recv(1)\n"
        "except OSError: r=b''\n"  // a connection reset is a refusal too
        "print('reply', repr(r))\n");
    QByteArray out;
    QCOMPARE(Run(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                  QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                  QStringLiteral("-c"), client, path_},
                 &out),
             0);
    QVERIFY2(out.contains("reply b''"), out.constData());
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toUInt(), 65534u);
    QTest::qWait(200);
    QCOMPARE(Term(), QString());
    QCOMPARE(model()->rowCount(), 0);
    // The same request from this user is served: the refusal was the user's.
    QCOMPARE(Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), client, path_}, &out),
             0);
    QVERIFY2(out.contains("reply b'k'"), out.constData());
    QTRY_COMPARE(Headwords(), QStringList{U("辞典")});
    ::chmod(folder.constData(), 0700);
    ::chmod(above.constData(), 0700);
  }

  void SelectionAndClipboardFirstLineTrimmed() {
    WriteThreeFiles();
    OpenAsRunningProgram();
    QVERIFY(SetSelection("primary", "\xE3\x80\x80 辞典 \nsecond line"));
    QByteArray out;
    QCOMPARE(RunZek({QStringLiteral("--selection")}, &out), 0);
    QVERIFY2(out.isEmpty(), out.constData());  // X11 has a selection: no note
    QTRY_COMPARE(Term(), U("辞典"));
    QTRY_COMPARE(Headwords(), QStringList{U("辞典")});
    QTRY_VERIFY(!window_->WorkerExists());
    QVERIFY(SetSelection("clipboard", "\t辞退\r\n"));
    QCOMPARE(RunZek({QStringLiteral("--clipboard")}), 0);
    QTRY_COMPARE(Term(), U("辞退"));
    QTRY_COMPARE(Headwords(), QStringList{U("辞退")});
  }

  void SelectionFallsBackToTheClipboardWhereItCannotBeRead() {
    // A platform without a selection, as Wayland may be: the offscreen one,
    // in a session of its own.
    QTemporaryDir config;
    QTemporaryDir runtime;
    WriteZekSettings(config);
    QProcess zek;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    zek.setProcessEnvironment(env);
    zek.start(QStringLiteral(ZEK_BINARY), {QStringLiteral("--selection")});
    QVERIFY(zek.waitForStarted());
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += zek.readAllStandardError()).contains("clipboard"), 10000);
    QVERIFY2(err.contains("zek: the selection cannot be read on this display"), err.constData());
    zek.terminate();
    QVERIFY(zek.waitForFinished(5000));
  }

  void WatchingTheClipboardTakesJapaneseCopiesButNotItsOwn() {
    WriteThreeFiles();
    Open();
    // The program the user copies in, active in front.
    QWidget other;
    other.setWindowTitle(QStringLiteral("other program"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(x_.FrameExtents(static_cast<XWindow>(other.winId())).y > 0);

    window_->SetClipboardWatch(true);
    QCOMPARE(fx_->state.settings.Clp, 1);
    QVERIFY(SetSelection("clipboard", "辞"));
    QTRY_COMPARE(Term(), U("辞"));
    QTRY_COMPARE(model()->rowCount(), 4);
    QTRY_VERIFY(!window_->WorkerExists());
    // In front, and the keyboard left with the other program.
    QTRY_VERIFY([&] {
      std::vector<XWindow> stack = x_.Stacking();
      auto at = [&](XWindow w) { return std::find(stack.begin(), stack.end(), w); };
      XWindow main_id = static_cast<XWindow>(window_->winId());
      XWindow other_id = static_cast<XWindow>(other.winId());
      return at(main_id) != stack.end() && at(main_id) > at(other_id);
    }());
    QVERIFY(other.isActiveWindow());
    QVERIFY(!window_->isActiveWindow());

    // Not Japanese, or ZEK's own copy: not taken.
    QVERIFY(SetSelection("clipboard", "hello"));
    list()->setCurrentIndex(model()->index(3, 0));
    list()->selectionModel()->select(
        model()->index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString own = model()->Headword(3);
    window_->CopySelectedRows(MainWindow::CopyWhat::kHeadwords);
    QTRY_COMPARE(QString::fromUtf8(ReadClipboard()), own);
    QTest::qWait(300);
    QCOMPARE(Term(), U("辞"));
    QCOMPARE(model()->rowCount(), 4);
    // A copy from a viewer's text is the program's own too.
    window_->OpenRow(2);
    QPlainTextEdit* viewer_text = window_->Viewers().last()->text_box();
    viewer_text->selectAll();
    viewer_text->copy();
    QTRY_VERIFY(ReadClipboard().startsWith("#"));
    QTest::qWait(300);
    QCOMPARE(Term(), U("辞"));
    window_->Viewers().last()->close();

    // Off: a new copy is left alone.
    window_->SetClipboardWatch(false);
    QCOMPARE(fx_->state.settings.Clp, 0);
    QVERIFY(SetSelection("clipboard", "辞退"));
    QTest::qWait(500);
    QCOMPARE(Term(), U("辞"));
  }

  void PreviewShowsTheFocusedRowAsAViewerDoes() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    const QSize template_size = window_->size();
    const QRect list_at_template = list()->geometry();
    window_->SetPreview(true);
    QCOMPARE(fx_->state.settings.Prv, 1);
    EntryTextBox* pane = window_->preview_pane();
    QVERIFY(pane != nullptr);
    QVERIFY(pane->isVisible());
    QVERIFY(window_->width() > template_size.width() + 40 * pane->line_height());
    // Right of the list, behind a divider.
    QVERIFY(pane->mapTo(window_.get(), QPoint(0, 0)).x() >
            list()->mapTo(window_.get(), QPoint(list()->width(), 0)).x());
    QVERIFY(qobject_cast<QSplitter*>(list()->parentWidget()) != nullptr);
    QVERIFY(list()->CutsPathsAtStart());  // the window is wider than the template's

    list()->setFocus();
    list()->setCurrentIndex(model()->index(0, 0));
    for (int row = 0; row < 3; ++row) {
      if (row > 0) QTest::keyClick(list(), Qt::Key_Down);
      QCOMPARE(list()->currentIndex().row(), row);
      QTest::keyClick(list(), Qt::Key_Return);  // Enter still opens a viewer
      QTRY_COMPARE(window_->Viewers().size(), 1);
      ViewerWindow* viewer = window_->Viewers().last();
      auto* viewer_box = static_cast<EntryTextBox*>(viewer->text_box());
      QCOMPARE(pane->toPlainText(), viewer_box->toPlainText());
      QCOMPARE(pane->shown_marks(), viewer_box->shown_marks());
      QVERIFY(!pane->shown_marks().empty());
      QCOMPARE(pane->font(), viewer_box->font());
      QCOMPARE(pane->entry().links.size(), viewer_box->entry().links.size());
      viewer->close();
      QTRY_VERIFY(window_->Viewers().isEmpty());
      list()->setFocus();
    }
    list()->setCurrentIndex(model()->index(0, 0));
    // A new viewer font from Config reaches the pane at once.
    const QString shown = pane->toPlainText();
    const QFont old_font = pane->font();
    WithSettingsDialog([this](SettingsDialog*) { fx_->state.settings.FntSize = 18; });
    pane = window_->preview_pane();
    QVERIFY(pane != nullptr);
    QVERIFY(pane->font() != old_font);
    QCOMPARE(pane->toPlainText(), shown);
    window_->OpenRow(0);
    QCOMPARE(pane->font(), window_->Viewers().last()->text_box()->font());
    window_->Viewers().last()->close();

    // The first entry's ★ and ◆ lines are the pane's link commands, and
    // the search for what links to it is in its menu too.
    list()->setCurrentIndex(model()->index(0, 0));
    QCOMPARE(pane->entry().links.size(), std::size_t{2});
    QStringList items;
    {
      MenuWatcher watcher([&](QMenu* menu) {
        for (int id : {500, 501, int{kLinksHereCommand}}) {
          if (QAction* a = ActionNamed(menu, id)) items << a->text();
        }
      });
      RequestContextMenu(pane->viewport(), QPoint(5, 5), QContextMenuEvent::Mouse);
    }
    QCOMPARE(items, (QStringList{U("字引 (じびき)"), U("辞典"), U("この語へのリンクを検索(&B)")}));
    pane->LinkCommand(0);
    QTRY_COMPARE(Term(), U("字引"));
    QTRY_COMPARE(model()->rowCount(), 0);
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(pane->toPlainText(), QString());  // no row, no entry

    // Off: the template's window again.
    window_->SetPreview(false);
    QCOMPARE(fx_->state.settings.Prv, 0);
    QCOMPARE(window_->size(), template_size);
    QCOMPARE(list()->parentWidget(), static_cast<QWidget*>(window_.get()));
    QCOMPARE(list()->geometry(), list_at_template);
    QVERIFY(window_->preview_pane() == nullptr);
    QVERIFY(!list()->CutsPathsAtStart());
  }

  void ViewerOpensBesideTheWindowWhileThePreviewIsOn() {
    WriteThreeFiles();
    fx_->state.settings.Prv = 1;  // on from the start
    Open();
    QVERIFY(window_->preview_pane() != nullptr);
    SearchFor("辞");
    window_->OpenRow(0);
    ViewerWindow* viewer = window_->Viewers().last();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    const QRect owner = window_->frameGeometry();
    const QRect area = window_->screen()->availableGeometry();
    const WindowBox expected = PlaceViewerBeside(
        {owner.x(), owner.y(), owner.width(), owner.height()}, viewer->entry().row_count, 0,
        viewer->metrics(), {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    QTRY_COMPARE(viewer->placed_box(), expected);
    const QRect term_box(term()->mapToGlobal(QPoint(0, 0)), term()->size());
    const WindowBox& b = viewer->placed_box();
    QVERIFY(!QRect(b.x, b.y, b.width, b.height).intersects(term_box));
    QVERIFY(b.x + b.width <= area.right() + 1);
  }

  void ColumnsShareTheWidthWhenEnlarged() {
    WriteThreeFiles();
    Open();
    const int template_client = list()->ClientWidth();
    const int word = list()->columnWidth(ResultModel::kWordColumn);
    const int file = list()->columnWidth(ResultModel::kFileColumn);
    QCOMPARE(word, WordColumnWidth(template_client));
    QCOMPARE(file, FileColumnWidth(template_client));
    QVERIFY(!list()->CutsPathsAtStart());
    window_->resize(window_->size() + QSize(400, 100));
    QTRY_COMPARE(list()->ClientWidth(), template_client + 400);
    QCOMPARE(list()->columnWidth(ResultModel::kWordColumn), word);
    QCOMPARE(list()->columnWidth(ResultModel::kFileColumn),
             template_client + 400 - word - list()->verticalScrollBar()->sizeHint().width());
    QVERIFY(list()->CutsPathsAtStart());
    window_->resize(window_->minimumSize());
    QTRY_COMPARE(list()->ClientWidth(), template_client);
    QCOMPARE(list()->columnWidth(ResultModel::kWordColumn), word);
    QCOMPARE(list()->columnWidth(ResultModel::kFileColumn), file);
    QVERIFY(!list()->CutsPathsAtStart());
  }
};

ZEK_QTEST_DISPLAY_MAIN(LookUpTest)

#include "look_up_test.moc"
