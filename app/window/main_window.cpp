#include "app/window/main_window.h"

#include "app/selection_stepping.h"

#include <cmath>

#include "app/window/child_button_glyph.h"
#include "app/window/transform_button_glyph.h"
#include "app/window/editor_commands.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "common/escape.h"
#include "opengl/widgets/opengl_view.h"
#include "opengl/widgets/opengl_parts.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/solar_parts.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"
#include "app/window/comfort_host.h"
#include "common/geometry.h"
#include "panels/widgets/transform_page.h"
#include <QLineEdit>
#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/model_settings_commands.h"
#include "app/window/model_settings_dialog.h"
#include "common/calendar.h"
#include "common/widgets/numeric_edit_widgets.h"
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include "app/calculate_commands.h"
#include "commands/pending_commands.h"
#include "app/window/panel_pages.h"
#include "app/window/side_panel_parts.h"
#include "panels/widgets/zone_page.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/materials_page.h"
#include <QCheckBox>
#include "app/window/canvas_menu.h"
#include "app/window/cursor_input_control.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/date_time_panel.h"
#include "app/window/snap_letters_panel.h"

#include <QAction>
#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDesktopServices>
#include <QListWidget>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdio>

#include "commands/command_table.h"
#include "app/help_service.h"
#include "app/window/find_dialog.h"
#include "app/window/edit_popup_menu.h"
#include "app/window/help_tools_parts.h"
#include "app/window/screen_layout.h"
#include "app/window/toolbars_menu.h"
#include "app/menu_layout.h"
#include "app/program.h"
#include "app/window/error_log_window.h"
#include "app/window/message_dialog.h"
#include "commands/command_ids.h"
#include "app/model_view_parts.h"
#include "app/project_files.h"
#include "app/selection_commands.h"
#include "model/object_transforms.h"
#include "app/editing_commands.h"
#include "app/modify_commands.h"
#include "common/length_units.h"
#include "app/window/canvas_editing.h"
#include "app/window/command_entry_box.h"
#include "app/window/file_drop.h"
#include "app/window/key_routing.h"
#include "canvas/model_canvas.h"
#include "canvas/model_sketch.h"
#include "canvas/selection_editing.h"
#include "canvas/widgets/canvas_edit_bridge.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/orielux_settings_keys.h"
#include "common/key_state.h"
#include "app/window/preferences_dialog.h"
#include "common/drawing_output.h"
#include "common/file_dialog.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "common/widgets/file_dialog_widget.h"
#include "common/widgets/dialog_owner.h"
#include "common/widgets/path_text.h"
#include "common/widgets/recent_files_menu.h"
#include "common/widgets/spin_box.h"
#include "common/widgets/text_prompt.h"
#include "common/widgets/web_address.h"
#include "common/widgets/window_place_widget.h"
#include "libraries/editors/pick_list_dialog.h"
#include "common/window_place.h"

namespace olx::app {
namespace {

constexpr int kSmallestViewWidth = 240;  // pixels
constexpr int kShadowSettingsPage = 3;    // the side panel's page of the shadow options

const char* const kNoPrinterText =
    "No printer is set up on this computer.\n\nAdd one in the system's printer settings, choose printing "
    "to a PDF file, or save the view as a picture instead.";

// Keys the menu item only shows: single keys belong to the command entry
// box, F4 and Ctrl+D to the window's own key handling, Alt+F4 to the
// desktop.
bool ShortcutIsShownOnly(int command, const char* shortcut) {
  if (!shortcut[0]) return true;
  if (command == cmd::kIsolateCurrentZone || command == cmd::kDuplicate || command == cmd::kExit ||
      command == cmd::kToggleZone)
    return true;
  QKeySequence k(QString::fromLatin1(shortcut));
  if (k.isEmpty()) return true;
  const QKeyCombination c = k[0];
  bool plain = c.keyboardModifiers() == Qt::NoModifier;
  int key = c.key();
  return plain && !(key >= Qt::Key_F1 && key <= Qt::Key_F12) && key != Qt::Key_Delete && key != Qt::Key_Insert;
}

const char* kWebPages[] = {"https://orielux.example/", "https://orielux.example/forum/", "https://vantrel.example/"};

}  // namespace

MainWindow::MainWindow(OrieluxProgram& program, const StartupSettings& startup)
    : program_(program), startup_(startup) {
  setObjectName("MainForm");
  setWindowTitle(PathText(program_.Caption()));
  SetPlacementMainWindow(this);
  InstallFileDialog(this);

  presenter_ = std::make_unique<MessageDialogPresenter>(this);
  program_.Messages().SetPresenter(presenter_.get());
  // Every question that asks for a typed text (an index, a distance, a
  // name, a count) is put to the user over this window.
  program_.Messages().inputText = [this](const std::string& title, const std::string& prompt, std::string& text) {
    return AskText(DialogOwner(this), title, prompt, text);
  };
  errorLog_ = new ErrorLogWindow(this);
  program_.Messages().SetErrorLog(errorLog_);
  help_ = std::make_unique<FileHelpService>(program_.Messages(), SharedDataFolder() + "/help");
  program_.SetHelpService(help_.get());
  program_.Status().SetDisplay(this);
  program_.Interface().SetListener(this);
  // Printing and picture output report on screen (no printer, a failed copy).
  SetOutputMessageHandler([this](const QString&, const QString& message) {
    program_.Messages().Show(message.toStdString(), kSetOk, kKindWarning);
  });

  BuildCanvas();
  preferences_ = new PreferencesDialog(program_.Settings(), program_.Model(), program_.Messages(), this);
  preferences_->SetHelpService(help_.get());

  BuildStatusBar();
  BuildMenus();
  BuildToolBars();
  ConnectUndoParts();
  toolbarsMenu_ = new ToolbarsMenu(this, program_.Dispatcher(), help_.get(), menus_["MenuView"]);
  windowCommands_ = std::make_unique<CommandSet>(program_.Dispatcher());
  BindWindowCommands();
  editors_ = std::make_unique<EditorCommands>(program_, this);
  editors_->leaveStoredCameraView = [this] {
    OpenGLParts* gl = Part<OpenGLParts>();
    OpenGLWindow* view = gl ? gl->View().Window() : nullptr;
    if (!view || !view->isVisible() || view->CameraTabs()->currentIndex() < 1) return false;
    view->ResetToModelView();
    return true;
  };
  BindEditorCommands(*windowCommands_, *editors_);
  ConnectErrorLog();
  modelSettings_ = std::make_unique<ModelSettingsCommands>(program_, this, [this] { RedrawCanvas(); });
  BindModelSettingsCommands(*windowCommands_, *modelSettings_);
  InstallModelViewParts();
  parts_->Files().Host().showProjectInfo = [this] { modelSettings_->ShowProjectInfo(false); };
  // Every open of the program shows the project information when the model asks.
  program_.Hooks().showProjectInfo = parts_->Files().Host().showProjectInfo;
  // File > Open: the window's dialog of models and geometry; models open
  // through the program.
  parts_->Files().Host().openModel = [this](const std::string& path) {
    if (!program_.OpenModelFile(path)) return 0;
    parts_->Files().SetCurrentPath(path);
    return 1;
  };
  program_.Hooks().openDialog = [this] { return parts_->Files().Open(); };
  program_.Hooks().openDrawing = [this](const std::string& path) { return parts_->Files().OpenDrawing(path); };
  InstallSelectionCommands();
  InstallEditingCommands();
  InstallModifyCommands();
  windowCommands_->Bind(cmd::kZoneVolumes, [this](int) {
    return Recorded(CalcZoneVolumesCommand(program_.Analysis(), program_.Model(), &Canvas().canvas));
  });
  windowCommands_->Bind(cmd::kExtrudeTowardsSun, [this](int) { return Recorded(ExtrudeTowardsSun(Editing(), SunPosition)); });
  sidePanel_ = std::make_unique<SidePanelParts>(
      program_, SidePanelHost{this, &Editing(), [this] { RedrawCanvas(); }, [this](int kind, int start) { return PickFromList(kind, start); },
                             [this] { FocusCommandEntry(); },
                             [this] {
                               if (cursorPanel_)
                                 for (QLineEdit* box : cursorPanel_->edits) box->setText("0.0");
                             }});
  InstallParts();
  // The grid shown or hidden (by its button, the menu, a command word): its
  // panel's node tools follow, as for the grid's state event.
  if (GridParts* grid = Part<GridParts>())
    connect(grid->Panel().showButton, &QPushButton::toggled, this, [this] { GridStateChanged(); });
  ConnectComfortHost(Canvas());
  findParts_ = std::make_unique<FindParts>(program_, *sidePanel_, this);
  panelPages_ = std::make_unique<PanelPages>(
      program_, *sidePanel_,
      PanelPagesHost{this, [this] { RedrawCanvas(); }, nullptr,
                     startup_.zoneGroupHeight > 0 ? startup_.zoneGroupHeight : 84, &Editing(),
                     [this] { FocusCommandEntry(); }});
  sidePanel_->SetAfterRefresh([this](int selected) { FollowSelection(selected); });
  // The two "Automatically Apply Changes" boxes as the user left them.
  sidePanel_->Selection().AutoApply()->setChecked(startup_.autoApplySelection != 0);
  sidePanel_->Materials().AutoApply()->setChecked(startup_.autoApplyMaterials != 0);
  // After the side panel: the layout sizes the selection grid's rows too.
  ApplyScreenLayout(*this);
  BuildCommandEntry();
  BuildCursorInput();
  BuildDateTimeAndSnaps();
  InstallKeysAndDrops();
  InstallCanvasMenu();
  helpTools_ = std::make_unique<HelpToolsParts>(program_, *help_, this, *windowCommands_, menus_["MenuTools"],
                                                userToolsLine_);
  editPopup_ = new EditPopupMenu(this, program_.Dispatcher(), help_.get());
  editPopup_->Install(this);
  // Keep this last: the Calculate rows nothing above bound say they are not
  // available yet.
  pendingCalculate_ = BindPendingCalculateCommands(*windowCommands_, &program_.Messages());
  program_.Hooks().calculationEnded = [this] { UpdateInfoDisplay(); };
  BindTransformOptionCommands(*windowCommands_, program_, [this] {
    if (sidePanel_ && sidePanel_->HasTransformPage()) sidePanel_->Transform().ShowOptions();
  });
  EnableAvailableActions();
  ApplyStartupPlaces(startup);
  program_.Model().UpdateInterface(kEvZones);
  program_.Model().UpdateInterface(kEvObjectCounts);
}

MainWindow::~MainWindow() {
  program_.Hooks().calculationEnded = nullptr;  // no analysis refreshes a window that is going
  program_.Hooks().openDialog = nullptr;
  program_.Hooks().openDrawing = nullptr;
  program_.Hooks().settingsRestored = nullptr;
  program_.Hooks().newModelDefaults = nullptr;
  DisconnectComfortHost();
  if (keys_) qApp->removeEventFilter(keys_);
  qApp->removeEventFilter(this);
  SharedSpinBoxHandler().ReleaseRepeatTimer(spinTimer_);  // the handler outlives the window
  // The child objects that point into the canvas and the command parts go
  // before those members do (QWidget would delete them only afterwards).
  delete editPopup_;
  editPopup_ = nullptr;
  delete drops_;
  drops_ = nullptr;
  delete hints_;
  hints_ = nullptr;
  delete keys_;
  keys_ = nullptr;
  findParts_.reset();
  panelPages_.reset();
  sidePanel_.reset();
  // The window's commands go before the parts they call, and the parts in
  // the reverse order of their installation (later ones build on earlier),
  // while the canvas and its editing cursor they hook into are still there.
  windowCommands_.reset();
  helpTools_.reset();
  glBridge_ = nullptr;  // the OpenGL part that owns the bridge goes with the parts
  while (!installed_.empty()) installed_.pop_back();
  // The editing bridge points into the canvas widget: it goes first.
  editing_.reset();
  delete view_;
  view_ = nullptr;
  parts_.reset();
  program_.SetViewAccess(nullptr, nullptr);
  DisconnectUndoParts();
  if (auto* project = dynamic_cast<ProjectFiles*>(program_.ModelFiles());
      project && canvas_ && project->Project().view == &canvas_->canvas) {
    project->Project().view = nullptr;
    project->Project().storedViews = nullptr;
    project->loadBackground = nullptr;
  }
  program_.Status().SetDisplay(nullptr);
  program_.Interface().SetListener(nullptr);
  program_.Messages().SetPresenter(nullptr);
  program_.Messages().inputText = nullptr;
  program_.Messages().SetErrorLog(nullptr);
  program_.SetHelpService(nullptr);
  program_.Hooks() = ProgramHooks{};
  SetOutputMessageHandler({});
}

QAction* MainWindow::MakeAction(int command, int argument, const char* name, bool checkable, QObject* parent) {
  const CommandEntry* e = FindCommand(command, argument);
  QString text = QString::fromLatin1(e ? e->caption : "?");
  auto* action = new QAction(text, parent);
  action->setProperty("command", command);
  action->setProperty("argument", argument);
  action->setCheckable(checkable);
  if (name && name[0]) {
    action->setObjectName(name);
    named_[name] = action;
  }
  if (e && e->shortcut[0]) {
    if (ShortcutIsShownOnly(command, e->shortcut))
      action->setText(text + "\t" + QString::fromLatin1(e->shortcut));
    else
      action->setShortcut(QKeySequence(QString::fromLatin1(e->shortcut)));
  }
  action->setProperty("baseText", action->text());
  connect(action, &QAction::triggered, this, [this, command, argument] {
    program_.Dispatcher().DoCommand(command, argument);
  });
  action->setEnabled(program_.Dispatcher().IsAvailable(command));
  return action;
}

void MainWindow::BuildMenus() {
  for (const MenuSpec& spec : MainMenus()) {
    QMenu* top = menuBar()->addMenu(QString::fromLatin1(spec.title));
    top->setObjectName(spec.name);
    menus_[spec.name] = top;
    std::vector<QMenu*> stack{top};
    for (const MenuItemSpec& item : spec.items) {
      QMenu* menu = stack.back();
      switch (item.kind) {
        case MenuItemSpec::kSeparator: menu->addSeparator(); break;
        case MenuItemSpec::kSubmenu: {
          QMenu* sub = menu->addMenu(QString::fromLatin1(item.caption));
          if (item.name[0]) {
            sub->setObjectName(item.name);
            sub->menuAction()->setObjectName(item.name);
            named_[item.name] = sub->menuAction();
            menus_[item.name] = sub;
          }
          stack.push_back(sub);
          break;
        }
        case MenuItemSpec::kEnd: stack.pop_back(); break;
        case MenuItemSpec::kItem:
          menu->addAction(MakeAction(item.command, item.argument, item.name, item.checkable, menu));
          break;
        case MenuItemSpec::kUserTools:
          userToolsLine_ = menu->addSeparator();
          userToolsLine_->setObjectName(item.name);
          userToolsLine_->setVisible(false);
          for (int i = 1; i <= 9; ++i) {
            QAction* tool = menu->addAction(QString());
            tool->setObjectName(QString("MenuTools%1").arg(i));
            tool->setVisible(false);
            connect(tool, &QAction::triggered, this, [this, tool] {
              if (program_.Dispatcher().ContextHelpMode()) {
                program_.Dispatcher().DoCommand(cmd::kUserTool, 0);
                return;
              }
              if (helpTools_) helpTools_->StartUserTool(tool->toolTip().toLatin1().toStdString());
            });
            userTools_.push_back(tool);
          }
          break;
        case MenuItemSpec::kPartItem: {
          // The window part whose handler it runs connects to it by name.
          QAction* part = menu->addAction(QString::fromLatin1(item.caption));
          part->setObjectName(item.name);
          part->setProperty("baseText", part->text());
          named_[item.name] = part;
          break;
        }
        case MenuItemSpec::kWeb: {
          QAction* web = menu->addAction(QString::fromLatin1(item.caption));
          web->setObjectName(item.name);
          int index = std::string_view(item.name) == "MenuHelpHomePage" ? 0
                      : std::string_view(item.name) == "MenuHelpWebFourm" ? 1 : 2;
          web->setToolTip(kWebPages[index]);
          connect(web, &QAction::triggered, this, [this, web] {
            if (program_.Dispatcher().ContextHelpMode())
              program_.Dispatcher().DoCommand(cmd::kWebPage, 0);
            else
              OpenWebAddress(web->toolTip(), [this](const std::string& text) {
                program_.Messages().Show(text, kSetOk, kKindWarning);
              });
          });
          break;
        }
      }
    }
  }
  // The recent files, after Revert.
  QMenu* file = menus_["MenuFile"];
  QAction* before = nullptr;
  for (QAction* a : file->actions())
    if (a->property("command").toInt() == cmd::kImport) before = a;
  auto* recent = new QMenu("Open &Recent", file);
  recent->setObjectName("MenuFileRecent");
  file->insertMenu(before, recent);
  file->insertSeparator(before);
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { UpdateRecentFilesMenu(program_.RecentFiles(), recent); });
  connect(recent, &QMenu::triggered, this, [this](QAction* a) {
    // In context-help mode an entry asks for the recent files' help.
    if (program_.Dispatcher().ContextHelpMode()) {
      program_.Dispatcher().DoCommand(cmd::kRecentFiles, 0);
      return;
    }
    int i = a->data().toInt();
    if (i >= 0 && i < kRecentFileCount) program_.OpenModelFile(program_.RecentFiles().entries[size_t(i)]);
  });
  UpdateRecentFilesMenu(program_.RecentFiles(), recent);

  // Every menu of the bar, named or not, sets its items' states as it opens.
  for (QMenu* m : menuBar()->findChildren<QMenu*>()) {
    if (m == recent) continue;
    connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateMenu(m); });
  }
  // Keys the window handles itself.
  auto key = [this](const char* sequence, int command, int argument) {
    auto* shortcut = new QShortcut(QKeySequence(sequence), this);
    connect(shortcut, &QShortcut::activated, this, [this, command, argument] {
      program_.Dispatcher().DoCommand(command, argument);
    });
  };
  key("F4", cmd::kToggleZone, 0);
  key("Shift+F4", cmd::kShowAllZones, 0);
  key("Ctrl+D", cmd::kQuickDuplicate, 0);
}

namespace {
// The hints of the tool buttons whose hint says more than their caption.
const char* ToolButtonHint(int command, const char* caption) {
  static const std::pair<int, const char*> kHints[] = {
      {1000, "New model"},      {1010, "Open file"},           {2002, "Undo last undo"},
      {3019, "Zoom to objects"}, {3020, "Zoom to grid"},       {3021, "Zoom window"},
      {3022, "Fit grid to objects"}, {3023, "Drag grid extents"}, {5016, "Numeric transform"},
      {5042, "Break lines"},    {5043, "Intersect lines"},     {5044, "Join lines"},
      {7000, "Zone management"}, {7010, "Material properties"}, {7011, "Schedule editor"},
      {7020, "Model settings"}, {11004, "Context help"},
      {6015, "Pitched roof"},   {5001, "Add node"},            {5002, "Delete node"},
      {4001, "Measure"},        {4030, "Cutting"},             {5005, "Transform around origin"},
      {5006, "Transform around selection centre"},             {5007, "Transform around object centre"},
      {6020, "Add window"},     {6021, "Add void"},            {6022, "Add panel"},
      {6023, "Add door"},
  };
  for (const auto& [c, hint] : kHints)
    if (c == command) return hint;
  return caption;
}
// The buttons that start a tool of the editing cursor and stay pressed.
bool IsToolCommand(int command) {
  static const int kTools[] = {6000, 6001, 6002, 6003, 6004, 6010, 6011, 6012, 6015, 6016, 5001, 4001};
  for (int c : kTools)
    if (c == command) return true;
  return false;
}
// What the child-object and transform buttons read once a kind is chosen.
const char* ChildKindCaption(int elementType) {
  switch (elementType) {
    case 6: return "Window";
    case 0: return "Void";
    case 7: return "Panel";
    case 8: return "Door";
    default: return "Child object";
  }
}
const char* TransformKindCaption(int kind) {
  switch (kind) {
    case -1: return "Origin";
    case 0: return "Move";
    case 1: return "Rotate";
    case 3: return "Scale";
    case 4: return "Mirror";
    case 5: return "Extrude";
    case 7: return "Revolve";
    default: return "Transform";
  }
}
}  // namespace

void MainWindow::BuildToolBars() {
  auto* toolGroup = new QActionGroup(this);
  toolGroup->setExclusive(true);
  // Whoever presses a tool button (a click, a command, a part of the window
  // starting its tool), the window's record of the pressed one follows. A
  // click presses its button before its command runs: the button pressed
  // before it is kept until then, so that a click that starts nothing can
  // put that one back (ClickedToolButton).
  auto follow = [this](QAction* button, int command) {
    connect(button, &QAction::toggled, this, [this, command](bool on) {
      if (!on || pressed_ == command) return;
      beforePress_ = pressed_;
      pressed_ = command;
      QTimer::singleShot(0, this, [this] { beforePress_ = -1; });
    });
  };
  auto addBar = [this, toolGroup, follow](int index, const char* title, std::initializer_list<std::pair<int, const char*>> buttons) {
    const BarInfo& info = GetBarInfo(index);
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(info.widgetName);
    for (auto [command, text] : buttons) {
      QAction* a = MakeAction(command, command == cmd::kOpenGLView ? 4 : 0, "", false, bar);
      a->setText(QString(text));
      a->setToolTip(QString(ToolButtonHint(command, text)));
      a->setShortcut(QKeySequence());
      bar->addAction(a);
      if (IsToolCommand(command)) {
        // Pressed while its tool runs; the select button once the tool ends.
        a->setCheckable(true);
        toolGroup->addAction(a);
        toolButtons_[command] = a;
        follow(a, command);
        connect(a, &QAction::triggered, this, [this, command] {
          ClickedToolButton(command);
          SyncToolButton(command);
        });
      }
    }
    bars_[index] = bar;
    if (info.withVisible) bar->hide();
    return bar;
  };
  QToolBar* fileBar =
      addBar(0, "Main Menu", {{1000, "New"}, {1010, "Open"}, {1011, "Save"}, {1041, "Print"}, {1030, "Preferences"}});
  // The clipboard button, after Print, pops up the copy menu hung from its
  // top-right corner: the view copied as a metafile or a bitmap, or saved to
  // disk. It sits on the file bar, which has room to spare, so that the snap
  // boxes keep their place on the bar below in a small window.
  auto* copyMenu = new QMenu(this);
  copyMenu->setObjectName("PopupMenuCopyClip");
  for (auto [command, text] : std::initializer_list<std::pair<int, const char*>>{
           {cmd::kCopyViewVector, "Copy As &Metafile"}, {cmd::kCopyViewPicture, "Copy As &Bitmap"},
           {cmd::kSaveViewImage, "&Save to Disk..."}}) {
    QAction* a = MakeAction(command, 0, "", false, copyMenu);
    a->setText(QString(text));
    a->setShortcut(QKeySequence());
    copyMenu->addAction(a);
  }
  QAction* clipboard = new QAction("Copy", fileBar);
  clipboard->setObjectName("ToolButtonClipboard");
  clipboard->setToolTip("Copy or save the model view");
  fileBar->insertAction(fileBar->actions().value(4), clipboard);
  connect(clipboard, &QAction::triggered, this, [this, fileBar, clipboard, copyMenu] {
    QWidget* button = fileBar->widgetForAction(clipboard);
    UpdateMenu(copyMenu);
    copyMenu->popup(button ? button->mapToGlobal(QPoint(button->width(), 0)) : QCursor::pos());
  });
  QToolBar* main = addBar(1, "Main Toolbar", {{2000, "Undo"}, {3019, "Zoom"}, {3020, "Grid"}, {7000, "Zones"},
                                      {7010, "Materials"}, {7020, "Model"}, {11004, "Help?"}});
  // The select button ends any tool.
  QAction* select = main->addAction("Select");
  select->setObjectName("ToolButtonSelect");
  select->setToolTip("Select objects");
  select->setCheckable(true);
  select->setChecked(true);
  toolGroup->addAction(select);
  toolButtons_[0] = select;
  follow(select, 0);
  connect(select, &QAction::triggered, this, [this] { SelectToolClicked(); });
  addBar(2, "Zones", {{8031, "Isolate"}, {8032, "Show all"}, {5052, "Isolate selected"}});
  QToolBar* snaps = addBar(3, "Snaps", {});
  // The snap button pops the snap menu up below itself.
  QAction* snapButton = snaps->addAction("Snaps");
  snapButton->setObjectName("ButtonSnap");
  connect(snapButton, &QAction::triggered, this, [this, snaps, snapButton] {
    QMenu* menu = menus_["MenuSnap"];
    QWidget* button = snaps->widgetForAction(snapButton);
    UpdateMenu(menu);
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
  });
  // The origin button pops the transform origin menu up below its centre.
  QAction* originButton = snaps->addAction("Origin");
  originButton->setObjectName("ButtonOrigin");
  originButton->setToolTip("Transformation origin");
  connect(originButton, &QAction::triggered, this, [this, snaps, originButton] {
    if (!sidePanel_ || !sidePanel_->HasTransformPage()) return;
    QWidget* button = snaps->widgetForAction(originButton);
    sidePanel_->Transform().OriginMenu()->popup(
        button ? button->mapToGlobal(QPoint(button->width() / 2, button->height())) : QCursor::pos());
  });
  QToolBar* transform = addBar(4, "Transform Toolbar", {});
  QAction* transformButton = transform->addAction("Transform");
  transformButton->setObjectName("ToolButtonTransform");
  transformButton->setToolTip("Repeat the last transform");
  transformButton->setCheckable(true);
  toolGroup->addAction(transformButton);
  transformButton_ = transformButton;
  follow(transformButton, cmd::kTransformTool);
  for (auto [command, text] : std::initializer_list<std::pair<int, const char*>>{
           {5009, "Origin"}, {5010, "Move"}, {5011, "Rotate"}, {5013, "Scale"}, {5014, "Mirror"},
           {5015, "Extrude"}, {5016, "Numeric"}, {5005, "Global"}, {5006, "Selection"}, {5007, "Each"}}) {
    QAction* a = MakeAction(command, 0, "", false, transform);
    a->setText(QString(text));
    a->setToolTip(QString(ToolButtonHint(command, text)));
    a->setShortcut(QKeySequence());
    transform->addAction(a);
  }
  // The proportional box: a scale dragged with the mouse keeps the
  // selection's proportions; while a rotation runs it says whether the
  // objects' vectors turn with them.
  aspectBox_ = new QCheckBox("Proportional", transform);
  aspectBox_->setObjectName("CheckBoxAspect");
  aspectBox_->setToolTip("Scale the three axes by one factor");
  transform->addWidget(aspectBox_);
  connect(aspectBox_, &QCheckBox::clicked, this, [this](bool on) { AspectBoxClicked(on); });
  connect(transformButton, &QAction::triggered, this, [this, transform, transformButton] {
    ClickedToolButton(cmd::kTransformTool);
    ToolButtonContext c;
    c.lastTransformKind = lastTransformKind_;
    c.toolMode = editing_ ? Editing().GetToolMode() : 0;
    c.selectedObjects = program_.Model().selectedCount;
    c.nodeEditing = program_.Model().nodeEditing != 0;
    c.selectedNodes = program_.Model().selectedNodeCount;
    PopOrRun(TransformButtonAction(c), menus_["MenuModifyTransform"], transform->widgetForAction(transformButton));
    if (editing_ && Editing().GetToolMode() != kToolTransform) RestorePressedButton();
  });
  // The modelling bar: the drawing tools, then the operations on the selection.
  addBar(5, "Modelling Tools", {{6000, "Point"}, {6001, "Line"}, {6002, "Plane"}, {6003, "Partition"}, {6004, "Zone"},
                          {6010, "Light"}, {6011, "Speaker"}, {6012, "Appliance"}, {6016, "Camera"},
                          {6015, "Roof"}, {5001, "Node"}, {5002, "Delete node"}, {4001, "Measure"},
                          {5040, "Trim"}, {5041, "Extend"}, {5042, "Break"}, {5043, "Intersect"},
                          {5044, "Join"}, {4040, "Link"}, {4041, "Unlink"}, {4042, "Fix"}, {4051, "Group"},
                          {4050, "Ungroup"}, {2021, "Offset"}, {4030, "Cutting"}});
  QToolBar* children = addBar(6, "Add Child Toolbar", {});
  QAction* childButton = children->addAction("Child object");
  childButton->setObjectName("ToolButtonChild");
  childButton->setToolTip("Add the last kind of child object");
  childButton->setCheckable(true);
  toolGroup->addAction(childButton);
  childButton_ = childButton;
  follow(childButton, cmd::kDrawChild);
  for (auto [command, text] : std::initializer_list<std::pair<int, const char*>>{
           {6020, "Window"}, {6021, "Void"}, {6022, "Panel"}, {6023, "Door"}}) {
    QAction* a = MakeAction(command, command - 6020, "", false, children);
    a->setText(QString(text));
    a->setToolTip(QString(ToolButtonHint(command, text)));
    a->setShortcut(QKeySequence());
    children->addAction(a);
  }
  connect(childButton, &QAction::triggered, this, [this, children, childButton] {
    ClickedToolButton(cmd::kDrawChild);
    ToolButtonContext c;
    c.lastChildType = lastChildType_;
    c.toolMode = editing_ ? Editing().GetToolMode() : 0;
    PopOrRun(ChildButtonAction(c), menus_["MenuDrawChildren"], children->widgetForAction(childButton));
    if (editing_ && Editing().GetToolMode() != kToolAddObject) RestorePressedButton();
  });
  // The undo history: the names of the recorded steps, oldest first, before
  // the two buttons.
  QToolBar* undoBar = addBar(7, "Undo History", {{2000, "Undo"}, {2002, "Redo"}});
  for (QAction* a : undoBar->actions())
    if (a->property("command").toInt() == cmd::kRedo) {
      a->setObjectName("ToolButtonRedo");
      redoButton_ = a;
    }
  undoList_ = new QListWidget(undoBar);
  undoList_->setObjectName("ListBoxUndo");
  undoList_->setFocusPolicy(Qt::NoFocus);
  undoList_->setFixedSize(fontMetrics().horizontalAdvance("Delete Object(s)") + 24, 3 * fontMetrics().height() + 8);
  undoBar->insertWidget(undoBar->actions().value(0), undoList_);
}

void MainWindow::ConnectUndoParts() {
  UndoPartHooks& hooks = program_.Undo().PartHooks();
  hooks.showUndoList = [this](const std::vector<std::string>& names, int selected, bool redo) {
    if (undoList_) {
      undoList_->clear();
      for (const std::string& name : names) undoList_->addItem(QString::fromStdString(name));
      if (selected >= 0 && selected < undoList_->count()) undoList_->setCurrentRow(selected);
    }
    if (redoButton_) redoButton_->setEnabled(redo && program_.Dispatcher().IsAvailable(cmd::kRedo));
  };
  // The editing tool's transform record (the origin and the last transform)
  // goes with the steps that move nodes or the origin.
  hooks.getTransform = [this] { return editing_ ? Editing().transform : TransformData{}; };
  hooks.setTransform = [this](const TransformData& t) {
    if (editing_) Editing().transform = t;
  };
  // An appended node taken back: the drawing tool goes on from the object's
  // new last node, or ends when the object is gone.
  hooks.appendNodeUndone = [this](int object, int nodesLeft) {
    Model3DClass& m = program_.Model();
    if (!editing_) return -1;
    EditCursorClass& tool = Editing();
    if (nodesLeft <= 0 || !m.IsValidObject(object)) {
      if (tool.toolMode == kToolAddObject) tool.StartTool(kToolSelect, 0, 0);
      return -1;
    }
    const int last = m.objects[object].lastNode - 1;
    tool.previousNode = last;
    tool.nextNode = m.NextObjectNode(object, last);
    if (m.IsValidNode(last)) canvas_->canvas.SetAnchorPoint(m.nodes[last].position);
    return last;
  };
  // Undo View ends a zoom rectangle that is being asked for.
  hooks.cancelZoomDrag = [this] {
    if (editing_ && Editing().zooming) Editing().CompleteAction(1);
  };
  program_.Undo().UpdateUndoList();
}

void MainWindow::DisconnectUndoParts() {
  UndoPartHooks& hooks = program_.Undo().PartHooks();
  hooks.showUndoList = nullptr;
  hooks.getTransform = nullptr;
  hooks.setTransform = nullptr;
  hooks.appendNodeUndone = nullptr;
  hooks.cancelZoomDrag = nullptr;
}

void MainWindow::ToolStarted(int command, int started) {
  if (command >= cmd::kDrawWindow && command <= cmd::kDrawDoor) {
    // The child button takes the kind whether or not the tool started.
    lastChildType_ = editingCommands_ ? editingCommands_->LastChildType() : lastChildType_;
    if (childButton_) {
      // The kind's picture with the menu triangle; the name stays its text.
      childButton_->setText(ChildKindCaption(lastChildType_));
      childButton_->setIcon(ChildButtonGlyph(command - cmd::kDrawWindow));
    }
  }
  const bool child = command == cmd::kDrawChild || (command >= cmd::kDrawWindow && command <= cmd::kDrawDoor);
  const bool transform = command >= cmd::kTransformSetOrigin && command <= cmd::kTransformRevolve &&
                         command != cmd::kTransformPolar && command != 5016;
  if (command >= cmd::kOriginGlobal && command <= cmd::kOriginObjectCentre) return;  // no tool of its own
  if (!started) {
    PressToolButton(0);
    return;
  }
  if (transform) {
    lastTransformKind_ = command - cmd::kTransformTool;
    if (transformButton_) {
      // The kind's picture with the menu triangle; the name stays its text.
      transformButton_->setText(TransformKindCaption(lastTransformKind_));
      transformButton_->setIcon(TransformButtonGlyph(lastTransformKind_));
    }
    if (aspectBox_ && editing_) {
      const bool rotate = lastTransformKind_ == kTransformRotate;
      aspectBox_->setText(rotate ? "Rotate Vector" : "Proportional");
      aspectBox_->setToolTip(rotate ? "Turn the objects' vectors with them" : "Scale the three axes by one factor");
      aspectBox_->setChecked(rotate ? program_.Model().IsOptionSet(kOptTransformVectors) != 0
                                    : (Editing().transform.flags & kTransformProportional) != 0);
    }
    PressToolButton(cmd::kTransformTool);
    return;
  }
  PressToolButton(child ? cmd::kDrawChild : command);
}

void MainWindow::AspectBoxClicked(bool on) {
  if (program_.Dispatcher().ContextHelpMode()) {
    // Clicked for its help: the box stays as it was.
    aspectBox_->setChecked(!on);
    program_.Dispatcher().DoCommand(cmd::kProportionalHelp, 0);
    return;
  }
  if (!editing_) return;
  EditCursorClass& c = Editing();
  if (c.GetToolMode() == kToolTransform && (c.transform.kind == kTransformRotate || c.transform.kind == 2)) {
    program_.Model().SetOption(kOptTransformVectors, on ? 1 : 0);
  } else if (on) {
    c.transform.flags |= kTransformProportional;
  } else {
    c.transform.flags &= ~kTransformProportional;
  }
}

// The transform commands press the transform button, the child-object
// commands the child button; a command without a button presses select.
void MainWindow::PressToolButton(int command) {
  QAction* button = nullptr;
  if (command == cmd::kTransformTool) {
    button = transformButton_;
  } else if (command == cmd::kDrawChild) {
    button = childButton_;
  } else {
    auto it = toolButtons_.find(command);
    if (it == toolButtons_.end()) command = 0;
    it = toolButtons_.find(command);
    if (it != toolButtons_.end()) button = it->second;
  }
  pressed_ = command;
  beforePress_ = -1;  // settled by the window itself
  if (button) button->setChecked(true);
}

// The clicked button's own press is not yet the running tool's: the record
// goes back to the button pressed before the click.
void MainWindow::ClickedToolButton(int command) {
  if (pressed_ == command && beforePress_ >= 0) pressed_ = beforePress_;
  beforePress_ = -1;
}

// A click that started no tool leaves the button of the running tool
// pressed (select when none runs).
void MainWindow::RestorePressedButton() {
  PressToolButton(editing_ && Editing().GetToolMode() <= 0 ? 0 : pressed_);
}

// After a tool button's command: its button while its tool runs (the
// tools that tell no one they started: the roof rectangle), else as before.
void MainWindow::SyncToolButton(int command) {
  const int mode = editing_ ? Editing().GetToolMode() : 0;
  if (mode <= 0) {
    PressToolButton(0);
    return;
  }
  const bool own = (command == cmd::kMeasure && mode == kToolMeasure) ||
                   (command == cmd::kInsertNode && mode == kToolAddNode) ||
                   (command == cmd::kPitchedRoof && mode == kToolRectangle) ||
                   (command >= cmd::kDrawPoint && command <= cmd::kDrawCamera && mode == kToolAddObject);
  if (own) PressToolButton(command);
  else RestorePressedButton();
}

int MainWindow::PressedToolButton() const { return pressed_; }

// The select button: in context-help mode its help, otherwise the selection
// tool, and the date/time panel back in place of the Cursor Input boxes.
void MainWindow::SelectToolClicked() {
  if (program_.Dispatcher().ContextHelpMode()) {
    program_.Dispatcher().DoCommand(cmd::kSelectToolHelp, 0);
    return;
  }
  if (!editing_) return;
  Editing().StartTool(kToolSelect, 0, 0);
  ShowDateTimePanel(true);
  if (entry_ && entry_->EditMode()) entry_->show();
  PressToolButton(0);
}

void MainWindow::PopOrRun(const ToolButtonAction& action, QMenu* menu, QWidget* button) {
  if (!action.popup) {
    program_.Dispatcher().DoCommand(action.command, action.argument);
    return;
  }
  if (!menu) return;
  UpdateMenu(menu);
  // At the button's top right corner.
  menu->popup(button ? button->mapToGlobal(QPoint(button->width(), -1)) : QCursor::pos());
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  const int widths[4] = {70, SnapLettersPanel::kWidth, 240, 0};
  for (int i = 0; i < 4; ++i) {
    if (i == 1) {
      panels_[i] = new SnapLettersPanel(
          [this] { return editing_ ? editing_->Cursor().snapFlags : program_.Settings().snapFlags; },
          [this](int32_t bit) { program_.Dispatcher().DoCommand(cmd::kSnapFlags, bit); });
    } else {
      panels_[i] = new QLabel;
    }
    panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    if (widths[i]) panels_[i]->setMinimumWidth(widths[i]);
    bar->addWidget(panels_[i], i == 3 ? 1 : 0);
  }
  percent_ = new QLabel;
  percent_->setObjectName("LabelPercent");
  percent_->hide();
  progress_ = new QProgressBar;
  progress_->setObjectName("ProgressBar");
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(11);
  progress_->setMinimumWidth(120);
  progress_->hide();
  bar->addPermanentWidget(percent_);
  bar->addPermanentWidget(progress_);
}

void MainWindow::ConnectErrorLog() {
  Model3DClass* model = &program_.Model();
  LibraryClass* library = &program_.Library();
  errorLog_->SetModel(model, {[model](int z) { return std::string(model->GetZoneName(z, 0)); },
                              [library](int e) { return std::string(library->GetName(e)); }});
  errorLog_->SetHelpService(help_.get());
  errorLog_->selectByLine = [this](const LineSelection& s) {
    ApplyLineSelection(s, program_.Model(), Editing());
    RedrawCanvas();
  };
}

void MainWindow::BindWindowCommands() {
  ProgramHooks& h = program_.Hooks();
  h.chooseFile = [this](const std::string& title, const std::string& filter, bool save) {
    // The model's own file; without one the dialog starts where the user
    // last worked, else in the default model folder (FileDialogStartFolder).
    std::string path = program_.CurrentFile();
    return ShowFileDialog(path, save ? kFileDialogSave : kFileDialogOpen, filter, 1, title) ? path : std::string();
  };
  h.closeWindow = [this] { close(); };
  h.showPreferences = [this] {
    int result = preferences_->ShowAt(-1);
    if (result == 1) RedrawCanvas();
    if (result == 1) UpdateInfoDisplay();
    // New canvas colours reach the OpenGL view too: its redraw for the
    // OpenGL command takes the model's colours again.
    if (result == 1 && preferences_->CanvasColoursChosen()) GLView().RedrawGLView(cmd::kOpenGLView);
    return result;
  };
  h.showAbout = [this] {
    QMessageBox::about(this, "About ORIELUX",
                       "ORIELUX 5.20\n\nEnvironmental design of buildings: a 3-D building model with "
                       "sun, shading, lighting, acoustic and thermal analyses.");
  };
  h.redraw = [this] { RedrawCanvas(); };
  h.settingsRestored = [this] {
    GiveSettingsToWindow(this, program_.Settings());
    if (hooks_.settingsRestored) hooks_.settingsRestored();
    RedrawCanvas();
    // The panels show lengths in the unit now in force: a row left in the
    // old unit would be read back in the new one when committed.
    UpdateInfoDisplay();
  };
  h.newModelDefaults = [this] {
    if (modelSettings_) modelSettings_->ApplyStoredDefaults();
    newModelGrid_ = true;
  };
  // The program's file changed: the caption, and the file commands follow
  // (Revert and the quick exports use their path).
  h.setCaption = [this](const std::string& caption) {
    setWindowTitle(PathText(caption));  // the title and the model's file name
    if (parts_) parts_->Files().SetCurrentPath(program_.CurrentFile());
  };
  h.showErrorLog = [this] {
    CentreControlOn(this, errorLog_);
    errorLog_->show();
    errorLog_->raise();
  };
  CommandDispatcher& d = program_.Dispatcher();
  // In context-help mode every command's control can be clicked for its help.
  auto enableAll = [this](bool all) {
    for (QAction* a : findChildren<QAction*>()) {
      QVariant c = a->property("command");
      if (c.isValid()) a->setEnabled(all || program_.Dispatcher().IsAvailable(c.toInt()));
    }
  };
  d.Hooks().helpModeStarted = [this, enableAll] {
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    enableAll(true);
    program_.Status().ShowStatus("Context Help", "Now click in any control, toolbar button or menu item to get help.");
  };
  d.Hooks().helpModeEnded = [this, enableAll] {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    enableAll(false);
    program_.Status().ShowStatus(nullptr, "");
  };
}

void MainWindow::EnableAvailableActions() {
  // The window's menus and buttons follow what is now available.
  const CommandDispatcher& d = program_.Dispatcher();
  for (QAction* a : findChildren<QAction*>()) {
    QVariant c = a->property("command");
    if (c.isValid()) a->setEnabled(d.IsAvailable(c.toInt()));
  }
  // Redo only while the undo store holds a model to swap back in.
  if (redoButton_) redoButton_->setEnabled(redoButton_->isEnabled() && program_.Undo().redoAvailable);
}

void MainWindow::ApplyStartupPlaces(const StartupSettings& s) {
  // The stored place, brought back onto the screen when it lies off it.
  WindowPlaceContext ctx;
  ctx.currentSize = size();
  ctx.currentGeometry = geometry();
  if (QScreen* screen = QGuiApplication::primaryScreen()) ctx.screen = screen->availableGeometry();
  ctx.screens = AvailableScreenAreas();
  // On a first start (nothing stored) the window fits the screen it opens on.
  int designed[4] = {1, 1, 800, 600};
  ParseWindowPlace(orielux_settings::kMainWindow.defaultText, designed);
  QRect place = FirstStartPlace(QSize(designed[2], designed[3]), ctx.screen, kFirstStartShare);
  // A stored place that parses only in part ("30 40 abc") sets the fields it
  // holds; the rest keep what the window had.
  int fields[4] = {place.x(), place.y(), place.width(), place.height()};
  const int parsed = ParseWindowPlace(s.mainWindow.c_str(), fields);
  if (s.mainWindowStored || (parsed > 0 && parsed < 4))
    place = ResolveWindowPlace(FormatWindowPlace(QRect(fields[0], fields[1], fields[2], fields[3])).c_str(),
                               orielux_settings::kMainWindow.defaultText, ctx);
  setGeometry(place);
  ApplyWindowPlace(this, QRect(pos(), place.size()));
  // Left maximised: maximised again, the place kept for its normal state.
  if (s.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  if (!s.barsRead) return;
  for (int i = 0; i < kBarCount; ++i) {
    const BarInfo& info = GetBarInfo(i);
    if (info.withVisible && s.barApplies[i]) bars_[i]->show();
  }
}

CloseSettings MainWindow::GatherCloseSettings() const {
  CloseSettings c;
  c.autoApplySelection = sidePanel_ ? sidePanel_->Selection().AutoApply()->isChecked() : startup_.autoApplySelection;
  c.autoApplyMaterials = sidePanel_ ? sidePanel_->Materials().AutoApply()->isChecked() : startup_.autoApplyMaterials;
  c.commandEntryEditing = entry_ && entry_->EditMode() ? 1 : 0;
  c.windowNormal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  c.maximised = LeftMaximised(this);
  // The frame's position with the client size: what the start-up's move()
  // and resize() take back, so a window kept where it was does not creep down
  // by its title bar at every start.
  c.mainWindow = FormatWindowPlace(QRect(pos(), size()));
  for (int i = 0; i < kBarCount; ++i) {
    QToolBar* bar = bars_[i];
    BarPlace& p = c.bars[i];
    p.visible = bar->isVisible() ? 1 : 0;
    p.floating = bar->isFloating() ? 1 : 0;
    QPoint at = bar->isFloating() ? bar->window()->pos() : bar->pos();
    p.left = at.x();
    p.top = at.y();
    p.width = bar->width();
    p.height = bar->height();
  }
  c.zoneGroupHeight = panelPages_ ? panelPages_->GroupListHeight() : startup_.zoneGroupHeight > 0 ? startup_.zoneGroupHeight : 84;
  return c;
}

MenuContext MainWindow::CurrentMenuContext() const {
  Model3DClass& m = program_.Model();
  MenuContext c;
  c.contextHelp = program_.Dispatcher().ContextHelpMode() != 0;
  c.selectedObjects = m.selectedCount;
  c.selectedNodes = m.selectedNodeCount;
  c.nodeEditing = m.nodeEditing != 0;
  c.displayMode = m.displayMode;
  c.noLinking = m.IsOptionSet(kOptLinksOff);
  c.cuttingPlaneValid = m.IsValidObject(m.cuttingPlane);
  c.lastCommand = IsRepeatable(program_.Dispatcher().LastCommand(), program_.Dispatcher().LastArgument())
                      ? program_.Dispatcher().LastCommand()
                      : 0;
  c.lastCommandName = UndoClass::GetStepName(c.lastCommand, program_.Dispatcher().LastArgument(), m.nodeEditing);
  const UndoClass& undo = program_.Undo();
  c.undoSteps = undo.canUndo;
  c.redoPossible = undo.redoAvailable != 0;
  c.undoRecording = undo.enabled != 0;
  const UndoLevel& next = undo.levels[undo.PreviousSlot()];
  c.undoStepName = UndoClass::GetStepName(next.kind, next.argument, next.nodeEditing);
  c.viewKind = ViewKind();
  c.snapFlags = program_.Settings().snapFlags;
  // The editing tool, snaps switched off and polar entry: the Snap and
  // Select menus and the view's pop-up menu follow them.
  if (editing_) {
    const EditCursorClass& cursor = editing_->Cursor();
    c.toolMode = cursor.GetToolMode();
    c.snapFlags = cursor.snapFlags;
    c.savedSnapFlags = cursor.savedSnapFlags;
    c.polarEntry = cursor.coordinateDisplay != 0;
  }
  for (int i = 0; i < 3; ++i) c.attributeNames[i] = m.GetValueChannelName(i) ? m.GetValueChannelName(i) : "";
  c.backgroundShown = m.backgroundShown != 0;
  c.elementDetail = m.elementDetail;
  // Undo View Change and the stored views follow what there is to go back to.
  c.viewHistory = undo.viewTop >= 0;
  for (int i = 0; i < 5; ++i) c.storedViews[i] = canvas_->canvas.storedViews[i].kind >= 0;
  c.gridShown = TheGrid.header.shownInViews != 0;
  c.gridVolume = TheGrid.volumeMode != 0;  // 3-D data to animate through
  c.gridLightingResults = TheGrid.IsDisplayFlagSet(kGridLightingResults) != 0;
  c.attributeKind = m.valueChannelCodes[0] / 10 * 10;
  c.sunView = hooks_.sunViewOn && hooks_.sunViewOn();
  // "&Script Output..." is offered once the script output window exists.
  if (auto* scripts = Part<olx::scripting::ScriptHostParts>()) c.scriptOutputShown = scripts->OutputWindow().Exists();
  c.capExtrusions = m.IsOptionSet(kOptCapExtrusions);
  c.transformVectors = m.IsOptionSet(kOptTransformVectors);
  // The object values shown, the selection's template, the origin marker,
  // the rays, the entry box and the selection's zone.
  c.attributeIndex = m.displayMode == 8 ? m.valueChannel : -1;
  c.attributeFlags = m.calcOptions & 7;
  for (int i = 0; i < m.GetObjectCount(); ++i)
    if (m.objects[i].state == kSelected) {
      c.curvedTemplate = (m.objects[i].flags & kObjCurved) != 0;
      break;
    }
  if (editing_) c.showOrigin = editing_->Cursor().originShown != 0;
  if (AcousticsParts* acoustics = Part<AcousticsParts>()) c.raysPresent = acoustics->Rays().GetCount() > 0;
  c.commandEntryEditing = entry_ && entry_->EditMode();
  c.selectionZone = m.selectedCount > 0 ? m.GetSelectionZone(0) : -1;
  if (!m.IsValidZone(c.selectionZone)) c.selectionZone = -1;
  return c;
}

void MainWindow::UpdateMenu(QMenu* menu) {
  const MenuContext c = CurrentMenuContext();
  const CommandDispatcher& d = program_.Dispatcher();
  if (menu->objectName() == "MenuTools") FillUserTools(menu);
  MenuStates states = MenuStateRules(menu->objectName().toStdString(), c);
  // A submenu's items follow the rules of the menus it sits in (Object
  // Values in Display, Cutting Plane in Modify).
  for (QWidget* up = menu->parentWidget(); up; up = up->parentWidget())
    if (auto* outer = qobject_cast<QMenu*>(up)) states.merge(MenuStateRules(outer->objectName().toStdString(), c));
  for (QAction* a : menu->actions()) {
    QVariant command = a->property("command");
    bool available = !command.isValid() || d.IsAvailable(command.toInt()) || c.contextHelp;
    bool enabled = available;
    auto it = states.find(a->objectName().toStdString());
    if (it != states.end()) {
      const ItemState& s = it->second;
      if (s.enabled) enabled = available && *s.enabled;
      if (s.checked && a->isCheckable()) a->setChecked(*s.checked);
      if (s.visible) a->setVisible(*s.visible);
      if (s.caption) {
        QString base = a->property("baseText").toString();
        int tab = base.indexOf('\t');
        a->setText(QString::fromLatin1(s.caption->c_str()) + (tab >= 0 ? base.mid(tab) : QString()));
      }
    }
    if (command.isValid() || it != states.end()) a->setEnabled(enabled);
  }
}

void MainWindow::FillUserTools(QMenu*) {
  std::vector<UserTool> tools = ReadUserTools();
  for (size_t i = 0; i < userTools_.size(); ++i) {
    bool used = i < tools.size();
    userTools_[i]->setVisible(used);
    if (used) {
      userTools_[i]->setText(QString::fromLatin1(tools[i].caption.c_str()));
      userTools_[i]->setToolTip(QString::fromLatin1(tools[i].path.c_str()));
    }
  }
  if (userToolsLine_) userToolsLine_->setVisible(!tools.empty());
}

QAction* MainWindow::ActionFor(int command, int argument) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->property("command").toInt() == command && a->property("argument").toInt() == argument &&
        a->parent() && qobject_cast<QMenu*>(a->parent()))
      return a;
  return nullptr;
}

QMenu* MainWindow::MenuNamed(const QString& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

// --- Status display.

void MainWindow::SetPanelText(int panel, const std::string& text) {
  if (panel >= 0 && panel < 4) panels_[panel]->setText(QString::fromLatin1(text.c_str()));
}
std::string MainWindow::PanelText(int panel) const {
  if (panel < 0 || panel >= 4) return {};
  return panels_[panel]->text().toLatin1().toStdString();
}
bool MainWindow::BarVisible() const { return !progress_->isHidden(); }
void MainWindow::SetBarVisible(bool visible) { progress_->setVisible(visible); }
int MainWindow::BarPosition() const { return progress_->value(); }
void MainWindow::SetBarPosition(int percent) { progress_->setValue(percent); }
std::string MainWindow::LabelText() const { return percent_->text().toStdString(); }
void MainWindow::SetLabelText(const std::string& text) { percent_->setText(QString::fromStdString(text)); }
void MainWindow::SetLabelVisible(bool visible) { percent_->setVisible(visible); }
void MainWindow::RepaintStatusBar() { statusBar()->repaint(); }
void MainWindow::RepaintProgress() {
  percent_->repaint();
  progress_->repaint();
}
bool MainWindow::IsMinimised() const { return isMinimized(); }
void MainWindow::SetApplicationTitle(const std::string& title) {
  setWindowTitle(QString::fromLatin1(title.c_str()));
}

// --- What the subsystems' parts ask of the window.

void MainWindow::AddDock(QDockWidget* dock, Qt::DockWidgetArea area) { addDockWidget(area, dock); }

void MainWindow::InstallPanelPage(int page, QWidget* widget, const QString& tab, const QString& title) {
  if (sidePanel_) sidePanel_->InstallPage(page, widget, tab, title);
}

int MainWindow::ShowPanelPage(int page) { return sidePanel_ ? sidePanel_->ShowPanelPage(page) : 0; }

std::vector<int> MainWindow::SelectedZones() {
  return sidePanel_ ? sidePanel_->Zones().SelectedZones() : std::vector<int>{};
}

void MainWindow::FocusCommandEntry() {
  if (entry_ && entry_->isVisible()) entry_->setFocus();
}

// --- Interface events.

void MainWindow::ZonesChanged() {
  ShowCurrentZone();
  RedrawCanvas();
  if (sidePanel_) sidePanel_->Refresh();
  if (panelPages_) panelPages_->Refresh();
}
void MainWindow::ObjectsChanged() {
  RedrawCanvas();
  if (editing_ && Editing().GetToolMode() <= 0) {
    ShowDateTimePanel(true);
    PressToolButton(0);
  }
  if (sidePanel_) sidePanel_->Refresh();
}
// The selection's commit has redrawn the objects that changed.
void MainWindow::SelectionChanged() {
  if (view_) view_->update();
  if (editing_ && Editing().GetToolMode() < 1) PressToolButton(0);
  if (sidePanel_) sidePanel_->Refresh();
}
// "&Click && Drag Grid": the rectangle tool starts over the view's extents
// in plan; once dragged, the extents take it (its corners at the old lowest
// and highest levels).
void MainWindow::StartExtentsRectangle() {
  EditCursorClass& c = editing_->Cursor();
  // Leaving the tool erases its overlay while it still has its corners.
  if (c.GetToolMode() == kToolRectangle) c.StartTool(kToolSelect, 0, 0);
  const Canvas3DClass& v = canvas_->canvas;
  c.rectangle[0] = {v.view.modelMin.x, v.view.modelMin.y, 0.0f};
  c.rectangle[1] = {v.view.modelMax.x, v.view.modelMax.y, 0.0f};
  c.StartTool(kToolRectangle, 0, kExtentsRectangle);
  view_->update();
}

void MainWindow::RectangleDone() {
  EditCursorClass& c = editing_->Cursor();
  if (c.toolArgument != kExtentsRectangle) return;
  Canvas3DClass& v = canvas_->canvas;
  const Vector3D a = c.rectangle[0], b = c.rectangle[1];
  if (!(Distance3D(a, b) > v.view.gridStep.x)) return;
  program_.Undo().StoreView(0);
  const float low = v.view.modelMin.z, high = v.view.modelMax.z;
  v.ResetExtents();
  v.ExtendExtents({a.x, a.y, low});
  v.ExtendExtents({b.x, b.y, high});
  v.Redraw(1);
  view_->update();
}
void MainWindow::MeasurementTaken() {
  if (sidePanel_) sidePanel_->ShowMeasurement();
}
// A node moved by the mouse: the node panel, and the date/time panel back
// where the Cursor Input boxes were (the entry box, in its edit mode, too).
void MainWindow::NodeEdited() {
  if (sidePanel_) sidePanel_->Refresh();
  ShowDateTimePanel(true);
  if (entry_ && entry_->EditMode()) entry_->show();
}
void MainWindow::NudgeEnded() {
  if (sidePanel_ && program_.Model().nodeEditing) sidePanel_->Refresh();
}
// The grid's channels: the data list refilled, its current channel chosen.
void MainWindow::GridChannelsChanged() {
  if (GridParts* grid = Part<GridParts>()) grid->Panel().UpdateFromGrid();
}
// The grid's state: its show button, node tools and calculate button.
void MainWindow::GridStateChanged() {
  GridParts* grid = Part<GridParts>();
  if (!grid) return;
  GridPanel& p = grid->Panel();
  const bool tool = editing_ && Editing().GetToolMode() == kToolGridNodes;
  const int state = TheGrid.editMode;
  const bool shown = TheGrid.header.shownInViews != 0;
  p.nodesButton->setChecked(tool && state == 1);
  p.extentsButton->setChecked(tool && state > 1);
  p.showButton->setChecked(shown);
  p.nodesButton->setEnabled(shown);
  p.extentsButton->setEnabled(shown);
  p.calcButton->setEnabled(shown || p.calcKind[4]->isChecked());
  p.hideButton->setEnabled(p.nodesButton->isChecked());
  p.showNodesButton->setEnabled(p.nodesButton->isChecked());
}
void MainWindow::ReleaseGreyLocks() {
  if (cursorPanel_) cursorPanel_->ReleaseGreyLocks();
}
void MainWindow::ModelLoaded(bool newModel) {
  // A model file holds its site and time but not the sun they give: the sun
  // is worked out again, so that shadows are drawn for the day and time
  // shown (not for the sun before the model was opened).
  SunPosition.SetDay(SunPosition.dayOfYear);
  ShowDate();
  ShowTime();
  // A new or opened model is shown whole: extents, then the fit (key -99).
  if (newModelGrid_ && newModel) {
    // A new model starts on the 1000 mm grid over the standard area (the
    // grid of the model before, such as a small model's 50 mm, is not its
    // own), and the grid the user stored as default lies over that.
    newModelGrid_ = false;
    canvas_->canvas.SetGridSpacing(1000.0f);
    UpdateCanvasExtents(program_.Model(), canvas_->canvas, &canvas_->background, canvas_->extentsExtra);
    if (modelSettings_) modelSettings_->ApplyStoredGridDefaults();
    canvas_->canvas.ViewKey(-99, 0);
  } else {
    canvas_->FitToModel();
  }
  RedrawCanvas();
  program_.Model().UpdateInterface(kEvObjectCounts);
  if (panelPages_) panelPages_->ModelLoaded();
  UpdateInfoDisplay();
}
void MainWindow::RedrawView() { RedrawCanvas(); }

// --- The model canvas.

void MainWindow::BuildCanvas() {
  canvas_ = std::make_unique<ModelCanvas>(program_.Model(), &program_.Library(), &program_.Analysis());
  // The shown analysis grid is part of what the view is fitted to, also
  // where it lies beyond the objects (a grid over the site or in a wall's
  // plane outside the building).
  canvas_->extentsExtra = [](Vector3D& min, Vector3D& max) {
    const GridHeader& h = TheGrid.header;
    if (!h.shownInViews || !TheGrid.HasNodes()) return;
    const float lo[3] = {std::fmin(h.minExtent[0], h.maxExtent[0]), std::fmin(h.minExtent[1], h.maxExtent[1]),
                         std::fmin(h.minExtent[2], h.maxExtent[2])};
    const float hi[3] = {std::fmax(h.minExtent[0], h.maxExtent[0]), std::fmax(h.minExtent[1], h.maxExtent[1]),
                         std::fmax(h.minExtent[2], h.maxExtent[2])};
    for (int a = 0; a < 3; ++a)
      if (!std::isfinite(lo[a]) || !std::isfinite(hi[a])) return;
    min = {std::fmin(min.x, lo[0]), std::fmin(min.y, lo[1]), std::fmin(min.z, lo[2])};
    max = {std::fmax(max.x, hi[0]), std::fmax(max.y, hi[1]), std::fmax(max.z, hi[2])};
  };
  canvas_->hooks.extentsExtra = canvas_->extentsExtra;
  view_ = new ModelCanvasWidget(canvas_->canvas, this);
  view_->setObjectName("ModelCanvas");
  view_->installEventFilter(this);
  view_->beforeViewMoves = [this] { program_.Undo().StoreView(0); };
  view_->viewDragStarts = [this](Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // Turning the view by hand leaves the view from the sun (a pan keeps it).
    return button == Qt::RightButton && !(mods & (Qt::ControlModifier | Qt::ShiftModifier)) &&
           hooks_.viewMovedByHand && hooks_.viewMovedByHand();
  };
  // A narrow window squeezes the side panel before the model view.
  view_->setMinimumWidth(kSmallestViewWidth);
  setCentralWidget(view_);
  canvas_->FitToModel();
  // The editing cursor takes the left button and draws its overlays after
  // every redraw; its snaps start from the user's settings.
  editing_ = std::make_unique<CanvasEditBridge>(program_.Model(), *view_);
  editing_->showStatus = [this](const char* caption, const char* detail) {
    program_.Status().ShowStatus(caption, detail);
  };
  editing_->showDetail = [this](const char* detail) {
    SetPanelText(3, detail ? detail : "");
    panels_[3]->repaint();
  };
  editing_->storeView = [this] { program_.Undo().StoreView(1); };
  editing_->dragSun = [this](int x, int y, int mode) { return hooks_.dragSun ? hooks_.dragSun(x, y, mode) : 0; };
  // The origin set down by the move-origin tool: the date/time panel back
  // in place of the Cursor Input boxes, the entry box (in its edit mode)
  // shown again and the select button down.
  editing_->originMoveEnded = [this] {
    ShowDateTimePanel(true);
    if (entry_ && entry_->EditMode()) entry_->show();
    PressToolButton(0);
  };
  // The model asks the editing cursor for its tool (a node inserted by the
  // add-node tool is not held to its constraint) and for Alt (a click with
  // Alt takes one member of a group).
  canvas_->hooks.toolMode = [this] { return editing_ ? editing_->Cursor().GetToolMode() : 0; };
  canvas_->hooks.altHeld = [this] { return editing_ && editing_->ModifierKey() == kKeyAlt; };
  canvas_->hooks.shiftHeld = [this] { return editing_ && editing_->ModifierKey() == kKeyShift; };
  EditCursorClass& cursor = editing_->Cursor();
  cursor.snapFlags = program_.Settings().snapFlags;
  canvas_->canvas.snapToGrid = cursor.snapFlags & kSnapGrid;
  editingKeys_ = std::make_unique<CanvasEditingKeys>(cursor);
  program_.SetViewAccess(
      [this](ViewRecord& view) {
        view = canvas_->canvas.view;
        return true;
      },
      [this](const ViewRecord& view) {
        canvas_->canvas.view = view;
        canvas_->canvas.SetViewRotation();
        canvas_->canvas.ExtentsChanged();
      });
}

void MainWindow::InstallCanvasMenu() {
  canvasMenu_ = new CanvasMenu(
      program_.Dispatcher(), program_.Model(), this, [this] { return CurrentMenuContext(); },
      [this] {
        if (keys_) keys_->RouteKey(Qt::Key_Escape, Qt::NoModifier);
      });
  canvasMenu_->SetCursor(&Editing());
  connect(view_, &ModelCanvasWidget::contextMenuRequested, this,
          [this](int x, int y) { canvasMenu_->Menu()->popup(view_->mapToGlobal(QPoint(x, y))); });
  if (keys_) keys_->stepPanelPage = [this](bool backward) { sidePanel_->StepPage(backward); };
}

void MainWindow::RedrawCanvas() {
  if (!view_ || view_->width() <= 0 || view_->height() <= 0) return;
  canvas_->canvas.Redraw(1);
  view_->update();
}

int MainWindow::ViewKind() const { return canvas_->canvas.view.kind; }

EditCursorClass& MainWindow::Editing() { return editing_->Cursor(); }

int MainWindow::PickFromList(int kind, int start) { return PickOrCancel(kind, start, nullptr); }

int MainWindow::PickOrCancel(int kind, int start, bool* accepted) {
  if (accepted) *accepted = false;
  // A modal dialog would wait for a person while a remote command waits.
  if (program_.Messages().IsRemote() || kind < TFormSelect::kZones || kind > TFormSelect::kSchedules) return -1;
  if (!pickDialog_) {
    pickDialog_ = new TFormSelect(&program_.Model(), &program_.Library(), &program_.Schedules(), this);
    pickDialog_->editSchedules = [this] { editors_->MarkingChanges([this] { return editors_->ShowScheduleEditor(); }); };
  }
  // Opened from a modal dialog (the costs dialog of the results window), the
  // list belongs to that dialog, so that it comes up in front of it rather
  // than raising the main window over it; it returns to the main window
  // afterwards, as the dialog that opened it may be released.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner || owner == pickDialog_) owner = this;
  if (pickDialog_->parentWidget() != owner) pickDialog_->setParent(owner, pickDialog_->windowFlags());
  CentreControlOn(owner, pickDialog_);
  const int picked = pickDialog_->Pick(kind, start, accepted);
  if (pickDialog_->parentWidget() != this) pickDialog_->setParent(this, pickDialog_->windowFlags());
  return picked;
}

bool MainWindow::ShowSiteInSettingsDialog(float latitude, float longitude, float meridian) {
  if (!modelSettings_ || !modelSettings_->Dialog().isVisible()) return false;
  ModelSettingsDialog& d = modelSettings_->Dialog();
  SetControlNumber(d.findChild<QLineEdit*>("LatitudeEdit"), "%0.1f", latitude);
  SetControlNumber(d.findChild<QLineEdit*>("LongitudeEdit"), "%0.1f", longitude);
  if (auto* zone = d.findChild<QComboBox*>("TimeZoneCombo")) zone->setCurrentIndex(GetTimeZoneIndex(meridian));
  return true;
}

void MainWindow::BuildCommandEntry() {
  CommandEntryHost h;
  CommandDispatcher& d = program_.Dispatcher();
  h.dispatcher = &d;
  h.pageStep = [this](int direction, bool ctrl) {
    Model3DClass& m = program_.Model();
    if (ctrl) {
      if (!m.IsolateZone(m.currentZone + direction)) return;
      // The zone isolated is the current one: its name and its row.
      ShowCurrentZone();
      if (sidePanel_) sidePanel_->Refresh();
      RedrawCanvas();
      return;
    }
    const int stepped = m.nodeEditing ? StepNodeSelection(m, Editing(), direction)
                                      : StepObjectSelection(m, Editing(), direction, false);
    if (stepped >= 0) RedrawCanvas();
    if (sidePanel_) sidePanel_->Refresh();
  };
  h.shortcutFile = program_.InstallFolder() + "/" + kShortcutFileName;
  h.runCommand = [this](const std::string& text) { return program_.RunTypedCommand(text); };
  h.dragState = [this] { return editing_->Cursor().GetDragState(); };
  h.selectedObjects = [this] { return program_.Model().selectedCount; };
  h.roofRectangle = [this] {
    const EditCursorClass& c = editing_->Cursor();
    return c.GetToolMode() == kToolRectangle && c.toolArgument == 303;
  };
  h.redraw = [this] { RedrawCanvas(); };
  h.createRoof = [this] {
    if (hooks_.createRoof) hooks_.createRoof();
  };
  h.editFile = [](const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  h.report = [this](const std::string& text) { program_.Messages().Show(text, kSetOk, kKindWarning); };
  // X, Y, Z (Shift: backwards) move the selection one snap-grid step; a
  // series of them is one undo step.
  h.nudge = [this](int axis) { NudgeSelection(editing_->Cursor(), axis); };
  entry_ = new CommandEntryBox(h, statusBar());
  entry_->setFixedWidth(1);
  statusBar()->insertWidget(0, entry_);
  windowCommands_->Bind(cmd::kCommandEntry, [this](int) {
    const bool editing = !entry_->EditMode();
    entry_->setFixedWidth(editing ? std::max(150, panels_[0]->width()) : 1);
    entry_->show();  // a tool's start may have hidden it
    entry_->SetEditMode(editing);
    if (!editing) entry_->setFocus();
    return Recorded(1);
  });
  // The canvas passes the focus on: single keys (views 1-5, snap letters,
  // nudges) reach the entry box after any click on the canvas.
  if (view_) view_->setFocusProxy(entry_);
  editing_->pressed = [this] {
    entry_->setFocus();
    entry_->List()->hide();
  };
  // A double click on the status bar or on the box switches the box too;
  // in context-help mode a click on a control asks for its help (the
  // application's events, for the controls of the side panel).
  qApp->installEventFilter(this);
  QAction* item = ActionFor(cmd::kCommandEntry, 0);
  if (item) item->setEnabled(true);
  QTimer::singleShot(0, entry_, [this] { entry_->setFocus(); });
}

void MainWindow::BuildCursorInput() {
  cursorPanel_ = new CursorInputPanel;
  if (bars_[2]) bars_[2]->addWidget(cursorPanel_);
  cursorInput_ = std::make_unique<CursorInputControl>(editing_->Cursor(), *cursorPanel_, [this] {
    LengthUnits units;
    units.SetUnitMode(program_.Settings().units);
    return units;
  });
  // Letters typed into a box still reach the single-key commands.
  cursorPanel_->singleKey = [this](QKeyEvent* key) {
    if (entry_ && !entry_->EditMode()) QCoreApplication::sendEvent(entry_, key);
  };
  cursorInput_->UpdateCaptions();
}

int MainWindow::CursorInput(int event) {
  if (event == -200 || event == -205) {
    ShowDateTimePanel(false);  // the boxes take typed values now
    // A command being typed gives way to them; the select button or the
    // next switch of the entry box brings it back.
    if (entry_ && entry_->EditMode()) entry_->hide();
  }
  return cursorInput_ ? cursorInput_->OnEvent(event) : 1;
}

void MainWindow::InstallSelectionCommands() {
  SelectionCommandHost h;
  h.model = &program_.Model();
  h.toolStarted = [this](int command, int started) { ToolStarted(command, started); };
  h.cursor = &editing_->Cursor();
  h.redraw = [this] { RedrawCanvas(); };
  h.pickList = [this](int kind) { return PickFromList(kind, -1); };
  h.inputText = [this](const std::string& title, const std::string& prompt, std::string& text) {
    return program_.Messages().InputText(title, prompt, text);
  };
  h.snapsChanged = [this](int32_t flags) {
    UserSettings& s = program_.Settings();
    s.snapFlags = flags;
    s.snapToGrid = flags & kSnapGrid;
    RepaintStatusBar();
  };
  h.showPreferences = [this](int page) {
    const int result = preferences_->ShowAt(page);
    // The dialog may have changed the snaps.
    editing_->Cursor().snapFlags = program_.Settings().snapFlags;
    canvas_->canvas.snapToGrid = program_.Settings().snapFlags & kSnapGrid;
    return result;
  };
  h.dontAsk = [this] { return program_.Settings().dontAsk; };
  // "S&ound Source" and the rays page's "&Source": the rays start there.
  h.raySourceChanged = [this](int object) {
    if (AcousticsParts* acoustics = Part<AcousticsParts>()) acoustics->Rays().source = object;
  };
  h.coordinatesChanged = [this](int) {
    if (cursorInput_) cursorInput_->UpdateCaptions();
  };
  h.selectGridNodes = [this](int rule) {
    TheGrid.SelectNodes(rule, 0);
    RedrawCanvas();
  };
  h.measurementShown = [this] { return sidePanel_ && sidePanel_->ShowsMeasurement(); };
  h.showSelectionProperties = [this] {
    if (sidePanel_) sidePanel_->Refresh();
  };
  h.ctrlHeld = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };
  selectionCommands_ = std::make_unique<SelectionCommands>(h);
  BindSelectionCommands(*windowCommands_, *selectionCommands_);
}

bool MainWindow::ReadUserLength(const std::string& text, float& mm) const {
  LengthUnits units;
  units.SetUnitMode(program_.Settings().units);
  mm = ParseLengthText(units, text);
  return std::isfinite(mm);
}

std::string MainWindow::FormatUserLength(float mm) const {
  LengthUnits units;
  units.SetUnitMode(program_.Settings().units);
  return FormatLengthText(units, mm);
}

int MainWindow::RayCount() {
  AcousticsParts* acoustics = Part<AcousticsParts>();
  return acoustics ? acoustics->Rays().GetCount() : 0;
}

int MainWindow::RayNodeCount() {
  AcousticsParts* acoustics = Part<AcousticsParts>();
  return acoustics ? acoustics->Rays().GetNodeCount() : 0;
}

void MainWindow::ShowRays(const std::string& title, const std::string& number, const std::string& memory) {
  if (auto* label = findChild<QLabel*>("LabelRayTitle")) label->setText(QString::fromStdString(title));
  if (auto* label = findChild<QLabel*>("LabelRayNumber")) label->setText(QString::fromStdString(number));
  if (auto* label = findChild<QLabel*>("LabelRayMem")) label->setText(QString::fromStdString(memory));
  if (auto* button = findChild<QAbstractButton*>("ButtonRayExport"))
    button->setText(RayNodeCount() > 0 ? "Export..." : "Import...");
}

// Deleting objects leaves traced rays and particles where the objects were:
// Yes clears them, No keeps them, Cancel keeps everything.
int MainWindow::AskClearParticles() {
  AcousticsParts* acoustics = Part<AcousticsParts>();
  if (!acoustics || acoustics->Rays().GetNodeCount() <= 0) return 1;
  const int answer = program_.Messages().Show(
      "Deleting objects from the model will likely invalidate the location of calculated particle data.\n\n"
      "Clear particles ?",
      kSetYesNoCancel, kKindQuestion);
  if (answer == kResultCancel) return 0;
  if (answer == kResultYes) {
    Model3DClass& m = program_.Model();
    acoustics->Rays().Clear(m.IsValidObject(acoustics->Rays().source) != 0);
    if (m.displayMode == kDisplayGeneratedRays) m.displayMode = 0;
    m.UpdateInterface(kEvRays);
  }
  return 1;
}

void MainWindow::InstallEditingCommands() {
  EditingCommandHost h;
  h.model = &program_.Model();
  h.cursor = &editing_->Cursor();
  h.transfer.elements = &program_.Library();
  h.transfer.schedules = &program_.Schedules();
  h.redraw = [this] { RedrawCanvas(); };
  h.pickList = [this](int kind) { return PickFromList(kind, -1); };
  h.readLength = [this](const std::string& text, float& mm) { return ReadUserLength(text, mm); };
  h.formatLength = [this](float mm) { return FormatUserLength(mm); };
  h.snapGrid = [this] { return program_.Settings().snapGrid; };
  h.dontAsk = [this] { return program_.Settings().dontAsk; };
  h.readSetting = [](const char* name, const char* fallback) {
    char buffer[256];
    ReadSettingString(name, buffer, fallback, sizeof(buffer));
    return std::string(buffer);
  };
  h.writeSetting = [](const char* name, const std::string& text) { WriteSettingString(name, text.c_str()); };
  h.showPanelPage = [this](int page) { return sidePanel_ ? sidePanel_->ShowPanelPage(page) : 0; };
  h.beforeDelete = [this] { return AskClearParticles(); };
  h.toolStarted = [this](int command, int started) { ToolStarted(command, started); };
  h.messages = &program_.Messages();
  editingCommands_ = std::make_unique<EditingCommands>(h);
  BindEditingCommands(*windowCommands_, *editingCommands_);
}

void MainWindow::InstallModifyCommands() {
  ModifyCommandHost h;
  h.model = &program_.Model();
  h.cursor = &editing_->Cursor();
  h.messages = &program_.Messages();
  h.redraw = [this] { RedrawCanvas(); };
  h.readLength = [this](const std::string& text, float& mm) { return ReadUserLength(text, mm); };
  h.formatLength = [this](float mm) { return FormatUserLength(mm); };
  h.ctrlHeld = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };
  h.scheduleCount = [this] { return program_.Schedules().GetCount(); };
  h.pickSchedule = [this](int start) -> std::optional<int> {
    bool accepted = false;
    const int chosen = PickOrCancel(TFormSelect::kSchedules, start, &accepted);
    if (!accepted) return std::nullopt;
    return chosen;
  };
  h.scheduleEditor = [this] {
    if (program_.Messages().IsRemote()) return -1;
    editors_->MarkingChanges([this] { return editors_->ShowScheduleEditor(); });
    return program_.Schedules().GetCurrentSchedule();
  };
  h.orientation = [this](const std::string& azimuth, const std::string& altitude, bool apply) {
    TransformPage& page = sidePanel_->Transform();
    page.Orientation(0)->setText(QString::fromLatin1(azimuth.c_str()));
    page.Orientation(1)->setText(QString::fromLatin1(altitude.c_str()));
    if (apply) page.ApplyOrientation();
  };
  h.currentZoneChanged = [this](int) { program_.Model().UpdateInterface(kEvZones); };
  h.showTime = [this] { ShowTime(); };
  h.showDate = [this] { ShowDate(); };
  h.redrawSunPath = [this] { program_.Interface().RedrawSunPathWindow(); };
  // The keys held at a step from the date and time boxes (or their commands
  // from the keyboard); a script's or a peer's step takes none.
  h.spinKeys = [this] {
    return program_.Messages().IsRemote() || !dateTime_ || !dateTime_->Stepping() ? SpinKeys{} : dateTime_->Keys();
  };
  modifyCommands_ = std::make_unique<ModifyCommands>(h);
  BindModifyCommands(*windowCommands_, *modifyCommands_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Context-help mode: a click on the command entry box, or on a control of
  // the side panel's page that runs no command of its own, asks for its help.
  if (event->type() == QEvent::MouseButtonPress && program_.Dispatcher().ContextHelpMode()) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w == entry_) {
      program_.Dispatcher().DoCommand(cmd::kCommandEntry, 0);
      return true;
    }
    QWidget* page = sidePanel_ ? sidePanel_->Pages()->currentWidget() : nullptr;
    if (w && page && (w == page || page->isAncestorOf(w)) && !qobject_cast<QAbstractButton*>(w)) {
      program_.Dispatcher().DoCommand(cmd::kPanelHelp, sidePanel_->CurrentPageNumber());
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick && entry_ && (watched == statusBar() || watched == entry_)) {
    program_.Dispatcher().DoCommand(cmd::kCommandEntry, 0);
    return true;
  }
  if (watched == view_ && event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, [this] { Q_EMIT firstPainted(); });
  }
  return QMainWindow::eventFilter(watched, event);
}

FileCommands& MainWindow::Files() { return parts_->Files(); }

void MainWindow::InstallModelViewParts() {
  auto redraw = [this](int full) {
    canvas_->canvas.Redraw(full);
    view_->update();
  };
  ModelViewHost h;
  h.model = &program_.Model();
  h.messages = &program_.Messages();
  h.files = program_.ModelFiles();
  if (auto* project = dynamic_cast<ProjectFiles*>(program_.ModelFiles())) {
    h.project = &project->Project();
    // The model file carries this view: its current and stored views.
    project->Project().view = &canvas_->canvas;
    project->Project().storedViews = canvas_->canvas.storedViews;
    project->loadBackground = [this](const std::string& path) {
      return canvas_->background.Load(program_.Model(), path);
    };
  }
  h.elements = &program_.Library();
  h.view = &canvas_->canvas;
  h.recent = &program_.RecentFiles();
  h.installFolder = program_.InstallFolder();
  // New, Open, Save and Save As are the program's: they keep its current
  // file, recent list and libraries in step.
  h.modelFileCommands = false;
  h.redraw = redraw;
  h.updateExtents = [this] { UpdateCanvasExtents(program_.Model(), canvas_->canvas, &canvas_->background, canvas_->extentsExtra); };
  h.ctrlHeld = [] { return IsKeyDown(kKeyControl, QGuiApplication::queryKeyboardModifiers()) != 0; };
  h.loadBackground = [this](const std::string& path) { return canvas_->background.Load(program_.Model(), path); };
  h.storeView = [this](int coalesce) { return program_.Undo().StoreView(coalesce); };
  h.leaveSunView = [this] { if (hooks_.viewMovedByHand) hooks_.viewMovedByHand(); };
  h.restorePreviousView = [this] { return program_.Undo().RestorePreviousView(); };
  h.resetUndo = [this] { program_.Undo().Reset(); };
  h.storeUndo = [this](int step) { program_.Undo().StoreUndo(step, 0); };
  h.statusDetail = [this](const std::string& text) { program_.Status().ShowStatus(nullptr, text.c_str()); };
  h.startZoomWindow = [this] { editing_->Cursor().StartZoomRectangle(); };
  h.startExtentsRectangle = [this] { StartExtentsRectangle(); };
  h.toggleOriginMarker = [this] {
    EditCursorClass& c = editing_->Cursor();
    c.ShowOriginMarker(c.originShown ? 0 : 1);
    if (sidePanel_ && sidePanel_->HasTransformPage()) sidePanel_->Transform().ShowOptions();
    view_->update();
  };
  h.endRectangleTool = [this] {
    if (editing_->Cursor().GetToolMode() == kToolRectangle) editing_->Cursor().StartTool(kToolSelect, 0, 0);
  };
  h.showShadowPage = [this] {
    if (sidePanel_) sidePanel_->ShowPanelPage(kShadowSettingsPage);
    UpdateInfoDisplay();  // its boxes show the options as they now are
  };
  h.setCaption = [this](const std::string& caption) { setWindowTitle(PathText(caption)); };
  h.weatherFolder = [this] { return program_.Settings().weatherDir; };
  h.dataFolder = SharedDataFolder();
  h.currentClimatePath = [] { return TheCurrentClimate().path; };
  h.windowPlace = [this](int& left, int& top) {
    left = x();
    top = y();
  };
  // A model read in place of the open one (not a model file) has no file
  // name: the program forgets the old one, and the caption says so. It is a
  // new model: the grid's results and the rays of the one before go.
  h.modelReplaced = [this] {
    program_.ForgetCurrentFile();
    if (GridParts* grid = Part<GridParts>()) grid->ModelLoaded(true);
    if (AcousticsParts* acoustics = Part<AcousticsParts>()) acoustics->ModelLoaded(true);
  };
  h.loadedRedraw = [this](bool) {
    canvas_->FitToModel();
    RedrawCanvas();
  };
  // Other file types (weather files, exchange formats) go to the readers
  // and writers the subsystems added, asked when a file is read or written.
  ForeignFileRegistry& foreign = program_.ForeignFiles();
  h.hasForeign = [&foreign](int code, bool import) { return foreign.Has(code, import); };
  h.foreignReader = [&foreign](int code, const std::string& path, int mode) { return foreign.Read(code, path, mode); };
  h.foreignWriter = [&foreign](int code, const std::string& path) { return foreign.Write(code, path); };
  h.optionsDialog = [&foreign](int code, int browserFlag) { return foreign.Options(code, browserFlag); };
  h.textImporter = &foreign;
  // A climate chosen in its dialog or dropped shows by its own name.
  h.climateLoaded = [this](const std::string& path) {
    if (dateTime_) dateTime_->NameClimate(path);
  };
  h.loadWeather = [&foreign](const std::string& path, int mode) {
    return foreign.Has(kFileWeather, true) ? foreign.Read(kFileWeather, path, mode) : 0;
  };
  parts_ = std::make_unique<ModelViewParts>(program_.Dispatcher(), std::move(h));
  // A DXF drawing's options dialog knows the drawing (and proposes its units).
  parts_->IO().importOptionsDialog = [&foreign](int code, const std::string& path) {
    return foreign.ImportOptions(code, path);
  };
  parts_->Files().SetCurrentPath(program_.CurrentFile());
  // Print Setup: without a printer the user is told (not only the log).
  // Print Setup: the dialog chooses the printer that Print uses. Without an
  // installed printer it still offers printing to a PDF file.
  parts_->Files().Host().printSetup = [this] {
    if (!printer_) {
      const QPrinterInfo info = QPrinterInfo::defaultPrinter();
      if (info.isNull()) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QDir(QDir::homePath()).filePath(QStringLiteral("ORIELUX.pdf")));
      } else {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
      }
    }
    QPrintDialog dialog(printer_.get(), this);
    dialog.setObjectName(QStringLiteral("PrintSetupDialog"));
    if (dialog.exec() != QDialog::Accepted) return 0;
    if (!printer_->isValid()) {
      program_.Messages().Show(kNoPrinterText, kSetOk, kKindWarning);
      return 0;
    }
    parts_->Files().Host().printer = printer_.get();
    return 1;
  };
}

void MainWindow::InstallKeysAndDrops() {
  CommandDispatcher& d = program_.Dispatcher();
  keys_ = new KeyRouter(this, d, &canvas_->canvas);
  keys_->SetEditingCursor(editingKeys_.get());
  // The entry box in its single-key mode counts as the entry; in edit mode
  // it is an edit like any other.
  keys_->entryFocus = [this] {
    const QWidget* f = QApplication::focusWidget();
    if (f == entry_) return entry_->isReadOnly();
    return !(f && (f->inherits("QLineEdit") || f->inherits("QAbstractSpinBox") || f->inherits("QTextEdit") ||
                   f->inherits("QPlainTextEdit") || f->inherits("QComboBox") ||
                   f->inherits("QAbstractItemView")));  // lists and the property list keep their arrows
  };
  keys_->storeView = [this] { program_.Undo().StoreView(1); };
  keys_->leaveSunView = [this] { if (hooks_.viewMovedByHand) hooks_.viewMovedByHand(); };
  keys_->annualLoop = [this](bool shown) { if (hooks_.shiftHeld) hooks_.shiftHeld(shown); };
  keys_->closeWindow = [this] { close(); };
  keys_->viewShown = [this] { view_->update(); };
  keys_->raiseToolWindow = [this] { return RaiseToolWindow(); };
  keys_->menuMnemonic = [this](int key, bool open) {
    // A menu item's own Alt key (File > Print Setup's Alt+P) comes before
    // the panels' buttons that share the letter.
    const QKeySequence alt(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    for (QAction* a : findChildren<QAction*>())
      if (a->shortcut() == alt && a->isEnabled()) {
        if (open) a->trigger();
        return true;
      }
    for (QAction* a : menuBar()->actions()) {
      const QString title = a->text();
      const int amp = title.indexOf('&');
      if (!a->isVisible() || !a->menu() || amp < 0 || amp + 1 >= title.size()) continue;
      if (title.at(amp + 1).toUpper().unicode() != QChar(key).unicode()) continue;
      if (open) menuBar()->setActiveAction(a);
      return true;
    }
    return false;
  };
  // The Esc cascade: context-help mode and a playing ray animation come
  // first; every Esc gives the entry box the keyboard back, and once no
  // tool runs the panels are as the select button leaves them.
  keys_->contextHelpOn = [this] { return program_.Dispatcher().ContextHelpMode() != 0; };
  keys_->rayAnimationOn = [this] {
    AcousticsParts* acoustics = Part<AcousticsParts>();
    return acoustics && acoustics->Rays().running != 0;
  };
  keys_->Cancel().leaveContextHelp = [this] { program_.Dispatcher().DoCommand(-1, 0); };
  keys_->Cancel().stopRayAnimation = [this] {
    if (AcousticsParts* acoustics = Part<AcousticsParts>()) acoustics->Rays().running = 0;
  };
  keys_->Cancel().focusEntry = [this] {
    FocusCommandEntry();
    if (entry_) entry_->List()->hide();
    AbortRequested = 0;
  };
  keys_->Cancel().resetPanels = [this] { ResetPanelsAfterEscape(); };
  hints_ = new CanvasHints(view_, canvas_->canvas,
                           [this](const char* text) { program_.Status().ShowStatus(nullptr, text ? text : ""); });
  // A press of the selection tool tells how to add and take away objects.
  hints_->leftPressHint = [this]() -> const char* {
    if (program_.Dispatcher().ContextHelpMode() || !editing_ || Editing().GetToolMode() > 0) return nullptr;
    return "Use SHIFT to add objects and CTRL to remove objects from the selection set...";
  };
  // The wheel zooms while the command entry box or a coordinate box has the
  // keyboard (a click in the view gives it to the entry box); a side panel's
  // box keeps its value.
  hints_->wheelZooms = [this] {
    const QWidget* f = QApplication::focusWidget();
    if (!f) return false;
    if (f == entry_) return true;
    if (cursorPanel_)
      for (const QLineEdit* box : cursorPanel_->edits)
        if (f == box) return true;
    return false;
  };
  // With the rays shown as particles or animated rays and "Mouse Wheel
  // Control" ticked, the wheel over the view steps the animation while the
  // Rays page is up.
  hints_->wheelTaker = [this]() -> QWidget* {
    AcousticsParts* acoustics = Part<AcousticsParts>();
    if (!acoustics || !acoustics->RaysPanel() || program_.Model().displayMode != kDisplayRays) return nullptr;
    const RayManagementClass& rays = acoustics->Rays();
    if (!(rays.flags & kRayMouseWheel) || rays.displayMode < 3 || !acoustics->RaysPanel()->isVisible()) return nullptr;
    QSlider* bar = acoustics->RaysPanel()->AnimationBar();
    return bar && bar->isEnabled() ? bar : nullptr;
  };
  drops_ = new FileDropFilter(this, MakeDropActions(parts_->Files(), parts_->IO(), program_.Messages(), d));
  drops_->Actions().openModel = [this](const std::string& path) { return program_.OpenModelFile(path) ? 1 : 0; };
  drops_->Actions().raiseWindow = [this] {
    raise();
    activateWindow();
  };
  // A dropped CFD output mesh loads into the analysis grid as the grid
  // panel's CFD calculation does (the layout question, then the view fit).
  drops_->Actions().loadCfdResults = [this](const std::string& path) {
    GridParts* grid = Part<GridParts>();
    if (!grid || !TheGrid.LoadCFDResults(path)) return 0;
    GridPanel& panel = grid->Panel();
    if (panel.cfdLoaded) panel.cfdLoaded();
    panel.UpdateFromGrid();
    RedrawCanvas();
    return 1;
  };
}

// Ctrl+Tab: the first visible of the error log, the OpenGL window, the
// sun-path window and the results window comes to the front.
bool MainWindow::RaiseToolWindow() {
  std::vector<QWidget*> windows{errorLog_};
  if (OpenGLParts* gl = Part<OpenGLParts>()) windows.push_back(gl->View().Window());
  if (SolarParts* solar = Part<SolarParts>()) windows.push_back(solar->Overshadowing().Window());
  if (ResultsParts* results = Part<ResultsParts>()) windows.push_back(&results->Window());
  for (QWidget* w : windows) {
    if (!w || !w->isVisible()) continue;
    w->raise();
    w->activateWindow();
    return true;
  }
  return false;
}

// Esc with no tool left: the date/time panel in place of the Cursor Input
// boxes, the work plane back through the origin, the select button down
// and the command entry box (in its edit mode) shown with its text selected.
void MainWindow::ResetPanelsAfterEscape() {
  ShowDateTimePanel(true);
  canvas_->canvas.SetWorkPlaneThrough(0.0f, 0.0f, 0.0f, 0);
  PressToolButton(0);
  if (entry_ && entry_->EditMode()) {
    entry_->show();
    entry_->selectAll();
    entry_->setFocus();
  }
}

// --- Lifecycle.

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  // Its frame is known now: the whole window, frame and all, goes on a screen
  // (a maximised one is the window manager's to place).
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) ApplyWindowPlace(this, QRect(pos(), size()));
  program_.Status().ShowStatus(nullptr, "");
  if (program_.Library().GetCount() == 0) program_.Library().LoadLibraryFile(program_.LibraryPath(), 1);
  if (ReadSettingFloat(orielux_settings::kShowCommandEntry) != 0.0f && program_.Dispatcher().IsAvailable(cmd::kCommandEntry))
    program_.Dispatcher().DoCommand(cmd::kCommandEntry, 0);
  preferences_->UpdateFolderList();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized())
    setWindowTitle(PathText(program_.Caption()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  if (!program_.CloseQuery()) {
    event->ignore();
    return;
  }
  closing_ = true;
  program_.Shutdown(GatherCloseSettings());
  event->accept();
}

}  // namespace olx::app
