#pragma once
// The error-log window: the lines of the warning log (messages that could
// not be shown while a remote or script command ran, and the numbered
// warnings of the checks before calculations and exports); opened when a
// line arrives. A click on a line selects the objects, zone or material it
// names; Help opens the help topic at the line's code.
#include <QDialog>
#include <functional>

#include "commands/message_catalogue.h"
#include "commands/warning_log.h"

class EditCursorClass;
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
  QListWidget* List() const { return list_; }
  const WarningLog& Log() const { return log_; }
  // A click on line `row`; Help with the selected line.
  void ClickLine(int row);
  void ShowHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Refresh();
  Model3DClass* model_ = nullptr;
  WarningNames names_;
  HelpService* help_ = nullptr;
  WarningLog log_;
  QListWidget* list_;
  QPushButton* help_button_;
  bool placed_ = false;
};

}  // namespace olx::app
