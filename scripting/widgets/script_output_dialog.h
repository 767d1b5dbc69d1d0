#pragma once
// The script output window: the text output of scripts and the window
// kinds of reports, in two modes: script results (the running script's
// name on top and "&Edit in Quillet...") and model report (the report
// format, "Show &Thermal Zones Only" and "Generate Report >>>"). One
// instance, kept hidden when closed; its place is kept between runs.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "scripting/script_output.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace olx::scripting {

class ScriptOutputDialog : public QDialog, public ScriptOutputWindow {
 public:
  explicit ScriptOutputDialog(QWidget* parent = nullptr);

  // ScriptOutputWindow.
  bool Prepare(int mode, bool show) override;
  bool Exists() const override { return made_; }
  void AddLine(const std::string& line) override;
  int LineCount() const override;
  void ClearText() override;
  void SetLabel(const std::string& text) override;
  void ShowKeepingText(int mode) override;
  void Close() override { hide(); }
  void BatchLines(bool on) override;

  int Mode() const { return mode_; }
  // "&Script Output...": the window as the script output window, with what
  // the last script wrote (set aside while a model report had the window).
  void ShowScriptResults();
  // The report kind and options the window shows and sets, and what the
  // generate button and the editor item do.
  std::function<int()> reportKind;
  std::function<void(int kind, std::int32_t options)> generate;
  std::function<void(const std::string& label)> editScript;
  std::int32_t* reportOptions = nullptr;

  QPlainTextEdit* OutputMemo = nullptr;
  QWidget* PanelTop = nullptr;
  QLabel* LabelScript = nullptr;
  QWidget* PanelReport = nullptr;
  QPushButton* ButtonOptions = nullptr;
  QListWidget* ListBoxFormat = nullptr;
  QComboBox* ComboBoxFormat = nullptr;
  QCheckBox* CheckBoxThermal = nullptr;
  QPushButton* ButtonGenerate = nullptr;
  QAction* MenuFileEdit = nullptr;
  QMenu* MenuOptions = nullptr;
  QAction* MenuThermalZonesOnly = nullptr;

  // The format list's item for a report kind and back.
  static int ItemForKind(int kind);
  static int KindForItem(int item);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SetMode(int mode, bool keepText);
  void GenerateClick();
  // Appends the lines that wait, in one piece (the memo's own bound then
  // drops what scrolled out).
  void ShowWaitingLines();
  bool made_ = false;
  bool batching_ = false;
  // The lines added while batching and not yet shown: at most as many as
  // the memo keeps (`overflowed` once older ones were dropped); shown when
  // the event loop runs (a running script's Esc poll) or the window is
  // shown, cleared or closed, and when batching ends.
  std::deque<QString> waiting_;
  bool overflowed_ = false;
  QTimer* showTimer_ = nullptr;
  // Since lines were last shown: a line after a pause shows at once.
  QElapsedTimer sinceShown_;
  int mode_ = 0;
  // The script lines the window held when a model report took it over.
  QString keptScriptText_;
  bool placed_ = false;
  int lines_ = 0;
};

}  // namespace olx::scripting
