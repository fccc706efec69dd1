// The status line's text on the screen after steps that each paint only
// what changed, against the same text painted whole.
#include "app/qt/status_text.h"

#include <QImage>
#include <QScreen>
#include <QtTest>

#include "app/qt/font_factory.h"
#include "core/search/search_host.h"
#include "tests/qt/qt_test_support.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class StatusTextTest : public QObject {
  Q_OBJECT

  static QImage OnScreen(QWidget* w) {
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
    const QList<QStringList> steps{
        {U("  1% "), U("/dic/辞書.DIC[1/2]")},  // everything new
        {U("  2% "), U("/dic/辞書.DIC[1/2]")},  // the percentage only
        {U(" 10% "), U("/dic/辞書.DIC[1/2]")},
        {U("100% "), U("/dic/辞書.DIC[1/2]")},
        {U("  0% "), U("/dic/b.DIC[2/2]")},   // a shorter tail: the rest is cleared
        {U("検索語を入力してください"), {}},  // no tail at all
        {U(" 50% "), U("x")},
    };
    for (const QStringList& step : steps) {
      const QString text = step[0] + step[1];
      status->setText(step[0], step[1], StatusText::Paint::kByCaller);
      status->PaintNow();
      StatusText whole(QString{});
      whole.setText(step[0], step[1]);
      whole.setFont(status->font());
      whole.resize(status->size());
      QImage expected = whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
      QCOMPARE(status->text(), text);
      QVERIFY2(OnScreen(status) == expected, qPrintable(text));
    }
    // A progress step's pieces as the run hands them over: the same as set
    // apart, again when only the head changes.
    for (int percent : {7, 8}) {
      status->SetProgress(ProgressText({percent, 1, 2, "/dic/辞書.DIC"}),
                          StatusText::Paint::kByCaller);
      status->PaintNow();
      StatusText whole(QString{});
      whole.setText(QStringLiteral("  %1% ").arg(percent), U("/dic/辞書.DIC[1/2]"));
      whole.setFont(status->font());
      whole.resize(status->size());
      QCOMPARE(status->text(), whole.text());
      QVERIFY(OnScreen(status) == whole.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    // Shown later, by the toolkit: the same.
    status->setText(U(" 51% "), U("/dic/辞書.DIC[1/2]"));
    QTRY_VERIFY(OnScreen(status) == [&] {
      StatusText whole(QString{});
      whole.setText(U(" 51% "), U("/dic/辞書.DIC[1/2]"));
      whole.setFont(status->font());
      whole.resize(status->size());
      return whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }());
  }
};

ZEK_QTEST_MAIN(StatusTextTest)

#include "status_text_test.moc"
