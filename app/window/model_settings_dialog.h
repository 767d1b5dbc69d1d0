#pragma once
// The model settings dialog: five pages (grid, view, bitmap, analysis grid,
// location) shown from the model, the view, the site and the analysis grid;
// OK reads and checks every page first and applies everything or nothing
// (app/model_settings.h); Cancel changes nothing. The page tools (locks,
// apply and fit view, bitmap load, scale and delete, grid management, the
// place search and climate files) act at once.
#include <QDialog>
#include <functional>
#include <string>

#include "app/model_settings.h"

class BackgroundImage;
class BaseGridClass;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace olx::app {

// The optional map program: its path is the setting of this name.
inline constexpr const char* kMapProgram = "Cartova";

class HelpService;
class MessageService;

struct ModelSettingsHost {
  Model3DClass* model = nullptr;      // required
  SunPositionClass* site = nullptr;   // required
  Draw3DClass* view = nullptr;        // required
  BaseGridClass* grid = nullptr;      // required
  BackgroundImage* background = nullptr;
  MessageService* messages = nullptr;  // required
  HelpService* help = nullptr;
  // The display units of lengths (read when the dialog is shown).
  std::function<const LengthUnits&()> units;
  // Redraws the model view (full) and refreshes the information display.
  std::function<void()> redraw;
  // The model script's time (8) and date (4) events.
  std::function<void(int kind)> scriptEvent;
  // Other commands (the grid's reset 9061, export 1102, import 1110).
  std::function<int(int command, int argument)> dispatch;
  // An open-file dialog: the chosen path, "" when cancelled.
  std::function<std::string(const std::string& title, const std::string& filter)> chooseFile;
  // The climate file dialog: 1 when a file was read.
  std::function<int()> loadClimate;
  // Starts a helper program with its parameters: 1 when started.
  std::function<int(const std::string& program, const std::string& parameters)> runHelper;
  // The map program the user set up ("" when none) and a start of a program
  // by its path with its parameters as separate arguments (no shell): 1 when
  // started.
  std::function<std::string()> mapProgram;
  std::function<int(const std::string& path, const std::string& parameters)> startProgram;
  // A line of text asked for (caption, prompt, the answer pre-filled): false
  // when cancelled. Without it a plain input box asks.
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& answer)> askText;
  // Stores the view for undo before OK changes it.
  std::function<void()> storeView;
  // The analysis grid changed (panel and information display).
  std::function<void()> gridChanged;
};

class ModelSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  ModelSettingsDialog(ModelSettingsHost host, QWidget* parent = nullptr);

  // Shows it modally at a page (0..4; 3 shows the analysis page alone, any
  // other value keeps the last page): 1 after OK, 2 after Cancel.
  int ShowAt(int page);
  // Loads every page from the model, view, site and grid.
  void LoadControls();
  // OK: true when everything was applied (the dialog then closes).
  bool ApplyAll();
  // "Set as Default" on the grid or location page.
  void SetAsDefault();
  // The page tools.
  void ToggleGridLock();
  void TogglePointSizeLock();
  void ApplyView(bool redraw);
  void FitView();
  // Loads the picture file into the background: true when loaded.
  bool LoadBitmap(const std::string& path);
  void ScaleBitmap();
  void DeleteBitmap();
  void FindPlace();
  void ShowMap();
  // The analysis page's Import menu: the grid file read with the load mode
  // (0 overwrite, 1 subtract, 2 add, 3 divide, 4 percentage, 4096 a frame
  // whose index is asked first).
  void ImportGrid(int mode);
  QMenu* ImportMenu() const { return importMenu_; }
  void LoadClimate();

  // The texts the pages hold now.
  ModelSettingsTexts Texts() const;
  QTabWidget* Pages() const { return pages_; }
  int PageToShow() const { return pageToShow_; }
  // While shown, the site's time (or date and month) as changed elsewhere,
  // by another program or a script, so that OK does not take it back.
  void FollowSiteTime();
  void FollowSiteDate();

 protected:
  void accept() override;

 private:
  QWidget* BuildGridPage();
  QWidget* BuildViewPage();
  QWidget* BuildBitmapPage();
  QWidget* BuildAnalysisPage();
  QWidget* BuildLocationPage();
  void ShowPages(int page);
  void UpdateDefaultButton();
  void ShowGridLock();
  void ShowPointSizeLock();
  void KeepAspect(bool fromWidth);
  void ShowViewValues();
  void ShowLocationValues();
  void ShowAnalysisValues();
  void ShowHelp();
  const LengthUnits& Units() const;
  QLineEdit* Edit(const char* name, QWidget* parent);

  ModelSettingsHost h_;
  int pageToShow_ = -1;
  int gridUnlocked_ = 0;     // the X and Y steps unlocked
  int pointSizeLocked_ = 0;  // the 3-D point size locked
  QTabWidget* pages_;
  QWidget* pageWidgets_[5] = {};
  QPushButton* defaultButton_;
  // Grid page.
  QLineEdit *gridX_, *gridY_, *min_[3], *max_[3];
  QToolButton* gridLock_;
  QCheckBox *north_, *axis_, *text_, *modelGrid_;
  // View page.
  QLineEdit *zoom_, *fit_, *pointSize_, *azimuth_, *altitude_, *originX_, *originY_;
  QToolButton* pointLock_;
  QComboBox* lens_;
  // Bitmap page.
  QLineEdit *posX_, *posY_, *sizeX_, *sizeY_, *measured_, *real_;
  QComboBox* mode_;
  QCheckBox *show_, *aspect_;
  // Analysis page.
  QLineEdit *start_[3], *size_[3], *counts_[3];
  QPushButton* export_;
  QMenu* importMenu_ = nullptr;
  // Location page.
  QComboBox *month_, *timeZone_, *terrain_;
  QLineEdit *date_, *time_, *latitude_, *longitude_, *north2_;
  QCheckBox* saving_;
};

}  // namespace olx::app
