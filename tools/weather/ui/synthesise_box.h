#pragma once
// The hourly data editor ("Skyvane: Synthesise Hourly Data..."): a modeless
// window beside the main one. In the daily mode one day of the year, chosen
// with a slider, is edited in a copy (the edit slot) as six profiles on a
// graph and as numbers in a grid; the copy goes back into the year when the
// slider moves on or the window closes with Yes. In the monthly mode twelve
// typical days are built from the year, edited, and written back over any
// range of dates by "Synthesise Data". Clear-sky radiation and jitter act
// on the whole year. Every change arms Undo.
#include <QDialog>

#include <array>
#include <functional>

#include "common/graph2d.h"
#include "tools/weather/hourly_synthesis.h"

class DrawingImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QStatusBar;
class QTableWidget;
class QToolButton;
class WeatherDataClass;

class SynthesiseBox : public QDialog {
  Q_OBJECT

 public:
  SynthesiseBox(WeatherDataClass& weather, QWidget* parent = nullptr);
  ~SynthesiseBox() override;

  // The two modes of the type menu.
  void SetMonthlyMode(bool monthly);
  bool MonthlyMode() const { return monthlyMode_; }
  void ChooseMonth(int month);
  // The slider's day (daily mode).
  void ChooseDay(int day);
  // The line edited on the graph (0..5), or -1 to write the graph back only.
  void SelectDataLine(int line);
  int SelectedLine() const { return selectedLine_; }
  // "Copy to Graph >>", "Synthesise Data", "Clear Sky Radiation...",
  // "Jitter Climate Data", "Undo Changes", "Rescale".
  void CopyToGraph();
  void Synthesise();
  void ClearSky();
  void Jitter();
  void Undo();
  void Rescale();
  // Page Up (1) and Page Down (-1) in the minimum, average and maximum
  // boxes: the line's step (10 for radiation, else 1; Ctrl a tenth, Shift
  // ten times), kept within the line's range; Enter then rescales.
  void StepStatistic(QLineEdit* box, int direction, Qt::KeyboardModifiers mods);
  // "Copy Day" and "Paste Day" of the graph's menu.
  void CopyDay();
  void PasteDay();
  // Sets hour `hour` of the selected line to a value in the line's unit (a
  // grid entry): the graph's point and the typical day.
  void SetHourValue(int hour, double value);
  // A new weather file replaced the year: the edit slot and Undo are
  // dropped and the shown day or months are built again from it.
  void DataReplaced();

  const TypicalDays& Typical() const { return typical_; }
  int CurrentMonth() const { return currentMonth_; }
  int EditedDay() const { return editedDay_; }
  bool ChangePending() const;
  Graph2DClass& Graph() { return graph_; }
  DrawingImage* Canvas() const { return canvas_; }

  // After a change of the year (the main window redraws its views).
  std::function<void()> changed;
  // The questions (clear sky: OK or Cancel; close with a change: Yes, No or
  // Cancel); message boxes by default, tests answer them.
  std::function<int(const QString& title, const QString& text, int buttons)> ask;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void RedrawGraph();
  void RefreshGrid(bool full);
  int PickDataLine(int x, int y);
  // Makes the grid's current cell the selected line's row at the hour's
  // column (-1: the current column).
  void ShowGridCell(int hour);
  void ArmUndo();
  void LoadSlot();
  void WriteSlotBack();
  void YearChanged();
  int DayOf(QLineEdit* edit, QComboBox* month, int step = 0);
  void Preset(int item, bool put);
  int Groups() const;
  bool AskToApply();

  WeatherDataClass& weather_;
  Graph2DClass graph_;
  TypicalDays typical_;
  std::array<float, kClimateHours> loaded_{};  // the graph's values as loaded
  DayRecords dayBuffer_{};
  bool bufferFilled_ = false;
  int currentMonth_ = 0;
  int selectedLine_ = 0;
  int editedDay_ = -1;
  bool monthlyMode_ = false;
  bool sameAsAbove_ = false;
  bool shown_ = false;
  bool loading_ = false;
  int mouse_ = 0;

  QPushButton *type_ = nullptr, *get_ = nullptr, *generate_ = nullptr, *clearSky_ = nullptr, *jitter_ = nullptr;
  QPushButton *undo_ = nullptr, *rescale_ = nullptr, *close_ = nullptr;
  QComboBox *source_ = nullptr, *getFromMonth_ = nullptr, *getToMonth_ = nullptr, *putFromMonth_ = nullptr,
            *putToMonth_ = nullptr;
  QLineEdit *getFrom_ = nullptr, *getTo_ = nullptr, *putFrom_ = nullptr, *putTo_ = nullptr;
  QLineEdit *min_ = nullptr, *avg_ = nullptr, *max_ = nullptr;
  QCheckBox* interpolate_ = nullptr;
  QCheckBox* groups_[5] = {};
  QWidget* months_ = nullptr;
  QToolButton* monthButtons_[12] = {};
  QSlider* day_ = nullptr;
  DrawingImage* canvas_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QStatusBar* status_ = nullptr;
  QMenu *typeMenu_ = nullptr, *profileMenu_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* sameAsAboveItem_ = nullptr;
};
