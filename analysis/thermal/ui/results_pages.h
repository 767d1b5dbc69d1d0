#pragma once
// The pages of the results window that this library builds: Thermal
// Analysis, Solar Exposure, Material Costs and Resource Consumption. Each
// is a widget with its controls on the left and its memo on the right, and
// plugs into the window as a ResultsPage.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "analysis/thermal/ui/results_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class ThermalAnalysisClass;

namespace olx::app {

class ProgramInterface;

// What the pages share.
struct ResultsPageContext {
  TFormGraph* window = nullptr;
  ProgramInterface* program = nullptr;
  // The engine with its model path up to date.
  std::function<ThermalAnalysisClass&()> engine;
  // "Zone Settings...": the zone dialog starting on the zone (-9031: every
  // shown thermal zone).
  std::function<void(int start)> zoneSettings;
  // The energy cost settings dialog on the engine's prices.
  std::function<void()> costSettings;
  // The modifier keys held (tests give their own).
  std::function<Qt::KeyboardModifiers()> modifiers;
};

// The memo's lines (Latin-1) in one go, the caret at the start.
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

class ThermalPage : public QWidget, public ResultsPage {
 public:
  explicit ThermalPage(ResultsPageContext context);
  void PageShown() override;
  // The zone list from the model's shown thermal zones, the engine's zone
  // chosen in it (the whole list when that zone is not there).
  void ListZones();
  std::string HelpTopic() const override { return "technical/dialog-boxes/calc-thermal-tab.htm"; }
  void WindowShown() override;
  void DateChanged() override;

  // The handlers. Recalculate: true when it calculated (false when the
  // adjacencies or the climate were not there to calculate with).
  bool Recalculate();
  void TypeChanged();
  void ZoneChanged(bool fromControl);
  void DateMoved(int position);
  void ZoneSettings();

  QComboBox* ComboBoxType = nullptr;
  QCheckBox* CheckBoxInterZonal = nullptr;
  QCheckBox* CheckBoxSolar = nullptr;
  QComboBox* ComboBoxZone = nullptr;
  QPushButton* ButtonThermalZone = nullptr;
  QPushButton* ButtonLocation = nullptr;
  QLabel* LabelThermalDate = nullptr;
  QLabel* LabelDate = nullptr;
  QSlider* TrackBarDate = nullptr;
  QPushButton* ButtonSearch = nullptr;
  QPushButton* ButtonClimate = nullptr;
  QComboBox* ComboBoxGains = nullptr;
  QCheckBox* CheckBoxSaveLoads = nullptr;
  QComboBox* ComboBoxComfort = nullptr;
  QComboBox* ComboBoxComfortValue = nullptr;
  QPushButton* ButtonCalculate = nullptr;
  QPlainTextEdit* MemoThermal = nullptr;

 private:
  ResultsGraph& Graph() { return ctx_.window->Graph(); }
  ResultsPageContext ctx_;
  bool filling_ = false;
};

class SolarPage : public QWidget, public ResultsPage {
 public:
  explicit SolarPage(ResultsPageContext context);
  void PageShown() override;
  std::string HelpTopic() const override { return "technical/dialog-boxes/calc-solar-tab.htm"; }
  void DateChanged() override;

  // True when it calculated (false: no climate, the warning cancelled, Esc).
  bool Recalculate();
  void PeriodChanged();
  void OvershadowingChanged(int item);
  void DateMoved(int position);

  QPushButton* ButtonRadCalculate = nullptr;
  QComboBox* ComboBoxSolarPeriod = nullptr;
  QLabel* LabelDisplay = nullptr;
  QComboBox* ComboBoxDisplay = nullptr;
  QComboBox* ComboBoxOvershadowing = nullptr;
  QCheckBox* CheckBoxGround = nullptr;
  QCheckBox* CheckBoxDirect = nullptr;
  QSlider* TrackBarRadDate = nullptr;
  QLabel* LabelRadDate = nullptr;
  QPushButton* ButtonRadSearch = nullptr;
  QPushButton* ButtonRadClimate = nullptr;
  QPlainTextEdit* MemoRad = nullptr;

 private:
  ResultsGraph& Graph() { return ctx_.window->Graph(); }
  ResultsPageContext ctx_;
  bool filling_ = false;
};

class CostsPage : public QWidget, public ResultsPage {
 public:
  explicit CostsPage(ResultsPageContext context);
  void PageShown() override;
  bool KeepsResultsOverOtherRuns() const override { return false; }
  std::string HelpTopic() const override { return "technical/dialog-boxes/calc-material-costs-tab.htm"; }

  void Recalculate();
  void CostTypeChanged();
  void ComponentChanged();
  void ListMaterials();

  QPushButton* ButtonCostCalculate = nullptr;
  QComboBox* ComboBoxCost = nullptr;
  QComboBox* ComboBoxComponent = nullptr;
  QPushButton* ButtonListMaterials = nullptr;
  QPlainTextEdit* MemoCosts = nullptr;

 private:
  ResultsGraph& Graph() { return ctx_.window->Graph(); }
  ResultsPageContext ctx_;
};

class ResourcePage : public QWidget, public ResultsPage {
 public:
  explicit ResourcePage(ResultsPageContext context);
  void PageShown() override;
  bool KeepsResultsOverOtherRuns() const override { return false; }
  std::string HelpTopic() const override { return "technical/dialog-boxes/calc-consumption-tab.htm"; }

  // True when it calculated (false: the adjacencies or the climate it
  // needed were not there).
  bool Recalculate();
  void ResourceChanged();
  // The period: a step of -1, 0 or +1 days on the From (or To) controls.
  void FromChanged(int step);
  void ToChanged(int step);

  QComboBox* ComboBoxResource = nullptr;
  QLineEdit* EditFrom = nullptr;
  QComboBox* ComboBoxFrom = nullptr;
  QComboBox* ComboBoxTo = nullptr;
  QLineEdit* EditTo = nullptr;
  QCheckBox* CheckBoxHVAC = nullptr;
  QCheckBox* CheckBoxAppliances = nullptr;
  QCheckBox* CheckBoxSpeakers = nullptr;
  QCheckBox* CheckBoxLights = nullptr;
  QCheckBox* CheckBoxCumulative = nullptr;
  QCheckBox* CheckBoxCO2 = nullptr;
  QPushButton* ButtonCosts = nullptr;
  QPushButton* ButtonResourcesCalculate = nullptr;
  QPlainTextEdit* MemoResources = nullptr;

 private:
  ResultsGraph& Graph() { return ctx_.window->Graph(); }
  void DayChanged(QLineEdit* edit, QComboBox* combo, int step, bool setCombo, bool isStart);
  ResultsPageContext ctx_;
};

}  // namespace olx::app
