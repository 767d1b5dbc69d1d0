// The schedule editor window: building the window, the working copy and
// applying it, the library list and its menu, the clipboards, text files,
// the EnergyPlus mode and the graph's image commands. The grids and the
// graph's mouse are in schedule_grids.cpp.
#include "libraries/schedule_editor/schedule_editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "common/orielux_settings_keys.h"
#include "common/app_title.h"
#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/graph2d.h"
#include "common/program_paths.h"
#include "common/widgets/drawing_panel.h"
#include "common/widgets/file_dialog_widget.h"
#include "common/widgets/window_place_widget.h"
#include "libraries/editors/name_order_items.h"
#include "libraries/editors/pick_list_dialog.h"
#include "libraries/library_host.h"
#include "libraries/profile_clipboard.h"
#include "libraries/schedule_editor/schedule_access.h"
#include "libraries/schedule_files.h"
#include "libraries/schedule_library.h"
#include "model/model_interface.h"

namespace {

using LH = LibraryHost;

// Marks the schedule clipboard as empty; the paste handler and the menu compare the clipboard's
// name with it.
constexpr const char* kEmptyClipboardName = "########";
// Each filter is a description and its patterns, closed by a bar, so filters can be joined by
// plain concatenation. The order of joining decides the index AskPath reports, counted from 1.
constexpr const char* kAllFiles = "All Files (*.*)|*.*|";
constexpr const char* kSvgFiles = "Scalable Vector Graphics (*.svg)|*.svg|";
constexpr const char* kBitmapFiles = "Bitmap Files (*.bmp)|*.bmp|";
constexpr const char* kJpegFiles = "JPEG Images (*.jpg)|*.jpg;*.jpeg|";
constexpr const char* kHelpTopic = "technical/dialog-boxes/schedule.htm";
constexpr int kUndoScheduleChanges = 510;

// The flags are cleared so that the empty clipboard carries neither an edit mark nor the
// EnergyPlus mode.
ScheduleRecord EmptyScheduleClipboard() {
  ScheduleRecord record = NewScheduleRecord(0);
  SetScheduleName(record, kEmptyClipboardName);
  record.flags = 0;
  return record;
}

// Asks for a file with the program's dialog: the path, or empty when cancelled.
std::string AskPath(int mode, const std::string& title, const std::string& filter, int* filterIndex = nullptr) {
  std::string path;
  const int index = ShowFileDialog(path, mode, filter, 1, title);
  // An index of 0 or less means no file was chosen. filterIndex is then left untouched, so a
  // caller has to test the path before it uses the index.
  if (index <= 0) return {};
  if (filterIndex) *filterIndex = index;
  return path;
}

}  // namespace

// ---------------------------------------------------------------- services

int ScheduleEditorServices::ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon) {
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromLatin1(GetApplicationTitle()));
  // Texts are taken as Latin-1 throughout the editor, the same encoding in which names are written
  // back to the record.
  box.setText(QString::fromLatin1(text.c_str()));
  switch (icon) {
    case LH::kIconQuestion: box.setIcon(QMessageBox::Question); break;
    case LH::kIconWarning: box.setIcon(QMessageBox::Warning); break;
    case LH::kIconStop: box.setIcon(QMessageBox::Critical); break;
    case LH::kIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (buttons) {
    case LH::kButtonsOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case LH::kButtonsYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case LH::kButtonsYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  // Whatever is not Ok, Yes or No counts as Cancel, so a dismissed question ends up on the branch
  // that changes nothing.
  switch (box.exec()) {
    case QMessageBox::Ok: return LH::kResultOk;
    case QMessageBox::Yes: return LH::kResultYes;
    case QMessageBox::No: return LH::kResultNo;
    default: return LH::kResultCancel;
  }
}

bool ScheduleEditorServices::SelectItems(QWidget* parent, const std::string& caption,
                                         const std::vector<std::string>& items, std::vector<int>& selected) {
  // The program's pick list with a list of ours, any number of items chosen.
  TFormSelect dialog(nullptr, nullptr, nullptr, parent);
  dialog.ListMode = TFormSelect::kCallerList;
  dialog.setWindowTitle(QString::fromLatin1(caption.c_str()));
  QListWidget* list = dialog.ListBoxSelect;
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const std::string& item : items) list->addItem(QString::fromLatin1(item.c_str()));
  // On entry selected holds the rows to mark beforehand, and indices outside the list are ignored.
  // It is rewritten only after the dialog is accepted, so a cancelled dialog leaves the caller's
  // choice as it was.
  for (int i : selected)
    if (i >= 0 && i < list->count()) list->item(i)->setSelected(true);
  CentreControlOn(parent, &dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  selected.clear();
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) selected.push_back(i);
  return true;
}

bool ScheduleEditorServices::SetupPrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void ScheduleEditorServices::ShowHelp(const std::string& topic) {
  // As the main program's help opens a topic: from the share folder.
  const QString path = QString::fromStdString(SharedDataFolder() + "/help/" + topic);
  if (!QFileInfo::exists(path)) {
    QMessageBox::warning(QApplication::activeWindow(), QString::fromLatin1(GetApplicationTitle()),
                         "The help file could not be found:\n" + path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ScheduleEditorServices::ShowStatus(const std::string& text) {
  (void)text;  // the editor is not given the main window's status bar yet
}

// Asks the window system for the keys held at this moment, not for the state recorded with the
// last event Qt handled.
Qt::KeyboardModifiers ScheduleEditorServices::Modifiers() { return QGuiApplication::queryKeyboardModifiers(); }

// ---------------------------------------------------------------- colours

TColor GetDayTypeColour(int dayType) {
  // These are the colours that stand for the day types. The default branch serves day type 11 and
  // also any number out of range, so the function needs no valid index.
  switch (dayType) {
    case 0: return RGBColour(255, 255, 255);
    case 1: return RGBColour(0, 0, 255);
    case 2: return RGBColour(0, 153, 255);
    case 3: return RGBColour(0, 255, 255);
    case 4: return RGBColour(0, 204, 0);
    case 5: return RGBColour(255, 255, 0);
    case 6: return RGBColour(255, 153, 0);
    case 7: return RGBColour(255, 0, 0);
    case 8: return RGBColour(255, 0, 255);
    case 9: return RGBColour(255, 204, 255);
    case 10: return RGBColour(153, 153, 153);
    default: return RGBColour(204, 102, 0);
  }
}

// Darkens the day type's colour to a third of each channel, so that a selected day still shows its
// type. Red sits in the lowest byte, then green, then blue: type 6 is (255, 153, 0) and becomes
// (85, 51, 0).
TColor GetSelectedDayTypeColour(int dayType) {
  const TColor c = GetDayTypeColour(dayType);
  return RGBColour(int(c & 0xFF) / 3, int((c >> 8) & 0xFF) / 3, int((c >> 16) & 0xFF) / 3);
}

// The position in the table is the day type's number. MenuDayEnergyPlusClick relies on Sunday
// being 0 and Monday to Saturday 1 to 6 when it fills the calendar with n % 7.
const char* EnergyPlusDayTypeName(int dayType) {
  static const char* const names[kDayTypeCount] = {"Sunday",  "Monday",          "Tuesday",
                                                   "Wednesday", "Thursday",      "Friday",
                                                   "Saturday", "Holiday",        "SummerDesignDay",
                                                   "WinterDesignDay", "CustomDay1", "CustomDay2"};
  return dayType >= 0 && dayType < kDayTypeCount ? names[dayType] : "";
}

// The static is shared by every editor window of the run, so a schedule copied in one window can
// be pasted after that window has closed.
ScheduleRecord& ScheduleClipboard() {
  static ScheduleRecord clipboard = EmptyScheduleClipboard();
  return clipboard;
}

// ---------------------------------------------------------------- window

TFormSchedule::TFormSchedule(ScheduleClass& library, ScheduleEditorServices& services, QWidget* parent,
                             UndoSink* undo)
    : QDialog(parent), library_(library), services_(services), undo_(undo), graph_(SharedGraph2D()) {
  setWindowTitle("ORIELUX: Schedule Editor");
  // Gives the members a defined blank schedule while the widgets are built; FormShow later
  // replaces it with the library's current one.
  InitScheduleRecord(WorkingSchedule, 0);
  WorkingSchedule.flags = 0;
  // The widgets come before the menus, because BuildMenus connects to DayGrid, and both come
  // before the placement, which needs the finished layout's sizes.
  BuildWindow();
  BuildMenus();
  RestoreWindowPlacement(orielux_settings::kScheduleWindow.name, this, orielux_settings::kScheduleWindow.defaultText, services_.Modifiers());
  if (DayGrid->parentWidget()->width() < 100) resize(width() + 200, height());
  // Wide enough for the 24 hourly values side by side where the screen allows.
  const int wanted = GridProfile->horizontalHeader()->minimumSectionSize() * kHoursPerDay +
                     GridProfile->verticalHeader()->sizeHint().width() + 40;
  // Only widens, and keeps position and height. The wanted width is 24 minimum column widths plus
  // the row header and 40 pixels: with columns of 30 and a header of 50 it would be 720 + 50 + 40
  // = 810.
  if (width() < wanted) ApplyWindowPlace(this, QRect(pos(), QSize(wanted, height())));
}

TFormSchedule::~TFormSchedule() {
  // The shared graph outlives the window: it must not draw on it any more.
  if (graph_.image == GraphCanvas) {
    // Done only while the graph still points at this window's canvas; if another window has
    // attached its own image since, that link must stay.
    graph_.AttachImage(nullptr, nullptr);
    graph_.canvas = nullptr;
    graph_.redrawHandler = nullptr;
  }
}

void TFormSchedule::BuildWindow() {
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(4, 4, 4, 4);
  auto* splitter = new QSplitter(Qt::Horizontal);
  main->addWidget(splitter, 1);

  // Library panel.
  auto* libraryPanel = new QWidget;
  auto* libraryLayout = new QVBoxLayout(libraryPanel);
  libraryLayout->setContentsMargins(0, 0, 0, 0);
  SpeedButtonSchedule = new QToolButton;
  SpeedButtonSchedule->setText("&Library");
  SpeedButtonSchedule->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ListBoxLibrary = new QListWidget;
  // Sorting makes a row number differ from the library index. Each item therefore carries its
  // index in Qt::UserRole, and code that looks for a schedule must compare that and not the row.
  ListBoxLibrary->setSortingEnabled(true);
  ButtonNew = new QPushButton("&Add New Schedule");
  ButtonNew->setToolTip("Add as a new schedule");
  libraryLayout->addWidget(SpeedButtonSchedule);
  libraryLayout->addWidget(ListBoxLibrary, 1);
  libraryLayout->addWidget(ButtonNew);
  splitter->addWidget(libraryPanel);

  // Calendar panel.
  auto* gridPanel = new QWidget;
  auto* gridLayout = new QVBoxLayout(gridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  auto* nameRow = new QHBoxLayout;
  EditName = new QLineEdit(kNewScheduleName);
  // Matches the 127 characters the record's name can hold, so what the user types is not cut when
  // it is stored.
  EditName->setMaxLength(127);
  SpeedButtonDay = new QToolButton;
  SpeedButtonDay->setText("...");
  SpeedButtonDay->setToolTip("Schedule options");
  nameRow->addWidget(new QLabel("Schedule Name:"));
  nameRow->addWidget(EditName, 1);
  nameRow->addWidget(SpeedButtonDay);
  DayGrid = new ScheduleGrid(54, 8);
  gridLayout->addLayout(nameRow);
  gridLayout->addWidget(DayGrid, 1);
  splitter->addWidget(gridPanel);

  // Day types and graph.
  auto* typesPanel = new QWidget;
  auto* typesLayout = new QVBoxLayout(typesPanel);
  typesLayout->setContentsMargins(0, 0, 0, 0);
  TypesGrid = new ScheduleGrid(kDayTypeCount, 2);
  auto* graphTools = new QHBoxLayout;
  // Creates a button, stores it in the member passed by reference and appends it to the row, so
  // the order of the calls is the order on screen.
  auto tool = [&](QToolButton*& button, const char* text, const char* hint) {
    button = new QToolButton;
    button->setText(text);
    button->setToolTip(hint);
    graphTools->addWidget(button);
  };
  tool(SpeedButtonZoomIn, "+", "Zoom In");
  tool(SpeedButtonFit, "[ ]", "Zoom to Fit.");
  tool(SpeedButtonZoomOut, "-", "Zoom Out.");
  graphTools->addStretch();
  tool(SpeedButtonCapture, "Copy", "Copy - use CTRL key for metafile.");
  tool(SpeedButtonGraph, "...", "Profile options");
  GraphCanvas = new DrawingImage;
  GraphCanvas->setMinimumSize(120, 80);
  GraphCanvas->setToolTipDuration(-1);
  typesLayout->addWidget(TypesGrid, 3);
  typesLayout->addLayout(graphTools);
  // The graph sits in a sunken panel.
  auto* graphPanel = new QFrame;
  graphPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* graphLayout = new QVBoxLayout(graphPanel);
  graphLayout->setContentsMargins(1, 1, 1, 1);
  graphLayout->addWidget(GraphCanvas);
  typesLayout->addWidget(graphPanel, 4);
  splitter->addWidget(typesPanel);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 4);
  splitter->setStretchFactor(2, 4);
  splitter->setSizes({130, 260, 230});

  GridProfile = new ScheduleGrid(1, kHoursPerDay);
  main->addWidget(GridProfile);

  auto* buttons = new QHBoxLayout;
  ButtonUndo = new QPushButton("&Undo Changes");
  ButtonUndo->setToolTip("Undo changes to current schedule");
  ButtonAssign = new QPushButton("<< A&ssign");
  ButtonAssign->setToolTip("Assign profile to selected days");
  // Enter in the dialog triggers the default button, so it assigns the profile and does not close
  // the window.
  ButtonAssign->setDefault(true);
  ButtonApply = new QPushButton("&Apply");
  ButtonClose = new QPushButton("&Close");
  Button3 = new QPushButton("&?");
  buttons->addWidget(ButtonUndo);
  buttons->addWidget(ButtonAssign);
  buttons->addStretch();
  buttons->addWidget(ButtonApply);
  buttons->addWidget(ButtonClose);
  buttons->addWidget(Button3);
  main->addLayout(buttons);

  // The signal also fires when the code itself clears, fills or selects in the list. filling_
  // blocks those cases; without it, refilling would ask about changes and load schedules in the
  // middle of the fill.
  connect(ListBoxLibrary, &QListWidget::currentItemChanged, this, [this] {
    if (!filling_) ListBoxLibraryChange();
  });
  // textEdited comes only from the user's typing, not from setText, so showing a loaded name does
  // not mark the schedule as changed.
  connect(EditName, &QLineEdit::textEdited, this, [this](const QString& t) { EditNameChange(t); });
  connect(ButtonNew, &QPushButton::clicked, this, [this] { ButtonNewClick(); });
  connect(ButtonUndo, &QPushButton::clicked, this, [this] { ButtonUndoClick(); });
  connect(ButtonAssign, &QPushButton::clicked, this, [this] { ButtonAssignClick(); });
  connect(ButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(SpeedButtonZoomIn, &QToolButton::clicked, this, [this] { SpeedButtonZoomClick(10); });
  connect(SpeedButtonFit, &QToolButton::clicked, this, [this] { SpeedButtonZoomClick(-99); });
  connect(SpeedButtonZoomOut, &QToolButton::clicked, this, [this] { SpeedButtonZoomClick(11); });
  // The menu's items are enabled or disabled just before it opens, because they depend on the
  // current schedule and on pending edits.
  connect(SpeedButtonSchedule, &QToolButton::clicked, this, [this] {
    PopupMenuSchedulesPopup();
    Popup(PopupMenuSchedules, SpeedButtonSchedule->mapToGlobal(SpeedButtonSchedule->rect().bottomLeft()));
  });
  connect(SpeedButtonDay, &QToolButton::clicked, this, [this] {
    PopupMenuDayPopup();
    const QPoint corner = SpeedButtonDay->mapToGlobal(SpeedButtonDay->rect().bottomRight());
    // Moving left by the menu's own width lines its right edge up with the button, which sits at
    // the right end of its row.
    Popup(PopupMenuDay, corner - QPoint(PopupMenuDay->sizeHint().width(), 0));
  });
  connect(SpeedButtonGraph, &QToolButton::clicked, this, [this] {
    PopupMenuProfilePopup();
    const QPoint corner = SpeedButtonGraph->mapToGlobal(SpeedButtonGraph->rect().bottomRight());
    Popup(PopupMenuProfile, corner - QPoint(PopupMenuProfile->sizeHint().width(), 0));
  });
  connect(SpeedButtonCapture, &QToolButton::clicked, this, [this] {
    Popup(PopupMenuCopyClip, SpeedButtonCapture->mapToGlobal(SpeedButtonCapture->rect().topRight()));
  });
  // Comes last because the three grids must exist before they can be set up.
  SetupGrids();
}

void TFormSchedule::BuildMenus() {
  // Only actions whose enabled or checked state changes later are kept in members; the others need
  // no further access after they are connected.
  PopupMenuSchedules = new QMenu(this);
  PopupMenuSchedules->addAction("&New Schedule", this, [this] { MenuScheduleNewClick(); });
  MenuScheduleDelete = PopupMenuSchedules->addAction("&Delete Schedule...", this, [this] { ButtonDeleteClick(); });
  MenuScheduleApply = PopupMenuSchedules->addAction("&Apply Changes", this, [this] { ButtonApplyClick(); });
  PopupMenuSchedules->addSeparator();
  PopupMenuSchedules->addAction("&Load Schedule Library...", this, [this] { MenuScheduleLoadClick(); });
  PopupMenuSchedules->addAction("&Save Schedule Library...", this, [this] { MenuScheduleSaveClick(); });

  PopupMenuDay = new QMenu(this);
  PopupMenuDay->addAction("&Copy Schedule", this, [this] { MenuDayCopyClick(); });
  MenuDayPaste = PopupMenuDay->addAction("&Paste Schedule", this, [this] { MenuDayPasteClick(); });
  PopupMenuDay->addAction("&Merge Schedule...", this, [this] { MenuDayMergeClick(); });
  PopupMenuDay->addSeparator();
  PopupMenuDay->addAction("&Import Schedule...", this, [this] { MenuDayImportClick(); });
  PopupMenuDay->addAction("&Export Schedule...", this, [this] { MenuDayExportClick(); });
  PopupMenuDay->addSeparator();
  // Qt flips the tick of a checkable action before the handler runs, so MenuDayEnergyPlusClick
  // decides by the record's flag and then sets the tick itself.
  MenuDayEnergyPlus = PopupMenuDay->addAction("EnergyPlus &Mode", this, [this] { MenuDayEnergyPlusClick(); });
  MenuDayEnergyPlus->setCheckable(true);
  PopupMenuDay->addSeparator();
  // The doubled ampersand shows as a single one; a lone one would mark the next character as the
  // shortcut key.
  MenuDayShowDate = PopupMenuDay->addAction("Show &Day && Month", this, [this] { MenuDayDateClick(0); });
  MenuDayShowJulian = PopupMenuDay->addAction("Show &Julian Date", this, [this] { MenuDayDateClick(1); });
  MenuDayShowDate->setCheckable(true);
  MenuDayShowJulian->setCheckable(true);

  PopupMenuProfile = new QMenu(this);
  PopupMenuProfile->addAction("&Copy Profile", this, [this] { MenuProfileCopyClick(); });
  MenuProfilePaste = PopupMenuProfile->addAction("&Paste Profile", this, [this] { MenuProfilePasteClick(0); });
  MenuProfilePasteGraph = PopupMenuProfile->addAction("Paste &Graph Only", this, [this] { MenuProfilePasteClick(-1); });
  PopupMenuProfile->addSeparator();
  PopupMenuProfile->addAction("&Import Profile...", this, [this] { MenuProfileImportClick(); });
  PopupMenuProfile->addAction("&Export Profile...", this, [this] { MenuProfileExportClick(); });

  PopupMenuCopyClip = new QMenu(this);
  PopupMenuCopyClip->addAction("Copy Profile as &Metafile", this, [this] { MenuCopyClipClick(1); });
  PopupMenuCopyClip->addAction("Copy Profile as &Bitmap", this, [this] { MenuCopyClipClick(2); });
  PopupMenuCopyClip->addAction("Send Profile to &Printer...", this, [this] { MenuCopyClipPrintClick(); });
  PopupMenuCopyClip->addAction("&Save Profile to Disk...", this, [this] { MenuCopyClipSaveClick(); });

  DayGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in viewport coordinates, hence the mapping through the viewport. The menu
  // is the same as the one behind SpeedButtonDay, so its state is refreshed here too.
  connect(DayGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    PopupMenuDayPopup();
    Popup(PopupMenuDay, DayGrid->viewport()->mapToGlobal(p));
  });
}

// All menus open through here. When popupHook is set it receives the menu and position in place of
// the display; otherwise popup() shows the menu and returns without waiting for a choice.
void TFormSchedule::Popup(QMenu* menu, QPoint globalPos) {
  if (popupHook) popupHook(menu, globalPos);
  else menu->popup(globalPos);
}

// ---------------------------------------------------------------- state

void TFormSchedule::SetChanged() {
  // Changes only the buttons. Whether there is something to apply is decided by the flags in
  // WorkingSchedule and the graph's edited state, so a handler that changes the schedule has to
  // set the flags as well.
  ButtonApply->setEnabled(true);
  ButtonUndo->setEnabled(true);
}

void TFormSchedule::SetUnchanged() {
  ButtonApply->setEnabled(false);
  ButtonUndo->setEnabled(false);
}

bool TFormSchedule::ApplyEnabled() const { return ButtonApply->isEnabled(); }
bool TFormSchedule::UndoEnabled() const { return ButtonUndo->isEnabled(); }
bool TFormSchedule::EnergyPlusChecked() const { return MenuDayEnergyPlus->isChecked(); }

void TFormSchedule::ShowDayTypeNames() {
  // filling_ marks cell texts set by the program, to tell them from names typed by the user.
  filling_ = true;
  for (int t = 0; t < kDayTypeCount; ++t) {
    QTableWidgetItem* item = TypesGrid->item(t, 1);
    item->setText(QString::fromLatin1(GetDayTypeName(WorkingSchedule, t).c_str()));
  }
  filling_ = false;
}

// Reads the name from the grid and not from the record, because a typed name reaches the record
// only when CommitDayType or a paste copies it. An invalid day type gives an empty text.
QString TFormSchedule::DayTypeNameCell(int dayType) const {
  if (dayType < 0 || dayType >= kDayTypeCount) return {};
  return TypesGrid->item(dayType, 1)->text();
}

// Finds the item by the library index stored in it. An index that no item carries, such as -1 for
// a new schedule, leaves the list without a current item.
void TFormSchedule::SelectListItemOf(int schedule) {
  filling_ = true;
  QListWidgetItem* found = nullptr;
  for (int i = 0; i < ListBoxLibrary->count(); ++i)
    if (ListBoxLibrary->item(i)->data(Qt::UserRole).toInt() == schedule) found = ListBoxLibrary->item(i);
  ListBoxLibrary->setCurrentItem(found);
  if (!found) ListBoxLibrary->clearSelection();
  // filling_ is a plain flag and not a counter: it is false on return even if the caller had set
  // it, so a caller that goes on filling must set it again.
  filling_ = false;
}

// Ends the cell editors so that a typed but unconfirmed value is stored
// before anything reads the grids.
void TFormSchedule::CommitOpenEditors() {
  TypesGrid->CommitEdit();
  GridProfile->CommitEdit();
}

// ---------------------------------------------------------------- operations

void TFormSchedule::FillLibraryList() {
  // Covers clear() as well, which changes the current item and would otherwise start
  // ListBoxLibraryChange.
  filling_ = true;
  ListBoxLibrary->clear();
  for (int i = 0; i < library_.GetCount(); ++i) {
    auto* item = new NameListItem(QString::fromLatin1(library_.GetName(i)));
    item->setData(Qt::UserRole, i);
    ListBoxLibrary->addItem(item);
  }
  filling_ = false;
  SelectListItemOf(library_.GetCurrentSchedule());
  // Reloading replaces the working copy, so edits that should survive must be committed and stored
  // in the library before the list is refilled.
  LoadWorkingSchedule();
}

// Edits are made on a copy, so the library keeps its version until ApplyChanges or AddSchedule.
// This reload also serves as the undo. With no valid current index the copy becomes a blank new
// schedule.
void TFormSchedule::LoadWorkingSchedule() {
  const int current = library_.GetCurrentSchedule();
  const bool valid = library_.IsValidIndex(current);
  if (valid) WorkingSchedule = library_.GetScheduleCopy(current);
  else InitScheduleRecord(WorkingSchedule, 0);
  ShowScheduleAfterLoad();
  // A new schedule's name is selected, ready to be typed over.
  if (!valid) FocusAndSelectAll(EditName);
  MenuDayEnergyPlus->setChecked(WorkingSchedule.flags & kScheduleEnergyPlus);
  // In EnergyPlus mode the days follow a fixed weekly pattern, so the calendar is locked against
  // assigning.
  DayGrid->setEnabled(!(WorkingSchedule.flags & kScheduleEnergyPlus));
  // The marks are cleared after everything is shown, so one set during the display does not pass
  // for a user's edit. Only the two edit bits go: flags of 1027 become 1024, and EnergyPlus mode
  // stays on.
  WorkingSchedule.flags &= ~(kScheduleDayTypeEdited | kScheduleChanged);
  graph_.ClearEdited();
  SetUnchanged();
}

// Names, schedule name, calendar, day-type row and profile from the
// working schedule.
void TFormSchedule::ShowScheduleAfterLoad() {
  ShowDayTypeNames();
  filling_ = true;
  EditName->setText(QString::fromLatin1(GetScheduleName(WorkingSchedule).c_str()));
  filling_ = false;
  RepaintDayGrid();
  // The selected row is kept across schedules: whoever looks at day type 3 still sees type 3 after
  // another schedule is loaded.
  SetDayTypeRow(currentDayType);
  ShowDayType();
}

// Moves the current day type's edits from the graph and the name cell into the working schedule.
// The graph must be showing currentDayType at this point; code that writes new values into the
// record therefore calls ShowDayType afterwards, or the next commit would put the old points back.
void TFormSchedule::CommitDayType() {
  CommitOpenEditors();
  // With nothing edited the stored values stay as they are and the schedule is not marked as
  // changed. This makes it harmless to call before any copy, export or save.
  if (!graph_.IsEdited() && !(WorkingSchedule.flags & kScheduleDayTypeEdited)) return;
  float values[kHoursPerDay];
  graph_.GetPointValues(values);
  SetDayTypeValues(WorkingSchedule, currentDayType, values);
  SetDayTypeName(WorkingSchedule, currentDayType, DayTypeNameCell(currentDayType).toLatin1().toStdString());
  // Cleared after the two setters because each of them raises this bit. The edit now counts as a
  // change to the schedule, which remains pending until it is applied.
  WorkingSchedule.flags &= ~kScheduleDayTypeEdited;
  WorkingSchedule.flags |= kScheduleChanged;
  graph_.ClearEdited();
}

// Writes the working copy over the library's current schedule. The day type being edited is
// committed first, since its values may so far exist only in the graph.
void TFormSchedule::ApplyChanges() {
  CommitDayType();
  const int current = library_.GetCurrentSchedule();
  // On refusal the flags stay set, so the changes still count as pending and the next query raises
  // them again.
  if (!library_.SetSchedule(current, WorkingSchedule)) return;
  for (int i = 0; i < ListBoxLibrary->count(); ++i) {
    QListWidgetItem* item = ListBoxLibrary->item(i);
    if (item->data(Qt::UserRole).toInt() == current) {
      filling_ = true;
      item->setText(EditName->text());
      filling_ = false;
    }
  }
  WorkingSchedule.flags &= ~kScheduleChanged;
}

// Settles pending edits before the editor leaves the schedule. It returns 1 when the caller may go
// on and 0 when it must stop. With ask 0, changes to a schedule in the library are applied
// silently, but adding a new schedule is a question in either case.
int TFormSchedule::QueryApplyChanges(int ask, bool closing) {
  CommitOpenEditors();
  // The open cell editors are ended first, since a value still being typed would not show in these
  // marks yet.
  if (!graph_.IsEdited() && !HasPendingChanges(WorkingSchedule)) return 1;
  if (library_.IsValidIndex(library_.GetCurrentSchedule())) {
    if (ask) {
      const int answer = services_.ShowMessage(
          this, "You have made changes to the current schedule.\nApply them before continuing?",
          LH::kButtonsYesNoCancel, LH::kIconQuestion);
      // No also returns 1: the edits are not applied but remain in the working copy, and the
      // caller discards them by loading another schedule or closing.
      if (answer == LH::kResultCancel) return 0;
      if (answer == LH::kResultYes) ApplyChanges();
    } else {
      ApplyChanges();
    }
    return 1;
  }
  // Reached when the current index is invalid, which means the working copy has no place in the
  // library yet.
  const int answer = services_.ShowMessage(this, "You have made changes to a new schedule.\nAdd it to your schedule list?",
                                           LH::kButtonsYesNoCancel, LH::kIconQuestion);
  if (answer == LH::kResultCancel) return 0;
  if (answer == LH::kResultYes) {
    CommitDayType();
    // A declined replacement (or a full library) keeps the editor and the
    // new schedule as they are, as any cancelled question does.
    if (library_.AddSchedule(WorkingSchedule) < 0) return 0;
    FillLibraryList();
    // Only a question that closes the window anyway may close it; a list
    // click or "New Schedule" goes on with the editor open.
    if (closing) {
      // Set before done(), which would otherwise ask the same question again. The flag also tells
      // an outer done() that the window has already been closed here.
      closingByQuery_ = true;
      done(QDialog::Accepted);
    }
  }
  return 1;
}

// ---------------------------------------------------------------- handlers

void TFormSchedule::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Running FormShow then would reload the schedule and lose the user's edits.
  if (e->spontaneous()) return;
  // Reset so that a window shown a second time asks about changes again when it closes.
  closingByQuery_ = false;
  FormShow();
}

void TFormSchedule::FormShow() {
  // Profile grid: hours and values (the graph's points).
  filling_ = true;
  QStringList hours;
  for (int h = 0; h < kHoursPerDay; ++h) hours << QString::asprintf("%02d:00", h);
  GridProfile->setHorizontalHeaderLabels(hours);
  GridProfile->setVerticalHeaderLabels({"Value"});
  GridProfile->SetCornerText("Hour");
  TypesGrid->setHorizontalHeaderLabels({"Colour", "Hourly Profile"});
  QStringList rows;
  // Rows are numbered from 1 for the user, while the code counts from 0: day type 0 stands in the
  // row "1.".
  for (int t = 1; t <= kDayTypeCount; ++t) rows << QString::asprintf("%d.", t);
  TypesGrid->setVerticalHeaderLabels(rows);
  // The value row always has a current cell, so that taking the focus
  // does not choose one (and with it a graph selection).
  if (GridProfile->currentColumn() < 0) GridProfile->setCurrentCell(0, 0);
  filling_ = false;
  // The graph is shared, so it is attached to this canvas and given its series each time the
  // window is shown, before the schedule is loaded into it.
  AttachGraph();
  graph_.SetSeries(kGraphHourly, nullptr);
  graph_.sectionFlag = 0;
  RefreshProfileRow();
  FillLibraryList();
  // Stored once at showing, before the user can alter the library from this window, so the step
  // belongs to the whole visit and not to single edits.
  if (undo_) undo_->StoreUndo(kUndoScheduleChanges, -1);
  PanelGridResize();
}

// Asks even for schedules already in the library. Only an answer that returns 1 lets the window
// close.
bool TFormSchedule::FormCloseQuery() {
  if (closingByQuery_) return true;
  return QueryApplyChanges(1, true) == 1;
}

void TFormSchedule::FormClose() {
  // A minimised or maximised window is not saved, so the stored placement remains the last normal
  // one.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) SaveWindowPlacement(orielux_settings::kScheduleWindow.name, this);
}

// Every way of closing (Close, Esc, the title bar) asks first.
void TFormSchedule::done(int result) {
  // This can run nested: Close calls done(Rejected), the user answers Yes for a new schedule, and
  // QueryApplyChanges calls done(Accepted), which finds closingByQuery_ set and closes. Back in
  // the outer call the query has returned true, and the next line stops it from closing a second
  // time.
  if (!closingByQuery_ && !FormCloseQuery()) return;
  if (closingByQuery_ && result != QDialog::Accepted) return;  // already closed
  FormClose();
  QDialog::done(closingByQuery_ ? int(QDialog::Accepted) : result);
}

void TFormSchedule::reject() { done(QDialog::Rejected); }

void TFormSchedule::closeEvent(QCloseEvent* e) {
  // The event is ignored so that Qt does not close the window by itself; done() closes it, or
  // leaves it open when the user cancels.
  e->ignore();
  reject();
}

void TFormSchedule::ListBoxLibraryChange() {
  QListWidgetItem* clicked = ListBoxLibrary->currentItem();
  // The index is read before the question, because answering Yes for a new schedule refills the
  // list and deletes the item that clicked points to. After that the pointer may be compared with
  // null but not followed.
  const int target = clicked ? clicked->data(Qt::UserRole).toInt() : -1;
  const int previous = library_.GetCurrentSchedule();
  if (!QueryApplyChanges(1, false)) {
    // The list has already moved to the clicked row, so a cancelled question has to put the
    // selection back.
    SelectListItemOf(previous);
    return;
  }
  if (!clicked) {
    library_.SetCurrentSchedule(-1);
    return;
  }
  // Adding a new schedule refills the list; the clicked schedule keeps its
  // index because new schedules go to the end (or replace one in place).
  if (library_.IsValidIndex(target)) {
    // Set again explicitly, since the question may have added a schedule and refilled the list in
    // between. The selection follows, and only then is the copy loaded.
    library_.SetCurrentSchedule(target);
    SelectListItemOf(target);
    LoadWorkingSchedule();
  }
}

void TFormSchedule::EditNameChange(const QString& text) {
  if (filling_) return;
  // The name goes only into the working copy. The entry in the library list keeps its old text
  // until ApplyChanges writes the schedule back.
  SetScheduleName(WorkingSchedule, text.left(127).toLatin1().toStdString());
  WorkingSchedule.flags |= kScheduleChanged;
  SetChanged();
}

// Changes to a library schedule are applied without a question. For a new schedule the user is
// asked to add it, and Yes also closes the window, because closing is passed as true.
void TFormSchedule::ButtonApplyClick() { QueryApplyChanges(0, true); }

// Discards everything since the last load or apply without asking. For a new schedule this means a
// blank one again.
void TFormSchedule::ButtonUndoClick() { LoadWorkingSchedule(); }

// Adds the working copy as an entry of its own even when a library schedule is open. A negative
// result means nothing was added, so list and edits stay as they are.
void TFormSchedule::ButtonNewClick() {
  CommitDayType();
  if (library_.AddSchedule(WorkingSchedule) >= 0) FillLibraryList();
}

void TFormSchedule::MenuScheduleNewClick() {
  // Pending changes to a library schedule are applied silently here; only an unsaved new schedule
  // brings up the question, and Cancel stops the command.
  if (QueryApplyChanges(0, false) != 1) return;
  SelectListItemOf(-1);
  // An index of -1 makes LoadWorkingSchedule take its branch for a new schedule, with a blank
  // record and the name selected for typing.
  library_.SetCurrentSchedule(-1);
  LoadWorkingSchedule();
}

void TFormSchedule::ButtonDeleteClick() {
  const int current = library_.GetCurrentSchedule();
  if (!library_.IsValidIndex(current)) return;
  const std::string text = "Deleting schedule '" + std::string(library_.GetName(current)) + "'.\nAre you sure?";
  if (services_.ShowMessage(this, text, LH::kButtonsOkCancel, LH::kIconQuestion) != LH::kResultOk) return;
  library_.DeleteSchedule(current);
  // The refill loads whatever schedule is current after the deletion, so edits pending on the
  // deleted one go with it.
  FillLibraryList();
}

void TFormSchedule::PopupMenuSchedulesPopup() {
  const bool valid = library_.IsValidIndex(library_.GetCurrentSchedule());
  MenuScheduleDelete->setEnabled(valid);
  // Apply is offered only for a schedule that is already in the library; a new one gets there
  // through ButtonNew or the question on leaving.
  MenuScheduleApply->setEnabled(valid && (graph_.IsEdited() || HasPendingChanges(WorkingSchedule)));
}

void TFormSchedule::MenuScheduleLoadClick() {
  const std::string filter = std::string(kScheduleLibraryFileFilter) + kAllFiles;
  const std::string path = AskPath(kFileDialogOpen, "Load Schedule Libary", filter);
  if (path.empty()) return;
  // The list and the working copy are refreshed only after a successful load; a cancelled or
  // failed one leaves the editor as it was.
  if (library_.LoadLibraryFile(path)) FillLibraryList();
}

void TFormSchedule::MenuScheduleSaveClick() {
  const std::string filter = std::string(kScheduleLibraryFileFilter) + kAllFiles;
  std::string path = AskPath(kFileDialogSave, "Save Schedule Libary", filter);
  if (path.empty()) return;
  // What is written is the library, not the working copy: edits that have not been applied are not
  // passed on to it.
  library_.SaveLibraryFile(path);
}

void TFormSchedule::MenuDayCopyClick() {
  // The commit brings values that so far exist only in the graph or the name cell into the record
  // before it is copied. The flags are copied too, so EnergyPlus mode travels with the schedule.
  CommitDayType();
  ScheduleClipboard() = WorkingSchedule;
}

void TFormSchedule::MenuDayPasteClick() {
  if (std::strcmp(ScheduleClipboard().name, kEmptyClipboardName) == 0) return;
  // Replaces the whole working copy, name and flags included. The library's current schedule is
  // not touched until the user applies.
  WorkingSchedule = ScheduleClipboard();
  // The graph's old edits are dropped first, so that they cannot be committed over the pasted day
  // type.
  graph_.ClearEdited();
  ShowScheduleAfterLoad();
  MenuDayEnergyPlus->setChecked(WorkingSchedule.flags & kScheduleEnergyPlus);
  DayGrid->setEnabled(!(WorkingSchedule.flags & kScheduleEnergyPlus));
  // The clipboard's own edit bits say nothing about this window, so both are set here. Leaving or
  // closing then asks about the pasted schedule.
  WorkingSchedule.flags |= kScheduleDayTypeEdited | kScheduleChanged;
  SetChanged();
}

void TFormSchedule::PopupMenuDayPopup() {
  // Checked on each opening, because the clipboard may have been filled since the menu was last
  // shown.
  MenuDayPaste->setEnabled(std::strcmp(ScheduleClipboard().name, kEmptyClipboardName) != 0);
  MenuDayShowJulian->setChecked(dayDisplayMode == 1);
  MenuDayShowDate->setChecked(dayDisplayMode == 0);
}

void TFormSchedule::MenuDayDateClick(int tag) {
  dayDisplayMode = tag;
  RepaintDayGrid();
}

void TFormSchedule::MenuDayImportClick() {
  const std::string path = AskPath(kFileDialogOpen, "Load Hourly Schedule Data",
                                   std::string(kScheduleTextFileFilter) + kAllFiles);
  if (path.empty()) return;
  // The flags are saved across the load and put back, so whatever the reader does to the record,
  // the EnergyPlus mode stays as the user set it.
  const int flags = WorkingSchedule.flags;
  if (!library_.LoadScheduleTextFile(WorkingSchedule, path)) return;
  WorkingSchedule.flags = flags;
  graph_.ClearEdited();
  ShowScheduleAfterLoad();
  // Set after the display, as the file's data now differs from what the library holds and has to
  // count as a pending change.
  WorkingSchedule.flags |= kScheduleDayTypeEdited | kScheduleChanged;
  SetChanged();
}

void TFormSchedule::MenuDayExportClick() {
  // Committed before the dialog opens, so the file receives the values the user sees in the graph.
  CommitDayType();
  std::string path = AskPath(kFileDialogSave, "Save Hourly Schedule Data",
                             std::string(kScheduleTextFileFilter) + kAllFiles);
  if (path.empty()) return;
  SetFileExtension(path, "sch", 0);
  library_.SaveScheduleTextFile(WorkingSchedule, path);
}

void TFormSchedule::MenuDayMergeClick() {
  const std::string path = AskPath(kFileDialogOpen, "Load Hourly Schedule Data",
                                   std::string(kScheduleTextFileFilter) + kAllFiles);
  if (path.empty()) return;
  // The file's schedule holds only what the file gives: day types it lacks
  // stay "[Undefined]" and so are not offered pre-selected.
  ScheduleRecord file = NewScheduleRecord(0);
  for (int t = 0; t < kDayTypeCount; ++t) SetDayTypeName(file, t, kUndefinedDayTypeName);
  if (!library_.LoadScheduleTextFile(file, path)) return;
  std::vector<std::string> names;
  std::vector<int> selected;
  for (int t = 0; t < kDayTypeCount; ++t) {
    names.push_back(GetDayTypeName(file, t));
    // Names starting with a bracket, such as the placeholder set above, are not marked beforehand,
    // while an empty name is. The user can still change the choice in the dialog.
    if (names.back().empty() || names.back()[0] != '[') selected.push_back(t);
  }
  if (!services_.SelectItems(this, "ORIELUX: Select Profiles to Merge", names, selected)) return;
  // Comes after the last point of cancelling and before the copying. Edits to a day type that is
  // not merged are thus kept, while those to a merged one are replaced by the file's profile.
  CommitDayType();
  for (int t : selected) {
    if (t < 0 || t >= kDayTypeCount) continue;
    // Name and values move together, and the type keeps its number. Days are taken over only where
    // the file uses that type: if type 2 is merged and the file has day 10 as type 2 and day 11 as
    // type 3, day 10 becomes type 2 and day 11 keeps its present type.
    WorkingSchedule.dayTypes[t] = file.dayTypes[t];
    for (int d = 0; d < kDaysPerYear; ++d)
      if (GetDayType(file, d) == t) SetDayType(WorkingSchedule, d, t);
  }
  graph_.ClearEdited();
  ShowDayTypeNames();
  RepaintDayGrid();
  SetDayTypeRow(currentDayType);
  ShowDayType();
  WorkingSchedule.flags |= kScheduleDayTypeEdited | kScheduleChanged;
  SetChanged();
}

void TFormSchedule::MenuDayEnergyPlusClick() {
  // The record's flag decides, not the menu's tick, which Qt has already flipped when this runs.
  const bool on = !(WorkingSchedule.flags & kScheduleEnergyPlus);
  if (on) {
    CommitDayType();
    // Only the names are replaced; the hourly values of the twelve day types stay, including the
    // edits just committed.
    for (int t = 0; t < kDayTypeCount; ++t) SetDayTypeName(WorkingSchedule, t, EnergyPlusDayTypeName(t));
    // Counting days from 1 makes the year start on a Monday: day 0 has n = 1 and gets type 1, and
    // day 6 has n = 7 and gets type 0, Sunday. Types 7 to 11, the holiday, design and custom days,
    // are given to no day.
    for (int n = 1; n <= kDaysPerYear; ++n) SetDayType(WorkingSchedule, n - 1, n % 7);
    // A plain assignment that drops the edit bits raised by the setters; they are set again at the
    // end, once the display is done.
    WorkingSchedule.flags = kScheduleEnergyPlus;
  } else {
    // Leaving the mode resets the whole schedule: say so first.
    const int answer = services_.ShowMessage(
        this,
        "Switching EnergyPlus mode off resets the whole schedule: every day gets the first day type and the "
        "day types lose their names and hourly values.\nContinue?",
        LH::kButtonsOkCancel, LH::kIconQuestion);
    if (answer != LH::kResultOk) {
      // The click has already removed the tick, so it is put back to match the mode that stays on.
      MenuDayEnergyPlus->setChecked(true);
      return;
    }
    InitScheduleRecord(WorkingSchedule, 0);
    WorkingSchedule.flags = 0;
  }
  MenuDayEnergyPlus->setChecked(on);
  DayGrid->setEnabled(!on);
  graph_.ClearEdited();
  ShowScheduleAfterLoad();
  // Both directions end here. The switch is an edit like any other: it stays pending, and Undo
  // brings back the library's version.
  WorkingSchedule.flags |= kScheduleDayTypeEdited | kScheduleChanged;
  SetChanged();
}

void TFormSchedule::MenuProfileCopyClick() {
  CommitDayType();
  DayProfile& clip = ProfileClipboard();
  // Clearing the field first and copying at most size - 1 characters keeps the name terminated and
  // free of remains of a longer one.
  std::memset(clip.name, 0, sizeof clip.name);
  std::strncpy(clip.name, GetDayTypeName(WorkingSchedule, currentDayType).c_str(), sizeof clip.name - 1);
  // The stored units are copied as they are, so copying and pasting a profile cannot shift a value
  // by rounding.
  GetDayTypeRawValues(WorkingSchedule, currentDayType, clip.values);
}

void TFormSchedule::PopupMenuProfilePopup() {
  const bool full = !IsProfileClipboardEmpty();
  MenuProfilePaste->setEnabled(full);
  MenuProfilePasteGraph->setEnabled(full);
}

// A tag of 0 pastes name and values, -1 the values only. CommitDayType is not called, because the
// graph's points are about to be replaced; ending the cell editors is enough to keep a typed name.
void TFormSchedule::MenuProfilePasteClick(int tag) {
  if (IsProfileClipboardEmpty()) return;
  CommitOpenEditors();
  const DayProfile& clip = ProfileClipboard();
  if (tag >= 0) {
    SetDayTypeName(WorkingSchedule, currentDayType, std::string(clip.name, strnlen(clip.name, sizeof clip.name)));
    filling_ = true;
    TypesGrid->item(currentDayType, 1)->setText(QString::fromLatin1(GetDayTypeName(WorkingSchedule, currentDayType).c_str()));
    filling_ = false;
  } else {
    // The name typed in the grid stays the day type's.
    SetDayTypeName(WorkingSchedule, currentDayType, DayTypeNameCell(currentDayType).toLatin1().toStdString());
  }
  // This also raises kScheduleDayTypeEdited. ShowDayType below brings the graph in line with the
  // record, so the commit that follows later stores the pasted values.
  SetDayTypeRawValues(WorkingSchedule, currentDayType, clip.values);
  WorkingSchedule.flags |= kScheduleChanged;
  SetChanged();
  ShowDayType();
}

void TFormSchedule::MenuProfileImportClick() {
  const std::string path = AskPath(kFileDialogOpen, "Load 24Hr Profile Data", std::string(kProfileFileFilter) + kAllFiles);
  if (path.empty()) return;
  CommitOpenEditors();
  // The day type as it is: a file without a profile leaves it so.
  const DayProfile before = WorkingSchedule.dayTypes[std::clamp(currentDayType, 0, kDayTypeCount - 1)];
  // The file is read into a copy, so a failed load leaves the working schedule untouched.
  DayProfile profile = before;
  if (!library_.LoadProfileFile(profile, path)) return;
  // A file whose profile equals the present one ends here too, so it does not mark the schedule as
  // changed.
  if (std::memcmp(&profile, &before, sizeof profile) == 0) return;  // nothing taken
  SetDayTypeName(WorkingSchedule, currentDayType, std::string(profile.name, strnlen(profile.name, sizeof profile.name)));
  SetDayTypeRawValues(WorkingSchedule, currentDayType, profile.values);
  WorkingSchedule.flags |= kScheduleChanged;
  filling_ = true;
  TypesGrid->item(currentDayType, 1)->setText(QString::fromLatin1(GetDayTypeName(WorkingSchedule, currentDayType).c_str()));
  filling_ = false;
  SetChanged();
  ShowDayType();
}

void TFormSchedule::MenuProfileExportClick() {
  CommitDayType();
  std::string path = AskPath(kFileDialogSave, "Save 24Hr Profile Data", std::string(kProfileFileFilter) + kAllFiles);
  if (path.empty()) return;
  SetFileExtension(path, "pfl", 0);
  // Starts zeroed, so the name stays terminated when the copy below fills it to its last place but
  // one.
  DayProfile profile{};
  std::strncpy(profile.name, GetDayTypeName(WorkingSchedule, currentDayType).c_str(), sizeof profile.name - 1);
  GetDayTypeRawValues(WorkingSchedule, currentDayType, profile.values);
  library_.SaveProfileFile(profile, path);
}

void TFormSchedule::SpeedButtonZoomClick(int key) {
  // The key selects the view change: the buttons pass 10 to zoom in, 11 to zoom out and -99 to
  // fit. The redraw follows, since the new view has to be drawn on the canvas.
  graph_.ViewKey(key, 0);
  RedrawGraph(1);
}

// The tag comes from the menu: 1 copies the graph as a metafile, 2 as a bitmap.
void TFormSchedule::MenuCopyClipClick(int tag) { graph_.SaveImage("ORIELUX - Schedule Data", tag); }

void TFormSchedule::MenuCopyClipSaveClick() {
  const std::string filter = std::string(kSvgFiles) + kBitmapFiles + kJpegFiles + kAllFiles;
  int index = 0;
  const std::string path = AskPath(kFileDialogSave, "Save Schedule Data Graph", filter, &index);
  if (path.empty()) return;
  const QString file = QString::fromStdString(path);
  // The chosen filter decides the format, not the name typed: 1 is SVG and 3 is JPEG. Bitmap
  // covers both its own filter, 2, and All Files, 4, so "graph.jpg" saved under All Files is
  // written as a bitmap. The status is shown only when saving succeeded.
  if (index == 1) {
    if (graph_.SaveImage(file, 3)) services_.ShowStatus("Graph saved as metafile.");
  } else if (index == 3) {
    if (graph_.SaveImage(file, 5)) services_.ShowStatus("Graph saved as JPEG.");
  } else {
    if (graph_.SaveImage(file, 4)) services_.ShowStatus("Graph saved as bitmap.");
  }
}

void TFormSchedule::MenuCopyClipPrintClick(QPrinter* printer) {
  // A printer handed in by the caller is used, otherwise one that lives for this call. Nothing is
  // printed unless the printer dialog is accepted.
  QPrinter own;
  QPrinter& target = printer ? *printer : own;
  if (!services_.SetupPrinter(this, target)) return;
  graph_.Print(QString::fromStdString(GetTitledText("Hourly Profile")), &target);
}

void TFormSchedule::Button3Click() { services_.ShowHelp(kHelpTopic); }

// ---------------------------------------------------------------- entry

int ShowScheduleEditor(QWidget* parent, ScheduleClass& library, ScheduleEditorServices* services, UndoSink* undo) {
  // Declared before the form because the form keeps a reference to its services; it is destroyed
  // after the form and so stays valid throughout.
  ScheduleEditorServices defaults;
  // One editor serves the whole run: the way days are shown stays as the
  // user last chose it when the editor is opened again.
  static int dayDisplayMode = 0;
  TFormSchedule form(library, services ? *services : defaults, parent, undo);
  form.dayDisplayMode = dayDisplayMode;
  if (parent) CentreControlOn(parent, &form);
  // Runs modally until the window closes. Accepted comes from the path in QueryApplyChanges that
  // adds a new schedule and closes; Close, Esc and the title bar otherwise give Rejected.
  const int result = form.exec();
  // Read back while the form still exists, and after every kind of closing, so a cancelled visit
  // also keeps the display mode.
  dayDisplayMode = form.dayDisplayMode;
  return result;
}
