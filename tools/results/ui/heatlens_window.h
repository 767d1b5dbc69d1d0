#pragma once
// The thermal results viewer's window: the graph with its side buttons above,
// and three tabs below: " &Display Results " (graph type, space, date and
// comfort controls with the hourly summary text), " &HTB2 Manager " (the
// model files, the text view as an editor, the HTB2 programs) and
// " &ENERGYPLUS Manager " (the same buttons, acting on the HTB2 files and
// programs; EnergyPlus itself is not run from here). Questions, messages, file choices and program starts go through the
// asking functions below, which tests replace.
#include <QMainWindow>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/recent_files.h"
#include "tools/results/model_files.h"
#include "tools/results/results_graphs.h"
#include "tools/results/thermal_results.h"

class DrawingImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace heatlens {

inline constexpr const char* kProgramTitle = "Heatlens";
inline constexpr const char* kNoFileSelected = "[No File Selected]";

class HeatlensWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings; with Ctrl among the modifiers the recent files are
  // neither read nor written back.
  explicit HeatlensWindow(Qt::KeyboardModifiers startModifiers = {}, QWidget* parent = nullptr);
  ~HeatlensWindow() override;

  // The command line: files and "-pos LEFT TOP".
  void RunCommandLine(const std::string& text);
  // Opens a file by its extension: .TOP the model, .BLK and .CSV results,
  // .IDF and any other the text view. The path joins the recent files
  // whatever the outcome. True when the file was read.
  bool OpenFileByType(const QString& path);

  // Results.
  bool ReadBlockFile(const QString& path);
  bool ReadEnergyPlusCsv(const QString& path);
  bool SaveResults(const QString& path);  // the CSV export
  void SaveResultsWithDialog();
  void LoadResultsWithDialog();

  // The display controls.
  void SetGraphType(int index);  // as the graph type list's change
  void Recalculate(bool fromButton = false);
  void SetDay(int day);          // as the date slider's change
  void SearchDay(int kind);      // a search menu item
  void SetSpace(int index);      // the space list's change
  void ToggleSpaceShown();       // "Hide &Space" / "Show &Space"
  void SetComfortMode(int mode);
  void SetDisplayDays(int days);
  void ToggleLegend();
  void AskGraphExtent();
  void StoreGraph();
  void CopyGraph(bool vector);
  void ZoomGraph(int code);  // -99 fit, 10 in, 11 out
  void Redraw();

  // The model manager.
  void LoadTopFile(const QString& path);
  bool OpenModelFile(const QString& path);
  void PressModelButton(const QString& caption);
  bool RunProcessor();
  bool RunSchemeEditor();
  void LocateHtb2Folder();
  void LoadModelWithDialog();
  // The text view as an editor.
  bool QuerySaveFile();  // false when cancelled
  void NewFile();
  bool SaveFile();
  bool SaveFileAs();
  void OpenWithDialog();

  // The pieces, for tests.
  ThermalResultsClass& Results() { return results_; }
  Graph3DClass& Graph() { return graph_; }
  ResultsGraph& Painter() { return painter_; }
  DrawingImage* GraphImage() const { return image_; }
  QTabWidget* Tabs() const { return tabs_; }
  QComboBox* TypeBox() const { return type_; }
  QComboBox* SpaceBox() const { return space_; }
  QComboBox* ComfortBox() const { return comfort_; }
  QCheckBox* DegreeHoursBox() const { return degreeHours_; }
  QPushButton* SpacesButton() const { return hideSpace_; }
  QPushButton* LoadButton() const { return load_; }
  QPushButton* CalculateButton() const { return calculate_; }
  QPushButton* SearchButton() const { return search_; }
  QSlider* DateSlider() const { return date_; }
  QSpinBox* DaysBox() const { return days_; }
  QLabel* DateLabel() const { return dateLabel_; }
  QLabel* DaysLabel() const { return daysLabel_; }
  QPlainTextEdit* SummaryText() const { return summary_; }
  QPlainTextEdit* FileText() const { return memo_; }
  QLabel* FileLabel() const { return fileLabel_; }
  QLabel* Label(const QString& name) const;  // the model labels by object name
  QPushButton* ModelButton(const QString& caption, bool energyPlusTab = false) const;
  QWidget* SideButtons() const { return sideBar_; }
  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* RecentMenu() const { return recentMenu_; }
  const RecentFileList& RecentFiles() const { return recent_; }
  float LegendSize() const { return painter_.legendSize; }
  int PanelHeight() const;
  QString HTB2Home() const;
  std::string Launcher() const { return launcher_; }
  void SetLauncher(const std::string& launcher) { launcher_ = launcher; }

  // The asking functions: message boxes (the button chosen), a text input
  // (nothing when cancelled), file choices ("" when cancelled), program
  // starts and the desktop's text editor (true when started).
  std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)>
      box;
  std::function<std::optional<QString>(const QString& caption, const QString& prompt, const QString& text)> input;
  std::function<QString(const QString& title, const QString& filter, const QString& start)> chooseOpen;
  std::function<QString(const QString& title, const QString& filter, const QString& start)> chooseSave;
  std::function<bool(const ProgramStart& start)> startProgram;
  std::function<bool(const std::string& path)> openInEditor;
  // The modifier keys held now (tests put their own here).
  std::function<Qt::KeyboardModifiers()> modifiers;

 signals:
  void firstPainted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* BuildGraphPanel();
  QWidget* BuildDisplayTab();
  QWidget* BuildManagerTab(bool energyPlus);
  void BuildMenus();
  void LoadSettings(Qt::KeyboardModifiers modifiers);
  void SaveSettings();
  void UpdateRecentMenu();
  void Remember(const QString& path);
  void ShowTab(int index);
  void TabChanged();
  void AttachGraph();
  void SetUpGraph();
  void RefreshSummary();
  void FillSpaceList(const std::vector<std::string>& names);
  void AfterLoad(const QString& loadCaption, int lines);
  void Warn(const QString& caption, const QString& text);
  void ShowDateLabel();
  void SetFileLabelModified(bool modified);
  bool WriteMemo(const QString& path);
  bool HelpButton();

  ThermalResultsClass results_;
  Graph3DClass graph_;
  ResultsGraph painter_{graph_, results_};
  RecentFileList recent_;
  bool recentLoaded_ = false;
  bool painted_ = false;
  bool updating_ = false;
  int mouseState_ = 0;
  std::string launcher_;

  QSplitter* splitter_ = nullptr;
  QWidget* graphPanel_ = nullptr;
  DrawingImage* image_ = nullptr;
  QWidget* sideBar_ = nullptr;
  QWidget* fileBar_ = nullptr;
  QToolButton* fileButton_ = nullptr;
  QLabel* fileLabel_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* searchMenu_ = nullptr;
  QMenu* copyMenu_ = nullptr;

  QComboBox* type_ = nullptr;
  QComboBox* space_ = nullptr;
  QPushButton* hideSpace_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QSlider* date_ = nullptr;
  QLabel* daysLabel_ = nullptr;
  QSpinBox* days_ = nullptr;
  QPushButton* search_ = nullptr;
  QComboBox* comfort_ = nullptr;
  QCheckBox* degreeHours_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;

  QPushButton* loadModel_ = nullptr;
  QPushButton* run_ = nullptr;
  QLabel* htb2Bin_ = nullptr;
};

}  // namespace heatlens
