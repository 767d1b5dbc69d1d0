/*
 * Lets the user search a place database by name or position, shows the places found in a list and
 * on a world map, and sends the chosen one over DDE. RunSearch passes the typed text to search_,
 * and ShowRows stores the result in rows_, which the list repeats in the same order and the map
 * reads through a pointer, so one index names the same place in all three. SendSelected starts
 * from the list's selection and connects first when there is no conversation. The two status
 * panels are shared by these steps, and the later text replaces the earlier. The path shown in
 * dataFile_ is the one closeEvent stores for the next start.
 */
#include "tools/location/ui/geodex_window.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "common/widgets/help_window.h"
#include "common/geodex_settings_keys.h"
#include "common/locate_file.h"
#include "common/program_paths.h"
#include "tools/location/country_file.h"
#include "tools/location/ui/geodex_about_box.h"
#include "common/settings.h"
#include "common/widgets/file_dialog_widget.h"
#include "common/widgets/window_place_widget.h"
#include "tools/location/ui/world_map_view.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace {
constexpr const char* kTitle = "Geodex";
}  // namespace

// Falls back to the shipped database when the stored path is empty, is gone or names a folder. The
// fallback itself is not checked here; a missing database is dealt with when a search is run.
QString StartDatabase(const QString& stored, const QString& dataFolder) {
  if (!stored.isEmpty() && QFileInfo(stored).isFile()) return stored;
  return dataFolder + "/Geodex.datz";
}

// Builds the controls first, then the menu and the connections, and loads the time zones and the
// database last, because UseDatabase and ShowModeLabel write to widgets that must exist by then.
GeodexWindow::GeodexWindow(const QByteArray& service, const QString& dataFolder, QWidget* parent)
    : QMainWindow(parent), sender_(service) {
  SetSettingsKey(settings_keys::kGeodex);
  setWindowTitle(kTitle);
  setAcceptDrops(true);
  setMinimumSize(400, 400);

  auto* top = new QWidget(this);
  auto* topLayout = new QVBoxLayout(top);
  auto* row1 = new QHBoxLayout;
  auto* searchLabel = new QLabel("Search:", top);
  row1->addWidget(searchLabel);
  mode_ = new QComboBox(top);
  mode_->addItems({"By Name", "By Position"});
  row1->addWidget(mode_);
  modeLabel_ = new QLabel(top);
  row1->addWidget(modeLabel_, 1);
  topLayout->addLayout(row1);
  auto* row2 = new QHBoxLayout;
  text_ = new QLineEdit(top);
  text_->setMaxLength(255);
  row2->addWidget(text_, 1);
  auto* options = new QToolButton(top);
  options->setText("&Options");
  options->setPopupMode(QToolButton::InstantPopup);
  auto* find = new QPushButton("Find", top);
  row2->addWidget(options);
  row2->addWidget(find);
  topLayout->addLayout(row2);
  auto* row3 = new QHBoxLayout;
  auto* dataLabel = new QPushButton("Data File:", top);
  dataLabel->setFlat(true);
  dataFile_ = new QLabel(top);
  dataFile_->setObjectName("LabelDataFile");
  dataFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row3->addWidget(dataLabel);
  row3->addWidget(dataFile_, 1);
  topLayout->addLayout(row3);

  list_ = new QTreeWidget(this);
  list_->setColumnCount(4);
  list_->setHeaderLabels({"Location Name", "Latitude", "Longitude", "Time Zone"});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The name takes what the three number columns leave.
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The number columns are 64 pixels, or as wide as their widest text
  // needs in this font (a quarter-hour zone, a longitude of three digits),
  // so that no value is cut short.
  const QFontMetrics cellFont(list_->font()), headerFont(list_->header()->font());
  const int cellMargin = 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1) + 4;
  const int headerMargin = 2 * list_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list_->header()) + 4;
  // Indexed by column number, so the empty first entry only fills the place of the name column,
  // which stretches and is skipped by the loop.
  const char* const widest[] = {"", "-90.00", "-180.00", "+12.75 hrs"};
  // Takes the largest of 64, the widest cell text and the header text. If "-180.00" measures 60
  // pixels and the cell margin is 10, the longitude column needs 70; at 50 pixels it needs 60 and
  // stays at 64, provided its header is no wider.
  for (int column = 1; column < 4; ++column)
    list_->header()->resizeSection(
        column, std::max({64, cellFont.horizontalAdvance(QString::fromLatin1(widest[column])) + cellMargin,
                          headerFont.horizontalAdvance(list_->headerItem()->text(column)) + headerMargin}));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  map_ = new WorldMapView(this);
  map_->SetMapPicture(QImage(dataFolder + "/worldmap.png"));
  // The map is given the address of rows_, not a result of its own, so rows_ must stay the same
  // object for as long as the map uses it. Searches change its contents and then call SetRows
  // again.
  map_->SetRows(&rows_);
  map_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(list_);
  splitter->addWidget(map_);
  splitter->setSizes({181, 360});
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(top);
  layout->addWidget(splitter, 1);
  setCentralWidget(central);
  // The loop variable is a reference to the pointer, so the assignment fills status_ itself. Both
  // panels get the same stretch and share the bar equally.
  for (QLabel*& panel : status_) {
    panel = new QLabel(this);
    statusBar()->addWidget(panel, 1);
  }

  QMenu* menu = optionsMenu_ = new QMenu(options);
  menu->addAction("&Load Country...", this, &GeodexWindow::ChooseDatabase);
  menu->addAction("&Download Country...", this, &GeodexWindow::OpenDownloadPage);
  menu->addSeparator();
  menu->addAction("C&opy (Tab Delimited)", this, [this] { CopySelected(true); });
  menu->addAction("&Copy (Coma Delimted)", this, [this] { CopySelected(false); });
  menu->addSeparator();
  QAction* transmit = menu->addAction("&Transmit Location (DDE)", this, &GeodexWindow::SendSelected);
  menu->addAction("C&lear Seach List", this, &GeodexWindow::ClearResults);
  // Sending needs a chosen place and a connection, as in the list's own menu.
  connect(menu, &QMenu::aboutToShow, this, [this, transmit] { transmit->setEnabled(CanSend()); });
  menu->addSeparator();
  menu->addAction("&About Geodex...", this, &GeodexWindow::ShowAbout);
  QAction* help = menu->addAction("Help Index...", this, &GeodexWindow::ShowHelp);
  help->setShortcut(QKeySequence::HelpContents);
  addAction(help);  // F1 anywhere in the window
  menu->addSeparator();
  menu->addAction("E&xit", this, &QWidget::close);
  options->setMenu(menu);

  // Context help: the help numbers' texts, shown by the "&What's This?"
  // items of the menus on the controls.
  const QString typeHelp = QString::fromLatin1(WhatsThisText(kHelpSearchType));
  const QString textHelp = QString::fromLatin1(WhatsThisText(kHelpSearchText));
  const QString mapHelp = QString::fromLatin1(WhatsThisText(kHelpMapAndStatus));
  for (QWidget* w : std::initializer_list<QWidget*>{searchLabel, mode_}) w->setWhatsThis(typeHelp);
  for (QWidget* w : std::initializer_list<QWidget*>{text_, modeLabel_, dataLabel, dataFile_}) w->setWhatsThis(textHelp);
  for (QWidget* w : std::initializer_list<QWidget*>{map_, statusBar()}) w->setWhatsThis(mapHelp);
  list_->setWhatsThis(mapHelp);
  // The list, the map and the text field are left out because they get fuller menus of their own
  // below.
  for (QWidget* w : std::initializer_list<QWidget*>{searchLabel, mode_, modeLabel_, dataLabel, dataFile_, statusBar()}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { HelpMenu(w)->popup(w->mapToGlobal(p)); });
  }
  text_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(text_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { EditMenu()->popup(text_->mapToGlobal(p)); });

  connect(mode_, &QComboBox::currentIndexChanged, this, &GeodexWindow::ShowModeLabel);
  connect(text_, &QLineEdit::returnPressed, this, &GeodexWindow::RunSearch);
  connect(find, &QPushButton::clicked, this, &GeodexWindow::RunSearch);
  connect(dataLabel, &QPushButton::clicked, this, &GeodexWindow::ChooseDatabase);
  // The list's selection is the one that counts; the map's highlight follows it, and -1 from
  // SelectedRow stands for no place.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { map_->SetHighlight(SelectedRow()); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { SendSelected(); });
  // A scroll area such as the list reports the position relative to its viewport, so the viewport
  // has to do the mapping. Mapping from the list itself would shift the menu by the header's
  // height.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ResultsMenu(list_)->popup(list_->viewport()->mapToGlobal(p)); });
  connect(map_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ResultsMenu(map_)->popup(map_->mapToGlobal(p)); });
  connect(map_, &WorldMapView::doubleClicked, this, [this] { SendSelected(); });
  connect(map_, &WorldMapView::firstPainted, this, &GeodexWindow::firstPainted);
  // A negative row means that no place is near the pointer. The second panel then shows the
  // position with its zone, or "unknown" when the time-zone picture was not loaded, since there is
  // nothing to look up in that case.
  connect(map_, &WorldMapView::hovered, this, [this](int row, double latitude, double longitude, bool held) {
    if (row < 0) {
      status_[1]->setText(
          search_.TimeZones().IsLoaded()
              ? QString::fromStdString(
                    PositionStatusText(latitude, longitude, search_.TimeZones().MinutesAt(latitude, longitude)))
              : QString::asprintf("Lat: %0.1f\u00b0, Lng: %0.1f\u00b0, Tz: unknown", latitude, longitude));
      // Away from the places the hint goes at once (and comes only after a
      // long pause).
      map_->setToolTip(QString());
      QToolTip::hideText();
      return;
    }
    // Moving with the button held selects the places passed over; plain hovering leaves the
    // selection alone.
    if (held) SelectRow(row);
    const QString name = QString::fromLatin1(rows_[row].name.c_str());  // as the list shows it
    status_[1]->setText(name);
    // Over a place its name shows at once, replacing the hint of another.
    map_->setToolTip(name);
    // Compared with the hint already showing, so that moving about over one place does not hide
    // and reopen it at each step.
    if (QToolTip::text() != name) {
      QToolTip::hideText();
      QToolTip::showText(map_->mapToGlobal(map_->PixelOf(rows_[row].latitude, rows_[row].longitude).toPoint()), name,
                         map_);
    }
  });
  // A click on a place selects it and, in position mode, also writes its position with a radius of
  // 1 into the text field without searching. A click on empty map searches there in position mode
  // and does nothing in name mode.
  connect(map_, &WorldMapView::clicked, this, [this](int row, double latitude, double longitude) {
    if (row >= 0) {
      if (ByPosition())
        text_->setText(QString::fromStdString(rows_[row].LatitudeText() + ", " + rows_[row].LongitudeText() + ", 1"));
      SelectRow(row);
    } else if (ByPosition()) {
      // Written in the form a user would type, so that RunSearch reads it like any other text: a
      // click at -32.5, 116 with a radius of 0.2 gives "-32.50, 116.00, 0.20".
      text_->setText(QString::asprintf("%0.2f, %0.2f, %0.2f", latitude, longitude, search_.Radius()));
      RunSearch();
    }
  });

  // Without the picture no place's time zone is known: said at once, in the
  // list, and before such a place is sent.
  const QString zonesPath = dataFolder + "/timezones.png";
  // The message stays in timeZoneProblem_ for the life of the window. Connecting and showing
  // results put it back into the second panel, and the question in SendSelected quotes it. It
  // stays empty when the picture loads, so the same lines then clear the panel.
  if (!search_.TimeZones().Load(zonesPath))
    timeZoneProblem_ = "ERROR: Couldn't read the time-zone picture '" + zonesPath + "': time zones are unknown.";
  // Held in a member that SendSelected calls, so the question can be answered by other means than
  // a message box. No is the default button, so pressing Enter does not send the place.
  confirmUnknownZone = [this](const QString& question) {
    return QMessageBox::warning(this, "Geodex: Time Zone Unknown", question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  };
  // A database that is gone is looked for when the user searches: the user
  // may be asked where it is, else the shipped one serves.
  InstallFileDialog(this);
  search_.SetShippedDatabase((dataFolder + "/Geodex.datz").toStdString());
  UseDatabase(StartDatabase(QString::fromStdString(ReadSetting(geodex_settings::kDatabase)), dataFolder));
  // Must follow UseDatabase, which has just written "New data file loaded." into this panel.
  status_[0]->setText("No DDE Connection");  // until the connection is tried
  status_[1]->setText(timeZoneProblem_);
  // Called by hand because the combo box took its first index before its signal was connected;
  // without this the label would stay empty until the user changed the mode.
  ShowModeLabel();
  resize(543, 648);
  // A helper started beside the main programs: a smaller share of the screen.
  RestoreMainWindowPlace(geodex_settings::kWindow, geodex_settings::kWindowMaximised, this,
                         geodex_settings::kWindow.defaultText, QGuiApplication::queryKeyboardModifiers(), 0.6);
}

// Ends the conversation directly, without the status texts of DisconnectService. This also covers
// a window that is destroyed without having been closed.
GeodexWindow::~GeodexWindow() { sender_.Disconnect(); }

// Does nothing without a conversation, so the status texts of a window that never connected are
// left as they are.
void GeodexWindow::DisconnectService() {
  if (!sender_.IsConnected()) return;
  status_[0]->setText("Busy...");
  status_[1]->setText("Disconnecting - please wait...");
  sender_.Disconnect();
  status_[0]->setText("Disconnected");
  status_[1]->clear();
}

// Makes one attempt and reports it in the panels. Whatever stood in the second panel is lost, so
// callers that have something to say there must write it afterwards.
bool GeodexWindow::ConnectService() {
  status_[0]->setText("Busy...");
  status_[1]->setText("Connecting to DDE server...");
  // repaint draws at once instead of waiting for the event loop, so the "Busy..." texts are on the
  // screen before Connect is entered.
  status_[0]->repaint();
  status_[1]->repaint();
  const bool connected = sender_.Connect();
  const QString name = QString::fromLatin1(sender_.Service());
  status_[0]->setText(connected ? "Connected to " + name : QString(kNoServerStatus));
  // The second panel is emptied (it keeps only a missing time-zone picture).
  status_[1]->setText(timeZoneProblem_);
  return connected;
}

// More than a question: without a conversation it tries to connect, which rewrites both status
// panels, and it does so even when no place is selected. The menus call it just before they are
// shown.
bool GeodexWindow::CanSend() {
  // A program started after this one is looked for again before sending.
  if (!sender_.IsConnected()) ConnectService();
  return sender_.IsConnected() && SelectedRow() >= 0;
}

// Names the service only while connected, so the caption depends on the state at the moment of the
// call.
QString GeodexWindow::SelectItemCaption() const {
  return sender_.IsConnected() ? "Transit Selection to " + QString::fromLatin1(sender_.Service())
                               : QString("Transit Selection (DDE)");
}

// An unknown number gives an empty text, never a null pointer, so the result can go straight into
// a QString. ShowWhatsThis shows nothing for an empty text.
const char* GeodexWindow::WhatsThisText(int helpNumber) {
  switch (helpNumber) {
    case kHelpSearchType:
      return "Search: choose By Name to find the places whose names hold the search text, or By Position to find "
             "the places within a radius of a latitude and longitude.";
    case kHelpSearchText:
      return "The text to search for: part of a place's name, or (By Position) a latitude and a longitude in "
             "degrees with an optional radius, separated by commas or blanks, such as -32.5, 116, 0.2. The data "
             "file is the place database that is searched; click Data File: to load another.";
    case kHelpMapAndStatus:
      return "The world map marks the places found with a cross. Click near one to select it; double-click to "
             "send it to the connected program. The status bar shows the connection and the position and time "
             "zone under the pointer.";
    default:
      return "";
  }
}

void GeodexWindow::ShowWhatsThis(QWidget* control) {
  if (!control) return;
  const QString text = control->whatsThis();
  if (text.isEmpty()) return;
  // Remembers the text last shown; a control without help leaves the earlier one in place.
  lastWhatsThis_ = text;
  QWhatsThis::showText(QCursor::pos(), text, control);
}

// Returns a new menu that the caller has to pop up. It deletes itself when it closes, so the
// pointer must not be kept; one that is never shown lives until the window, its parent, is
// destroyed.
QMenu* GeodexWindow::HelpMenu(QWidget* control) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction("&What's This?", this, [this, control] { ShowWhatsThis(control); });
  return menu;
}

// Takes the place of the line edit's built-in menu in order to offer the help item, so the usual
// editing commands have to be supplied here. It is owned and deleted in the same way as HelpMenu's
// menu.
QMenu* GeodexWindow::EditMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QLineEdit* e = text_;
  menu->addAction("&What's This?", this, [this, e] { ShowWhatsThis(e); });
  menu->addSeparator();
  // Each action copies this lambda, because the menu is still open after this function has
  // returned. For the same reason it holds the pointer to the field by value.
  auto act = [this, e](int tag) {
    e->setFocus();
    switch (tag) {
      case 1: e->cut(); break;
      case 2: e->copy(); break;
      case 3: e->paste(); break;
      case 4: e->clear(); break;
      case 5: e->selectAll(); break;
      default: break;
    }
  };
  menu->addAction("Cu&t", this, [act] { act(1); });
  menu->addAction("&Copy", this, [act] { act(2); });
  menu->addAction("&Paste", this, [act] { act(3); });
  menu->addAction("C&lear", this, [act] { act(4); });
  menu->addSeparator();
  menu->addAction("&Select All", this, [act] { act(5); });
  return menu;
}

// Keeps the label and the mode of search_ in step with the combo box. It runs on each change of
// the index, including one made by SetByPosition.
void GeodexWindow::ShowModeLabel() {
  modeLabel_->setText(ByPosition() ? "Enter Position - lat, long [, radius]:" : "Enter Location Name:");
  search_.SetMode(ByPosition() ? PlaceSearch::Mode::ByPosition : PlaceSearch::Mode::ByName);
}

// Index 1 is "By Position" because of the order in which the constructor adds the items; changing
// that order means changing this pair of functions too.
bool GeodexWindow::ByPosition() const { return mode_->currentIndex() == 1; }
void GeodexWindow::SetByPosition(bool byPosition) { mode_->setCurrentIndex(byPosition ? 1 : 0); }
void GeodexWindow::SetSearchText(const QString& text) { text_->setText(text); }

// Empties the places and the list together, as the index in one must fit the other. The map keeps
// the same pointer and is given it again so that it takes notice of the changed contents. The
// typed text and the database stay.
void GeodexWindow::ClearResults() {
  rows_.clear();
  list_->clear();
  map_->SetRows(&rows_);
}

// Does not check that the file exists; RunSearch has a missing one looked for. The old results are
// dropped because they came from the previous database. The choice reaches the settings only when
// the window closes.
void GeodexWindow::UseDatabase(const QString& path) {
  search_.SetDatabasePath(path.toStdString());
  dataFile_->setText(path);
  ClearResults();
  status_[0]->setText("New data file loaded.");
}

// The old results go first, so a search that fails leaves an empty list rather than places that do
// not fit the text. With empty text, or a position that cannot be read, the database is not looked
// for, which spares the user a question about a file that is not needed.
void GeodexWindow::RunSearch() {
  ClearResults();
  const std::string typed = text_->text().toLatin1().toStdString();
  // Once there is something to search, a database that is gone is looked
  // for (the user may be asked, with the normal cursor).
  if (!typed.empty() && (!ByPosition() || ReadTypedPosition(typed))) search_.LocateDatabase();
  // Set after LocateDatabase, which may open a dialog, and restored before the message box below,
  // so the user never has to answer under the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  status_[0]->setText("Searching - please wait...");
  status_[1]->clear();
  search_.SetMode(ByPosition() ? PlaceSearch::Mode::ByPosition : PlaceSearch::Mode::ByName);
  const PlaceSearch::Result result = search_.Search(typed);
  QApplication::restoreOverrideCursor();
  // The database may have been found elsewhere: that is the one in use now.
  dataFile_->setText(QString::fromStdString(search_.DatabasePath()));
  // The search may itself decide that the text is a position. Changing the combo box here also
  // brings the label and the mode of search_ along through ShowModeLabel.
  if (result.switchedToPosition) SetByPosition(true);
  // Read after the search, so the map picks with the radius as the search left it. This is done
  // before the bad-position exit and so applies there too.
  map_->SetPickRadius(search_.Radius());
  if (result.outcome == PlaceSearch::Outcome::BadPosition) {
    status_[0]->setText(QString::fromStdString(PlaceSearch::StatusText(result, false)));
    QMessageBox::warning(this, "Geodex: Search Error",
                         "ERROR: Latitude and longitude must be separated by a comma\nand/or a space.  The radius "
                         "value is optional (" +
                             QString::number(search_.Radius(), 'f', 1) +
                             "\u00b0 by default).\n\nFor example:\n  -32.5,116,0.2\n  -32.5  116  1 or\n  -32.5, 116");
    return;
  }
  ShowRows(result);
}

// Rows must go into the list in the order of rows_ and before any message, because SelectedRow and
// SelectRow use the list index as the index into rows_.
void GeodexWindow::ShowRows(const PlaceSearch::Result& result) {
  rows_ = result.rows;
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows_.size()));
  for (const PlaceRow& row : rows_)
    items.push_back(new QTreeWidgetItem(
        QStringList{QString::fromLatin1(row.name.c_str()), QString::fromStdString(row.LatitudeText()),
                    QString::fromStdString(row.LongitudeText()), QString::fromStdString(row.TimeZoneText())}));
  const std::string message = PlaceSearch::MessageRow(result);
  // Added last, so its index is not below the number of places: after 20 places the message is
  // item 20, while the places are 0 to 19, and SelectedRow answers -1 for it.
  if (!message.empty()) items.push_back(new QTreeWidgetItem(QStringList{QString::fromStdString(message)}));
  list_->addTopLevelItems(items);
  map_->SetRows(&rows_);
  status_[0]->setText(QString::fromStdString(PlaceSearch::StatusText(result, sender_.IsConnected())));
  status_[1]->setText(timeZoneProblem_);
}

// Gives an index that is valid for rows_, or -1 when nothing or a message is selected. Callers
// test for a negative value before they use it.
int GeodexWindow::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return -1;
  const int index = list_->indexOfTopLevelItem(selected.front());
  return index >= 0 && index < int(rows_.size()) ? index : -1;  // message rows are no places
}

// Ignores an index outside rows_, so an outdated one from the map does no harm and the message row
// cannot be chosen this way.
void GeodexWindow::SelectRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  list_->setCurrentItem(item);
  list_->scrollToItem(item);
  // Said to the map directly as well, because choosing the item that is already selected does not
  // change the selection and so gives no signal.
  map_->SetHighlight(row);
}

// Checks in order that a place is chosen, that there is a conversation and that the zone is known
// or accepted, and sends after that. The result is true only when the receiver took all the
// counted texts; otherwise a status panel says why.
bool GeodexWindow::SendSelected() {
  const int row = SelectedRow();
  if (row < 0) {
    status_[1]->setText("Select a place first.");
    return false;
  }
  // Nothing goes without a conversation (one is looked for again first).
  if (!sender_.IsConnected() && !ConnectService()) return false;
  const QString name = QString::fromLatin1(sender_.Service());
  // Asked after connecting, so the user is not bothered when nothing could be sent anyway. Going
  // by the wording of the question, a longitude of 115.86 is 7.7 hours, the nearest whole hour is
  // 8, and the meridian offered is 120.0.
  if (!rows_[row].timeZoneKnown) {
    const PlaceRow& place = rows_[row];
    const QString question =
        QString("The time zone of %1 is unknown:\n%2\n\nSend it with the meridian of the whole hour nearest its "
                "longitude (%3\u00b0)?")
            .arg(QString::fromLatin1(place.name.c_str()), timeZoneProblem_)
            .arg(place.MeridianDegrees(), 0, 'f', 1);
    // With no function set to ask, the answer counts as No: a guessed zone is not sent without
    // consent.
    if (!confirmUnknownZone || !confirmUnknownZone(question)) {
      status_[1]->setText("Not sent: the time zone of the place is unknown.");
      return false;
    }
  }
  const int sent = sender_.Send(rows_[row]);
  // Negative means that there was no conversation to send over, although one was found above: the
  // service may have ended while the question was open. Zero means that it was reached but took
  // nothing.
  if (sent < 0) {
    status_[0]->setText(kNoServerStatus);
    return false;
  }
  status_[0]->setText("Connected to " + name);
  // Each text is answered on its own: say so when the receiver did not take
  // both the name and the position, rather than report a place it holds
  // only in part as sent.
  const QString place = QString::fromLatin1(rows_[row].name.c_str());
  const int texts = PlaceSender::kSiteTexts;
  if (sent >= texts)
    status_[1]->setText(QString("Sent %1.").arg(place));
  else if (sent == 0)
    status_[1]->setText(QString("%1 did not take %2.").arg(name, place));
  else
    status_[1]->setText(QString("%1 took only %2 of the %3 texts of %4.").arg(name).arg(sent).arg(texts).arg(place));
  return sent >= texts;
}

// Without a chosen place the clipboard keeps what it holds. Both copy items of the two menus come
// here, and `tabs` is their one difference.
void GeodexWindow::CopySelected(bool tabs) {
  const int row = SelectedRow();
  if (row < 0) return;
  QApplication::clipboard()->setText(QString::fromLatin1(RowCopyText(rows_[row], tabs).c_str()));
}

void GeodexWindow::ChooseDatabase() {
  const QString path = GetOpenFileName(this, "Load Country File...", QFileInfo(dataFile_->text()).path(),
                                       "Country Data File (*.dat *.DAT *.datz);;All Files (*)");
  // The path is empty when the user cancels, and the database and the results then stay as they
  // were.
  if (!path.isEmpty()) UseDatabase(path);
}

// Builds the menu afresh for each request, so its state is that of the moment. The caller pops it
// up, and it deletes itself on closing.
QMenu* GeodexWindow::ResultsMenu(QWidget* control) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction("C&opy (Tab Delimited)", this, [this] { CopySelected(true); });
  menu->addAction("&Copy (Coma Delimted)", this, [this] { CopySelected(false); });
  menu->addSeparator();
  // Must come before the caption is made: CanSend may connect, and the caption then names the
  // service that was found.
  const bool enabled = CanSend();
  QAction* send = menu->addAction(SelectItemCaption(), this, &GeodexWindow::SendSelected);
  send->setObjectName("MenuItemSelect");
  send->setEnabled(enabled);
  menu->addAction("C&lear Seach List", this, &GeodexWindow::ClearResults);
  menu->addSeparator();
  menu->addAction("&What's This?", this, [this, control] { ShowWhatsThis(control ? control : map_); });
  return menu;
}

// Any number other than 1 reads the first panel, so the index cannot leave the array.
QString GeodexWindow::StatusText(int panel) const { return status_[panel == 1 ? 1 : 0]->text(); }

void GeodexWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Takes a drag of several files or of an unfitting type too. DropFiles judges them on release,
  // where the reason for a refusal can be shown.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void GeodexWindow::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  DropFiles(event->mimeData()->urls());
}

// Works on a plain list of addresses, so it needs no drop event. A database is put to use at once,
// while any other file is treated as a country file to be converted.
void GeodexWindow::DropFiles(const QList<QUrl>& urls) {
  if (urls.size() != 1) {
    status_[1]->setText("ERROR: Only single location files can be drag/dropped - request ignored.");
    return;
  }
  const QString path = urls.front().toLocalFile();
  // The part after the last dot, in lower case, so "AU.DAT" and "au.dat" are both taken as
  // databases.
  const QString suffix = QFileInfo(path).suffix().toLower();
  raise();
  activateWindow();
  if (suffix == "dat" || suffix == "datz")
    UseDatabase(path);
  else
    ConvertCountry(path);
}

// Writes a new database from a country file and leaves the current one in use; the user loads the
// new one separately. Returns false when it refuses, when the user declines or when the conversion
// fails.
bool GeodexWindow::ConvertCountry(const QString& path) {
  // The target is compared as a file, not as text, so that two spellings of one path are
  // recognised as the same database.
  const QString target = QString::fromStdString(CountryDatabasePath(path.toStdString()));
  // The database in use is never replaced; another file only when the user says so.
  if (QFileInfo(target) == QFileInfo(QString::fromStdString(search_.DatabasePath()))) {
    QMessageBox::warning(this, "GEODEX: Load File",
                         "ERROR: '" + target + "' is the place database in use; it is not replaced.");
    return false;
  }
  // Asked only once the country file has been read and holds places.
  auto mayReplace = [this](const std::string& database) {
    return QMessageBox::question(this, "GEODEX: Load File",
                                 "'" + QString::fromStdString(database) + "' exists already.\n\nReplace it?",
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  std::string written, error;
  if (!ConvertCountryFile(path.toStdString(), &written, &error, mayReplace)) {
    // A failure that brings no error text is passed over without a message box.
    if (!error.empty()) QMessageBox::warning(this, "GEODEX: Load File", QString::fromStdString(error));
    return false;
  }
  status_[0]->setText("Country file converted.");
  // Shows where the new database was written, which the user needs to know in order to load it.
  status_[1]->setText(QString::fromStdString(written));
  return true;
}

QString GeodexWindow::DownloadPage() { return "https://download.geonames.org/export/dump/"; }

bool GeodexWindow::OpenDownloadPage() {
  // The files come from a web page and this program downloads nothing
  // itself: say where they are and what to do with one, whether or not a
  // browser could be asked to show the page.
  const bool opened = openPage(DownloadPage());
  // Shared by both messages, so the user gets the address and the steps even when the browser was
  // started. The result tells only whether the page could be handed over.
  const QString how = "Country files are downloaded with a web browser from\n" + DownloadPage() +
                      "\n\nSave the country's file (for example \"FR.zip\"), unpack it and read the "
                      "\"FR.txt\" inside with \"Load Country...\".";
  if (!opened)
    QMessageBox::warning(this, "Geodex", "No web browser could be started here, so Geodex cannot fetch country "
                                         "files itself.\n\n" + how);
  else
    QMessageBox::information(this, "Geodex", "The page was handed to the desktop's web browser.\n\n" + how);
  return opened;
}

QString GeodexWindow::AboutText() {
  return QString("<b>Geodex %1</b><p>Place search of the Orielux suite: finds places by name or position "
                 "and sends the chosen one to Orielux or Skyvane.</p>"
                 "<p>Places: GeoNames (CC BY 4.0, geonames.org). Time zones: tz-lookup (CC0) and the tz "
                 "database. Map: Natural Earth.</p>")
      .arg(kGeodexVersion);
}

QStringList GeodexWindow::AboutCredits() {
  return {"#Geodex " + QString(kGeodexVersion),
          "Place search of the Orielux suite",
          "",
          "Finds places by name or position",
          "and sends the chosen one",
          "to Orielux or Skyvane.",
          "",
          "#Places",
          "GeoNames (CC BY 4.0)",
          "geonames.org",
          "",
          "#Time zones",
          "tz-lookup (CC0)",
          "and the tz database",
          "",
          "#Map",
          "Natural Earth",
          "",
          "#Orielux suite",
          "Orielux, Skyvane, Lumora,",
          "Heatlens and Geodex"};
}

void GeodexWindow::ShowAbout() {
  // The globe is made from the picture the map already holds. If that could not be loaded, the box
  // draws a plain blue disc.
  GeodexAboutBox box(AboutCredits(), map_->MapPicture(), this);
  // The box lives on the stack, so aboutBox_ is valid only during the call below and is cleared
  // before the box is destroyed.
  aboutBox_ = &box;
  box.ShowCentredOver(this);
  aboutBox_ = nullptr;
}

QString GeodexWindow::HelpPage() { return QString::fromStdString(SharedDataFolder()) + "/help/tools/geodex.htm"; }

bool GeodexWindow::ShowHelp() {
  // The suite's own help window: help needs no desktop browser (without one
  // the page could not be shown although it is there).
  const std::string page = HelpPage().toStdString();
  // One help window serves all calls. It is made on first use as a child of this window, which
  // finds it again here and deletes it at the end.
  auto* help = findChild<olx::HelpWindow*>();
  if (!help) {
    help = new olx::HelpWindow(page, "Geodex Help", this);
    help->report = [this](const std::string& text) {
      QMessageBox::warning(this, "Geodex", QString::fromStdString("ERROR: " + text));
    };
  }
  // The file is tested first, so a missing page gets the message below without ShowPage being
  // tried.
  if (!QFileInfo::exists(HelpPage()) || !help->ShowPage(page, "")) {
    QMessageBox::warning(this, "Geodex", "ERROR: Couldn't open the help page '" + HelpPage() + "'.");
    return false;
  }
  return true;
}

// Stores the database path and the window's place, then ends the conversation. The window is
// hidden first, so the user does not have to watch it while disconnecting takes its time.
void GeodexWindow::closeEvent(QCloseEvent* event) {
  hide();
  const QString path = dataFile_->text();
  // The label holds the path that the last search really used, even if the file was found
  // elsewhere. An empty path or a bare "C:/", which has three characters, is not stored, so the
  // earlier setting remains.
  if (path.size() > 3) WriteSetting(geodex_settings::kDatabase, path.toLocal8Bit().constData());
  SaveMainWindowPlace(geodex_settings::kWindow, geodex_settings::kWindowMaximised, this);
  DisconnectService();
  event->accept();
}
