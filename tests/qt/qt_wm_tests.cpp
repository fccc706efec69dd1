// The desktop program under a real X server and window manager (Xvfb and
// openbox, from with-display.sh): window places and sizes with real frames,
// the viewers' snapping hints, minimise, restore and close of the viewers,
// their keys, and the real zek process closed by the window manager during a
// search.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/qt/code_page_edit.h"
#include "app/qt/dialog_layout.h"
#include "app/qt/font_chooser.h"
#include "app/qt/font_factory.h"
#include "app/qt/main_window.h"
#include "app/qt/owned_modal.h"
#include "app/qt/program.h"
#include "app/qt/result_model.h"
#include "app/qt/settings_dialog.h"
#include "app/qt/standard_texts.h"
#include "app/qt/viewer_window.h"
#include "frontend/viewer_geometry.h"
#include "tests/qt/qt_test_support.h"
#include "tests/qt/x11_probe.h"

#ifndef ZEK_BINARY
#error "ZEK_BINARY names the zek executable"
#endif

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

namespace {

XWindow XWindowOf(const QWidget* w) { return static_cast<XWindow>(w->winId()); }

// The last visible top-level window of type T, or none.
template <typename T>
T* VisibleTopLevel() {
  T* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) found = t;
  }
  return found;
}

bool Has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// _MOTIF_WM_HINTS bits, as window managers read them.
constexpr long kMwmFunctionsGiven = 1, kMwmDecorationsGiven = 2;
constexpr long kMwmFuncResize = 2, kMwmFuncMinimize = 8, kMwmFuncMaximize = 16, kMwmFuncClose = 32;
constexpr long kMwmDecorMinimize = 32, kMwmDecorMaximize = 64;

// Every state the window's handle went through, from now on.
class StateLog {
 public:
  explicit StateLog(QWidget* w) {
    QObject::connect(w->windowHandle(), &QWindow::windowStateChanged, &context_,
                     [this](Qt::WindowState s) { states_ << s; });
  }
  bool Saw(Qt::WindowState s) const { return states_.contains(s); }

 private:
  QObject context_;
  QList<Qt::WindowState> states_;
};

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Fixture> fx_;
  std::unique_ptr<MessageRecorder> messages_;
  std::unique_ptr<MainWindow> window_;
  X11Probe x_;

  void Open() {
    window_ = std::make_unique<MainWindow>(fx_->state);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Framed by the window manager.
    QTRY_VERIFY(x_.FrameExtents(XWindowOf(window_.get())).y > 0);
  }

  void SearchFor(const char* utf8) {
    auto* term = Find<CodePageEdit>(window_.get(), kTermBox);
    term->setText(U(utf8));
    Find<QPushButton>(window_.get(), kSearchButton)->click();
    QTRY_VERIFY(!window_->WorkerExists());
  }

  ViewerWindow* OpenViewer(int row) {
    window_->OpenRow(row);
    ViewerWindow* v = window_->Viewers().last();
    if (!QTest::qWaitForWindowExposed(v)) return nullptr;
    // Framed, placed again for the real frame, and the window manager done.
    // (In the X server's pixels. At a scale factor other than 1 a logical
    // size can be a pixel off them, and at a fractional one the window
    // manager's snapping to the size steps, rounded to its pixels, can take
    // up to one step off.)
    auto placed = [this, v] {
      const WindowBox& b = v->placed_box();
      const qreal scale = v->devicePixelRatioF();
      QRect outer = Outer(v);
      X11Probe::Box client = x_.ClientBox(XWindowOf(v));
      const int step = 2 * v->metrics().line_height;
      const qreal slack = scale == 1 ? 0 : (scale == 2 ? 2 : step * scale + 2);
      auto near = [scale, slack](int device, int logical) {
        return qAbs(device - logical * scale) <= slack;
      };
      return v->frame_known() &&
             outer.topLeft() == QPoint(qRound(b.x * scale), qRound(b.y * scale)) &&
             near(outer.width(), b.width) && near(outer.height(), b.height) &&
             near(client.width, v->width()) && near(client.height, v->height());
    };
    if (!QTest::qWaitFor(placed, 10000)) {
      const WindowBox& b = v->placed_box();
      X11Probe::Box c = x_.ClientBox(XWindowOf(v));
      X11Probe::Box f = x_.FrameExtents(XWindowOf(v));
      qWarning() << "viewer not placed: frame known" << v->frame_known() << "frame" << Outer(v)
                 << "placed" << QRect(b.x, b.y, b.width, b.height) << "X client" << c.x << c.y
                 << c.width << c.height << "extents" << f.x << f.y << f.width << f.height
                 << "Qt margins" << v->windowHandle()->frameMargins();
      return nullptr;
    }
    return v;
  }

  // The window's outer box as the X server and the window manager have it.
  QRect Outer(const QWidget* w) {
    X11Probe::Box c = x_.ClientBox(XWindowOf(w));
    X11Probe::Box f = x_.FrameExtents(XWindowOf(w));
    return QRect(c.x - f.x, c.y - f.y, c.width + f.x + f.width, c.height + f.y + f.height);
  }

  // Runs the settings dialog through Config; `act` works it while it is open
  // and the dialog is cancelled afterwards.
  void WithSettingsDialog(const std::function<void(SettingsDialog*)>& act) {
    QTimer::singleShot(0, [this, act] {
      QPointer<SettingsDialog> dialog = window_->findChild<SettingsDialog*>();
      if (!dialog) return;
      act(dialog);
      if (dialog) dialog->reject();
    });
    window_->ConfigCommand();
  }

  // Whether `above` lies higher than `below` in the window manager's
  // stacking order.
  bool StackedAbove(XWindow above, XWindow below) {
    std::vector<XWindow> stack = x_.Stacking();
    auto a = std::find(stack.begin(), stack.end(), above);
    auto b = std::find(stack.begin(), stack.end(), below);
    return a != stack.end() && b != stack.end() && a > b;
  }

  // Opens a dialog by `open` (which returns once it has been closed), finds
  // the visible top-level `T` it shows, and once the window manager has
  // framed and placed it, reads back its outer box and its client box on the
  // X server, then lets `after` work it (or closes it). False when no such
  // dialog showed.
  template <typename T>
  bool WithDialogShown(const std::function<void()>& open, QRect* outer, QRect* client,
                       const std::function<void(T*)>& after = nullptr) {
    bool seen = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      T* dialog = VisibleTopLevel<T>();
      if (dialog == nullptr) return;
      look.stop();
      QPointer<T> guard(dialog);
      if (QTest::qWaitForWindowExposed(dialog) &&
          QTest::qWaitFor([&] { return guard && x_.FrameExtents(XWindowOf(guard)).y > 0; }, 5000)) {
        // Placed again for its real frame: the box stays put.
        QRect last;
        bool settled = QTest::qWaitFor(
            [&] {
              if (!guard) return true;
              QRect now = Outer(guard);
              bool same = now == last;
              last = now;
              return same;
            },
            3000);
        QTest::qWait(150);
        if (guard && settled) {
          *outer = Outer(guard);
          X11Probe::Box c = x_.ClientBox(XWindowOf(guard));
          *client = QRect(c.x, c.y, c.width, c.height);
          seen = true;
        }
      }
      if (guard && after) after(guard);
      if (guard) guard->reject();
    });
    look.start();
    open();
    return seen;
  }

  static std::string Lines(int n) {
    std::string file = Headword("head");
    for (int i = 0; i < n; ++i) file += Body(("line " + std::to_string(i)).c_str());
    return file + "\n";
  }

  // The window offers close only (read from its Motif hints and from what
  // openbox allows it: its _NET_WM_ALLOWED_ACTIONS, which its title bar and
  // its window menu follow), and a pager's minimise or maximise request
  // leaves it as it was.
  void ExpectCloseOnly(QWidget* w, bool resizable) {
    XWindow id = XWindowOf(w);
    std::vector<long> mwm = x_.MotifHints(id);
    QVERIFY(mwm.size() >= 3);
    QVERIFY(mwm[0] & kMwmFunctionsGiven);
    QVERIFY(mwm[0] & kMwmDecorationsGiven);
    QVERIFY(mwm[1] & kMwmFuncClose);
    QVERIFY(!(mwm[1] & (kMwmFuncMinimize | kMwmFuncMaximize)));
    QVERIFY(!(mwm[2] & (kMwmDecorMinimize | kMwmDecorMaximize)));
    std::vector<std::string> allowed = x_.AtomNames(id, "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY(Has(allowed, "_NET_WM_ACTION_CLOSE"));
    QVERIFY(Has(allowed, "_NET_WM_ACTION_MOVE"));
    QVERIFY(!Has(allowed, "_NET_WM_ACTION_MINIMIZE"));
    QVERIFY(!Has(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    QVERIFY(!Has(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    QCOMPARE(Has(allowed, "_NET_WM_ACTION_RESIZE"), resizable);
    // Still framed with a title bar, and focused by the window manager.
    QVERIFY(x_.FrameExtents(id).y > 0);
    QTRY_VERIFY(w->isActiveWindow());
    // A pager's minimise or maximise request does not take the window
    // away or change its size.
    x_.IconifyWindow(id);
    QTest::qWait(300);
    QTRY_VERIFY(!w->isMinimized());
    QTRY_COMPARE(x_.WmState(id), 1L);
    QRect before = Outer(w);
    x_.MaximizeWindow(id);
    QTest::qWait(300);
    QTRY_VERIFY(!w->isMaximized());
    QTRY_VERIFY(!Has(x_.AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
    QTRY_COMPARE(Outer(w), before);
  }

  // A viewer of an entry of 300 lines (taller than the screen) at 14 points.
  ViewerWindow* OpenTallViewerAt14Points() {
    fx_->Write("a.DIC", Lines(300));
    fx_->state.settings.FntSize = 14;
    Open();
    SearchFor("head");
    return OpenViewer(0);
  }

  // Runs the test function `test` of this program in a child process at the
  // scale factor `scale`.
  static void RunAtScale(const QString& test, const QString& scale) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {test});
    QVERIFY(child.waitForFinished(60000));
    QByteArray out = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
    QVERIFY2(out.contains("scale " + scale.toLatin1()), out.constData());
  }

 private slots:
  void initTestCase() { QVERIFY(x_.connected()); }

  void init() {
    fx_ = std::make_unique<Fixture>();
    messages_ = std::make_unique<MessageRecorder>();
  }

  void cleanup() {
    window_.reset();
    messages_.reset();
    fx_.reset();
  }

  // At the screen's top-left corner, the template's size and never smaller;
  // the user may enlarge it by its border.
  void MainWindowAtTheTopLeftAtTheTemplatesSize() {
    Open();
    QRect area = window_->screen()->availableGeometry();
    QCOMPARE(Outer(window_.get()).topLeft(), area.topLeft());
    DialogLayout dlu(window_->font());
    const QSize first = dlu.Size(255, 127);
    QCOMPARE(window_->size(), first);
    SizeHints hints = x_.NormalHints(XWindowOf(window_.get()));
    QVERIFY(hints.has_min);
    QCOMPARE(hints.min_width, first.width());
    QCOMPARE(hints.min_height, first.height());
    QVERIFY(!hints.has_max || hints.max_width > first.width());

    // A drag of the frame's bottom-right corner enlarges it; the list grows.
    QRect outer = Outer(window_.get());
    QRect list_before = Find<QWidget>(window_.get(), kResultList)->geometry();
    QVERIFY(
        x_.Drag(outer.right() - 1, outer.bottom() - 1, outer.right() + 150, outer.bottom() + 120));
    QTRY_VERIFY(window_->width() > first.width() && window_->height() > first.height());
    QTest::qWait(200);
    QSize grown = window_->size() - first;
    QCOMPARE(Find<QWidget>(window_.get(), kResultList)->geometry(),
             list_before.adjusted(0, 0, grown.width(), grown.height()));
    QCOMPARE(QSize(x_.ClientBox(XWindowOf(window_.get())).width,
                   x_.ClientBox(XWindowOf(window_.get())).height),
             window_->size());
    // Dragged smaller than the template, it stops at the template's size.
    outer = Outer(window_.get());
    QVERIFY(x_.Drag(outer.right() - 1, outer.bottom() - 1, outer.left() + 40, outer.top() + 40));
    QTRY_COMPARE(window_->size(), first);
  }

  void ViewerIsSizedToItsText() {
    fx_->Write("a.DIC", Lines(10));
    Open();
    SearchFor("head");
    ViewerWindow* v = OpenViewer(0);
    QVERIFY(v != nullptr);
    const ViewerMetrics& m = v->metrics();
    const int h = m.line_height;
    QVERIFY(h > 0);
    // The real frame is in the extra sizes.
    int frame_w = Outer(v).width() - x_.ClientBox(XWindowOf(v)).width;
    int frame_h = Outer(v).height() - x_.ClientBox(XWindowOf(v)).height;
    QVERIFY(frame_h > 0);
    QVERIFY(m.extra_width > frame_w);
    QVERIFY(m.extra_height > frame_h);
    // W = extra_width + 40 h; eleven lines shown and the row below them.
    QCOMPARE(Outer(v).width(), m.extra_width + 40 * h);
    QCOMPARE(Outer(v).height(), m.extra_height + 12 * h);
    // Made at the owner's outer left plus its frame width, top plus caption:
    // where the owner's client area begins.
    X11Probe::Box owner_client = x_.ClientBox(XWindowOf(window_.get()));
    QCOMPARE(Outer(v).topLeft(), QPoint(owner_client.x, owner_client.y));
    // Exactly twelve rows: all of them show, and one pixel less would not.
    QPlainTextEdit* box = v->text_box();
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    v->resize(v->width(), v->height() - 1);
    QTRY_COMPARE(box->verticalScrollBar()->maximum(), 1);
  }

  void RowLimitAndLongLines() {
    fx_->Write("a.DIC", Lines(10));
    fx_->state.settings.MxL = 5;
    Open();
    SearchFor("head");
    ViewerWindow* v = OpenViewer(0);
    QVERIFY(v != nullptr);
    QCOMPARE(Outer(v).height(), v->metrics().extra_height + 5 * v->metrics().line_height);
  }

  void ViewerStaysOnTheScreen() {
    fx_->Write("a.DIC", Lines(300));
    Open();
    SearchFor("head");
    QRect area = window_->screen()->availableGeometry();
    // The owner near the right edge and low on the screen.
    window_->move(area.right() - 200, area.bottom() - 400);
    QTRY_COMPARE(Outer(window_.get()).topLeft(), QPoint(area.right() - 200, area.bottom() - 400));
    ViewerWindow* v = OpenViewer(0);
    QVERIFY(v != nullptr);
    QRect outer = Outer(v);
    const ViewerMetrics& m = v->metrics();
    // Pulled back so its right edge is the screen's.
    QCOMPARE(outer.right(), area.right());
    // Rows taken away until its bottom lies above the screen's; the top stays.
    QCOMPARE(outer.top(), x_.ClientBox(XWindowOf(window_.get())).y);
    int rows = (outer.height() - m.extra_height) / m.line_height;
    QCOMPARE(outer.height(), m.extra_height + rows * m.line_height);
    QVERIFY(outer.top() + outer.height() < area.top() + area.height());
    QVERIFY(outer.top() + outer.height() + m.line_height >= area.top() + area.height());
    QCOMPARE(v->placed_box(), (WindowBox{outer.x(), outer.y(), outer.width(), outer.height()}));
  }

  // Regression: at the scale factor 2 a viewer opened wider than the screen,
  // its scroll bar and title buttons past the edge, and its left edge one
  // pixel off the place the rules gave. Runs at the process's scale; the
  // test after it runs it again at 1.5 and 2.
  void ViewerFitsTheScreenAtThisScale() {
    ViewerWindow* v = OpenTallViewerAt14Points();
    QVERIFY(v != nullptr);
    const qreal scale = v->devicePixelRatioF();
    QRect logical = window_->screen()->availableGeometry();
    // The area and the window in the X server's pixels.
    QRect area(QPoint(qRound(logical.left() * scale), qRound(logical.top() * scale)),
               QSize(qRound(logical.width() * scale), qRound(logical.height() * scale)));
    QRect outer = Outer(v);
    qInfo() << "scale" << scale << "area" << area << "viewer" << outer;
    QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())));
    // Where the rules put it, in whole width steps, to the pixel.
    const WindowBox& b = v->placed_box();
    const ViewerMetrics& m = v->metrics();
    QCOMPARE((b.width - m.extra_width) % (2 * m.line_height), 0);
    QCOMPARE(outer.topLeft(), QPoint(qRound(b.x * scale), qRound(b.y * scale)));
    // The scroll bar is on the screen: its right end is inside the area.
    QPlainTextEdit* box = v->text_box();
    QScrollBar* bar = box->verticalScrollBar();
    QPoint bar_right = bar->mapToGlobal(QPoint(bar->width(), 0));
    QVERIFY(bar_right.x() <= logical.right() + 1);
  }

  void ViewerFitsTheScreenAtEveryScale_data() {
    QTest::addColumn<QString>("scale");
    QTest::newRow("1.5") << QStringLiteral("1.5");
    QTest::newRow("2") << QStringLiteral("2");
  }

  void ViewerFitsTheScreenAtEveryScale() {
    QFETCH(QString, scale);
    RunAtScale(QStringLiteral("ViewerFitsTheScreenAtThisScale"), scale);
  }

  // Regression: at the scale factor 1.5 a viewer asked for steps of 63 × 32
  // device pixels for rows of 31.5, so its last row was cut and a drag's
  // snapping drifted a pixel a row. The rows are a whole number of device
  // pixels; the window manager's steps are that many, and the client height
  // above the fixed parts is a whole number of them, as placed and as
  // dragged. Runs at the process's scale; the test after it runs it again at
  // 1.25, 1.5 and 2.
  void ViewerShowsWholeRowsAtThisScale() {
    ViewerWindow* v = OpenTallViewerAt14Points();
    QVERIFY(v != nullptr);
    const qreal scale = v->devicePixelRatioF();
    const int row = v->metrics().line_height;
    const int device_row = qRound(row * scale);
    qInfo() << "scale" << scale << "row" << row << "device row" << device_row;
    QVERIFY(qAbs(row * scale - device_row) < 1e-6);
    // The text box's rows are that far apart.
    QPlainTextEdit* box = v->text_box();
    auto rowTop = [box](int block) {
      return box->cursorRect(QTextCursor(box->document()->findBlockByNumber(block))).top();
    };
    for (int b = 0; b < 4; ++b) QCOMPARE(rowTop(b + 1) - rowTop(b), row);

    SizeHints hints = x_.NormalHints(XWindowOf(v));
    QVERIFY(hints.has_inc && hints.has_base);
    QCOMPARE(hints.height_inc, device_row);
    QCOMPARE(hints.width_inc, 2 * device_row);
    auto wholeRows = [&](const char* when) {
      X11Probe::Box client = x_.ClientBox(XWindowOf(v));
      const int rows_shown = (client.height - hints.base_height) / device_row;
      QVERIFY2((client.height - hints.base_height) % device_row == 0, when);
      QVERIFY2((client.width - hints.base_width) % (2 * device_row) == 0, when);
      // Every row the height makes room for shows whole: the text box pages
      // by as many.
      QTRY_COMPARE(box->verticalScrollBar()->pageStep(), rows_shown);
    };
    wholeRows("placed");
    // Dragged taller by a row and a half: the window manager snaps it to
    // whole rows again.
    QRect outer = Outer(v);
    const int before = x_.ClientBox(XWindowOf(v)).height;
    QVERIFY(x_.Drag(outer.right() - 1, outer.bottom() - 1, outer.right() - 1,
                    outer.bottom() - 1 - device_row * 5 / 2));
    QTRY_VERIFY(x_.ClientBox(XWindowOf(v)).height != before);
    QTest::qWait(200);
    wholeRows("dragged");
  }

  void ViewerShowsWholeRowsAtEveryScale_data() {
    QTest::addColumn<QString>("scale");
    QTest::newRow("1.25") << QStringLiteral("1.25");
    QTest::newRow("1.5") << QStringLiteral("1.5");
    QTest::newRow("2") << QStringLiteral("2");
  }

  void ViewerShowsWholeRowsAtEveryScale() {
    QFETCH(QString, scale);
    RunAtScale(QStringLiteral("ViewerShowsWholeRowsAtThisScale"), scale);
  }

  void ViewerSnapsToRowsAndDoubleColumns() {
    fx_->Write("a.DIC", Lines(3));
    Open();
    SearchFor("head");
    ViewerWindow* v = OpenViewer(0);
    QVERIFY(v != nullptr);
    const ViewerMetrics& m = v->metrics();
    int frame_w = Outer(v).width() - x_.ClientBox(XWindowOf(v)).width;
    int frame_h = Outer(v).height() - x_.ClientBox(XWindowOf(v)).height;
    SizeHints hints = x_.NormalHints(XWindowOf(v));
    QVERIFY(hints.has_inc);
    QVERIFY(hints.has_base);
    QCOMPARE(hints.width_inc, 2 * m.line_height);
    QCOMPARE(hints.height_inc, m.line_height);
    QCOMPARE(hints.base_width, m.extra_width - frame_w);
    QCOMPARE(hints.base_height, m.extra_height - frame_h);

    // A drag of the frame's bottom-right corner: the window manager keeps
    // the size on the steps.
    QRect outer = Outer(v);
    QPoint corner(outer.right() - 1, outer.bottom() - 1);
    QVERIFY(x_.Drag(corner.x(), corner.y(), corner.x() + m.line_height + 5,
                    corner.y() + m.line_height / 2 + 2 * m.line_height));
    QTRY_VERIFY(Outer(v).size() != outer.size());
    QTest::qWait(200);
    QRect snapped = Outer(v);
    QCOMPARE((snapped.width() - m.extra_width) % (2 * m.line_height), 0);
    QCOMPARE((snapped.height() - m.extra_height) % m.line_height, 0);
    QVERIFY(snapped.height() > outer.height());
    QCOMPARE(snapped.topLeft(), outer.topLeft());
  }

  void MinimizeAllAndCloseAllUnderTheWindowManager() {
    fx_->Write("a.DIC", Headword("x1") + "\n" + Headword("x2") + "\n" + Headword("x3") + "\n");
    Open();
    SearchFor("x");
    QList<XWindow> viewers;
    for (int r = 0; r < 3; ++r) {
      ViewerWindow* v = OpenViewer(r);
      QVERIFY(v != nullptr);
      viewers << XWindowOf(v);
    }
    for (XWindow w : viewers) QTRY_COMPARE(x_.WmState(w), 1L);

    window_->SweepViewers(MainWindow::SweepAction::kMinimize);
    for (XWindow w : viewers) QTRY_COMPARE(x_.WmState(w), 3L);  // iconic
    QTest::qWait(200);
    QCOMPARE(x_.WmState(XWindowOf(window_.get())), 1L);  // the main window stays
    QCOMPARE(window_->Viewers().size(), 3);

    window_->SweepViewers(MainWindow::SweepAction::kRestore);
    for (XWindow w : viewers) QTRY_COMPARE(x_.WmState(w), 1L);  // normal again
    for (ViewerWindow* v : window_->Viewers()) QTRY_VERIFY(!v->isMinimized());
    window_->SweepViewers(MainWindow::SweepAction::kMinimize);
    for (XWindow w : viewers) QTRY_COMPARE(x_.WmState(w), 3L);

    window_->SweepViewers(MainWindow::SweepAction::kClose);
    QTRY_VERIFY(window_->Viewers().isEmpty());
    QTRY_VERIFY([&] {
      std::vector<XWindow> clients = x_.Clients();
      for (XWindow w : viewers) {
        if (std::find(clients.begin(), clients.end(), w) != clients.end()) return false;
      }
      return true;
    }());
    QCOMPARE(x_.WmState(XWindowOf(window_.get())), 1L);
  }

  // The keyboard, as the X server delivers it to the focused viewer: Ctrl+L
  // and F6 give the window manager's focus to the main window with the term
  // selected, Escape closes the viewer.
  void ViewerKeysUnderTheWindowManager() {
    fx_->Write("a.DIC", Headword("x1") + "\n");
    Open();
    SearchFor("x");
    ViewerWindow* v = OpenViewer(0);
    QVERIFY(v != nullptr);
    auto* term = Find<CodePageEdit>(window_.get(), kTermBox);
    for (auto [key, modifier] : {std::pair<const char*, const char*>{"l", "Control_L"},
                                 std::pair<const char*, const char*>{"F6", nullptr}}) {
      term->deselect();
      x_.ActivateWindow(XWindowOf(v));
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(v));
      QVERIFY(x_.PressKey(key, modifier));
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window_.get()));
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(term));
      QCOMPARE(term->selectedText(), QStringLiteral("x"));
    }
    QPointer<ViewerWindow> gone(v);
    XWindow viewer = XWindowOf(v);
    x_.ActivateWindow(viewer);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(v));
    QVERIFY(x_.PressKey("Escape"));
    QTRY_VERIFY(!gone);
    QTRY_VERIFY([&] {
      std::vector<XWindow> clients = x_.Clients();
      return std::find(clients.begin(), clients.end(), viewer) == clients.end();
    }());
    QVERIFY(window_->isVisible());
  }

  // Regression: viewers had no transient-for hint, so a click on the main
  // window raised it over every viewer.
  void ViewersStayInFrontOfTheMainWindow() {
    fx_->Write("a.DIC", Headword("x1") + "\n" + Headword("x2") + "\n");
    Open();
    SearchFor("x");
    QList<XWindow> viewers;
    for (int r = 0; r < 2; ++r) {
      ViewerWindow* v = OpenViewer(r);
      QVERIFY(v != nullptr);
      viewers << XWindowOf(v);
    }
    XWindow main = XWindowOf(window_.get());
    // Transient for the program's window group.
    for (XWindow v : viewers) QTRY_COMPARE(x_.TransientFor(v), x_.Root());
    // A click on the main window's surface, then a pager's activation.
    X11Probe::Box client = x_.ClientBox(main);
    QVERIFY(x_.Click(client.x + 5, client.y + client.height - 5));
    QTRY_VERIFY(window_->isActiveWindow());
    x_.ActivateWindow(main);
    QTest::qWait(300);
    for (XWindow v : viewers) QVERIFY(StackedAbove(v, main));
    // The settings dialog and a message box open in front of the viewers.
    bool dialog_in_front = false;
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      dialog_in_front = QTest::qWaitFor(
          [&] {
            return StackedAbove(XWindowOf(dialog), viewers[0]) &&
                   StackedAbove(XWindowOf(dialog), viewers[1]);
          },
          5000);
    });
    QVERIFY(dialog_in_front);
    bool box_in_front = false;
    // Looked for until it shows: on a loaded machine the box's event loop
    // may run a first time before the box is visible.
    QTimer look_for_box;
    look_for_box.setInterval(20);
    QObject::connect(&look_for_box, &QTimer::timeout, [&] {
      QMessageBox* box = VisibleTopLevel<QMessageBox>();
      if (box == nullptr) return;
      look_for_box.stop();
      box_in_front =
          QTest::qWaitForWindowExposed(box) &&
          QTest::qWaitFor([&] { return StackedAbove(XWindowOf(box), viewers[1]); }, 5000);
      box->accept();
    });
    look_for_box.start();
    messages_.reset();  // a real message box
    window_->AboutCommand();
    QVERIFY(box_in_front);
    // A viewer minimised alone leaves the main window, and its sibling, up.
    window_->Viewers()[0]->showMinimized();
    QTRY_COMPARE(x_.WmState(viewers[0]), 3L);
    QTest::qWait(200);
    QCOMPARE(x_.WmState(main), 1L);
    QCOMPARE(x_.WmState(viewers[1]), 1L);
  }

  // Regression: the main window and the settings dialog could be minimised
  // under openbox and then vanished with no panel to bring them back, and a
  // viewer could be maximised. The buttons are read from what openbox
  // allows each window (its _NET_WM_ALLOWED_ACTIONS, which its title bar
  // and its window menu follow).
  void TitleBarButtonsAsTheTemplatesSay() {
    fx_->Write("a.DIC", Lines(3));
    Open();
    ExpectCloseOnly(window_.get(), true);
    if (QTest::currentTestFailed()) return;
    bool dialog_checked = false;
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      QTRY_VERIFY(x_.FrameExtents(XWindowOf(dialog)).y > 0);
      ExpectCloseOnly(dialog, false);
      dialog_checked = !QTest::currentTestFailed();
    });
    QVERIFY(dialog_checked);

    SearchFor("head");
    ViewerWindow* v = OpenViewer(0);
    QVERIFY(v != nullptr);
    XWindow viewer = XWindowOf(v);
    std::vector<long> mwm = x_.MotifHints(viewer);
    QVERIFY(mwm.size() >= 3);
    QVERIFY(mwm[1] & kMwmFuncMinimize);
    QVERIFY(mwm[1] & kMwmFuncResize);
    QVERIFY(mwm[1] & kMwmFuncClose);
    QVERIFY(!(mwm[1] & kMwmFuncMaximize));
    QVERIFY(mwm[2] & kMwmDecorMinimize);
    QVERIFY(!(mwm[2] & kMwmDecorMaximize));
    std::vector<std::string> allowed = x_.AtomNames(viewer, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_RESIZE",
                               "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"}) {
      QVERIFY2(Has(allowed, action), action);
    }
    // Openbox gives a window it can move and resize a maximise button
    // whatever its hints say: a maximise request leaves the viewer at its
    // size.
    QRect before = Outer(v);
    StateLog log(v);
    x_.MaximizeWindow(viewer);
    QTRY_VERIFY(log.Saw(Qt::WindowMaximized));
    QTRY_VERIFY(!v->isMaximized());
    QTRY_VERIFY(!Has(x_.AtomNames(viewer, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
    QTRY_COMPARE(Outer(v), before);
  }

  // The toolbar type that takes openbox's minimise and maximise buttons off
  // goes on only where openbox manages the screen: other window managers
  // read the Motif hints and keep the window's own type. (The screen's
  // manager is told by the root window's check window, stood in for here.)
  void WindowTypeLeftAloneForOtherWindowManagers_data() {
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("openbox") << QByteArray("Openbox") << true;
    QTest::newRow("another") << QByteArray("Another WM") << false;
  }

  void WindowTypeLeftAloneForOtherWindowManagers() {
    QFETCH(QByteArray, manager);
    QFETCH(bool, toolbar);
    XWindow real_check = x_.SupportingWmCheck();
    QVERIFY(real_check != 0);
    XWindow stand_in = x_.MakeWmCheckWindow(manager.constData());
    x_.SetSupportingWmCheck(stand_in);
    window_ = std::make_unique<MainWindow>(fx_->state);
    window_->show();
    bool exposed = QTest::qWaitForWindowExposed(window_.get());
    std::vector<std::string> types = x_.AtomNames(XWindowOf(window_.get()), "_NET_WM_WINDOW_TYPE");
    x_.SetSupportingWmCheck(real_check);
    x_.DestroyWindow(stand_in);
    QVERIFY(exposed);
    QVERIFY(!types.empty());
    QCOMPARE(types.front() == "_NET_WM_WINDOW_TYPE_TOOLBAR", toolbar);
    // Qt's own types stay, after it.
    QVERIFY(Has(types, "_NET_WM_WINDOW_TYPE_DIALOG"));
  }

  // Regression: the font chooser, centred over the settings dialog at the
  // top of the screen, had its client area at the screen's top and its title
  // bar above it, out of reach. Every dialog lies on the available area,
  // title bar included: where it belongs when that fits, pulled onto the area
  // otherwise (the main window at each corner of the screen).
  void DialogsLieWhollyOnTheScreen_data() {
    QTest::addColumn<int>("corner");  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    QTest::addColumn<QMargins>("panels");
    QTest::newRow("top left") << 0 << QMargins();
    QTest::newRow("top right") << 1 << QMargins();
    QTest::newRow("bottom left") << 2 << QMargins();
    QTest::newRow("bottom right") << 3 << QMargins();
    // An area of 560 × 420 that does not begin at 0, 0 (panels around it):
    // smaller than the folder chooser would be, which is made to fit.
    const QMargins panels(400, 300, 320, 304);
    QTest::newRow("small area, top left") << 0 << panels;
    QTest::newRow("small area, bottom right") << 3 << panels;
  }

  void DialogsLieWhollyOnTheScreen() {
    QFETCH(int, corner);
    QFETCH(QMargins, panels);  // the edges panels take
    XWindow panel = 0;
    if (!panels.isNull()) {
      panel = x_.MakePanel(panels.left(), panels.right(), panels.top(), panels.bottom());
      const QRect full = QGuiApplication::primaryScreen()->geometry();
      const QRect rest = full.marginsRemoved(panels);
      QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry(), rest);
    }
    auto removePanel = qScopeGuard([&] {
      if (panel != 0) x_.DestroyWindow(panel);
    });
    Open();
    messages_.reset();  // real message boxes
    const QRect area = window_->screen()->availableGeometry();
    const QRect main_outer = Outer(window_.get());
    const QPoint to(corner % 2 == 0 ? area.left() : area.right() + 1 - main_outer.width(),
                    corner < 2 ? area.top() : area.bottom() + 1 - main_outer.height());
    if (to != main_outer.topLeft()) {
      window_->move(to);
      QTRY_COMPARE(Outer(window_.get()).topLeft(), to);
    }
    const X11Probe::Box owner_client = x_.ClientBox(XWindowOf(window_.get()));
    auto onScreen = [&](const char* what, const QRect& outer) {
      QVERIFY2(!outer.isEmpty() && area.contains(outer),
               qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 off %6,%7 %8x%9")
                              .arg(QLatin1String(what))
                              .arg(outer.x())
                              .arg(outer.y())
                              .arg(outer.width())
                              .arg(outer.height())
                              .arg(area.x())
                              .arg(area.y())
                              .arg(area.width())
                              .arg(area.height())));
    };

    // The settings dialog: at the owner's client origin, which fits at the
    // top; and the choosers it opens.
    QRect settings_outer, settings_client, font_outer, font_client, folder_outer, folder_client;
    bool font_seen = false, folder_seen = false;
    bool settings_seen = WithDialogShown<SettingsDialog>(
        [this] { window_->ConfigCommand(); }, &settings_outer, &settings_client,
        [&](SettingsDialog* dialog) {
          font_seen = WithDialogShown<FontChooser>([dialog] { dialog->ChooseFontCommand(); },
                                                   &font_outer, &font_client);
          folder_seen = WithDialogShown<QFileDialog>([dialog] { dialog->ChooseFolderCommand(); },
                                                     &folder_outer, &folder_client);
        });
    QVERIFY(settings_seen);
    onScreen("settings dialog", settings_outer);
    // At the owner's client origin, pulled onto the area as little as needs.
    const ScreenArea screen{area.left(), area.top(), area.left() + area.width(),
                            area.top() + area.height()};
    const WindowBox wanted{owner_client.x, owner_client.y, settings_outer.width(),
                           settings_outer.height()};
    const WindowBox fitted = FitOnScreen(wanted, screen);
    QCOMPARE(settings_outer.topLeft(), QPoint(fitted.x, fitted.y));
    if (corner == 0) QCOMPARE(fitted, wanted);
    QVERIFY(font_seen);
    onScreen("font chooser", font_outer);
    QVERIFY(folder_seen);
    onScreen("folder chooser", folder_outer);

    // The message boxes: About, and the empty term's.
    QRect box_outer, box_client;
    QVERIFY(
        WithDialogShown<QMessageBox>([this] { window_->AboutCommand(); }, &box_outer, &box_client));
    onScreen("About box", box_outer);
    QVERIFY(WithDialogShown<QMessageBox>(
        [this] {
          Find<CodePageEdit>(window_.get(), kTermBox)->clear();
          Find<QPushButton>(window_.get(), kSearchButton)->click();
        },
        &box_outer, &box_client));
    onScreen("empty-term message", box_outer);
  }

  // Regression: the About box and the messages offered minimise and
  // maximise; minimised, a box vanished and held the main window back with
  // nothing to bring it back by. They offer close only, as the settings
  // dialog does (read from what openbox allows them).
  void MessageBoxesOfferCloseOnly() {
    Open();
    messages_.reset();
    for (int which = 0; which < 2; ++which) {
      QRect outer, client;
      bool checked = false;
      auto open = [this, which] {
        if (which == 0) {
          window_->AboutCommand();
        } else {
          Find<CodePageEdit>(window_.get(), kTermBox)->clear();
          Find<QPushButton>(window_.get(), kSearchButton)->click();
        }
      };
      QVERIFY(WithDialogShown<QMessageBox>(open, &outer, &client, [&](QMessageBox* box) {
        // Owned, modal: the main window is held back meanwhile.
        QVERIFY(IsHeldBack(window_.get()));
        ExpectCloseOnly(box, false);
        QVERIFY(box->isVisible());
        checked = !QTest::currentTestFailed();
      }));
      QVERIFY(checked);
    }
  }

  void MenuKeyShowsTheWindowMenuOutsideTheListAndTermBox() {
    Open();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* txt = Find<QCheckBox>(window_.get(), kTxtCheck);
    txt->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txt));
    QString shown;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        shown = menu->objectName();
        menu->close();
      }
    });
    watch.start();
    x_.SendKey(XWindowOf(window_.get()), "Menu");
    QTRY_COMPARE(shown, QStringLiteral("WindowMenu"));
    // In the list, the same key shows nothing.
    shown.clear();
    Find<QWidget>(window_.get(), kResultList)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>(window_.get(), kResultList));
    x_.SendKey(XWindowOf(window_.get()), "Menu");
    QTest::qWait(200);
    QCOMPARE(shown, QString());
  }

  void RealProgramClosedDuringASearchSavesAndExitsWithZero() {
    // Enough matches to keep a search busy for a good while.
    QTemporaryDir dicts;
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "#ab\n";
    for (int f = 0; f < 20; ++f) {
      QFile file(dicts.filePath(QStringLiteral("f%1.DIC").arg(f)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(big.data(), static_cast<qint64>(big.size()));
    }
    QTemporaryDir config;
    const QString store_path =
        WriteProgramSettings(config.path(), dicts.path(), "\"Lnk\"=dword:00000001\n");
    QVERIFY(!store_path.isEmpty());

    QProcess zek;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    zek.setProcessEnvironment(env);
    zek.start(QStringLiteral(ZEK_BINARY), QStringList());
    QVERIFY(zek.waitForStarted());

    XWindow main_window = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (XWindow w : x_.Clients()) {
            if (x_.Name(w) == "ツヌギ単語検索ユーティリティ") main_window = w;
          }
          return main_window != 0 && x_.WmState(main_window) == 1;
        }(),
        10000);
    QTest::qWait(300);
    // "a", Enter in the term box: a search for a term every line holds.
    x_.SendKey(main_window, "a");
    x_.SendKey(main_window, "Return");
    QTest::qWait(400);
    QVERIFY(zek.state() == QProcess::Running);

    QElapsedTimer closing;
    closing.start();
    x_.CloseWindow(main_window);
    QVERIFY(zek.waitForFinished(10000));
    qint64 took = closing.elapsed();
    QCOMPARE(zek.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zek.exitCode(), 0);
    QVERIFY2(took < 3000, qPrintable(QString::number(took)));

    QFile store(store_path);
    QVERIFY(store.open(QIODevice::ReadOnly));
    QByteArray saved = store.readAll();
    // Every value written at the exit, the boxes as they stood.
    QVERIFY2(saved.contains("\"Lnk\"=dword:00000001"), saved.constData());
    QVERIFY2(saved.contains("\"Txt\"=dword:00000000"), saved.constData());
    QVERIFY2(saved.contains("\"FntSize\"=dword:0000000c"), saved.constData());
  }
};

ZEK_QTEST_DISPLAY_MAIN(WindowManagerTest)

#include "qt_wm_tests.moc"
