#pragma once
// The schedule editor window: the model's schedule library in a list, one
// schedule as a 53-week calendar coloured by day type, its 12 day types with
// names and colours, and the hourly profile of the current day type as a row
// of 24 numbers and an editable graph. Edits go to a working copy of one
// schedule that Apply writes back to the library.
#include <QDialog>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/drawing.h"
#include "libraries/schedule_record.h"

class DrawingImage;
class Graph2DClass;
class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPrinter;
class QPushButton;
class QToolButton;
class ScheduleClass;
class UndoSink;

// What the editor asks of the program around it. Messages use the button,
// icon and result values of the program's message window (LibraryHost's).
// The default answers with Qt's own dialogs; tests script the answers.
class ScheduleEditorServices {
 public:
  virtual ~ScheduleEditorServices() = default;
  virtual int ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon);
  // The selection dialog in its caller-filled, multiple-selection mode:
  // `selected` comes in with the pre-selected item numbers and goes out with
  // the chosen ones. False when cancelled.
  virtual bool SelectItems(QWidget* parent, const std::string& caption, const std::vector<std::string>& items,
                           std::vector<int>& selected);
  // The print dialog; false when cancelled.
  virtual bool SetupPrinter(QWidget* parent, QPrinter& printer);
  virtual void ShowHelp(const std::string& topic);
  virtual void ShowStatus(const std::string& text);
  // The keyboard modifiers held now (Ctrl skips the stored window place).
  virtual Qt::KeyboardModifiers Modifiers();
};

// Day-type colours of the calendar and the types grid.
TColor GetDayTypeColour(int dayType);
// The same with each component divided by 3 (selected days).
TColor GetSelectedDayTypeColour(int dayType);
// The weekday names of the EnergyPlus day types 0..11.
const char* EnergyPlusDayTypeName(int dayType);

// The schedule clipboard of the run; its name is "########" while nothing has
// been copied.
ScheduleRecord& ScheduleClipboard();

// A grid whose cell editor can be ended so that nothing typed is lost, and
// whose keys and mouse the owner may see first.
class ScheduleGrid : public QTableWidget {
 public:
  ScheduleGrid(int rows, int columns, QWidget* parent = nullptr);
  // Ends an open cell editor, keeping its text.
  void CommitEdit();
  std::function<bool(QKeyEvent*)> onKey;
  // Mouse handlers: true when the owner used the event.
  std::function<bool(QMouseEvent*)> onPress, onMove, onRelease;
  std::function<void(QMouseEvent*)> onDoubleClick;
  std::function<void()> onResize;
  // A cell editor closed by Enter.
  std::function<void()> onEnterCommitted;
  // The title of the corner cell over the row headers (the profile grid's
  // "Hour" above "Value").
  void SetCornerText(const QString& text);
  QString CornerText() const { return cornerText_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  QString cornerText_;
};

class TFormSchedule : public QDialog {
 public:
  TFormSchedule(ScheduleClass& library, ScheduleEditorServices& services, QWidget* parent = nullptr,
                UndoSink* undo = nullptr);
  ~TFormSchedule() override;

  // --- Editor operations.
  void FillLibraryList();
  void LoadWorkingSchedule();
  void ShowDayType();
  void RefreshProfileRow();
  void CommitDayType();
  void ApplyChanges();
  // Settles unapplied changes before the working schedule is left: 0 when
  // the user cancels, else 1. `closing` tells whether the window closes
  // afterwards anyway (Apply, closing); only then may adding a new schedule
  // close it.
  int QueryApplyChanges(int ask, bool closing = true);

  // --- Handlers of the window.
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void ListBoxLibraryChange();
  void EditNameChange(const QString& text);
  void ButtonApplyClick();
  void ButtonUndoClick();
  void ButtonNewClick();
  void MenuScheduleNewClick();
  void ButtonDeleteClick();
  void PopupMenuSchedulesPopup();
  void MenuScheduleLoadClick();
  void MenuScheduleSaveClick();
  void MenuDayCopyClick();
  void MenuDayPasteClick();
  void PopupMenuDayPopup();
  void MenuDayDateClick(int tag);
  void MenuDayMergeClick();
  void MenuDayImportClick();
  void MenuDayExportClick();
  void MenuDayEnergyPlusClick();
  void MenuProfileCopyClick();
  void PopupMenuProfilePopup();
  void MenuProfilePasteClick(int tag);
  void MenuProfileImportClick();
  void MenuProfileExportClick();
  void SpeedButtonZoomClick(int key);
  void MenuCopyClipClick(int tag);
  void MenuCopyClipSaveClick();
  // Prints on the given printer after the print dialog said OK.
  void MenuCopyClipPrintClick(QPrinter* printer = nullptr);
  void Button3Click();

  // --- Grids and graph (schedule_grids.cpp). Cells are given as the
  // calendar's column c (0 week numbers, 1 Monday .. 7 Sunday) and row r
  // (0 weekday headers, 1..53 weeks).
  void DayGridDrawCell(QPainter& painter, int c, int r, const QRect& rect, bool selected, bool focused);
  void DayGridMouseDown(int c, int r, Qt::KeyboardModifiers mods);
  void DayGridMouseMove(int c, int r);
  void DayGridMouseUp();
  void DayGridDblClick();
  void ButtonAssignClick();
  // Rows of the types grid: 1..12 for day types 0..11.
  void TypesGridClick(int row);
  void TypesGridSetEditText(int row);
  void TypesGridRowMoved(int fromRow, int toRow);
  void GridProfileSelectCell(int hour);
  void GridProfileSetEditText(int hour);
  bool GridProfileKeyDown(int key, Qt::KeyboardModifiers mods);
  void GraphCanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
  void GraphCanvasMouseMove(Qt::KeyboardModifiers mods, int x, int y);
  void GraphCanvasMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
  void GraphPanelResize();
  void PanelGridResize();

  // --- State, for the program and the tests.
  ScheduleRecord WorkingSchedule{};
  int currentDayType = 0;
  int dayDisplayMode = 0;  // 0 month and day, 1 day of the year
  int selecting = 0;
  int anchorRow = -1, anchorColumn = -1;

  ScheduleClass& Library() { return library_; }
  Graph2DClass& Graph() { return graph_; }
  // The text of the day grid's cell as drawn ("" for cells past 31 December).
  QString DayCellText(int c, int r) const;
  QString ProfileCellText(int hour) const;
  QString DayTypeNameCell(int dayType) const;
  // The calendar's selection as (c, r) cells.
  std::vector<std::pair<int, int>> SelectedDayCells() const;
  void SelectDayCells(int c1, int r1, int c2, int r2);
  bool ApplyEnabled() const;
  bool UndoEnabled() const;
  bool EnergyPlusChecked() const;

  // Controls, named as the window's components.
  QListWidget* ListBoxLibrary = nullptr;
  QToolButton* SpeedButtonSchedule = nullptr;
  QPushButton* ButtonNew = nullptr;
  QLineEdit* EditName = nullptr;
  QToolButton* SpeedButtonDay = nullptr;
  ScheduleGrid* DayGrid = nullptr;
  ScheduleGrid* TypesGrid = nullptr;
  ScheduleGrid* GridProfile = nullptr;
  DrawingImage* GraphCanvas = nullptr;
  QToolButton* SpeedButtonZoomIn = nullptr;
  QToolButton* SpeedButtonFit = nullptr;
  QToolButton* SpeedButtonZoomOut = nullptr;
  QToolButton* SpeedButtonCapture = nullptr;
  QToolButton* SpeedButtonGraph = nullptr;
  QPushButton* ButtonUndo = nullptr;
  QPushButton* ButtonAssign = nullptr;
  QPushButton* ButtonApply = nullptr;
  QPushButton* ButtonClose = nullptr;
  QPushButton* Button3 = nullptr;
  QMenu* PopupMenuSchedules = nullptr;
  QMenu* PopupMenuDay = nullptr;
  QMenu* PopupMenuProfile = nullptr;
  QMenu* PopupMenuCopyClip = nullptr;
  QAction* MenuScheduleDelete = nullptr;
  QAction* MenuScheduleApply = nullptr;
  QAction* MenuDayPaste = nullptr;
  QAction* MenuDayEnergyPlus = nullptr;
  QAction* MenuDayShowDate = nullptr;
  QAction* MenuDayShowJulian = nullptr;
  QAction* MenuProfilePaste = nullptr;
  QAction* MenuProfilePasteGraph = nullptr;

  // Where the last popup was asked to open (tests read it instead of
  // running the menu's own event loop). Set to null to show menus.
  std::function<void(QMenu*, QPoint)> popupHook;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void done(int result) override;

 private:
  void BuildWindow();
  void BuildMenus();
  void SetupGrids();
  void SetChanged();      // enables Apply and Undo
  void SetUnchanged();    // disables them
  void ShowDayTypeNames();
  void RepaintDayGrid();
  void ShowScheduleAfterLoad();
  void Popup(QMenu* menu, QPoint globalPos);
  void SelectListItemOf(int schedule);
  void CommitOpenEditors();
  void SetDayTypeRow(int dayType);
  void AttachGraph();
  void RedrawGraph(int full);

  ScheduleClass& library_;
  ScheduleEditorServices& services_;
  UndoSink* undo_;
  Graph2DClass& graph_;
  bool filling_ = false;
  bool closingByQuery_ = false;
};

// Shows the editor modally over `parent` on the library's current schedule
// (the main program's command 7011 and the selection dialog's edit button).
// Returns the dialog's result (QDialog::Accepted after a new schedule was
// added, else Rejected).
int ShowScheduleEditor(QWidget* parent, ScheduleClass& library, ScheduleEditorServices* services = nullptr,
                       UndoSink* undo = nullptr);
