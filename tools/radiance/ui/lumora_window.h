#pragma once
// The run-control program's main window: the scene files and camera views
// of one run file with its settings, post-processing and image conversion
// pages, the Render menu, and the run window below, where every run's
// programs, progress and output show and Cancel ends the running one.
// Questions, messages and file choices go through the asking functions
// below (tests answer them); pictures open in the program's own viewer.
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/locate_file.h"
#include "common/recent_files.h"
#include "tools/radiance/batch_table.h"
#include "tools/radiance/conversion.h"
#include "tools/radiance/lumora_commands.h"
#include "tools/radiance/run_control.h"
#include "tools/radiance/tool_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class ScrollingAboutBox;

namespace lumora {

class PictureViewer;
class RunPanel;

class LumoraWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings; with Ctrl among the modifiers the recent files are
  // neither read nor written back.
  explicit LumoraWindow(Qt::KeyboardModifiers startModifiers = {}, QWidget* parent = nullptr);
  ~LumoraWindow() override;

  // Command-line words (and a second start's, handed over): run files,
  // -rad, -tga, -pos, -view.
  void RunArguments(const std::vector<std::string>& arguments);
  // Asks to set Radiance up when its folder has no rad: true when it has.
  bool CheckRadianceSetUp();

  // Files.
  bool ReadRif(const QString& path);
  bool SaveRif(const QString& path);
  void Save();
  void SaveAs();
  void OpenWithDialog();
  void DropFiles(const QStringList& paths);
  const RecentFileList& RecentFiles() const { return recent_; }

  // The scene list and the view list.
  void AddScenes(const QStringList& paths);
  void AddScenesWithDialog();
  void RemoveSelectedScenes();
  void EditSelectedScenes();
  void AddView();
  void RemoveSelectedViews();
  void EditView();
  void ToggleLightMarkers();
  void ReplaceSelectedMarkers();
  void CreateLight();

  // The Render menu; each returns the id of the run it queued (0: none).
  int RenderAll();
  int RenderSelected();
  int RenderInteractive();
  int PostProcess();
  int SkyIlluminance();
  int GeneratePanorama();
  void BatchRender();
  int RunBatch(const BatchTable& table);
  int ViewDefaults();
  void AdvancedSettings();
  void Settings();

  // The image conversion page.
  void AddPictures(const QStringList& paths);
  void RemoveSelectedPictures();
  int ConvertPictures();
  int ViewPictures();

  // A Radiance picture in a viewer window of its own.
  PictureViewer* ShowPicture(const QString& path);
  const std::vector<PictureViewer*>& Viewers() const { return viewers_; }

  // The About window: the scrolling credits of AboutCredits(); AboutBox()
  // is the window while it is shown (modal), else null.
  static QStringList AboutCredits();
  void ShowAbout();
  ScrollingAboutBox* AboutBox() const { return aboutBox_; }
  static QString HelpPage();
  bool ShowHelp();

  // The state as the controls show it (read from them first).
  ToolState& State();
  void Refresh();  // the controls from the state
  RunControl& Runs() { return runs_; }
  RunPanel* Panel() const { return panel_; }
  QListWidget* SceneList() const { return scenes_; }
  QListWidget* ViewList() const { return views_; }
  QListWidget* PictureList() const { return pictures_; }
  QMenu* PictureMenu() const { return pictureMenu_; }
  QLineEdit* NameEdit() const { return name_; }
  QComboBox* ImageBox() const { return image_; }
  QComboBox* PostBox() const { return post_; }
  QComboBox* FormatBox() const { return format_; }
  QLineEdit* ScaleEdit() const { return scale_; }
  QLabel* ScaleLabel() const { return scaleLabel_; }
  QLineEdit* ConversionScaleEdit() const { return cnvScale_; }
  QComboBox* ConversionTypeBox() const { return cnvType_; }
  QLabel* ConversionScaleLabel() const { return cnvScaleLabel_; }
  QLineEdit* ConversionDivisionsEdit() const { return cnvDivisions_; }
  QPushButton* MarkersButton() const { return markersButton_; }
  QLabel* ViewListLabel() const { return viewLabel_; }
  ConversionSettings Conversion() const;
  void SetConversion(const ConversionSettings& settings);

  // The asking functions: message boxes (the button chosen), a text input
  // (nothing when cancelled), file choices (nothing when cancelled) and
  // modal dialogs (QDialog::Accepted or not). Tests replace them.
  std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)>
      box;
  std::function<std::optional<QString>(const QString& caption, const QString& prompt, const QString& text)> input;
  std::function<QStringList(const QString& title, const QString& filter, const QString& folder, bool many)> chooseOpen;
  std::function<QString(const QString& title, const QString& filter, const QString& folder, const QString& suffix)>
      chooseSave;
  std::function<int(QDialog& dialog)> showDialog;
  // Documents and the help page (the desktop's programs; tests replace it).
  std::function<int(const std::string&)> openDocument = OpenDocument;
  // A converted picture with a viewer program ("" the desktop's): true when started.
  std::function<bool(const std::string& viewer, const std::string& file)> startViewer;

 signals:
  void firstPainted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildToolBar();
  QWidget* BuildScenePage();
  QWidget* BuildConversionPage();
  void LoadSettings(Qt::KeyboardModifiers modifiers);
  // Taller, where the screen allows, when the pages would need scrolling
  // (at a first start: a place the user left is kept).
  void FitToPages();
  void SaveSettings();
  void Remember(const QString& path);
  void ShowCaption();
  void TakeControls();
  void ImageTypeRules();
  void ConversionTypeRules();
  void StoreScale();
  bool Ready();
  bool AskSkyIlluminance();
  bool KnownSkyIlluminance(bool daylightFactors);
  bool TakeSkyIlluminance();
  int Start(const Prepared& prepared);
  void Warn(const QString& caption, const QString& text);
  // The file with the desktop's program; false (and said) when there is none.
  bool OpenText(const QString& path);
  void Inform(const QString& caption, const QString& text);
  QString WorkingFolder() const;
  std::vector<int> Selected(QListWidget* list) const;
  void FillViewList();
  void UpdateRecentMenu();
  void OpenRecent(int index);

  ToolState state_;
  RunControl runs_;
  RunPanel* panel_ = nullptr;
  ScrollingAboutBox* aboutBox_ = nullptr;
  RecentFileList recent_;
  bool recentLoaded_ = false;
  bool updating_ = false;
  bool built_ = false;  // the controls show the state (the first Refresh is done)
  bool painted_ = false;
  BatchTable batch_;
  std::vector<PictureViewer*> viewers_;

  QMenu* recentMenu_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QListWidget* scenes_ = nullptr;
  QListWidget* views_ = nullptr;
  QLabel* viewLabel_ = nullptr;
  QPushButton* markersButton_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* viewType_ = nullptr;
  QComboBox* image_ = nullptr;
  QLineEdit* resX_ = nullptr;
  QLineEdit* resY_ = nullptr;
  QComboBox* indirect_ = nullptr;
  QComboBox* exposure_ = nullptr;
  QComboBox* detail_ = nullptr;
  QComboBox* variability_ = nullptr;
  QComboBox* quality_ = nullptr;
  QCheckBox* advanced_ = nullptr;
  QComboBox* post_ = nullptr;
  QComboBox* format_ = nullptr;
  QLabel* scaleLabel_ = nullptr;
  QLineEdit* scale_ = nullptr;
  QLabel* divisionsLabel_ = nullptr;
  QLineEdit* divisions_ = nullptr;
  QListWidget* pictures_ = nullptr;
  QMenu* pictureMenu_ = nullptr;
  QComboBox* cnvType_ = nullptr;
  QComboBox* cnvFormat_ = nullptr;
  QLabel* cnvScaleLabel_ = nullptr;
  QLineEdit* cnvScale_ = nullptr;
  QLabel* cnvDivisionsLabel_ = nullptr;
  QLineEdit* cnvDivisions_ = nullptr;
  QCheckBox* cnvSelected_ = nullptr;
  QCheckBox* cnvView_ = nullptr;
};

}  // namespace lumora
