#pragma once
// The analysis-grid page of the side panel: display layers, the shown
// channel with its range and contour step, the plane axis and offset, the
// plane animation, the colour scale and the grid calculations. It keeps no
// state of its own: every value lives in the grid or the legend.
#include <QWidget>

#include <functional>
#include <string>

class BaseGridClass;
class LegendClass;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class SpinBox;

class GridPanel : public QWidget {
  Q_OBJECT
 public:
  GridPanel(BaseGridClass& grid, LegendClass& legend, QWidget* parent = nullptr);

  // Sets the controls from the grid without acting on them.
  void UpdateFromGrid();

  // The handlers, callable from tests as the controls call them.
  void FlagClicked(QCheckBox* box);
  void DataChanged(int index);
  void RangeEntered();
  void AxisChanged(bool fromCombo);
  void StepOffset(int direction);  // Page Up (+1) and Page Down (-1) in the offset box
  // One step of the spin box beside the offset: in slice mode the shown
  // slice moves by one; otherwise the offset steps by the standard length
  // step (no lower limit) and the plane goes there.
  void SpinBase(int direction);
  void FitScale();
  void ToggleScaleLock();
  void CustomColours();
  void GotoExtent(bool maximum);
  void Animate(bool saveFrames);
  // While the animation runs, each redraw of a step shows where the plane
  // is now (in slice mode the shown slice's grid line).
  bool Animating() const { return animating_; }
  void ShowPlanePosition();
  void Calculate();
  // The calculation button: "Load OU&TPUT File..." with "&Load CDF Data"
  // chosen, else "Pe&rform Calculation..."; enabled while the grid is shown
  // in the views or the CFD load is chosen.
  void ShowCalculateButton();
  // A letter the main window's menu bar answers to (Alt+C for "&Calculate")
  // opens that menu: the panel's buttons with the same mnemonic give up
  // their key.
  void YieldMenuMnemonics();

  // The command numbers the panel's buttons run (0: the button does nothing).
  struct Commands {
    int showGrid = 0;
    int gridSettings = 0;
    int colourScale = 0;
    int adjustExtents = 0;
    int selectNodes = 0;
    int hideNodes = 0;
    int showNodes = 0;
    int gridProperties = 0;
    int fitGrid = 0;                    // argument 0 2-D, -1 3-D, 1 form fit
    int calculations[4] = {0, 0, 0, 0};  // lighting, insolation, comfort, CFD blockages
  };
  Commands commands;

  // What the panel needs from the main window.
  std::function<void()> redraw;
  // The whole information display written anew (the panel among it); the
  // panel alone when empty.
  std::function<void()> infoDisplay;
  std::function<void(int command, int argument)> runCommand;
  std::function<int(int kind)> chooseColourScale;  // the colour-scale dialog: kind or -1
  std::function<std::string()> chooseCfdFile;      // "Load CFD Output Mesh": a path, or empty
  std::function<void()> scaleLockChanged;          // "&Lock Scale" was switched
  std::function<void()> cfdLoaded;                 // a CFD mesh was read into the grid
  // Ctrl with "&CFD Cell Blockages" on a grid of CFD cells: the objects the
  // cells hold are applied to them again instead of a new search.
  std::function<void()> reapplyCfdCells;
  // In context-help mode: gives the help of the command and answers true.
  std::function<bool(int command)> helpInstead;
  int busy = 0;                                    // set while the controls are being filled

  static constexpr int kFlagCount = 9;
  QCheckBox* flagBox[kFlagCount] = {};
  QComboBox* dataCombo = nullptr;
  QLineEdit* editMin = nullptr;
  QLineEdit* editMax = nullptr;
  QLineEdit* editInc = nullptr;
  QComboBox* axisCombo = nullptr;
  QLineEdit* editBase = nullptr;
  SpinBox* spinBase = nullptr;
  QPushButton* showButton = nullptr;
  QPushButton* settingsButton = nullptr;
  QPushButton* scaleButton = nullptr;
  QPushButton* animateButton = nullptr;
  QPushButton* fitButton = nullptr;
  QPushButton* extentsButton = nullptr;
  QPushButton* nodesButton = nullptr;
  QPushButton* hideButton = nullptr;
  QPushButton* showNodesButton = nullptr;
  QPushButton* calcButton = nullptr;
  QRadioButton* calcKind[5] = {};
  QMenu* scaleMenu = nullptr;
  QMenu* animateMenu = nullptr;
  QMenu* fitMenu = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Redraw();
  void Run(int command, int argument);
  void WriteRange();
  BaseGridClass& grid_;
  LegendClass& legend_;
  bool animating_ = false;
};
