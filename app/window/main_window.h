#pragma once
// The main window: menus and tool bars built from the command table (every
// item hands (command, argument) to the dispatcher), menu states worked out
// when a menu opens, the status bar with its progress bar, the model canvas
// with the file and view commands over it, the keys and dropped files, and
// the close sequence with the save question.
#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

#include "app/interface_callbacks.h"
#include "app/menu_states.h"
#include "app/window_settings.h"
#include "commands/status_progress.h"
#include "commands/widgets/installed_part.h"
#include "commands/widgets/window_interface.h"

class CanvasEditBridge;
class EditCursorClass;
class ModelCanvas;
class ModelCanvasWidget;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPrinter;
class QProgressBar;
class QTimer;
class QToolBar;
class TFormSelect;

namespace olx::app {

class OrieluxProgram;
class FileCommands;
class GridParts;
class ModelViewParts;
class CommandSet;
class KeyRouter;
class CanvasHints;
class FileDropFilter;
struct ImportExportContext;
class ErrorLogWindow;
class MessageDialogPresenter;
class PreferencesDialog;
class FileHelpService;
class HelpToolsParts;
class EditPopupMenu;
class FindParts;
class ToolbarsMenu;
class EditorCommands;
class ModelSettingsCommands;
class SelectionCommands;
class EditingCommands;
class ModifyCommands;
class CanvasEditingKeys;
class CommandEntryBox;
class SidePanelParts;
class PanelPages;
class CanvasMenu;
class CursorInputPanel;
class CursorInputControl;
class DateTimePanel;
class SnapBar;

class MainWindow : public QMainWindow, public StatusDisplay, public InterfaceListener, public WindowInterface {
  Q_OBJECT
 public:
  // Builds the window over a started program (the start-up settings give
  // the stored places).
  MainWindow(OrieluxProgram& program, const StartupSettings& startup);
  ~MainWindow() override;

  ModelCanvasWidget* View() const { return view_; }
  // The editing cursor of the model canvas.
  EditCursorClass& Editing();
  // The subsystems' parts the window installed, by type (null when not
  // installed).
  template <class T>
  T* Part() const {
    for (const auto& p : installed_)
      if (auto* t = dynamic_cast<T*>(p.get())) return t;
    return nullptr;
  }
  GridParts& Grid();
  ModelSettingsCommands& ModelSettings() { return *modelSettings_; }
  // The Calculate rows bound to the not-available-yet message.
  const std::vector<int>& PendingCalculateCommands() const { return pendingCalculate_; }
  SidePanelParts& SidePanel() { return *sidePanel_; }
  PanelPages& MorePanels() { return *panelPages_; }
  CanvasMenu* ViewMenu() const { return canvasMenu_; }
  FileCommands& Files();
  KeyRouter* Keys() const { return keys_; }
  CommandEntryBox* Entry() const { return entry_; }
  FileDropFilter* Drops() const { return drops_; }
  // The view kind shown (0 plan to 4 axonometric) and whether the canvas
  // has painted yet.
  int ViewKind() const;
  bool HasPainted() const { return painted_; }
  ErrorLogWindow* ErrorLogView() const { return errorLog_; }
  PreferencesDialog* Preferences() const { return preferences_; }
  HelpToolsParts* HelpTools() const { return helpTools_.get(); }
  EditPopupMenu* EditPopup() const { return editPopup_; }
  FindParts* Find() const { return findParts_.get(); }
  ToolbarsMenu* Toolbars() const { return toolbarsMenu_; }
  // The date/time panel and the snap bar's boxes.
  DateTimePanel* DateTime() const { return dateTime_; }
  SnapBar* Snaps() const { return snapBar_; }
  // The date and time boxes from the sun position (with the site labels).
  void ShowTime() override;
  void ShowDate() override;
  // The rays panel after event 213, from the acoustics' ray store.
  void ShowRays(const std::string& title, const std::string& number, const std::string& memory) override;
  int RayCount() override;
  int RayNodeCount() override;
  // The tool button shown pressed: its command, 0 for the select button,
  // 5010 for the transform button and 6019 for the child-object button.
  int PressedToolButton() const;
  // The bridges to the OpenGL view: the OpenGL part sets its own bridge
  // (SetGLView); until then, and once it has gone, the view answers 0.
  GLViewBridge& GLView() { return glBridge_ ? *glBridge_ : noGLView_; }
  void SetGLView(GLViewBridge* bridge) { glBridge_ = bridge; }
  // The action of a menu item (first one found), null when none.
  QAction* ActionFor(int command, int argument = 0) const;

  // What the subsystems' parts ask of the window.
  QMainWindow* Frame() override { return this; }
  QMenu* MenuNamed(const QString& name) const override;
  void AddDock(QDockWidget* dock, Qt::DockWidgetArea area) override;
  ModelCanvas& Canvas() override { return *canvas_; }
  EditCursorClass& Cursor() override { return Editing(); }
  // Presses the tool button of a command (5010 the transform button, 6019
  // the child-object button, 0 or a command without a button: select).
  void PressToolButton(int command) override;
  void RedrawCanvas() override;
  void InstallPanelPage(int page, QWidget* widget, const QString& tab, const QString& title) override;
  int ShowPanelPage(int page) override;
  std::vector<int> SelectedZones() override;
  int PickFromList(int kind, int start) override;
  // As PickFromList; `accepted` tells OK (even with nothing chosen) from Cancel.
  int PickOrCancel(int kind, int start, bool* accepted);
  void FocusCommandEntry() override;
  WindowHooks& Hooks() override { return hooks_; }
  // Recomputes the states of a menu as its opening does.
  void UpdateMenu(QMenu* menu);
  MenuContext CurrentMenuContext() const;

  // StatusDisplay.
  void SetPanelText(int panel, const std::string& text) override;
  std::string PanelText(int panel) const override;
  bool BarVisible() const override;
  void SetBarVisible(bool visible) override;
  int BarPosition() const override;
  void SetBarPosition(int percent) override;
  std::string LabelText() const override;
  void SetLabelText(const std::string& text) override;
  void SetLabelVisible(bool visible) override;
  void RepaintStatusBar() override;
  void RepaintProgress() override;
  bool IsMinimised() const override;
  void SetApplicationTitle(const std::string& title) override;

  // InterfaceListener.
  void ZonesChanged() override;
  void ObjectsChanged() override;
  void SelectionChanged() override;
  void RectangleDone() override;
  // The rectangle tool's argument for the view's extents (3023).
  static constexpr int kExtentsRectangle = 300;
  void StartExtentsRectangle();
  int AskClearParticles();
  void MeasurementTaken() override;
  void NodeEdited() override;
  void NudgeEnded() override;
  void GridChannelsChanged() override;
  void GridStateChanged() override;
  void ReleaseGreyLocks() override;
  // Every side-panel page written anew from the model and its settings.
  void UpdateInfoDisplay() override;
  bool ShowSiteInSettingsDialog(float latitude, float longitude, float meridian) override;
  // The buttons of other pages that follow the number of selected objects.
  void FollowSelection(int selected);
  void ModelLoaded(bool newModel) override;
  void RedrawView() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 signals:
  // The model canvas painted for the first time.
  void firstPainted();

 private:
  void BuildCanvas();
  void InstallModelViewParts();
  void EnableAvailableActions();
  void InstallSelectionCommands();
  void InstallEditingCommands();
  void InstallModifyCommands();
  // A length typed in the user's units (false when it does not evaluate)
  // and a length shown in them.
  bool ReadUserLength(const std::string& text, float& mm) const;
  std::string FormatUserLength(float mm) const;
  void InstallCanvasMenu();
  void BuildCommandEntry();
  void BuildCursorInput();
  int CursorInput(int event) override;
  // The date/time panel beside the Cursor Input panel, the snap bar's
  // boxes and the spin boxes' repeat timer (date_time_window.cpp).
  void BuildDateTimeAndSnaps();
  // The date/time panel (true) or the Cursor Input panel in its place.
  void ShowDateTimePanel(bool dateTime);
  // The date, time, site and snap boxes from the model and the sun.
  void ShowDateTimeAndSnaps();
  // The current zone's name on the snap tool bar.
  void ShowCurrentZone();
  void InstallKeysAndDrops();
  // Ctrl+Tab's tool windows and the last step of Esc.
  bool RaiseToolWindow();
  void ResetPanelsAfterEscape();
  // The subsystems' parts, each through its installation entry (in
  // installed_parts.cpp).
  void InstallParts();
  template <class T>
  T& Install(std::unique_ptr<T> part) {
    T& p = *part;
    installed_.push_back(std::move(part));
    return p;
  }
  void BuildMenus();
  void BuildToolBars();
  // The undo store's hooks into this window (history list, redo button,
  // the editing tool's transform and node counter), and taking them back.
  void ConnectUndoParts();
  void DisconnectUndoParts();
  void BuildStatusBar();
  void BindWindowCommands();
  void ConnectErrorLog();
  QAction* MakeAction(int command, int argument, const char* name, bool checkable, QObject* parent);
  void ApplyStartupPlaces(const StartupSettings& s);
  CloseSettings GatherCloseSettings() const;
  void FillUserTools(QMenu* menu);
  void PopOrRun(const ToolButtonAction& action, QMenu* menu, QWidget* button);
  // A drawing or transform tool started (or was refused): its button, or the
  // select button, is pressed; the child and transform buttons take the kind.
  void ToolStarted(int command, int started);
  void AspectBoxClicked(bool on);
  void ClickedToolButton(int command);
  void RestorePressedButton();
  void SyncToolButton(int command);
  void SelectToolClicked();

  OrieluxProgram& program_;
  StartupSettings startup_;
  std::unique_ptr<ModelCanvas> canvas_;
  ModelCanvasWidget* view_ = nullptr;
  std::unique_ptr<ModelViewParts> parts_;  // the file and view commands
  std::unique_ptr<ModelSettingsCommands> modelSettings_;
  std::vector<int> pendingCalculate_;
  std::unique_ptr<CanvasEditBridge> editing_;
  std::unique_ptr<CanvasEditingKeys> editingKeys_;
  std::unique_ptr<SelectionCommands> selectionCommands_;
  std::unique_ptr<EditingCommands> editingCommands_;
  std::unique_ptr<ModifyCommands> modifyCommands_;
  // The window's own commands, the editors' and the selection commands'.
  std::unique_ptr<CommandSet> windowCommands_;
  KeyRouter* keys_ = nullptr;
  CommandEntryBox* entry_ = nullptr;
  CanvasHints* hints_ = nullptr;
  FileDropFilter* drops_ = nullptr;
  bool painted_ = false;
  ErrorLogWindow* errorLog_ = nullptr;
  PreferencesDialog* preferences_ = nullptr;
  TFormSelect* pickDialog_ = nullptr;  // the pick list of zones, materials, schedules
  CursorInputPanel* cursorPanel_ = nullptr;
  DateTimePanel* dateTime_ = nullptr;
  SnapBar* snapBar_ = nullptr;
  QAction* cursorPanelItem_ = nullptr;    // the panels' places in the zone bar
  QAction* dateTimeItem_ = nullptr;
  QTimer* spinTimer_ = nullptr;           // the spin boxes' repeat
  std::unique_ptr<CursorInputControl> cursorInput_;
  std::unique_ptr<MessageDialogPresenter> presenter_;
  std::unique_ptr<FileHelpService> help_;
  EditPopupMenu* editPopup_ = nullptr;  // the edit boxes' pop-up menu
  std::unique_ptr<HelpToolsParts> helpTools_;  // help window, About, Tools programs
  ToolbarsMenu* toolbarsMenu_ = nullptr;  // View > Toolbars and the bars' pop-up menu
  std::unique_ptr<FindParts> findParts_;  // the find dialog of the zone and material pages
  std::unique_ptr<EditorCommands> editors_;  // commands 7010 and 7011
  std::unique_ptr<SidePanelParts> sidePanel_;  // the side panel's pages
  std::unique_ptr<PanelPages> panelPages_;     // export, zone groups, linear array
  CanvasMenu* canvasMenu_ = nullptr;           // the model view's context menu
  // The subsystems' parts in the order they were installed, and the hooks
  // of the window's event handling they answer.
  std::vector<std::unique_ptr<InstalledPart>> installed_;
  WindowHooks hooks_;
  std::unique_ptr<QPrinter> printer_;        // chosen in Print Setup
  QLabel* panels_[4] = {};
  QProgressBar* progress_ = nullptr;
  QLabel* percent_ = nullptr;
  QToolBar* bars_[kBarCount] = {};
  std::map<QString, QAction*> named_;
  std::map<QString, QMenu*> menus_;
  std::vector<QAction*> userTools_;
  QAction* userToolsLine_ = nullptr;
  // The transform kind and child element type the tool buttons repeat
  // (set by the transform and child-object commands when they are built).
  int lastTransformKind_ = -1;
  int lastChildType_ = -1;
  // The tool buttons that stay pressed while their tool runs (by command;
  // the select button under 0) and the two repeat buttons.
  std::map<int, QAction*> toolButtons_;
  QAction* childButton_ = nullptr;
  QAction* transformButton_ = nullptr;
  QCheckBox* aspectBox_ = nullptr;  // "Proportional", "Rotate Vector" while a rotation runs
  // The undo bar's history list and redo button, which the undo store fills
  // and enables.
  QListWidget* undoList_ = nullptr;
  QAction* redoButton_ = nullptr;
  int pressed_ = 0;  // the pressed button's command (5010: transform, 6019: child)
  int beforePress_ = -1;  // while a click's press is new: the one before it
  GLViewBridge noGLView_;
  GLViewBridge* glBridge_ = nullptr;
  bool firstShown_ = false;
  bool closing_ = false;
  // File > New ran: the next model shown starts on the standard grid.
  bool newModelGrid_ = false;
};

}  // namespace olx::app
