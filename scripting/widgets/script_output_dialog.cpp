/*
 * Builds and drives a window with two faces: the text that scripts print, or a panel for choosing
 * a report's format and starting it. Printed lines enter through AddLine, which appends them to
 * the memo at once or queues them in waiting_; ShowWaitingLines moves the queue on when the timer
 * fires, when the window changes use or when batching ends. SetMode switches the two faces and
 * decides whether the old text is kept, set aside or cleared. The report kind, the option bits and
 * the generate and edit actions belong to the owner and are reached through hooks that are tested
 * before use, since they may be unset.
 */
#include "scripting/widgets/script_output_dialog.h"

#include <limits>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "common/orielux_settings_keys.h"
#include "common/widgets/window_place_widget.h"
#include "scripting/model_summary_report.h"
#include "scripting/report_writer.h"

namespace olx::scripting {

namespace {

// The tick drawn before each part of the report in the format list.
QIcon ReportTick() {
  QPixmap tick(12, 12);
  tick.fill(Qt::transparent);
  QPainter p(&tick);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 128, 0), 2.0));
  p.drawPolyline(QPolygonF({QPointF(2, 6), QPointF(5, 9), QPointF(10, 2)}));
  return QIcon(tick);
}

// While a script runs, its lines reach the memo at most this often.
constexpr int kBatchMs = 100;
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
}  // namespace

// Two kinds share item 2, so the way back through KindForItem is not exact: kReportSeparated
// selects item 2, and item 2 gives kReportTextFile. An unknown kind selects the plain format.
int ScriptOutputDialog::ItemForKind(int kind) {
  switch (kind) {
    case kReportPlain: return 0;
    case kReportBoxed: return 1;
    case kReportSeparated:
    case kReportTextFile: return 2;
    case kReportHtml: return 3;
    case kReportExcel: return 4;
    default: return 0;
  }
}

// The table follows the order of the entries added to ComboBoxFormat and must change with them and
// with ItemForKind. An item outside 0..4, such as the -1 of a combo box with no selection, gives
// the plain kind.
int ScriptOutputDialog::KindForItem(int item) {
  static const int kinds[] = {kReportPlain, kReportBoxed, kReportTextFile, kReportHtml, kReportExcel};
  return item >= 0 && item < 5 ? kinds[item] : kReportPlain;
}

ScriptOutputDialog::ScriptOutputDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(orielux_settings::kScriptOutputPlace.name);
  setWindowTitle("ORIELUX: Script Results");
  setModal(false);
  // The designed size, which a place that only centres the window keeps (it
  // opened 260 x 239, its layout's least size, under "-1 -1 450 350").
  int designed[4] = {};
  // Used only when all four numbers were read; the last two are width and height, so "-1 -1 450
  // 350" gives 450 x 350.
  if (ParseWindowPlace(orielux_settings::kScriptOutputPlace.defaultText, designed) == 4)
    resize(designed[2], designed[3]);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* bar = new QMenuBar(this);
  bar->setObjectName("ScriptMenu");
  QMenu* file = bar->addMenu("&File");
  file->addAction("&Open...");
  MenuFileEdit = file->addAction("&Edit in Quillet...");
  MenuFileEdit->setObjectName("MenuFileEdit");
  file->addAction("&Print Results...");
  file->addSeparator();
  QAction* close = file->addAction("&Close");
  QMenu* edit = bar->addMenu("&Edit");
  QAction* copy = edit->addAction("&Copy Results");
  QAction* clear = edit->addAction("C&lear");
  MenuOptions = bar->addMenu("Options");
  MenuOptions->setObjectName("MenuOptions");
  MenuThermalZonesOnly = MenuOptions->addAction("&Thermal Zones Only");
  MenuThermalZonesOnly->setCheckable(true);
  MenuOptions->addAction("HTML Report Stylesheet...");
  MenuOptions->addAction("HTML Table &Border...");
  layout->setMenuBar(bar);

  PanelTop = new QWidget(this);
  PanelTop->setObjectName("PanelTop");
  auto* top = new QHBoxLayout(PanelTop);
  top->setContentsMargins(4, 2, 4, 2);
  LabelScript = new QLabel("Script: ", PanelTop);
  LabelScript->setObjectName("LabelScript");
  top->addWidget(LabelScript);
  layout->addWidget(PanelTop);

  auto* middle = new QHBoxLayout;
  PanelReport = new QWidget(this);
  PanelReport->setObjectName("PanelReport");
  auto* report = new QVBoxLayout(PanelReport);
  report->setContentsMargins(0, 0, 0, 0);
  ButtonOptions = new QPushButton("&Select", PanelReport);
  ButtonOptions->setObjectName("ButtonOptions");
  report->addWidget(ButtonOptions);
  ListBoxFormat = new QListWidget(PanelReport);
  ListBoxFormat->setObjectName("ListBoxFormat");
  // The first character of each entry is a mark, not text: '#' makes a heading and '+' a ticked
  // entry; item + 1 skips it.
  for (const char* item : {"#ZONE TABLES", "+Basic Geometry", "+Resource Summary", "+Thermal Settings", "+Etc",
                           "#RESOURCE USE", "+Basic Geometry", "+Resource Summary", "+Thermal Settings", "+Etc"}) {
    // A heading is drawn as it is, an entry indented with a tick before it.
    const QString text = QString::fromLatin1(item + 1);
    auto* row = new QListWidgetItem(text, ListBoxFormat);
    if (item[0] == '+') row->setIcon(ReportTick());
    if (item[0] == '#') {
      QFont f = row->font();
      f.setBold(true);
      row->setFont(f);
      // Without the selectable flag a heading still looks enabled but cannot be picked.
      row->setFlags(Qt::ItemIsEnabled);
    }
  }
  report->addWidget(ListBoxFormat, 1);
  auto* airCon = new QWidget(PanelReport);
  airCon->setObjectName("PanelAirCon");
  auto* ac = new QVBoxLayout(airCon);
  ac->setContentsMargins(0, 0, 0, 0);
  ac->addWidget(new QLabel("Report Format:", airCon));
  ComboBoxFormat = new QComboBox(airCon);
  ComboBoxFormat->setObjectName("ComboBoxFormat");
  ComboBoxFormat->addItems({"Text - Simple", "Text - Boxed Tables", "Coma Separated Text File", "Generate HTML Report",
                            "Excel Spreadsheet"});
  ac->addWidget(ComboBoxFormat);
  CheckBoxThermal = new QCheckBox("Show &Thermal Zones Only", airCon);
  CheckBoxThermal->setObjectName("CheckBoxThermal");
  ac->addWidget(CheckBoxThermal);
  ButtonGenerate = new QPushButton("Generate Report >>>", airCon);
  ButtonGenerate->setObjectName("ButtonGenerate");
  ac->addWidget(ButtonGenerate);
  report->addWidget(airCon);
  middle->addWidget(PanelReport);

  OutputMemo = new QPlainTextEdit(this);
  OutputMemo->setObjectName("OutputMemo");
  OutputMemo->setReadOnly(true);
  OutputMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The newest lines only: millions of printed lines once took gigabytes.
  OutputMemo->setMaximumBlockCount(kOutputLinesKept);
  QFont mono("DejaVu Sans Mono");
  mono.setStyleHint(QFont::Monospace);
  OutputMemo->setFont(mono);
  middle->addWidget(OutputMemo, 1);
  layout->addLayout(middle, 1);

  // Single shot: it runs only while lines wait, and AddLine starts it again for the next batch.
  showTimer_ = new QTimer(this);
  showTimer_->setSingleShot(true);
  showTimer_->setInterval(kBatchMs);
  connect(showTimer_, &QTimer::timeout, this, [this] { ShowWaitingLines(); });

  connect(close, &QAction::triggered, this, &QDialog::hide);
  connect(copy, &QAction::triggered, this, [this] {
    OutputMemo->selectAll();
    QApplication::clipboard()->setText(OutputMemo->toPlainText());
  });
  connect(clear, &QAction::triggered, this, [this] { ClearText(); });
  // The option bits can also change through the check box or the owner, so the tick is read afresh
  // each time the menu opens.
  connect(MenuOptions, &QMenu::aboutToShow, this, [this] {
    MenuThermalZonesOnly->setChecked(reportOptions && (*reportOptions & kReportThermalZonesOnly));
  });
  connect(MenuThermalZonesOnly, &QAction::triggered, this, [this] {
    if (!reportOptions) return;
    *reportOptions ^= kReportThermalZonesOnly;
    CheckBoxThermal->setChecked(*reportOptions & kReportThermalZonesOnly);
  });
  connect(MenuFileEdit, &QAction::triggered, this, [this] {
    if (editScript) editScript(LabelScript->text().toLatin1().toStdString());
  });
  connect(ButtonGenerate, &QPushButton::clicked, this, [this] { GenerateClick(); });
  // Must stay last: SetMode touches the panels, menus, label, memo and timer made above.
  SetMode(0, false);
}

// The check box has the last word on the thermal zones bit, and the other option bits pass through
// unchanged. With no reportOptions the report is asked for with options 0, whatever the box shows.
void ScriptOutputDialog::GenerateClick() {
  const int kind = KindForItem(ComboBoxFormat->currentIndex());
  if (reportOptions) {
    if (CheckBoxThermal->isChecked())
      *reportOptions |= kReportThermalZonesOnly;
    else
      *reportOptions &= ~kReportThermalZonesOnly;
  }
  if (generate) generate(kind, reportOptions ? *reportOptions : 0);
}

// Any mode other than 1 counts as script results. The script's text is set aside only on the step
// from mode 0 to 1, so a second report in a row does not overwrite it with the first report's
// text.
void ScriptOutputDialog::SetMode(int mode, bool keepText) {
  const int was = mode_;
  mode_ = mode == 1 ? 1 : 0;
  const bool report = mode_ == 1;
  // A model report that clears the window keeps the script's lines aside
  // for "&Script Output..."; a new script's results start afresh.
  if (!keepText && report && was == 0) {
    // Queued lines are not in the memo yet; without this they would be missing from the kept text
    // and then dropped by ClearText below.
    ShowWaitingLines();
    keptScriptText_ = OutputMemo->toPlainText();
  } else if (!keepText && !report) {
    keptScriptText_.clear();
  }
  PanelTop->setVisible(!report);
  MenuFileEdit->setVisible(!report);
  MenuOptions->menuAction()->setVisible(report);
  PanelReport->setVisible(report);
  setWindowTitle(report ? "ORIELUX: Model Report" : "ORIELUX: Script Results");
  // Happens even when the text is kept, which is why ShowKeepingText saves the label and puts it
  // back.
  if (!report) LabelScript->clear();
  if (!keepText) ClearText();
}

// Always empties the window, even when it is not shown. In mode 0 it also clears the script's
// name, so SetLabel has to come after it.
bool ScriptOutputDialog::Prepare(int mode, bool show) {
  made_ = true;
  SetMode(mode, false);
  if (show) {
    this->show();
    raise();
  }
  return true;
}

void ScriptOutputDialog::ShowKeepingText(int mode) {
  made_ = true;
  ShowWaitingLines();
  const QString label = LabelScript->text();
  SetMode(mode, true);
  if (mode_ == 0) LabelScript->setText(label);
  show();
  raise();
}

void ScriptOutputDialog::ShowScriptResults() {
  if (mode_ == 1) {
    // The window holds a model report: the last script's lines come back.
    const QString kept = keptScriptText_;
    // The kept text is handed back once; from here on the memo holds it.
    keptScriptText_.clear();
    ClearText();
    if (!kept.isEmpty()) {
      OutputMemo->setPlainText(kept);
      // setPlainText leaves the cursor at the start; moving it to the end brings the newest lines
      // into view.
      OutputMemo->moveCursor(QTextCursor::End);
      // ClearText set the count to 0, so it restarts from what the memo really holds, which may be
      // fewer lines than the script printed.
      lines_ = OutputMemo->document()->blockCount();
    }
  }
  ShowKeepingText(0);
}

// While batching, a line goes straight to the memo only if nothing waits and the last showing is
// at least 100 ms old. With a line shown at 0 ms, one at 30 ms is queued and starts the timer, and
// all that arrive until about 130 ms appear together. The test for an empty queue keeps the order:
// a direct line must not overtake waiting ones.
void ScriptOutputDialog::AddLine(const std::string& line) {
  made_ = true;
  // Counts lines as they are added, shown or not, and stops at the largest int instead of
  // overflowing.
  if (lines_ < std::numeric_limits<int>::max()) ++lines_;
  // Shown at once unless lines come faster than one batch every kBatchMs.
  if (!batching_ || (waiting_.empty() && (!sinceShown_.isValid() || sinceShown_.elapsed() >= kBatchMs))) {
    OutputMemo->appendPlainText(FromLatin1(line));
    sinceShown_.start();
    return;
  }
  if (waiting_.size() >= std::size_t(kOutputLinesKept)) {
    waiting_.pop_front();
    overflowed_ = true;
  }
  waiting_.push_back(FromLatin1(line));
  // A running timer is not restarted, or a steady stream of lines would put off the showing again
  // and again.
  if (!showTimer_->isActive()) showTimer_->start();
}

// Waiting lines go out before batching ends; otherwise the next line would be appended directly,
// ahead of them.
void ScriptOutputDialog::BatchLines(bool on) {
  if (!on) ShowWaitingLines();
  batching_ = on;
}

void ScriptOutputDialog::ShowWaitingLines() {
  showTimer_->stop();
  if (waiting_.empty()) return;
  const QString text = QStringList(waiting_.begin(), waiting_.end()).join(QChar('\n'));
  if (overflowed_ || waiting_.size() >= std::size_t(kOutputLinesKept)) {
    // Every line the memo held would scroll out: the waiting ones replace them.
    OutputMemo->setPlainText(text);
    OutputMemo->moveCursor(QTextCursor::End);
  } else {
    // One append for the whole batch spares the memo an update per line; appendPlainText starts a
    // new paragraph itself, so the text needs no leading line break.
    OutputMemo->appendPlainText(text);
  }
  waiting_.clear();
  overflowed_ = false;
  sinceShown_.start();
}

// An empty document still has one block, so the case of nothing printed is told apart by lines_
// being 0. Otherwise the larger count wins: lines_ when old lines have scrolled out, the block
// count when one added line held line breaks, as "a\nb" gives 1 against 2.
int ScriptOutputDialog::LineCount() const {
  return OutputMemo->document()->isEmpty() && lines_ == 0 ? 0 : std::max(lines_, OutputMemo->document()->blockCount());
}

// The queue and its timer go too, or lines from before the clearing would turn up in the empty
// memo afterwards.
void ScriptOutputDialog::ClearText() {
  showTimer_->stop();
  waiting_.clear();
  overflowed_ = false;
  OutputMemo->clear();
  lines_ = 0;
}

void ScriptOutputDialog::SetLabel(const std::string& text) { LabelScript->setText(FromLatin1(text)); }

// The saved place is applied at the first showing only, so later ones leave the window where the
// user put it. The format and the check box are refreshed at every showing, as the owner's values
// may have changed meanwhile.
void ScriptOutputDialog::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    RestoreWindowPlacement(orielux_settings::kScriptOutputPlace.name, this,
                           orielux_settings::kScriptOutputPlace.defaultText, Qt::NoModifier);
  }
  if (reportKind) ComboBoxFormat->setCurrentIndex(ItemForKind(reportKind()));
  if (reportOptions) CheckBoxThermal->setChecked(*reportOptions & kReportThermalZonesOnly);
  QDialog::showEvent(event);
}

// "&Close" and Close() only hide the window and send no close event, so the place has to be saved
// here as well as in closeEvent.
void ScriptOutputDialog::hideEvent(QHideEvent* event) {
  SaveWindowPlacement(orielux_settings::kScriptOutputPlace.name, this);
  QDialog::hideEvent(event);
}

void ScriptOutputDialog::closeEvent(QCloseEvent* event) {
  SaveWindowPlacement(orielux_settings::kScriptOutputPlace.name, this);
  QDialog::closeEvent(event);
}

}  // namespace olx::scripting
