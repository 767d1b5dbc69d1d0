#pragma once
// The weather program's main window: the side panels, the graph canvas with
// its display switch (monthly, hourly, wind, psychrometric and passive
// displays), File > Open through the import dialogs, and the "SKYVANE"
// message service that lets other programs set the site.
#include <QMainWindow>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "common/locate_file.h"
#include "common/recent_files.h"
#include "tools/weather/skyvane_dde.h"

class DisplaySwitch;
class LocationPanel;
class MonthlyPanel;
class QLabel;
class QProgressBar;
class SidePanel;
class WeatherDataClass;

inline constexpr const char* kSkyvaneVersion = "1.10";

class SkyvaneWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit SkyvaneWindow(WeatherDataClass& weather, QWidget* parent = nullptr);
  ~SkyvaneWindow() override;

  // Starts the service; false (with the reason in the status bar) when it
  // cannot run, and the program goes on without it.
  bool StartService(const QByteArray& name = SkyvaneDDEClass::kServiceName);
  SkyvaneDDEClass& Service() { return service_; }

  // Opens a weather file of a type (OpenType; detected by default) through
  // the import dialogs and refreshes the window; false when nothing changed.
  bool OpenFile(const QString& path, int type = 0);
  // The Open command: a file dialog, then OpenFile.
  void OpenWithDialog();
  int OpenFilterIndex() const { return openFilter_; }
  // Saves the data or a picture of the display as the path's extension
  // says (see skyvane_files.h); false, after a message, when not written.
  bool SaveFile(const QString& path);
  // Save: the weather file opened or last saved, else Save As.
  void Save();
  void SaveWithDialog();
  // Before changed weather data are replaced or the program closes at the
  // user's word: asks whether they are saved first. Yes saves (as Save
  // does), No goes on, Cancel stops; true when the caller may go on.
  bool KeepOrSaveChanges();
  // How that question is asked (a question box; tests replace it).
  std::function<int(const QString& text)> askSave;
  // Files dropped on the window: one is opened, more are refused.
  void DropFiles(const QStringList& paths);
  const RecentFileList& RecentFiles() const { return recent_; }
  // Redraws everything from the weather data (caption, site, canvas).
  void Refresh();

  // The About box (with the version) and the help page (F1).
  static QString AboutText();
  void ShowAbout();
  static QString HelpPage();
  bool ShowHelp();
  // How the help page is opened (the desktop's browser; tests replace it).
  std::function<int(const std::string&)> openDocument = OpenDocument;
  // How Find... and Map... start a tool: the program (a path when it was
  // found in the suite, else its name) and its parameters; 1 when started.
  // Tests replace it.
  std::function<int(const std::string& program, const std::string& parameters)> startTool;
  // Where the weather program looks for the suite's other programs (its own
  // folder; tests replace it).
  std::string programFolder;

  // The LOCATION DATA header has been pressed (open: the panel is now open).
  // In a window at least this tall the data panels close, whether the
  // location panel opened or closed; a lower one leaves them as they are
  // unless Ctrl is held. A window this tall starts with the location panel
  // open and keeps it open when a data panel is chosen.
  static constexpr int kLocationAloneHeight = 695;
  void LocationHeaderClicked(bool open, bool ctrl);

  QString SiteText() const;
  LocationPanel* Location() const { return location_; }
  MonthlyPanel* Monthly() const { return monthly_; }
  QImage SummaryImage() const;  // the canvas as last drawn
  DisplaySwitch& Displays() const { return *displays_; }
  QMenu* ApplicationMenu() const { return settingsMenu_; }

 signals:
  void firstPainted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  WeatherDataClass& weather_;
  SkyvaneDDEClass service_;
  DisplaySwitch* displays_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QMenu* settingsMenu_ = nullptr;
  std::vector<SidePanel*> panels_;
  QLabel* site_ = nullptr;
  LocationPanel* location_ = nullptr;
  MonthlyPanel* monthly_ = nullptr;
  void Remember(const QString& path);
  QString openedPath_;
  QString weatherPath_;  // where Save writes
  RecentFileList recent_;
  bool recentLoaded_ = false;
  class QMenu* recentMenu_ = nullptr;
  bool painted_ = false;
  bool exitAsked_ = false;  // File > Exit: the close asks like the window manager's
  int openFilter_ = 0;  // the Open dialog's filter chosen last
  bool eventFilter(QObject* watched, QEvent* event) override;
};
