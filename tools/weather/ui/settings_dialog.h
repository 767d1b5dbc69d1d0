#pragma once
// The weather program's settings dialog ("Skyvane: Settings..."): three
// pages, each shown alone for its purpose: the psychrometric chart's
// pressure, range, snap steps, humidity unit and first cursor point; the
// under- and overheated periods of the optimum-orientation analysis (month
// buttons and day boxes, suggested from every file opened); and the passive
// design analysis' techniques and hours of operation.
#include <QDialog>

#include <functional>

class PsychChartClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
struct LocationData;

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  enum Page { kChartPage = 0, kOrientationPage = 1, kPassivePage = 2 };

  SettingsDialog(PsychChartClass& chart, QWidget* parent = nullptr);

  // Shows only the page's tab ("Set as Default" only with the chart page);
  // for the passive page, the explanation of the analysis or of combined
  // techniques.
  void ShowSettingsPage(int page, bool combinedExplanation = false);
  int ShownPage() const { return page_; }
  // The month buttons and day boxes of the orientation page from the data.
  void SuggestPeriods(const LocationData& record);
  // Fills the controls from the chart (the dialog's show).
  void Load();
  // Applies the shown page; false (after a message, nothing changed) when a
  // box does not hold a usable number.
  bool Apply();
  // "Set as Default": applies, then keeps the chart's settings.
  bool SetAsDefault();
  // The run of the row's month buttons (0 hottest, 1 coldest) as the
  // buttons now stand, into the row's day boxes.
  void MonthButtonClicked(int row);

  // The periods in the day boxes (1..365).
  int OverStart() const;
  int OverStop() const;
  int UnderStart() const;
  int UnderStop() const;

  QToolButton* MonthButton(int row, int month) const { return months_[row][month]; }

  // The orientation page's OK: the analysis (the solar displays' part sets
  // it); the dialog is hidden first.
  std::function<void()> analyseOrientations;
  // The "&Help" button with the page's topic (3300, 3500 or 3400).
  std::function<void(int topic)> help;
  // How a refused entry is reported (a warning box by default).
  std::function<void(const QString&)> refuse;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Gives each wrapped explanation the height its lines need at the width it
  // has now; the dialog grows to hold them.
  void FitWrappedLines();
  bool ReadBox(QLineEdit* box, double& value);
  void UnitsChanged(int item);
  void MultipleClicked(bool on);

  PsychChartClass& chart_;
  int page_ = kChartPage;
  QTabWidget* tabs_ = nullptr;
  QLineEdit *bar_ = nullptr, *maxDb_ = nullptr, *minDb_ = nullptr, *snapDb_ = nullptr;
  QLineEdit *maxAh_ = nullptr, *minAh_ = nullptr, *snapAh_ = nullptr, *startX_ = nullptr, *startY_ = nullptr;
  QComboBox* units_ = nullptr;
  QLabel* axisLabel_ = nullptr;
  QPushButton* default_ = nullptr;
  QToolButton* months_[2][12] = {};
  QLineEdit *overStart_ = nullptr, *overStop_ = nullptr, *underStart_ = nullptr, *underStop_ = nullptr;
  QLabel *labelAnalysis_ = nullptr, *labelMultiple_ = nullptr;
  QCheckBox* multiple_ = nullptr;
  QCheckBox* techniques_[6] = {};
  QSpinBox *weekdayStart_ = nullptr, *weekdayStop_ = nullptr, *weekendStart_ = nullptr, *weekendStop_ = nullptr;
};
