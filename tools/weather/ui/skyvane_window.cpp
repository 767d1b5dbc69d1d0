#include "tools/weather/ui/skyvane_window.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include "common/locate_file.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/skyvane_settings_keys.h"
#include "common/suite_programs.h"
#include "common/widgets/file_dialog_widget.h"
#include "common/widgets/help_window.h"
#include "common/widgets/recent_files_menu.h"
#include "common/widgets/window_place_widget.h"
#include "common/drawing_output.h"
#include "common/widgets/drawing_panel.h"
#include "tools/weather/climate_class.h"
#include "tools/weather/ui/companion_programs.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/monthly_summary_view.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_files.h"
#include "tools/weather/ui/solar_part.h"
#include "tools/weather/ui/token_list_dialog.h"
#include "tools/weather/ui/weather_open.h"
#include "tools/weather/weather_data.h"
#include "common/widgets/name_typed_file_dialogs.h"

SkyvaneWindow::SkyvaneWindow(WeatherDataClass& weather, QWidget* parent)
    : QMainWindow(parent), weather_(weather), service_(weather) {
  // The program's own open dialog, for finding a program the user is asked for.
  InstallFileDialog(this);
  // The side panels beside the display, the location panel first.
  auto* centre = new QWidget(this);
  auto* columns = new QHBoxLayout(centre);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* side = new QScrollArea(centre);
  side->setObjectName("SidePanels");
  side->setWidgetResizable(true);
  side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* panels = new QWidget(side);
  auto* stack = new QVBoxLayout(panels);
  location_ = new LocationPanel(weather_, panels);
  stack->addWidget(location_);
  // The displays and their panels.
  displays_ = new DisplaySwitch(weather_, this, centre);
  monthly_ = AddDataPanels(
      weather_, panels, stack, [this](SidePanel& panel) { return displays_->BuildPanel(panel); },
      [this](SidePanel* panel) {
        panels_.push_back(panel);
        displays_->AddPanel(panel);
        // A data panel's header shows its panel alone, the location's closed
        // too unless the window is tall enough to keep it open beside them.
        connect(panel->Header(), &QToolButton::clicked, this, [this] {
          if (height() < kLocationAloneHeight) location_->SetOpen(false);
        });
      });
  monthly_->SetOpen(true);
  stack->addWidget(displays_->ButtonPanel());
  stack->addStretch(1);
  side->setWidget(panels);
  // As wide as the panels ask, room kept for the scroll bar.
  side->setFixedWidth(panels->sizeHint().width() + side->verticalScrollBar()->sizeHint().width() + 2 * side->frameWidth());
  columns->addWidget(side);
  columns->addWidget(displays_->Canvas(), 1);
  setCentralWidget(centre);
  displays_->Canvas()->installEventFilter(this);
  displays_->status = [this](const QString& text) { statusBar()->showMessage(text); };
  displays_->progress = [this](float fraction) {
    progress_->setVisible(fraction >= 0.0f);
    if (fraction >= 0.0f) progress_->setValue(int(fraction * 100.0f));
  };
  displays_->findPanel = [this](const QString& name) -> SidePanel* {
    for (SidePanel* panel : panels_)
      if (panel->objectName() == name) return panel;
    return nullptr;
  };
  ShowDrawingOutputMessagesIn(this);
  connect(location_->Header(), &QToolButton::clicked, this, [this](bool open) {
    LocationHeaderClicked(open, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  });
  location_->siteChanged = [this] {
    // The diagram's sun keeps its own site: it follows the panel here.
    if (auto* solar = displays_->Part<SolarPart>()) solar->SiteMoved();
    Refresh();
  };
  location_->zoneChosen = [this] { site_->setText(SiteText()); };
  programFolder = ProgramFolder();
  startTool = [this](const std::string& program, const std::string& parameters) {
    return olx::StartSuiteProgram(
        program, parameters, QGuiApplication::queryKeyboardModifiers(),
        [this](const std::string& m) { QMessageBox::warning(this, "Skyvane", QString::fromStdString(m)); }, "SKYVANE",
        programFolder);
  };
  location_->findPlace = [this] {
    // Found here first (also in the build tree), unless Ctrl asks to
    // locate the program by hand.
    std::string program = "Geodex";
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)) {
      const std::string found = FindCompanionProgram(program, programFolder);
      if (!found.empty()) program = found;
    }
    startTool(program, "-dde SKYVANE");
  };
  location_->showMap = [this] {
    // The suite's place search has a clickable world map that sends the
    // place picked on it here as the map program would; without it (or
    // with Ctrl) the map program: where the user found it before, on the
    // search path, or found now with the program's dialog and remembered.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    if (!(keys & Qt::ControlModifier)) {
      const std::string geodex = FindCompanionProgram("Geodex", programFolder);
      if (!geodex.empty() && startTool(geodex, "-dde SKYVANE")) {
        statusBar()->showMessage("Started Geodex: pick the place on its world map.", 5000);
        return;
      }
    }
    if (RunHelperProgram("Cartova", "-dde SKYVANE", 1, keys)) return;
    // With Ctrl the place search was not looked for: say so, not that it is missing.
    QMessageBox::information(
        this, "Skyvane",
        keys & Qt::ControlModifier
            ? "No world map was started: the map program \"Cartova\" was not located (Geodex was not tried "
              "while Ctrl was held).\n\nPress \"Map...\" without Ctrl to use the world map of Geodex."
            : "No world map was started: neither Geodex nor the map program \"Cartova\" was found, "
              "and none was located.\n\nHold Ctrl while pressing \"Map...\" to locate the "
              "map program again.");
  };
  site_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar");
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(200);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(site_);
  monthly_->changed = [this] { displays_->Redraw(); };
  monthly_->status = [this](const QString& text) { statusBar()->showMessage(text); };

  SetSettingsKey(settings_keys::kSkyvane);
  const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  // With Ctrl held the list is neither read nor written back (so it is not lost).
  recentLoaded_ = !(modifiers & Qt::ControlModifier);
  LoadRecentFiles(recent_, modifiers);
  setAcceptDrops(true);

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Open...", QKeySequence::Open, this, &SkyvaneWindow::OpenWithDialog);
  recentMenu_ = file->addMenu("&Reopen");
  UpdateRecentFilesMenu(recent_, recentMenu_);
  connect(recentMenu_, &QMenu::triggered, this, [this](QAction* action) {
    const int index = action->data().toInt();
    if (index >= 0 && index < kRecentFileCount && recent_.entries[index].size() > 2 && KeepOrSaveChanges())
      OpenFile(QString::fromStdString(recent_.entries[index]));
  });
  file->addAction("&Save", QKeySequence::Save, this, &SkyvaneWindow::Save);
  // Shift+Ctrl+S is the scaling run's (below), not Save As.
  QAction* saveAs = file->addAction("Save &As...", this, &SkyvaneWindow::SaveWithDialog);
  file->addSeparator();
  file->addAction("&Print...", displays_, &DisplaySwitch::Print);
  file->addSeparator();
  file->addAction("E&xit", this, [this] {
    exitAsked_ = true;
    close();
    exitAsked_ = false;
  });
  // The application menu: the display choices.
  settingsMenu_ = menuBar()->addMenu("&Settings");
  settingsMenu_->setObjectName("ApplicationMenu");
  settingsMenu_->addAction("&Location Data", this, [this] {
    location_->SetOpen(!location_->IsOpen());
    LocationHeaderClicked(location_->IsOpen(), QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  });
  settingsMenu_->addAction("&Solar Position Diagram", this, [this] {
    displays_->OpenPanel("PanelSolar");
    displays_->MakeCurrent(kDisplaySolar);
  });
  settingsMenu_->addAction("&Monthly Data", this, [this] {
    displays_->OpenPanel(monthly_->objectName());
    displays_->MakeCurrent(kDisplayMonthly);
  });
  displays_->applicationMenu = settingsMenu_;
  displays_->openPanel = [this](const QString& name) { displays_->OpenPanel(name); };
  displays_->AddMenuItems();
  // The tool bar: buttons with captions, the drop-downs of recent files,
  // Save As and the application menu.
  QToolBar* tools = addToolBar("Tools");
  tools->setObjectName("ToolBar");
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto toolButton = [tools](const char* name, const QString& text, QMenu* menu = nullptr) {
    auto* b = new QToolButton(tools);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    if (menu) {
      b->setMenu(menu);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    tools->addWidget(b);
    return b;
  };
  connect(toolButton("AboutButton", "&About..."), &QToolButton::clicked, this, &SkyvaneWindow::ShowAbout);
  connect(toolButton("OpenButton", "&Open", recentMenu_), &QToolButton::clicked, this, &SkyvaneWindow::OpenWithDialog);
  auto* saveMenu = new QMenu(this);
  saveMenu->addAction(saveAs);
  connect(toolButton("SaveButton", "&Save", saveMenu), &QToolButton::clicked, this, &SkyvaneWindow::Save);
  QToolButton* settings = toolButton("SettingsButton", "&Settings", settingsMenu_);
  settings->setPopupMode(QToolButton::InstantPopup);
  connect(toolButton("PrintButton", "&Print..."), &QToolButton::clicked, displays_, &DisplaySwitch::Print);
  connect(toolButton("HelpButton", " &Help..."), &QToolButton::clicked, this, &SkyvaneWindow::ShowHelp);
  // Shift+Ctrl+S (or Shift+Ctrl+F4): the scaling run of the hourly panel.
  for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (auto* scale = findChild<QAbstractButton*>("SpeedButtonScale")) scale->click();
    });
  }
  // Esc gives the view the keyboard: the arrows, Home, End, plus and minus
  // then move it.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          [this] { displays_->Canvas()->setFocus(Qt::ShortcutFocusReason); });
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("Help &Topics", QKeySequence::HelpContents, this, &SkyvaneWindow::ShowHelp);
  help->addSeparator();
  help->addAction("&About Skyvane...", this, &SkyvaneWindow::ShowAbout);

  // A sent name or place is shown at once, whatever the sender's redraw
  // flag says: a display left drawn for the old site beside a panel and
  // status bar that show the new one would mislead.
  service_.namesChanged = [this] { Refresh(); };
  service_.positionChanged = [this](bool) {
    // The sun and the orientation results belong to the old position.
    if (auto* solar = displays_->Part<SolarPart>()) solar->SiteMoved();
    Refresh();
  };
  resize(960, 640);
  RestoreMainWindowPlace(skyvane_settings::kWindow, skyvane_settings::kWindowMaximised, this,
                         skyvane_settings::kWindow.defaultText, modifiers);
  // A tall window starts with the location panel open above the monthly
  // data; a lower one with the monthly data alone.
  location_->SetOpen(height() >= kLocationAloneHeight);
  displays_->MakeCurrent(weather_.displayCode);
  Refresh();
  statusBar()->showMessage("Idle");
}

SkyvaneWindow::~SkyvaneWindow() { service_.Shutdown(); }

QString SkyvaneWindow::AboutText() {
  return QString("<b>Skyvane %1</b><p>Hourly weather files and climate charts of the Orielux suite: "
                 "reads weather, EnergyPlus and separated-value files; draws the monthly climate summary, "
                 "hourly graphs, the weekly grid, wind roses, the psychrometric chart with its comfort and "
                 "passive-design zones and the sun-path and solar displays; and saves the year as a weather "
                 "file, values or pictures.</p>")
      .arg(kSkyvaneVersion);
}

void SkyvaneWindow::ShowAbout() { QMessageBox::about(this, "About Skyvane", AboutText()); }

QString SkyvaneWindow::HelpPage() { return QString::fromStdString(SharedDataFolder()) + "/help/tools/skyvane.htm"; }

bool SkyvaneWindow::ShowHelp() {
  // The suite's own help window: help needs no desktop browser.
  const std::string page = HelpPage().toStdString();
  auto* help = findChild<olx::HelpWindow*>();
  if (!help) {
    help = new olx::HelpWindow(page, "Skyvane Help", this);
    help->report = [this](const std::string& text) {
      QMessageBox::warning(this, "Skyvane", QString::fromStdString("ERROR: " + text));
    };
  }
  return help->ShowPage(page, "");
}

bool SkyvaneWindow::StartService(const QByteArray& name) {
  if (service_.Initialize(name)) return true;
  statusBar()->showMessage("Skyvane: the message service could not start: " + service_.LastError());
  return false;
}

bool SkyvaneWindow::OpenFile(const QString& path, int type) {
  const bool opened = OpenWeatherFileWithDialogs(this, weather_, path, type,
                                                 [this](const QString& text) { statusBar()->showMessage(text); });
  // Whatever came of it, a rainless year of what is now shown warns afresh.
  RearmClimateWarning();
  if (!opened) return false;
  displays_->DataReplaced();
  // A place taken from a location library leaves no file being worked on:
  // the caption goes back to the program's own, naming the place.
  openedPath_ = SaveKindOf(path) == SaveKind::LocationLibrary ? QString() : path;
  weatherPath_ = SaveKindOf(path) == SaveKind::Weather ? path : QString();
  // Only weather files are reopened: an imported file goes through its
  // import again, and reopened as a weather file it would be misread.
  if (!weatherPath_.isEmpty()) Remember(path);
  Refresh();
  statusBar()->showMessage("Opened " + QFileInfo(path).fileName(), 5000);
  return true;
}

bool SkyvaneWindow::KeepOrSaveChanges() {
  if (!weather_.modified) return true;
  const QString text = "The weather data have been modified.\n\nSave changes?";
  const int answer =
      askSave ? askSave(text)
              : QMessageBox::question(this, "Skyvane", text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                      QMessageBox::Yes);
  if (answer == QMessageBox::No) return true;
  if (answer != QMessageBox::Yes) return false;
  // Saved as a weather file (Save As when there is none yet); an export or a
  // cancelled dialog leaves them unsaved, and the caller stops.
  Save();
  return !weather_.modified;
}

void SkyvaneWindow::OpenWithDialog() {
  if (!KeepOrSaveChanges()) return;
  const QStringList filters = OpenFilters();
  QString chosen = filters.value(openFilter_, filters.front());
  const QString path = GetOpenFileName(this, "Open Skyvane Data File", QString(), filters.join(";;"), &chosen);
  if (path.isEmpty()) return;
  // The filter chosen is the type to read as, and the next Open's filter.
  openFilter_ = std::max(0, static_cast<int>(filters.indexOf(chosen)));
  OpenFile(path, openFilter_ == filters.size() - 1 ? kOpenDetect : openFilter_ + 1);
}

void SkyvaneWindow::LocationHeaderClicked(bool, bool ctrl) {
  // Opened or closed, a tall window (or Ctrl) leaves the location panel alone.
  if (height() < kLocationAloneHeight && !ctrl) return;
  for (SidePanel* panel : panels_) panel->SetOpen(false);
}

QString SkyvaneWindow::SiteText() const {
  return QString("%1, %2 - %3")
      .arg(QString::fromLatin1(weather_.record.name), QString::fromLatin1(weather_.record.place), SiteLine(weather_));
}

QImage SkyvaneWindow::SummaryImage() const { return displays_->Picture(); }

bool SkyvaneWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == displays_->Canvas() && event->type() == QEvent::Paint && !painted_) {
    // Once the canvas has shown its first picture.
    QMetaObject::invokeMethod(this, [this] {
      if (painted_) return;
      painted_ = true;
      Q_EMIT firstPainted();
    }, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void SkyvaneWindow::Refresh() {
  // The weather file being worked on is named by its whole path, so that a
  // year saved in one folder is not taken for its copy in another.
  const QString name = !weatherPath_.isEmpty() ? QDir::toNativeSeparators(weatherPath_)
                       : openedPath_.isEmpty() ? QString::fromLatin1(weather_.record.name)
                                               : QFileInfo(openedPath_).fileName();
  setWindowTitle("Skyvane - " + name);
  site_->setText(SiteText());
  location_->Load();
  monthly_->Load();
  displays_->Redraw();
}

void SkyvaneWindow::Remember(const QString& path) {
  PushRecentFile(recent_, path.toStdString());
  UpdateRecentFilesMenu(recent_, recentMenu_);
}

bool SkyvaneWindow::SaveFile(const QString& path) {
  QString error;
  const auto picture = [this](SaveKind kind) -> QByteArray {
    if (kind == SaveKind::Svg) return VectorPictureBytes(displays_->Drawing(), windowTitle());
    const QImage shown = displays_->Picture();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (shown.isNull() || !shown.save(&buffer, kind == SaveKind::Bmp ? "BMP" : "PNG")) return {};
    return bytes;
  };
  if (SaveKindOf(path) == SaveKind::Separated) statusBar()->showMessage("Writing Data...");
  if (!SaveWeatherFile(weather_, path, picture, &error)) {
    statusBar()->showMessage("Idle");
    if (!error.isEmpty()) QMessageBox::warning(this, "Skyvane: File Error.", error);
    return false;
  }
  const SaveKind kind = SaveKindOf(path);
  if (kind == SaveKind::Weather) {
    weatherPath_ = path;
    openedPath_ = path;
    weather_.modified = 0;
  }
  const QString savedPicture = SavedPictureText(kind);
  // Exports (values, summaries, libraries, pictures) are not weather files.
  if (kind == SaveKind::Weather) Remember(path);
  Refresh();
  statusBar()->showMessage(savedPicture.isEmpty() ? "Saved " + QFileInfo(path).fileName() : savedPicture, 5000);
  return true;
}

void SkyvaneWindow::Save() {
  if (weatherPath_.isEmpty())
    SaveWithDialog();
  else
    SaveFile(weatherPath_);
}

void SkyvaneWindow::SaveWithDialog() {
  QString filter;
  // From the current file's name without its extension.
  QString start = openedPath_;
  if (!start.isEmpty()) start = QFileInfo(start).path() + "/" + QFileInfo(start).completeBaseName();
  // The question about an existing file is asked below, once the name has
  // its extension: a monthly summary is appended to, never replaced.
  QString path = GetSaveFileName(this, "Create New Skyvane Data File", start, SaveFilters(), &filter,
                                 QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return;
  // A name without a type of ours takes the filter's: "tmy_45.000_8.000" has
  // a suffix after its last dot, but not one the program writes.
  if (SaveKindOf(path) == SaveKind::Unknown) path += ExtensionOfFilter(filter);
  if (SaveKindOf(path) != SaveKind::MonthlySummary && QFileInfo::exists(path) &&
      QMessageBox::warning(this, "Create New Skyvane Data File",
                           QFileInfo(path).fileName() + " already exists.\nDo you want to replace it?",
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  if (SaveKindOf(path) == SaveKind::Separated) {
    // The columns are chosen first; "&Export File" writes them.
    SeparatedClass& list = SeparatedExportList();
    if (list.Count() == 0) SetCommaSeparatedColumns(list);
    ExportDialog dialog(list, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  SaveFile(path);
}

void SkyvaneWindow::DropFiles(const QStringList& paths) {
  if (paths.size() != 1) {
    statusBar()->showMessage("ERROR: Only single files can be drag/dropped - request ignored.", 8000);
    return;
  }
  raise();
  activateWindow();
  OpenFile(paths.front(), OpenTypeOfNamedFile(paths.front(), true));
}

void SkyvaneWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SkyvaneWindow::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile());
  // Opening may ask questions: after the drop has finished.
  QMetaObject::invokeMethod(this, [this, paths] { DropFiles(paths); }, Qt::QueuedConnection);
}

void SkyvaneWindow::closeEvent(QCloseEvent* event) {
  // Closed by the user (the window manager's close or File > Exit): changed
  // data are not lost without a word. A close from the program itself (a
  // timing run, a test) does not ask.
  if ((event->spontaneous() || exitAsked_) && !KeepOrSaveChanges()) {
    event->ignore();
    return;
  }
  SaveMainWindowPlace(skyvane_settings::kWindow, skyvane_settings::kWindowMaximised, this);
  if (recentLoaded_) SaveRecentFiles(recent_);
  service_.Shutdown();
  event->accept();
}
