#pragma once
// The place search's main window: the search type and text, the result
// list, the world map and the status bar; a chosen place goes to the
// program whose service was named on the command line.
#include <QDesktopServices>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/locate_file.h"
#include "tools/location/place_search.h"
#include "tools/location/place_sender.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class WorldMapView;

inline constexpr const char* kGeodexVersion = "5.00";
// The first status panel when no program serves the service name.
inline constexpr const char* kNoServerStatus = "No VTRX DDE server found.";

class GeodexAboutBox;

class GeodexWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `service`: the program a chosen place goes to. `dataFolder`: where the
  // shipped database and pictures are.
  GeodexWindow(const QByteArray& service, const QString& dataFolder, QWidget* parent = nullptr);
  ~GeodexWindow() override;

  // Opens the conversation with the service; the status says how it went
  // ("Busy...", "Connecting to DDE server...", then "Connected to <name>"
  // or "No VTRX DDE server found.").
  bool ConnectService();
  // Closes the conversation when one is open ("Busy...", "Disconnecting -
  // please wait...", then "Disconnected"); the window's closing does it.
  void DisconnectService();
  // Whether a place can be sent: a place is chosen and a program answers
  // (looked for again when none did).
  bool CanSend();
  // The caption of the result menu's sending item: "Transit Selection to
  // <name>" while connected, "Transit Selection (DDE)" otherwise.
  QString SelectItemCaption() const;

  // The search of the search box in the chosen mode.
  void RunSearch();
  void SetSearchText(const QString& text);
  void SetByPosition(bool byPosition);
  bool ByPosition() const;
  void ClearResults();
  // Sends the selected row; false when none is selected, it could not go or
  // the receiver did not take all of its texts (the status line says which).
  bool SendSelected();
  // Selects the result row (and marks it on the map).
  void SelectRow(int row);
  // Files dropped on the window: one database file (.dat) becomes the
  // database; one other file is converted as a country file into a .dat
  // beside it (asking before an existing file is replaced).
  void DropFiles(const QList<QUrl>& urls);
  bool ConvertCountry(const QString& path);

  // The About box (with the version) and the help page.
  static QString AboutText();
  // The lines of the About window's scrolling credits ('#' a heading).
  static QStringList AboutCredits();
  void ShowAbout();
  // The About window while it is shown, else null.
  GeodexAboutBox* AboutBox() const { return aboutBox_; }
  static QString HelpPage();
  bool ShowHelp();
  // The page country files are fetched from ("&Download Country...").
  static QString DownloadPage();
  bool OpenDownloadPage();
  // How a web page is opened (the desktop's browser; tests replace it).
  std::function<bool(const QString& url)> openPage = [](const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
  };
  // The menu of the "&Options" button.
  QMenu* OptionsMenu() const { return optionsMenu_; }
  // The pop-up menus: of the result list and the map (built at each
  // pop-up; `control` is the one its "&What's This?" explains), of the
  // labels, search type and status bar, and of the search text.
  QMenu* ResultsMenu(QWidget* control = nullptr);
  QMenu* HelpMenu(QWidget* control);
  QMenu* EditMenu();
  // Context help: the help numbers of the window and their texts, shown
  // beside the control by the "&What's This?" items.
  static constexpr int kHelpSearchType = 1100;
  static constexpr int kHelpSearchText = 1101;
  static constexpr int kHelpMapAndStatus = 1103;
  static const char* WhatsThisText(int helpNumber);
  void ShowWhatsThis(QWidget* control);
  const QString& LastWhatsThis() const { return lastWhatsThis_; }
  QLineEdit* SearchEdit() const { return text_; }
  // Asked before a place whose time zone is unknown is sent with the nominal
  // zone of its longitude: true sends it. The default asks the user.
  std::function<bool(const QString& question)> confirmUnknownZone;
  // Why the time zones are unknown ("" when the time-zone picture was read).
  const QString& TimeZoneProblem() const { return timeZoneProblem_; }
  // Makes `path` the place database for the next search.
  void UseDatabase(const QString& path);

  const std::vector<PlaceRow>& Rows() const { return rows_; }
  QString StatusText(int panel) const;
  QTreeWidget* ResultList() const { return list_; }
  WorldMapView* Map() const { return map_; }
  PlaceSearch& Search() { return search_; }

 signals:
  void firstPainted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowRows(const PlaceSearch::Result& result);
  void ShowModeLabel();
  int SelectedRow() const;
  void CopySelected(bool tabs);
  void ChooseDatabase();

  PlaceSearch search_;
  PlaceSender sender_;
  std::vector<PlaceRow> rows_;
  QComboBox* mode_ = nullptr;
  QLabel* modeLabel_ = nullptr;
  QLineEdit* text_ = nullptr;
  QLabel* dataFile_ = nullptr;
  QTreeWidget* list_ = nullptr;
  WorldMapView* map_ = nullptr;
  QLabel* status_[2] = {nullptr, nullptr};
  QString timeZoneProblem_;
  QMenu* optionsMenu_ = nullptr;
  GeodexAboutBox* aboutBox_ = nullptr;
  QString lastWhatsThis_;
};

// The database the window starts with: the stored one when it is a file,
// else the shipped one in `dataFolder`.
QString StartDatabase(const QString& stored, const QString& dataFolder);
