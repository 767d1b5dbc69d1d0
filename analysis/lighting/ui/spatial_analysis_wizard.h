#pragma once
// The spatial analysis set-up ("ORIELUX - Spatial Analysis"): what to
// calculate (incident or absorbed solar radiation, shading, daylight),
// over which period, for model objects or the analysis grid, and with which
// shading masks, step by step as a wizard or on one summary page in expert
// mode. OK hands on only the period's first and last day, as the analysis
// settings' calculation period; every other choice stays in the controls.
#include <QColor>
#include <QDialog>

#include <utility>
#include <vector>

#include "model/analysis.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

class SpatialAnalysisWizard : public QDialog {
 public:
  // `gridHasNodes` offers the analysis grid as a target; the latitude picks
  // the hemisphere of the seasons.
  SpatialAnalysisWizard(AnalysisSettings& settings, bool gridHasNodes, float latitude, QWidget* parent = nullptr);

  void accept() override;
  // The one wizard is kept between openings: these refresh what may have
  // changed since the last one.
  void SetGridHasNodes(bool gridHasNodes) { gridHasNodes_ = gridHasNodes; }
  void SetLatitude(float latitude) { latitude_ = latitude; }

  // The rules, callable from tests as the controls call them.
  void PrepareToShow();       // the target list and the first page of the mode
  void WizardToSummary();     // the wizard pages' choices copied to the summary
  void SummaryToWizard();     // and back
  void UpdateSummaryVisibility();
  void AnalysisClicked();
  void PeriodClicked();
  void TargetClicked();
  void MaskClicked();
  void PeriodListChanged(QComboBox* list);
  void DayTrackBarMoved(QSlider* bar);
  void SkyLevelChanged();
  void AccuracyLevelChanged();
  void ToggleMode();
  void MovePage(int step);  // Back (-1) and Next (+1) over the visible pages
  bool ExpertMode() const { return expert_; }
  // The pages of the wizard that Back and Next visit, in order.
  QList<QWidget*> VisiblePages() const;
  // Each choice's explanation under its button: in the text colour for the
  // chosen one, in grey for the others.
  const std::vector<std::pair<QRadioButton*, QLabel*>>& Explanations() const { return explanations_; }
  static QColor ExplanationGrey() { return QColor(128, 128, 128); }

  QTabWidget* pages = nullptr;
  QWidget* typePage = nullptr;
  QWidget* datePage = nullptr;
  QWidget* forPage = nullptr;
  QWidget* masksPage = nullptr;
  QWidget* summaryPage = nullptr;

  QRadioButton* analysis[4] = {};
  QRadioButton* skies[3] = {};
  QRadioButton* atTime = nullptr;
  QRadioButton* overDay = nullptr;
  QRadioButton* specified = nullptr;
  QComboBox* datePeriod = nullptr;
  QDateEdit* dateFrom = nullptr;
  QDateEdit* dateTo = nullptr;
  QRadioButton* values[3] = {};
  QRadioButton* forObjects = nullptr;
  QRadioButton* forGrid = nullptr;
  QCheckBox* planarOnly = nullptr;
  QCheckBox* selectedOnly = nullptr;
  QCheckBox* full3D = nullptr;
  QRadioButton* existingMasks = nullptr;
  QRadioButton* detailedMasks = nullptr;
  QSlider* maskSky = nullptr;
  QLabel* maskSkyLabel = nullptr;
  QSlider* maskAccuracy = nullptr;
  QLabel* maskAccuracyLabel = nullptr;

  QComboBox* summaryAnalysis = nullptr;
  QComboBox* summarySky = nullptr;
  QComboBox* summaryFor = nullptr;
  QCheckBox* summaryPlanar = nullptr;
  QCheckBox* summarySelected = nullptr;
  QCheckBox* summary3D = nullptr;
  QComboBox* accuracy = nullptr;
  QCheckBox* detailed = nullptr;
  QLineEdit* azimuthStep = nullptr;
  QLineEdit* altitudeStep = nullptr;
  QCheckBox* testPoints = nullptr;
  QCheckBox* bothSides = nullptr;
  QCheckBox* updateMask = nullptr;
  QComboBox* period = nullptr;
  QComboBox* value = nullptr;
  QSlider* startBar = nullptr;
  QSlider* stopBar = nullptr;
  QLabel* startLabel = nullptr;
  QLabel* stopLabel = nullptr;
  QCheckBox* autoSave = nullptr;

  QPushButton* back = nullptr;
  QPushButton* next = nullptr;
  QPushButton* modeButton = nullptr;
  QWidget* sidePanel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPages(bool wizard);
  void UpdateButtons();
  void SetDays(int first, int last);
  static int DayOfDate(const QDate& date);
  QLabel* Explain(QRadioButton* button, const char* text, QWidget* page);
  void ShadeExplanations();

  AnalysisSettings& settings_;
  bool gridHasNodes_;
  float latitude_;
  bool expert_ = false;
  int keptValue_ = 8;  // the value item remembered while "Now" empties the list
  bool filling_ = false;
  QWidget* leftPage_ = nullptr;  // the page shown before the current one
  std::vector<std::pair<QRadioButton*, QLabel*>> explanations_;
};
