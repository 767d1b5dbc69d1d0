#pragma once
// The weather program's side panels under the location panel: HOURLY DATA,
// WEEKLY DATA, MONTHLY DATA, WIND ANALYSIS, PSYCHROMETRY and SOLAR POSITION,
// each a header that folds its controls away. The monthly panel drives the
// monthly summary (its data menu highlights an item, its grid edits the
// monthly table); the other panels are filled by the display parts that own
// them (display_switch.h).
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class WeatherDataClass;

// Gives a panel's header button its look and keeps it: a bold caption in the
// window-text colour while the panel is open, in the window colour while it
// is closed, on a darker face than the controls so that both read.
void KeepHeaderLook(QToolButton* header);

// A panel with a header button that shows and hides its body.
class SidePanel : public QWidget {
  Q_OBJECT

 public:
  SidePanel(const QString& objectName, const QString& title, QWidget* parent);
  QWidget* Body() const { return body_; }
  QToolButton* Header() const { return header_; }
  bool IsOpen() const;
  void SetOpen(bool open);

 private:
  QToolButton* header_ = nullptr;
  QWidget* body_ = nullptr;
};

// The MONTHLY DATA panel: the data button with its menu of the 28 monthly
// items, and the grid of the chosen item's twelve values.
class MonthlyPanel : public SidePanel {
  Q_OBJECT

 public:
  MonthlyPanel(WeatherDataClass& weather, QWidget* parent);

  // Rewrites the grid from the monthly table (after an open or an edit).
  void Load();
  // The data menu's item `tag` (0..27): the grid shows that row and the
  // summary highlights it (or takes the highlight off when it already was).
  void ChooseItem(int tag);
  int ShownRow() const { return row_; }
  QMenu* DataMenu() const { return menu_; }
  QTableWidget* Grid() const { return grid_; }
  // True while the summary is redrawn for a highlight change alone: that
  // drawing shows the highlight as it now is, where every other full redraw
  // brings back the item last asked for.
  bool RedrawingHighlight() const { return highlightOnly_; }

  // A changed value or highlight: redraw the summary.
  std::function<void()> changed;
  // The status text of the highlight.
  std::function<void(const QString&)> status;

 private:
  void CellEdited(int month, int column);

  WeatherDataClass& weather_;
  QToolButton* data_ = nullptr;
  QMenu* menu_ = nullptr;
  QTableWidget* grid_ = nullptr;
  int row_ = 0;
  bool loading_ = false;
  bool highlightOnly_ = false;
};

// Adds the six data panels to `stack` and returns the monthly one. Each of
// the other five is offered to `build`, which fills it with the controls of
// the display part that owns it. `added` hears of every panel made (the
// monthly one too).
MonthlyPanel* AddDataPanels(WeatherDataClass& weather, QWidget* parent, QVBoxLayout* stack,
                            const std::function<void(SidePanel&)>& build = {},
                            const std::function<void(SidePanel*)>& added = {});

// The items of the season combos: "[All Year]", the four seasons and the
// twelve months.
QStringList SeasonItems();
