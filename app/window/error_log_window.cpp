/*
 * Shows the warning log as a list and turns clicks on its lines into selections in the model. The
 * log calls back through its show and changed hooks; Changed either calls Sync at once or leaves
 * it to a one-shot timer, so a burst of lines costs one list update per interval. Sync matches the
 * rows to the log by generation, dropped count and row count, and after it row i stands for line
 * i.
 */
#include "app/window/error_log_window.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/command_dispatcher.h"
#include "canvas/edit_cursor.h"
#include "common/orielux_settings_keys.h"
#include "common/widgets/window_place_widget.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
constexpr int kEventZonesChanged = 285;
constexpr int kSelectByMaterial = -7;
constexpr int kSelectByZone = -6;
constexpr int kBeingSelected = 255;
// The least time between two updates of the list while lines keep coming.
constexpr int kLogRefreshMs = 250;
}  // namespace

void ApplyLineSelection(const LineSelection& s, Model3DClass& model, EditCursorClass& cursor) {
  for (const LineSelectionStep& step : s.steps) {
    switch (step.kind) {
      case LineSelectionStep::kSelectOnly: model.SelectObject(step.value, 0); break;
      case LineSelectionStep::kMarkSelected: model.SetObjectSelection(step.value, kBeingSelected); break;
      case LineSelectionStep::kSelectMaterial: cursor.UpdateSelection(kSelectByMaterial, step.value); break;
      case LineSelectionStep::kSelectZone:
        // The log can hold a line longer than the model keeps the zone it names, so an index at or
        // past the present zone count is passed over.
        if (step.value < model.GetZoneCount()) {
          model.currentZone = step.value;
          cursor.UpdateSelection(kSelectByZone, step.value);
          model.UpdateInterface(kEventZonesChanged);
        }
        break;
    }
  }
  // The commit comes once, after the last step, and only when the selection asks for it.
  if (s.commit) cursor.CommitSelection(0);
}

ErrorLogWindow::ErrorLogWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("FormErrors");
  setWindowTitle("ORIELUX: Error Messages");
  setMinimumSize(200, 100);
  list_ = new QListWidget;
  list_->setObjectName("ListBoxErrors");
  list_->setToolTip("Click to highlight offending objects/zones...");
  list_->setUniformItemSizes(true);
  dropped_label_ = new QLabel;
  dropped_label_->setObjectName("LabelDropped");
  dropped_label_->hide();
  refresh_.setSingleShot(true);
  refresh_.setInterval(kLogRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &ErrorLogWindow::Sync);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ClickLine(list_->row(item)); });
  auto* closeButton = new QPushButton("&Close");
  auto* clear = new QPushButton("Clear Messages");
  clear->setObjectName("ButtonClear");
  help_button_ = new QPushButton("&Help...");
  help_button_->setEnabled(false);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  connect(clear, &QPushButton::clicked, this, [this] { log_.ClearLines(); });
  connect(help_button_, &QPushButton::clicked, this, &ErrorLogWindow::ShowHelp);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(clear);
  buttons->addWidget(closeButton);
  buttons->addWidget(help_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(dropped_label_);
  layout->addLayout(buttons);
  resize(644, 251);

  WarningLog::Host& h = log_.Connections();
  h.show = [this](bool on) {
    if (on && !isVisible()) {
      if (!placed_) {
        placed_ = true;  // the stored place, or centred over the main window
        RestoreWindowPlacement(orielux_settings::kErrorDialogPlace.name, this,
                               orielux_settings::kErrorDialogPlace.defaultText, Qt::NoModifier);
      }
      // The list is filled before the window appears, so it opens with its lines in place.
      Sync();
      show();
      // Draws now instead of waiting for the event loop, which a long run may not return to for a
      // while.
      repaint();
    } else if (!on && isVisible()) {
      close();
    }
  };
  h.changed = [this] { Changed(); };
}

namespace {

// A row is one line high: a message of several lines (a catalogue text
// with its advice under it) reads as one line, its breaks as blanks, so
// that the row does not cut off what follows the first break.
QString RowText(const std::string& line) {
  // A line without a break is shown unchanged. Otherwise the parts are trimmed and joined by
  // single blanks, so "Zone open\n\n  Close it" reads "Zone open Close it".
  if (line.find('\n') == std::string::npos) return QString::fromLatin1(line.c_str());
  QStringList parts = QString::fromLatin1(line.c_str()).split(QChar('\n'), Qt::SkipEmptyParts);
  for (QString& part : parts) part = part.trimmed();
  // The split has already skipped empty parts; this takes out those that held only blanks, which
  // would leave double blanks in the joined row.
  parts.removeAll(QString());
  return parts.join(QChar(' '));
}

}  // namespace

void ErrorLogWindow::AddMessage(const std::string& text) {
  log_.Connections().model = model_;
  log_.AddMessage(text.c_str());
}

int ErrorLogWindow::AddWarning(int code, int a, int b) {
  // The model and the names can be set or replaced after the window was built, so the log gets the
  // present ones before each warning.
  log_.Connections().model = model_;
  log_.Connections().names = names_;
  return log_.AddWarning(code, a, b);
}

void ErrorLogWindow::Changed() {
  const QString caption = QString::fromLatin1(log_.Caption().c_str());
  if (windowTitle() != caption) setWindowTitle(caption);
  // Emptied (no stale line may be clicked) or a first line: at once.
  if ((log_.Generation() != shownGeneration_ && log_.Lines().empty()) || list_->count() == 0) {
    Sync();
    return;
  }
  // A running timer is left alone: restarting it for each line would put the update off for as
  // long as lines keep coming.
  if (!refresh_.isActive()) refresh_.start();
}

void ErrorLogWindow::Sync() {
  // A pending update is not needed any more, since this call does its work.
  refresh_.stop();
  const std::vector<std::string>& lines = log_.Lines();
  QAbstractItemModel* rows = list_->model();
  if (log_.Generation() != shownGeneration_) {
    list_->clear();
    widest_ = 0;
    shownGeneration_ = log_.Generation();
    shownDropped_ = 0;
  }
  // Rows whose lines the log dropped since, oldest first, in one removal.
  const long long gone = log_.Dropped() - shownDropped_;
  if (gone > 0) rows->removeRows(0, int(std::min<long long>(gone, list_->count())));
  shownDropped_ = log_.Dropped();
  const QFontMetrics metrics(list_->font());
  const int height = metrics.height() + 2;
  for (std::size_t i = std::size_t(list_->count()); i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(RowText(lines[i]));
    // Rows are uniform, sized as the last: it carries the widest so far.
    widest_ = std::max(widest_, metrics.horizontalAdvance(item->text()) + 8);
    item->setSizeHint(QSize(widest_, height));
    list_->addItem(item);
  }
  const std::string dropped = DroppedLinesText(log_.Dropped());
  dropped_label_->setText(QString::fromLatin1(dropped.c_str()));
  dropped_label_->setVisible(!dropped.empty());
  // Clearing the list takes the current row with it, so Help is enabled again only when a row is
  // still current.
  help_button_->setEnabled(list_->currentRow() >= 0);
}

// Reads the log and not the list, so the lines keep their breaks and are complete even while a
// list update is pending.
QString ErrorLogWindow::Text() const {
  QStringList lines;
  for (const std::string& line : log_.Lines()) lines << QString::fromLatin1(line.c_str());
  return lines.join('\n');
}

void ErrorLogWindow::ClickLine(int row) {
  Sync();
  // A row outside the kept lines selects nothing and leaves Help as Sync set it.
  if (row < 0 || row >= int(log_.Lines().size())) return;
  list_->setCurrentRow(row);
  help_button_->setEnabled(true);
  if (selectByLine) selectByLine(ParseLineSelection(log_.Lines()[row]));
}

void ErrorLogWindow::ShowHelp() {
  Sync();
  std::string topic = "technical/dialog-boxes/error-msg-dlg.htm";
  const int row = list_->currentRow();
  // The line's code becomes the anchor, so code 12 opens the page at "#12"; with no current row
  // the page opens without an anchor.
  if (row >= 0 && row < int(log_.Lines().size())) topic += "#" + std::to_string(LineCode(log_.Lines()[row]));
  if (help_) help_->ShowHelpTopic(topic);
}

void ErrorLogWindow::closeEvent(QCloseEvent* event) {
  // Closing while minimized or maximized leaves the stored place untouched, so it remains the last
  // one saved from a normal window.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    SaveWindowPlacement(orielux_settings::kErrorDialogPlace.name, this);
  QDialog::closeEvent(event);
}

void ErrorLogWindow::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab brings the sun-path window to the front when it is shown, else
  // the results window, else the main window.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      (event->modifiers() & Qt::ControlModifier)) {
    QWidget* next = nullptr;
    for (const char* name : {"StereoForm", "FormGraph"}) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->objectName() == QLatin1String(name) && w->isVisible()) next = w;
      if (next) break;
    }
    if (!next && parentWidget() && parentWidget()->window()->isVisible()) next = parentWidget()->window();
    if (next) {
      next->raise();
      next->activateWindow();
    }
    // The key counts as handled even when no other window was found, and QDialog does not get to
    // see it.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace olx::app
