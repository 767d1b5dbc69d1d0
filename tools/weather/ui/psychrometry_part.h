#pragma once
// The psychrometric chart (display 5) and the passive design display
// (display 7) with the PSYCHROMETRY panel, the chart-overlay menu, the
// settings dialog and the passive design analysis.
#include <memory>

#include "tools/weather/psych_chart.h"
#include "tools/weather/ui/skyvane_display.h"

class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class SettingsDialog;

class PsychrometryPart : public SkyvaneDisplayPart {
 public:
  explicit PsychrometryPart(DisplayHost& host);
  ~PsychrometryPart() override;

  PsychChartClass& Chart() { return chart_; }
  // The program's settings dialog (the orientation page serves the solar
  // displays), made on first use.
  SettingsDialog& Settings();

  // The chart overlay items (tags 0..20).
  void ChooseOverlay(int tag);
  // "&Multiple Techniques...": the passive page for combined techniques.
  void MultipleTechniques();
  // "Chart &Settings...".
  void ChartSettings();
  // "Passive Design &Analysis...": the passive page, then the analysis;
  // with `ask` false the page is taken as confirmed. True when the passive
  // display was made current.
  bool PassiveAnalysis(bool ask = true);

  bool Draws(int code) const override;
  QString PanelName() const override { return "PanelPsychrometry"; }
  int PanelDisplay() const override { return kDisplayPsychrometric; }
  void BuildPanel(SidePanel& panel) override;
  void AddMenuItems(QMenu& menu) override;
  void SetupView(int code) override;
  void Draw(int code, Draw3DClass& d) override;
  void DrawOutline(int code, Draw3DClass& d) override;
  int LeftPress(int code, int x, int y) override;
  void PickMove(int code, int x, int y) override;
  void PickEnd(int code) override;
  QMenu* ContextMenu(int code) override;
  void DataReplaced() override;

  // The day range of an item of the date combo (14.114's table).
  static void DayRange(int item, bool northern, int& start, int& end);

 private:
  void RedrawHere();
  void MakeChartCurrent();
  void VariableChanged(int position);
  void AddOverlayItems(QMenu& menu);
  void CheckComfortMenu();

  DisplayHost& host_;
  PsychChartClass chart_;
  std::unique_ptr<SettingsDialog> settings_;
  bool settingsShown_ = false;
  QComboBox *data_ = nullptr, *date_ = nullptr;
  QSlider *activity_ = nullptr, *variable1_ = nullptr, *variable2_ = nullptr, *variable3_ = nullptr;
  QLabel *activityLabel_ = nullptr, *variableName_ = nullptr, *variableLabel_ = nullptr;
  QLabel *insulationLabel_ = nullptr, *efficiencyLabel_ = nullptr;
  QWidget* variableRow_ = nullptr;
  QMenu* popup_ = nullptr;
};
