#pragma once
// The solar display (display 6) and its SOLAR POSITION panel: the display
// type menu (diagram kinds, highlights, the hourly-data overlay), the
// "Solar Radiation" graph with its ">>" animation, "Best Orientation..."
// with the settings dialog's periods and the analysis on all cores, the
// orientation track bar (the wall marker moved in exclusive-or, the full
// redraw deferred), the time, date and month controls and picking the sun
// on the diagram.
#include <QString>

#include "tools/weather/solar_diagram.h"
#include "tools/weather/ui/skyvane_display.h"
#include "tools/weather/weekly_grid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;

class SolarPart : public SkyvaneDisplayPart {
 public:
  // The display type menu's item data: kinds 0..2, highlights 21..25,
  // overlay halves 10..12, overlay statistics 100..108, the display's hide
  // bits 201, 204 and 208.
  static constexpr int kOverlayItems = 10, kHighlightItems = 20, kStatisticItems = 100, kDisplayItems = 200;

  explicit SolarPart(DisplayHost& host);

  SolarDiagramClass& Diagram() { return diagram_; }

  bool Draws(int code) const override { return code == kDisplaySolar; }
  QString PanelName() const override { return "PanelSolar"; }
  int PanelDisplay() const override { return kDisplaySolar; }
  void BuildPanel(SidePanel& panel) override;
  void SetupView(int code) override;
  void Draw(int code, Draw3DClass& d) override;
  void DrawOutline(int code, Draw3DClass& d) override;
  int LeftPress(int code, int x, int y) override;
  void PickMove(int code, int x, int y) override;
  QMenu* ContextMenu(int) override { return menu_; }
  void DataReplaced() override;
  // The site was moved (the location panel or a place sent by a peer): the
  // sun follows to the new place at the day and hour it shows.
  void SiteMoved();

  // The display type menu's items.
  void SetKind(int kind);
  void SetHighlight(int highlight);
  void SetOverlay(int half);
  void SetOverlayStatistic(int statistic);
  // The mode buttons: "Solar Radiation" (2) and "Best Orientation..." (1);
  // releasing either returns to the sun path.
  void SetRadiation(bool down);
  void SetBestOrientation(bool down);
  // The settings dialog's OK on its orientation page. True when the
  // analysis completed; an aborted one keeps the wall and the old results.
  bool RunAnalysis(int threads = 0);
  // The orientation track bar moved to whole degrees; `now` redraws at once
  // (Ctrl), else the deferred redraw runs.
  void SetOrientation(int degrees, bool now);
  // ">>": steps the orientation by -5 degrees, frame by frame, until it is
  // released, Esc is pressed or the display or mode changes; `frames`
  // limits the run (tests), 0 runs on.
  void Animate(int frames = 0);
  // The time and date controls after the sun changed.
  void ShowSunTime();
  // The spin steps (up 1, down -1): the time by 15 minutes (Shift one
  // minute, Ctrl an hour), rounded to the step; the date by a week (Shift a
  // day, Ctrl the current month's length up or the previous month's down,
  // a week down in January), wrapping over the year.
  void StepTime(int direction, Qt::KeyboardModifiers mods);
  void StepDate(int direction, Qt::KeyboardModifiers mods);

  QMenu* Menu() const { return menu_; }

 private:
  // The under- and overheated periods as the settings dialog's orientation
  // page holds them (suggested from the data when it was opened or edited).
  void TakePeriods();
  void RedrawHere();
  void TimeEntered();
  void DateEntered();

  DisplayHost& host_;
  SolarDiagramClass diagram_;
  GridDataClass grid_;
  QMenu* menu_ = nullptr;
  QPushButton *radiation_ = nullptr, *best_ = nullptr, *animate_ = nullptr;
  QSlider* orientation_ = nullptr;
  QLabel* orientationLabel_ = nullptr;
  QLineEdit *time_ = nullptr, *date_ = nullptr;
  QComboBox* month_ = nullptr;
  QCheckBox* daylight_ = nullptr;
  bool animating_ = false;
};
