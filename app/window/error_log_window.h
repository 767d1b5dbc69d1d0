#pragma once
// The error-log window: the lines of the warning log (messages that could
// not be shown while a remote or script command ran, and the numbered
// warnings of the checks before calculations and exports); opened when a
// line arrives. A click on a line selects the objects, zone or material it
// names; Help opens the help topic at the line's code.
//
// A run may log thousands of lines: the list takes only the lines added
// since it was last brought up to date (never the whole log again), at most
// a few times a second, and the log keeps its newest lines only, saying how
// many earlier ones went.
#include <QDialog>
#include <QTimer>
#include <functional>

#include "commands/message_catalogue.h"
#include "commands/warning_log.h"

class EditCursorClass;
class QLabel;
class QListWidget;
class QPushButton;

namespace olx::app {

class HelpService;

// Selects what a clicked line names on the model through the editing cursor.
void ApplyLineSelection(const LineSelection& selection, Model3DClass& model, EditCursorClass& cursor);

class ErrorLogWindow : public QDialog, public ErrorLog {
  Q_OBJECT
 public:
  explicit ErrorLogWindow(QWidget* parent = nullptr);
  // What the log needs from the program (all optional until set).
  void SetModel(Model3DClass* model, WarningNames names) {
    model_ = model;
    names_ = std::move(names);
  }
  void SetHelpService(HelpService* help) { help_ = help; }
  // Carries out the selection of a clicked line.
  std::function<void(const LineSelection&)> selectByLine;

  // ErrorLog.
  void AddMessage(const std::string& text) override;
  int AddWarning(int code, int a, int b) override;
  int WarningCount() const override { return log_.WarningCount(); }
  void Reset() override { log_.AddMessage(nullptr); }

  // The lines, one a line.
  QString Text() const;
  // The list, brought up to date with the log first.
  QListWidget* List() {
    Sync();
    return list_;
  }
  // The line under the list that counts the lines no longer kept (hidden
  // while none went).
  QLabel* DroppedLabel() {
    Sync();
    return dropped_label_;
  }
  const WarningLog& Log() const { return log_; }
  // A click on line `row`; Help with the selected line.
  void ClickLine(int row);
  void ShowHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The log changed: the caption at once, the list within the refresh
  // interval.
  void Changed();
  // Brings the list up to date: appends the lines it lacks, takes out the
  // dropped ones, or starts again after the log was emptied.
  void Sync();
  Model3DClass* model_ = nullptr;
  WarningNames names_;
  HelpService* help_ = nullptr;
  WarningLog log_;
  QListWidget* list_;
  QPushButton* help_button_;
  QLabel* dropped_label_;
  QTimer refresh_;
  // What the list shows: the log's generation, and the dropped count when
  // it was brought up to date (row 0 is the line after that many).
  long long shownGeneration_ = -1;
  long long shownDropped_ = 0;
  // The widest line shown so far: every row takes its size (uniform rows,
  // so that the view never measures all of them again).
  int widest_ = 0;
  bool placed_ = false;
};

}  // namespace olx::app
