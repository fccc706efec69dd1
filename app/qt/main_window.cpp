#include "app/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/qt/code_page_edit.h"
#include "app/qt/context_menu_key.h"
#include "app/qt/dialog_layout.h"
#include "app/qt/entry_text_box.h"
#include "app/qt/entry_view_text.h"
#include "app/qt/font_factory.h"
#include "app/qt/ids.h"
#include "app/qt/owned_modal.h"
#include "app/qt/program_state.h"
#include "app/qt/prompts.h"
#include "app/qt/result_model.h"
#include "app/qt/result_view.h"
#include "app/qt/settings_dialog.h"
#include "app/qt/status_text.h"
#include "app/qt/texts.h"
#include "app/qt/viewer_window.h"
#include "app/qt/window_hints.h"
#include "core/search/messages.h"
#include "core/search/search_run.h"
#include "frontend/entry_text.h"
#include "frontend/found_by_text.h"
#include "frontend/run_summary_text.h"
#include "frontend/viewer_geometry.h"
#include "platform/cp932.h"

namespace zek::qt {
namespace {

// "ZEKDLG": the client area and the controls, in dialog units.
constexpr int kClientWidth = 255;
constexpr int kClientHeight = 127;

QString Utf8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

MainWindow::MainWindow(ProgramState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state) {
  setObjectName(QStringLiteral("ZEKDLG"));
  setWindowTitle(Utf8(texts::kMainCaption));
  setSizeGripEnabled(false);
  // The title bar's close button only.
  RefuseWindowStates(this, Qt::WindowMinimized | Qt::WindowMaximized);
  BuildControls();
  row_timer_ = new QTimer(this);
  row_timer_->setInterval(FoundRowQueue::kRowTick);
  connect(row_timer_, &QTimer::timeout, this, [this] {
    if (bridge_) bridge_->DeliverQueuedRows();
    if (!WorkerExists()) {
      // A term handed over while a dialog of the program's is open waits
      // for it: the search would start behind the dialog, whose OK may yet
      // change what the search reads.
      if (outside_search_pending_ && IsHeldBack(this)) return;
      row_timer_->stop();
      ShowLinkCommandsState();  // the worker is gone: links are taken again
      if (outside_search_pending_) {
        outside_search_pending_ = false;
        RunSearchCommand(false, false);
      }
    }
  });

  // Opening: the check boxes from Txt and Lnk (only 1 ticks a box).
  const CheckBoxes boxes = CheckBoxesOf(state_.settings);
  txt_check_->setChecked(boxes.txt);
  lnk_check_->setChecked(boxes.lnk);
  list_->SetUpColumns();
  list_template_width_ = list_->ClientWidth();
  term_box_->setFocus(Qt::OtherFocusReason);

  // At the screen's top-left corner, not centred.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().topLeft());
  }
  if (state_.settings.Prv == 1) SetPreview(true);
  if (state_.settings.Clp == 1) SetClipboardWatch(true);
}

MainWindow::~MainWindow() {
  // No call of a worker still running may reach this window from now on.
  StopWorkerForExit();
}

void MainWindow::BuildControls() {
  // The template's font: 9-point "ＭＳ ゴシック"; the dialog units follow it.
  QFont dialog_font = MakeFont(this, {}, 9, 400).value_or(font());
  setFont(dialog_font);
  DialogLayout dlu(dialog_font);
  // The template's size, and never smaller; the user may enlarge it by its
  // border (the size is not stored).
  template_size_ = dlu.Size(kClientWidth, kClientHeight);
  resize(template_size_);
  setMinimumSize(template_size_);

  // Template order, which is the Tab order.
  term_box_ =
      new CodePageEdit(CodePageEdit::Encoding::kCp932, static_cast<int>(kMaxTermBytes), this);
  term_box_->setObjectName(IdName(kTermBox));
  term_box_->setGeometry(dlu.Rect(46, 8, 128, 13));
  // Up, Down and Escape step through the history; an edit ends the stepping.
  term_box_->installEventFilter(this);
  connect(term_box_, &QLineEdit::textEdited, this, [this] {
    state_.history.StopStepping();
    state_.session.TermEdited();
  });

  // The labels are wider than the template's by what their mnemonics, "(S)"
  // and the like, take.
  txt_check_ = new QCheckBox(Utf8(texts::kTxtCheck), this);
  txt_check_->setObjectName(IdName(kTxtCheck));
  txt_check_->setGeometry(dlu.Rect(48, 26, 69, 10));

  lnk_check_ = new QCheckBox(Utf8(texts::kLnkCheck), this);
  lnk_check_->setObjectName(IdName(kLnkCheck));
  lnk_check_->setGeometry(dlu.Rect(122, 26, 69, 10));

  search_button_ = new QPushButton(Utf8(kSearchCaption), this);
  search_button_->setObjectName(IdName(kSearchButton));
  search_button_->setGeometry(dlu.Rect(198, 7, 50, 14));
  search_button_->setDefault(true);
  // A click counts from its press: the release, or the press itself, may
  // reach the window after the run has ended. Only the pointer's press can
  // come late: keys follow the focus, which the run's end takes to the term
  // box.
  search_button_->installEventFilter(this);
  connect(search_button_, &QPushButton::pressed, this, [this] {
    search_pressed_during_run_ =
        pointer_press_ ? state_.session.PressMeansStop() : state_.session.SearchUnderWay();
    pointer_press_ = false;
  });
  connect(search_button_, &QPushButton::clicked, this,
          [this] { SearchCommand(search_pressed_during_run_); });

  config_button_ = new QPushButton(Utf8(texts::kConfig), this);
  config_button_->setObjectName(IdName(kConfigButton));
  config_button_->setGeometry(dlu.Rect(198, 24, 50, 14));
  connect(config_button_, &QPushButton::clicked, this, &MainWindow::ConfigCommand);

  model_ = new ResultModel(this);
  list_ = new ResultView(this);
  list_->SetResultModel(model_);
  list_rect_ = dlu.Rect(7, 46, 241, 65);
  list_->setGeometry(list_rect_);
  connect(list_, &ResultView::OpenRowRequested, this, &MainWindow::OpenRow);
  connect(list_, &ResultView::OpenSelectedRequested, this, &MainWindow::OpenSelectedRows);
  connect(list_, &ResultView::CopyRequested, this, [this](bool whole_entries) {
    CopySelectedRows(whole_entries ? CopyWhat::kEntries : CopyWhat::kHeadwords);
  });
  connect(list_, &ResultView::HeaderClickRequested, this, [this](int column) {
    if (bridge_) bridge_->DeliverQueuedRows();  // a sort reorders every row found
    model_->HeaderClicked(column);
  });

  auto* label = new QLabel(Utf8(texts::kTermLabel), this);
  label->setGeometry(dlu.Rect(7, 11, 37, 10));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setBuddy(term_box_);

  // The status line: one part, no size grip, along the client's bottom edge,
  // its text in a 9-point font of the default face.
  status_line_ = new QStatusBar(this);
  status_line_->setObjectName(IdName(kStatusLine));
  status_line_->setSizeGripEnabled(false);
  status_text_ = new StatusText(Utf8(kIdleTextUtf8), status_line_);
  status_line_->addWidget(status_text_, 1);
  // The second part, at the right edge: what the last run found.
  run_summary_ = new QLabel(status_line_);
  run_summary_->setObjectName(IdName(kRunSummary));
  status_line_->addPermanentWidget(run_summary_);
  status_font_ = MakeFont(status_line_, {}, 9, 400);
  if (status_font_) {
    status_text_->setFont(*status_font_);
    run_summary_->setFont(*status_font_);
  }
  FollowSize();
}

void MainWindow::FollowSize() {
  // The list and the status line take what the window has beyond the
  // template's size; every other control keeps its place.
  const QSize grown = size() - template_size_;
  const QRect area =
      list_rect_.adjusted(0, 0, std::max(0, grown.width()), std::max(0, grown.height()));
  if (Preview()) {
    splitter_->setGeometry(area);
  } else {
    list_->setGeometry(area);
  }
  if (list_template_width_ > 0) {
    list_->FitColumns(list_template_width_, width() > template_size_.width());
  }
  int status_height = status_line_->sizeHint().height();
  status_line_->setGeometry(0, height() - status_height, width(), status_height);
  LayOutStatusLine();
}

void MainWindow::LayOutStatusLine() {
  // The bar's own layout keeps 2 pixels before its first widget and 6
  // between two.
  constexpr int kLead = 2;
  constexpr int kGap = 6;
  const int summary_width =
      run_summary_->text().isEmpty() ? 0 : run_summary_->sizeHint().width() + kGap;
  const int text_width = status_text_->fontMetrics().horizontalAdvance(status_text_->text()) + 1;
  const bool alone = ChooseStatusLineParts(status_line_->width() - kLead, text_width,
                                           summary_width) == StatusLineParts::kSummaryOnly;
  status_text_->setVisible(!alone);
  if (alone == summary_alone_) return;
  summary_alone_ = alone;
  // Alone, the summary takes the line from its left, where the text stood.
  status_line_->removeWidget(run_summary_);
  status_line_->addPermanentWidget(run_summary_, alone ? 1 : 0);
  run_summary_->show();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (status_line_ != nullptr) FollowSize();
}

// --- Commands -------------------------------------------------------------

void MainWindow::StoreCheckBoxes() {
  TakeCheckBoxes(state_.settings, {txt_check_->isChecked(), lnk_check_->isChecked()});
}

bool MainWindow::WorkerExists() const { return state_.session.WorkerExists(); }

void MainWindow::SearchCommand(bool began_during_search) {
  RunSearchCommand(began_during_search, state_.session.LinksBack());
}

void MainWindow::RunSearchCommand(bool began_during_search, bool links_only) {
  SearchInputs inputs;
  SearchOutcome outcome = state_.session.RequestSearch(
      [&] {
        std::string term = term_box_->Bytes(kMaxTermBytes);
        StoreCheckBoxes();
        inputs = SearchInputs{std::move(term), state_.settings, links_only};
        return inputs;
      },
      [&] {
        model_->ResetForSearch(&state_.session.RunJob());
        list_rules_ = MatchRulesOf(state_.session.RunJob());
        state_.history.Add(inputs.term);
        run_summary_->clear();
        LayOutStatusLine();
        bridge_ = std::make_shared<SearchBridge>(this, static_cast<SearchUi*>(this),
                                                 FoundRowQueue::kRowTick);
        return bridge_;
      },
      began_during_search);
  if (outcome == SearchOutcome::kEmptyTerm) {
    ShowMessage(this, Utf8(kEmptyTermUtf8), Utf8(kMessageCaption));
  } else if (outcome == SearchOutcome::kStarted) {
    row_timer_->start();
    ShowLinkCommandsState();
  }
}

void MainWindow::StopWorkerForExit() {
  state_.session.RequestStop();
  if (bridge_) bridge_->Close();
  if (row_timer_ != nullptr) row_timer_->stop();
}

bool MainWindow::WaitForWorker(std::chrono::milliseconds timeout) {
  return state_.session.WaitForWorker(timeout);
}

void MainWindow::ConfigCommand() {
  const std::string face = state_.settings.FntFace;
  const std::int32_t size = state_.settings.FntSize;
  SettingsDialog dialog(state_.settings, this);
  RunOwnedModal(&dialog, this);
  // The pane shows entries in the viewer font as it is now.
  if (preview_ != nullptr && (face != state_.settings.FntFace || size != state_.settings.FntSize)) {
    const QList<int> sizes = splitter_->sizes();
    const bool shown = preview_->isVisible();
    delete preview_;
    preview_ = MakePreviewPane();
    splitter_->addWidget(preview_);
    splitter_->setSizes(sizes);
    preview_->setVisible(shown);
    FollowCurrentRow();
  }
}

EntryTextBox* MainWindow::MakePreviewPane() {
  ViewerOptions options;
  options.face = state_.settings.FntFace;
  options.size = state_.settings.FntSize;
  auto* pane = new EntryTextBox(splitter_, options, EntryCommands());
  pane->setObjectName(IdName(kPreviewPane));
  return pane;
}

void MainWindow::AboutCommand() {
  ShowMessage(this, Utf8(texts::kAboutText), Utf8(texts::kAboutCaption), MessageIcon::kInformation);
}

QList<ViewerWindow*> MainWindow::Viewers() const {
  // This program's own windows of the class "ZEKWNDTXT", in the order they
  // were made.
  QList<ViewerWindow*> viewers;
  for (ViewerWindow* viewer : findChildren<ViewerWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (viewer->objectName() == QLatin1String(texts::kViewerClass) && !viewer->IsClosed()) {
      viewers.append(viewer);
    }
  }
  return viewers;
}

void MainWindow::SweepViewers(SweepAction action) {
  // A snapshot of guarded pointers: a close cannot disturb the walk.
  QList<QPointer<ViewerWindow>> snapshot;
  for (ViewerWindow* v : Viewers()) snapshot.append(v);
  for (const QPointer<ViewerWindow>& v : snapshot) {
    if (!v) continue;
    if (action == SweepAction::kClose) {
      v->close();
    } else if (action == SweepAction::kMinimize) {
      v->showMinimized();
    } else if (v->isMinimized()) {
      v->showNormal();
    }
  }
}

void MainWindow::OpenRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // Every row in the list was listed by the run whose rules these are.
  OpenViewer(model_->ListText(row, ResultModel::kWordColumn),
             EntryForRow(model_->store(), static_cast<std::size_t>(row), &list_rules_, state_.table,
                         state_.fs));
}

void MainWindow::OpenSelectedRows() {
  for (int row : list_->SelectedRows()) OpenRow(row);
}

ViewerCommands MainWindow::EntryCommands() {
  QPointer<MainWindow> self(this);
  ViewerCommands commands;
  commands.link = [self](const std::string& target) {
    if (self) self->LinkCommand(target);
  };
  commands.links_here = [self](const std::string& headword) {
    if (self) self->LinksHereCommand(headword);
  };
  commands.may_link = [self] { return self && self->MayTakeLinkCommand(); };
  commands.to_term_box = [self] {
    if (self) self->ReturnToTermBox();
  };
  return commands;
}

void MainWindow::OpenViewer(const QString& title, RowEntry shown) {
  ViewerOptions options;
  options.face = state_.settings.FntFace;
  options.size = state_.settings.FntSize;
  options.MxL = state_.settings.MxL;
  auto* viewer = new ViewerWindow(this, title, std::move(shown.entry), options,
                                  std::move(shown.marks), EntryCommands(), Preview());
  viewer->show();
}

// --- Terms from outside, the clipboard watch and the preview ------------------

void MainWindow::BringToFront(Front front) {
  if (isMinimized()) showNormal();
  show();
  raise();
  if (front == Front::kActivate) activateWindow();
}

void MainWindow::SearchOutsideTerm(const TermCheck& check, Front front) {
  BringToFront(front);
  switch (check.verdict) {
    case TermVerdict::kOk:
      break;
    case TermVerdict::kTooLong:
      term_box_->ShowRefusal(texts::FullHint(static_cast<int>(kMaxTermBytes)));
      return;
    case TermVerdict::kUnmappable:
      term_box_->ShowRefusal(texts::UnmappableHint(check.unmappable));
      return;
    case TermVerdict::kEmpty:
      return;
  }
  state_.history.StopStepping();
  state_.session.TermEdited();  // a search of the term, not of what links to it
  term_box_->SetBytes(check.cp932);
  if (WorkerExists()) {
    // Stopped as the Search button stops it; the row timer starts the new
    // search once the worker has ended.
    state_.session.RequestStop();
    outside_search_pending_ = true;
    return;
  }
  if (IsHeldBack(this)) {
    // Config or a message box is open: the row timer starts the search
    // once it has closed.
    outside_search_pending_ = true;
    row_timer_->start();
    return;
  }
  RunSearchCommand(false, false);
}

void MainWindow::RememberOwnCopy(const QString& text) { own_copy_.Remember(text.toStdString()); }

void MainWindow::SetClipboardWatch(bool on) {
  state_.settings.Clp = on ? 1 : 0;
  if (on == watching_) return;
  watching_ = on;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (on) {
    connect(clipboard, &QClipboard::dataChanged, this, &MainWindow::ClipboardChanged);
  } else {
    disconnect(clipboard, &QClipboard::dataChanged, this, &MainWindow::ClipboardChanged);
  }
}

void MainWindow::ClipboardChanged() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const std::string text = clipboard->text(QClipboard::Clipboard).toStdString();
  // Every copy of this program's (the list's, a text box's Ctrl+C) owns the
  // clipboard; the list's own copy is remembered too, for a platform that
  // does not tell the owner.
  if (own_copy_.IsOwn(text) || clipboard->ownsClipboard()) return;
  const TermCheck check = WatchedClipboardTerm(text);
  // A text the watch does not take passes silently: the user copied it for
  // somewhere else.
  if (check.verdict != TermVerdict::kOk) return;
  // To the front, the keyboard left with the program the user copied in.
  SearchOutsideTerm(check, Front::kRaiseOnly);
}

int MainWindow::PreviewWidth() const {
  // As wide as a viewer's text: 40 line heights, its scroll bar and frame.
  const int h = preview_->line_height();
  const int margin = 2 * static_cast<int>(std::ceil(preview_->document()->documentMargin()));
  return kViewerWidthInLines * h + preview_->verticalScrollBar()->sizeHint().width() +
         2 * preview_->frameWidth() + margin;
}

void MainWindow::SetPreview(bool on) {
  state_.settings.Prv = on ? 1 : 0;
  if (on == Preview()) return;
  if (on) {
    if (splitter_ == nullptr) {
      splitter_ = new QSplitter(Qt::Horizontal, this);
      splitter_->setChildrenCollapsible(false);
      // The divider dragged: the columns follow the list's new width.
      connect(splitter_, &QSplitter::splitterMoved, this,
              [this] { list_->FitColumns(list_template_width_, true); });
      preview_ = MakePreviewPane();
      connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
              &MainWindow::FollowCurrentRow);
      connect(model_, &QAbstractItemModel::modelReset, this, &MainWindow::FollowCurrentRow);
      connect(model_, &QAbstractItemModel::layoutChanged, this, &MainWindow::FollowCurrentRow);
    }
    const int list_width = list_->width();
    splitter_->insertWidget(0, list_);
    splitter_->addWidget(preview_);
    preview_->show();
    splitter_->show();
    int pane = PreviewWidth();
    // Never past the screen's right edge.
    if (const QScreen* screen = this->screen()) {
      const QRect frame = frameGeometry();
      const int room = screen->availableGeometry().right() + 1 - frame.right() - 1;
      pane = std::max(std::min(pane, room), list_width / 2);
    }
    resize(width() + pane + splitter_->handleWidth(), height());
    splitter_->setSizes({list_width, pane});
    FollowSize();
    FollowCurrentRow();
  } else {
    const int pane = preview_->width() + splitter_->handleWidth();
    const bool list_focused = list_->hasFocus();
    const bool pane_focused = preview_->hasFocus();
    preview_->hide();
    list_->setParent(this);
    list_->show();
    splitter_->hide();
    resize(std::max(template_size_.width(), width() - pane), height());
    FollowSize();
    if (list_focused || pane_focused) list_->setFocus(Qt::OtherFocusReason);
  }
}

void MainWindow::FollowCurrentRow() {
  if (!Preview()) return;
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid()) {
    preview_->ShowEntry({}, {});
    return;
  }
  // One entry read from its file, here on the window's thread, never on the
  // worker's time.
  RowEntry shown = EntryForRow(model_->store(), static_cast<std::size_t>(current.row()),
                               &list_rules_, state_.table, state_.fs);
  preview_->ShowEntry(std::move(shown.entry), shown.marks);
}

void MainWindow::LinkCommand(const std::string& target) {
  if (!state_.session.MayTakeLinkCommand()) return;
  state_.session.TermEdited();
  term_box_->SetBytes(LinkCommandText(target));
  QMetaObject::invokeMethod(
      this, [this] { SearchCommand(); }, Qt::QueuedConnection);
}

void MainWindow::LinksHereCommand(const std::string& headword) {
  if (!state_.session.MayTakeLinkCommand()) return;
  // A link names its target without the reading, so the headword is cut
  // as a link target is before it is looked for among the targets.
  term_box_->SetBytes(LinkCommandText(headword));
  state_.session.BeginLinksBack();
  QMetaObject::invokeMethod(
      this, [this] { SearchCommand(); }, Qt::QueuedConnection);
}

bool MainWindow::MayTakeLinkCommand() const { return state_.session.MayTakeLinkCommand(); }

void MainWindow::ShowLinkCommandsState() {
  for (ViewerWindow* viewer : Viewers()) viewer->ShowLinkCommandsState();
}

void MainWindow::ReturnToTermBox() {
  raise();
  activateWindow();
  // Selected, so that what is typed next replaces the term. (While a search
  // runs the box is disabled and the focus stays on the Search button.)
  term_box_->setFocus(Qt::ShortcutFocusReason);
  term_box_->selectAll();
}

void MainWindow::CopySelectedRows(CopyWhat what) {
  const bool whole_entries = what == CopyWhat::kEntries;
  const std::string text = SelectedRowsText(model_->store(), list_->SelectedRows(), whole_entries,
                                            state_.table, state_.fs, "\n");
  if (text.empty()) return;  // the clipboard keeps what it holds
  // Shown as a viewer shows an entry: its CR LF as one line break.
  const QString copied =
      whole_entries ? EntryViewText(text).text : QString::fromStdString(Cp932ToUtf8(text));
  RememberOwnCopy(copied);
  QGuiApplication::clipboard()->setText(copied);
}

// --- The worker's calls (UI thread) ------------------------------------------

void MainWindow::EnableInputs(int value) {
  bool enable = value != 0;
  term_box_->setEnabled(enable);
  txt_check_->setEnabled(enable);
  lnk_check_->setEnabled(enable);
  config_button_->setEnabled(enable);
  if (enable) {
    term_box_->setFocus(Qt::OtherFocusReason);
  } else {
    search_button_->setFocus(Qt::OtherFocusReason);
  }
}

void MainWindow::SetSearchCaption(const QString& caption) { search_button_->setText(caption); }

void MainWindow::ShowNoDictionaryMessage() {
  ShowMessage(this, Utf8(kNoDictionaryUtf8), Utf8(kMessageCaption));
}

void MainWindow::SetStatusText(const ProgressText& text) {
  // The run has the window repaint right after each status text.
  status_text_->SetProgress(text, StatusText::Paint::kByCaller);
}

void MainWindow::RepaintNow() {
  // What the status text changed, painted at once. (Qt paints every dirty
  // part of the window with it; the list's new rows join the view on their
  // own timer, so they do not make every progress step paint the list.)
  status_text_->PaintNow();
}

void MainWindow::AddResults(std::vector<std::vector<FoundRow>>&& batches) {
  model_->Append(std::move(batches), state_.table);
}

void MainWindow::ShowIdleText() { status_text_->setText(Utf8(kIdleTextUtf8)); }

void MainWindow::ShowRunSummary(const RunSummary& summary) {
  // The run's rows are all in the list by now: the forms they were found
  // by are known.
  const std::string forms =
      Cp932ToUtf8(FormsFoundText(state_.session.RunJob(), model_->store().FormsFound()));
  run_summary_->setText(QString::fromStdString(RunSummaryText(summary, forms)));
  LayOutStatusLine();
}

// --- Events -------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_button_ && event->type() == QEvent::MouseButtonPress) {
    pointer_press_ = true;  // the button's pressed() follows, if it takes the press
  }
  if (watched == term_box_ && event->type() == QEvent::KeyPress &&
      TermBoxHistoryKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool MainWindow::TermBoxHistoryKey(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  std::optional<std::string> shown;
  switch (event->key()) {
    case Qt::Key_Up:
      shown = state_.history.Older(term_box_->Bytes());
      break;
    case Qt::Key_Down:
      shown = state_.history.Newer();
      break;
    case Qt::Key_Escape:
      // Not stepping: Escape goes on to the window, which ignores it.
      shown = state_.history.Restore();
      if (!shown) return false;
      break;
    default:
      return false;
  }
  if (shown) {
    state_.session.TermEdited();
    term_box_->SetBytes(*shown);
    term_box_->end(false);  // ready to be added to
  }
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The exit save stores the boxes as they stand now.
  StoreCheckBoxes();
  status_text_->setFont(QFont());
  run_summary_->setFont(QFont());
  status_font_.reset();
  // From here no call of a running worker touches the window.
  StopWorkerForExit();
  event->accept();
  emit Closed();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The window menu's additions, on the window's own surface.
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("WindowMenu"));
  QAction* close_all = menu.addAction(Utf8(texts::kCloseAll));
  close_all->setObjectName(IdName(kCloseAllCommand));
  QAction* minimize_all = menu.addAction(Utf8(texts::kMinimizeAll));
  minimize_all->setObjectName(IdName(kMinimizeAllCommand));
  QAction* restore_all = menu.addAction(Utf8(texts::kRestoreAll));
  restore_all->setObjectName(IdName(kRestoreAllCommand));
  menu.addSeparator();
  QAction* about = menu.addAction(Utf8(texts::kAbout));
  about->setObjectName(IdName(kAboutCommand));
  menu.addSeparator();
  QAction* watch = menu.addAction(Utf8(texts::kWatchClipboard));
  watch->setObjectName(IdName(kWatchClipboardCommand));
  watch->setCheckable(true);
  watch->setChecked(watching_);
  QAction* preview = menu.addAction(Utf8(texts::kPreview));
  preview->setObjectName(IdName(kPreviewCommand));
  preview->setCheckable(true);
  preview->setChecked(Preview());
  event->accept();
  QAction* chosen = nullptr;
  connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* a) { chosen = a; });
  menu.exec(event->globalPos());
  // The command once the menu has closed.
  if (chosen == close_all) {
    SweepViewers(SweepAction::kClose);
  } else if (chosen == minimize_all) {
    SweepViewers(SweepAction::kMinimize);
  } else if (chosen == restore_all) {
    SweepViewers(SweepAction::kRestore);
  } else if (chosen == about) {
    AboutCommand();
  } else if (chosen == watch) {
    SetClipboardWatch(!watching_);
  } else if (chosen == preview) {
    SetPreview(!Preview());
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (IsContextMenuKey(event)) {
    // The focused control's context menu.
    QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
    RequestKeyboardContextMenu(target, target->rect().center());
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace zek::qt
