// The settings dialog opened by Config: its layout, OK and the ways out, the
// row limit's reading, the folder box's bytes, the folder and font choosers,
// and viewers that stay usable while it is open.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/dialog_layout.h"
#include "app/qt/font_chooser.h"
#include "app/qt/owned_modal.h"
#include "app/qt/viewer_window.h"
#include "core/settings/settings.h"
#include "tests/qt/main_window_fixture.h"
#include "tests/support/memory_settings_store.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class SettingsDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void SettingsDialogOkStoresTheFourBoxes() {
    Settings& s = fx_->state.settings;
    CopyBounded(s.DicDir, kPathCapacity, "/old/dir");
    s.MxL = 25;
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->windowTitle(), U("ツヌギ単語検索ユーティリティの設定"));
      DialogLayout dlu(dialog->font());
      // 79 units, and a row of 12 for each of check boxes 118 and 119.
      QCOMPARE(dialog->size(), dlu.Size(255, 103));
      // The dialog's window at the owner's client origin.
      QCOMPARE(dialog->frameGeometry().topLeft(), window_->mapToGlobal(QPoint(0, 0)));
      QCOMPARE(Find<QLineEdit>(dialog, kFolderBox)->geometry(), dlu.Rect(73, 7, 113, 14));
      QCOMPARE(Find<QPushButton>(dialog, kCancelButton)->geometry(), dlu.Rect(200, 58, 50, 14));
      QCOMPARE(Find<QLineEdit>(dialog, kFolderBox)->text(), U("/old/dir"));
      QCOMPARE(Find<QLineEdit>(dialog, kExtBox)->text(), U(".DIC"));
      // The boxes without the focus show their text from the start.
      for (int id : {kExtBox, kRowLimitBox}) {
        QCOMPARE(Find<QLineEdit>(dialog, id)->cursorPosition(), 0);
      }
      QCOMPARE(Find<QLineEdit>(dialog, kRowLimitBox)->text(), U("25"));
      QVERIFY(!Find<QCheckBox>(dialog, kFuzzyCheck)->isChecked());
      QVERIFY(Find<QPushButton>(dialog, kOkButton)->isDefault());
      // The main window takes no input meanwhile.
      QVERIFY(IsHeldBack(window_.get()));
      auto* folder = Find<CodePageEdit>(dialog, kFolderBox);
      folder->selectAll();
      Type(folder, U("/new/辞書"));
      auto* ext = Find<CodePageEdit>(dialog, kExtBox);
      ext->selectAll();
      Type(ext, U(".TXT"));
      Find<QLineEdit>(dialog, kRowLimitBox)->setText(U(" 7"));
      Find<QCheckBox>(dialog, kFuzzyCheck)->setChecked(true);
      QTest::keyClick(folder, Qt::Key_Return);  // Enter in the folder box: OK
    });
    QCOMPARE(std::string(s.DicDir), std::string("/new/辞書"));
    QCOMPARE(std::string(s.DicExt), std::string(".TXT"));
    QCOMPARE(s.MxL, 7u);
    QCOMPARE(s.Fzy, 1);
    QVERIFY(!IsHeldBack(window_.get()));
  }

  void ReadingsAndFormsBoxesUnderFuzzy_data() {
    QTest::addColumn<int>("fzy");
    QTest::addColumn<int>("yom");
    QTest::addColumn<int>("dfl");
    QTest::addColumn<bool>("tick");  // tick every box before OK, or clear it
    QTest::newRow("off, ticked") << 0 << 0 << 0 << true;
    QTest::newRow("on, cleared") << 1 << 1 << 1 << false;
    // Only 1 ticks 118 and 119; any non-zero Fzy ticks 116.
    QTest::newRow("odd values, ticked") << 2 << 2 << 2 << true;
  }

  void ReadingsAndFormsBoxesUnderFuzzy() {
    QFETCH(int, fzy);
    QFETCH(int, yom);
    QFETCH(int, dfl);
    QFETCH(bool, tick);
    Settings& s = fx_->state.settings;
    s.Fzy = fzy;
    s.Yom = yom;
    s.Dfl = dfl;
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QVERIFY(dialog != nullptr);
      DialogLayout dlu(dialog->font());
      auto* fuzzy = Find<QCheckBox>(dialog, kFuzzyCheck);
      auto* readings = Find<QCheckBox>(dialog, kReadingsCheck);
      auto* forms = Find<QCheckBox>(dialog, kFormsCheck);
      QCOMPARE(readings->text(), U("読みも検索"));
      QCOMPARE(forms->text(), U("活用形も検索"));
      // One row apart, under 116; the others where they always were.
      QCOMPARE(fuzzy->geometry(), dlu.Rect(23, 56, 63, 10));
      QCOMPARE(readings->geometry(), dlu.Rect(23, 68, 63, 10));
      QCOMPARE(forms->geometry(), dlu.Rect(23, 80, 63, 10));
      QCOMPARE(Find<QPushButton>(dialog, kOkButton)->geometry(), dlu.Rect(200, 42, 50, 14));
      QCOMPARE(Find<QPushButton>(dialog, kFontButton)->geometry(), dlu.Rect(200, 7, 50, 14));
      // The group box holds all three, and the dialog holds the group box.
      auto* group = dialog->findChild<QGroupBox*>();
      QVERIFY(group != nullptr);
      QCOMPARE(group->geometry(), dlu.Rect(13, 44, 174, 52));
      QVERIFY(dialog->rect().contains(group->geometry()));
      QCOMPARE(fuzzy->isChecked(), fzy != 0);
      QCOMPARE(readings->isChecked(), yom == 1);
      QCOMPARE(forms->isChecked(), dfl == 1);
      // Tab goes 116, 118, 119, then the Font button.
      QCOMPARE(fuzzy->nextInFocusChain(), readings);
      QCOMPARE(readings->nextInFocusChain(), forms);
      QCOMPARE(forms->nextInFocusChain(), Find<QPushButton>(dialog, kFontButton));
      for (QCheckBox* box : {fuzzy, readings, forms}) box->setChecked(tick);
      Find<QPushButton>(dialog, kOkButton)->click();
    });
    QCOMPARE(s.Fzy, tick ? 1 : 0);
    QCOMPARE(s.Yom, tick ? 1 : 0);
    QCOMPARE(s.Dfl, tick ? 1 : 0);
    // CANCEL drops a change.
    WithSettingsDialog([&](SettingsDialog* dialog) {
      Find<QCheckBox>(dialog, kReadingsCheck)->setChecked(!tick);
      Find<QPushButton>(dialog, kCancelButton)->click();
    });
    QCOMPARE(s.Yom, tick ? 1 : 0);
    // The store keeps them: a saved and loaded record ticks the same boxes.
    zek::testing::MemorySettingsStore store;
    QCOMPARE(SettingsSave(s, store), 0);
    s.Yom = s.Dfl = tick ? 0 : 1;
    QCOMPARE(SettingsLoad(s, store, "/d"), 0);
    WithSettingsDialog([&](SettingsDialog* dialog) {
      QCOMPARE(Find<QCheckBox>(dialog, kReadingsCheck)->isChecked(), tick);
      QCOMPARE(Find<QCheckBox>(dialog, kFormsCheck)->isChecked(), tick);
      dialog->reject();
    });
  }

  // The title bar close counts as OK and stores the boxes, while CANCEL and Escape drop them. Each
  // row runs the test once.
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
      // "-1" is accepted and wraps round as an unsigned 32-bit number, so the ways out that store
      // give 4294967295. The ways out that drop the edit leave the 0 that was there before.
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

  // A null typed string means that the box is left as the dialog filled it. The row "empty" passes
  // a literal that is empty but not null, so it does clear the box.
  void RowLimitIsReadFromTheFirstNineBytes_data() {
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("result");
    // 4294967295 has ten digits. Read from the first nine bytes it becomes 429496729, so pressing
    // OK without an edit changes this stored value.
    QTest::newRow("shown whole, read from nine") << 4294967295u << QString() << 429496729u;
    QTest::newRow("abc") << 0u << QStringLiteral("abc") << 0u;
    QTest::newRow("12x") << 0u << QStringLiteral("12x") << 12u;
    // Starting from 5 shows that the empty box really stores 0. With a stored 0 the result would
    // look the same if nothing had been written.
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
      if (stored == 4294967295u) {
        QCOMPARE(box->text(), U("4294967295"));
        // Regression: the box scrolled to show the end of its text.
        QCOMPARE(box->cursorPosition(), 0);
      }
      if (!typed.isNull()) box->setText(typed);
      dialog->Ok();
    });
    QCOMPARE(fx_->state.settings.MxL, result);
  }

  void FolderBoxKeepsStoredBytes() {
    // The bytes FF and FE cannot occur in valid UTF-8, so a plain trip through QString and back
    // would lose them. The box has to give back the stored bytes themselves.
    CopyBounded(fx_->state.settings.DicDir, kPathCapacity, "/tmp/\xFF\xFE/dic/");
    Open();
    WithSettingsDialog([&](SettingsDialog* dialog) { dialog->Ok(); });
    QCOMPARE(std::string(fx_->state.settings.DicDir), std::string("/tmp/\xFF\xFE/dic/"));
    // An edit keeps the untouched bytes.
    WithSettingsDialog([&](SettingsDialog* dialog) {
      auto* box = Find<CodePageEdit>(dialog, kFolderBox);
      // Moves the cursor to the end without selecting, so the x is added after "/dic/" and the odd
      // bytes before it stay untouched.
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
    // The handler answers in place of a real chooser and keeps the request, so that it can be
    // checked after the dialog has closed.
    SetFolderHandler([&](const FolderRequest& r) -> std::optional<QString> {
      seen = r;
      return U("/chosen/辞書");
    });
    WithSettingsDialog([&](SettingsDialog* dialog) {
      Find<QPushButton>(dialog, kFolderButton)->click();
      QCOMPARE(Find<QLineEdit>(dialog, kFolderBox)->text(), U("/chosen/辞書"));
      // The chosen folder has reached the box by now, but CANCEL drops it, so DicDir must still be
      // "/old" below.
      Find<QPushButton>(dialog, kCancelButton)->click();
    });
    // The handler refers to the local variable seen, so it must be removed before this function
    // returns.
    SetFolderHandler(nullptr);
    QCOMPARE(seen.title, U("フォルダを選択してください。"));
    // The chooser is not started in the stored folder.
    QVERIFY(seen.start_folder != U("/old"));
    QCOMPARE(std::string(fx_->state.settings.DicDir), std::string("/old"));
  }

  // Unlike the boxes, a chosen font is stored as soon as the chooser returns, so it survives the
  // CANCEL at the end. The second click shows this too: its request already carries the face
  // picked by the first.
  void FontChooserChangesTheFontAtOnce() {
    Settings& s = fx_->state.settings;
    Open();
    std::vector<FontRequest> requests;
    SetFontHandler([&](const FontRequest& r) -> std::optional<QFont> {
      requests.push_back(r);
      QFont f(U("IPAGothic"));
      // A font sized in pixels has no point size of its own (pointSize() gives -1), so the size to
      // store must be worked out from the pixels.
      f.setPixelSize(13);
      return f;
    });
    WithSettingsDialog([&](SettingsDialog* dialog) {
      Find<QPushButton>(dialog, kFontButton)->click();
      Find<QPushButton>(dialog, kFontButton)->click();
      Find<QPushButton>(dialog, kCancelButton)->click();
    });
    SetFontHandler(nullptr);
    QCOMPARE(requests.size(), std::size_t{2});
    QVERIFY(!requests[0].initial.has_value());  // no face set: the chooser's default
    QVERIFY(requests[1].initial.has_value());
    QCOMPARE(requests[1].initial->family(), U("IPAGothic"));
    QVERIFY(requests[0].fixed_pitch_only);
    QCOMPARE(std::string(s.FntFace), std::string("IPAGothic"));
    // 13 pixels at the screen's dots per inch, back in points.
    QCOMPARE(s.FntSize, MulDiv(13, 72, LogicalDpiY(window_.get())));
  }

  // Regression: the chooser listed proportional faces when no face was
  // stored, and with one stored it offered only faces without kana (the
  // Japanese ones are "dual" spaced, which a fixed-pitch filter drops), so
  // OK switched the viewers away from the stored face.
  void FontChooserOffersTheJapaneseFixedFaces_data() {
    // The columns face and size are stored before the window opens. The other two are what the
    // chooser must preselect and what its OK must leave stored.
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<int>("stored_size");
    // No face: the chooser's own default, the face viewers use then.
    QTest::newRow("no face stored") << QString() << 12 << U("IPAGothic") << 12;
    QTest::newRow("IPAGothic 14") << U("IPAGothic") << 14 << U("IPAGothic") << 14;
  }

  void FontChooserOffersTheJapaneseFixedFaces() {
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(QString, preselected);
    QFETCH(int, stored_size);
    Settings& s = fx_->state.settings;
    CopyBounded(s.FntFace, kFaceCapacity, face.toStdString());
    s.FntSize = size;
    Open();
    QStringList offered;
    QString current;
    QString size_shown;
    // -1 can't be a real count, so if the timer's lambda never reaches the chooser, the checks for
    // 0 and 1 fail instead of passing by accident.
    int check_boxes = -1;
    int combo_boxes = -1;
    QString sample_face;
    WithSettingsDialog([&](SettingsDialog* dialog) {
      // Queued before the click, because click() does not return until the chooser closes. The
      // timer fires inside the chooser's own event loop, reads its widgets and accepts it.
      QTimer::singleShot(0, [&] {
        auto* chooser = dialog->findChild<FontChooser*>();
        if (chooser == nullptr) return;
        auto* list = chooser->findChild<QListWidget*>(QStringLiteral("families"));
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        current = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
        size_shown = chooser->findChild<QComboBox*>(QStringLiteral("sizes"))->currentText();
        check_boxes = static_cast<int>(chooser->findChildren<QCheckBox*>().size());
        combo_boxes = static_cast<int>(chooser->findChildren<QComboBox*>().size());
        // QFontInfo names the face really used for drawing, where the QFont would just repeat the
        // family asked for.
        sample_face =
            QFontInfo(chooser->findChild<QLabel*>(QStringLiteral("sample"))->font()).family();
        chooser->accept();  // OK as it opens
      });
      Find<QPushButton>(dialog, kFontButton)->click();
      // Rejecting the settings dialog does not undo the chooser's OK, so the face and size
      // compared at the end are the ones the chooser stored.
      dialog->reject();
    });
    QVERIFY2(offered.contains(U("IPAGothic")), qPrintable(offered.join(U(", "))));
    // IPAGothic must be installed for this test, but these faces are checked just where the
    // machine has them.
    for (const QString& other : QFontDatabase::families()) {
      // Every installed Japanese fixed-pitch face is offered.
      if (other.contains(U("IPAMincho")) || other.contains(U("Mono CJK"))) {
        QVERIFY2(offered.contains(other), qPrintable(other));
      }
    }
    // Faces that must be left out for different reasons: IPAPGothic is Japanese but proportional,
    // and DejaVu Sans Mono is fixed-pitch but has no kana.
    for (const char* refused : {"IPAPGothic", "DejaVu Sans", "DejaVu Sans Mono", "C059"}) {
      QVERIFY2(!offered.contains(U(refused)), refused);
    }
    // On Windows a leading @ marks the rotated variant of a face, meant for vertical writing.
    for (const QString& f : offered) QVERIFY(!f.startsWith(QLatin1Char('@')));
    QCOMPARE(current, preselected);
    QCOMPARE(size_shown, QString::number(size));
    QCOMPARE(sample_face, preselected);
    // Face and size only: no effects, no script.
    QCOMPARE(check_boxes, 0);
    QCOMPARE(combo_boxes, 1);
    // OK without a change keeps the face and the size.
    QCOMPARE(QString::fromUtf8(s.FntFace), preselected);
    QCOMPARE(s.FntSize, stored_size);
  }

  void ViewersStayUsableWhileTheSettingsDialogIsOpen() {
    // The entry a links to b, and b has an entry of its own, so following the link gives a result
    // that differs from the first search.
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
      // Both halves are needed. The raised count shows that the new search has begun, and the
      // missing worker that it has ended. The second alone could already hold before the search
      // starts.
      QTRY_VERIFY(fx_->fs.Reads(".DIC") > reads && !window_->WorkerExists());
      // The entry a holds b in its link line, yet one row is listed: the match is on the headword.
      QCOMPARE(model()->rowCount(), 1);
      QCOMPARE(model()->Headword(0), U("b"));
      dialog->reject();
    });
  }
};

ZEK_QTEST_MAIN(SettingsDialogTest)

#include "settings_dialog_test.moc"
