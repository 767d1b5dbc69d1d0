/*
 * Builds a five-page preferences dialog and carries values between its controls, the UserSettings,
 * the open model and the window that owns it. ShowAt loads the controls and runs the dialog
 * modally; edits stay in the controls and in colours_ until Accept writes them to the settings,
 * applies them to the model and hands snaps and colours to the window. Accept compares option bits
 * with the words noted at loading, so LoadControls must run before it. StoreDefaults runs Accept
 * first and then saves. An event filter steps the number boxes on Page Up and Page Down and gives
 * the owner window its snap values at its first show.
 */
#include "app/window/preferences_dialog.h"
#include "common/angles.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/window/snap_bar.h"
#include "app/window/snap_letters_panel.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "commands/command_dispatcher.h"
#include "commands/message_catalogue.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/evaluator.h"
#include "common/file_dialog.h"
#include "common/length_units.h"
#include "common/program_paths.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/window_place_widget.h"
#include "model/model3d.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace olx::app {
namespace {

// The snap radius shown as a circle of that many pixels round a cross-hair
// cursor, as the canvas catches points within it.
class SnapRadiusPicture : public QWidget {
 public:
  SnapRadiusPicture() {
    setObjectName("ShapeModelRadius");
    // Room for the largest circle with a small margin: 2 * 30 + 8 = 68 pixels each way, so the
    // widget keeps its size while the radius changes.
    setFixedSize(2 * kLargest + 8, 2 * kLargest + 8);
  }
  void SetRadius(int pixels) {
    radius_ = pixels;
    update();
  }
  int Radius() const { return radius_; }
  // Must stay equal to the upper end of the slider's range in BuildModelling, or the largest
  // circles would be cut off.
  static constexpr int kLargest = 30;  // the track bar's largest position

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QPoint c = rect().center();
    p.setPen(QPen(palette().text().color(), 1));
    p.drawLine(c.x() - 6, c.y(), c.x() + 6, c.y());
    p.drawLine(c.x(), c.y() - 6, c.x(), c.y() + 6);
    p.setPen(QPen(palette().highlight().color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius_, radius_);
  }

 private:
  int radius_ = 8;
};

// Snap boxes in the page's order with their bits.
const struct {
  const char* caption;
  // A mask, not a bit position. The eight masks add up to 495, which leaves out 16; Accept
  // therefore edits the old word instead of building a new one.
  int bit;
} kSnapBoxes[8] = {{"&Align", 2},        {"&Orthographic", 4}, {"&Centres", 8}, {"&Points", 32},
                   {"&Mid-Points", 64},  {"&Intersections", 128}, {"&Lines", 256}, {"&Grid", 1}};
// Same order as the list in SettingColour: index i names the button, the colours_ entry and the
// setting alike. Accept also relies on 0 being the background and 5 the base colour.
const char* const kColourNames[8] = {"&Background", "&Grid", "C&ursor/Nodes", "&Shadow Colour",
                                     "Sun &Patch Colour", "Bas&e", "Se&lection", "&Invalid/Error"};
// Folder list entries: tag and label.
const struct {
  // Kept in each list item under Qt::UserRole. SetFolder, GetFolder, EditFolder and Accept find
  // entries by this tag, so the rows may be reordered but a tag may not change on its own.
  int tag;
  const char* label;
} kFolders[] = {{34, "Program Directory"},
                {10, "Material Export Directory"},
                {20, "Weather Data Directory"},
                {1, "Default Model Directory"},
                {2, "Global Material Library"}};
// Indexed by the current tab, so the order must follow the addTab calls in the constructor.
const char* const kPreferencesHelpTopics[5] = {
    "technical/dialog-boxes/up-general-tab.htm", "technical/dialog-boxes/up-modelling-tab.htm",
    "technical/dialog-boxes/up-snaps-tab.htm", "technical/dialog-boxes/up-links-tab.htm",
    "technical/dialog-boxes/up-misc-tab.htm"};

// The path of a folder-list entry starts this far in: 25 + 2 pixels beyond
// the widest label, so that the paths line up in one column.
int FolderPathColumn(const QFontMetrics& metrics) {
  return metrics.horizontalAdvance("Material Export Directory") + 25 + 2;
}

// Draws a folder-list entry as its label, 2 pixels in, and its path in the
// path column.
class FolderEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The style draws the row with its text removed, which keeps the usual background and selection;
  // label and path are then drawn over it in two columns.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    o.text.clear();
    // An option may carry no widget, in which case the application's style draws the row.
    QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    // The item text is "label:  path", so the label ends at the first colon. The path comes from
    // its own data role instead, because a path may hold a colon too, as in "C:/Data".
    const QString label = text.section(':', 0, 0);
    const QString path = index.data(Qt::UserRole + 1).toString();
    const bool chosen = o.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(o.palette.color(chosen ? QPalette::HighlightedText : QPalette::Text));
    const QRect r = o.rect;
    painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    painter->drawText(r.adjusted(FolderPathColumn(o.fontMetrics), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      path);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString path = index.data(Qt::UserRole + 1).toString();
    // The same sum as in UpdateFolderList (column, path width, 12 pixels); change both together,
    // or the list's minimum width no longer fits its rows.
    size.setWidth(FolderPathColumn(option.fontMetrics) + option.fontMetrics.horizontalAdvance(path) + 12);
    return size;
  }
};

// The two overloads are told apart by argument type and undo each other for Latin-1 text. This one
// stops at the first zero byte, since it goes through c_str().
QString Latin1(const std::string& s) { return QString::fromLatin1(s.c_str()); }
std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }

// The currency symbol is 8-bit text, as the model file stores it; the euro
// sign, which Latin-1 lacks, is held as its Windows code 0x80.
constexpr char kEuroByte = '\x80';
const QChar kEuroSign(0x20AC);
// The byte 0x80 becomes U+0080 in the Latin-1 step and is then replaced by the euro sign; other
// bytes keep their Latin-1 meaning.
QString CurrencyText(const std::string& s) {
  QString text = Latin1(s);
  text.replace(QChar(0x80), kEuroSign);
  return text;
}
// The reverse of CurrencyText, one character at a time so that the euro sign can be caught before
// the Latin-1 step. The result is cut to four bytes: "EURO5" is kept as "EURO".
std::string CurrencyBytes(const QString& text) {
  std::string out;
  for (const QChar c : text) out += c == kEuroSign ? std::string(1, kEuroByte) : Latin1(QString(c));
  return out.substr(0, 4);
}

// Colours are 0x00BBGGRR.
QColor ToColour(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int32_t FromColour(const QColor& q) { return q.red() | (q.green() << 8) | (q.blue() << 16); }

// Returns a pointer into s, so callers can both read and assign the setting; it is valid as long
// as s is. The index must be 0 to 7, as nothing checks it.
int32_t* SettingColour(UserSettings& s, int i) {
  // The panel order: background, grid, cursor, shadow, sun patch, base,
  // selection, invalid.
  int32_t* list[8] = {&s.canvasColour, &s.gridColour,    &s.cursorColour,   &s.shadowColour,
                      &s.sunPatchColour, &s.defaultColour, &s.selectedColour, &s.invalidColour};
  return list[i];
}

// The window that owns the dialog (its editing cursor and canvas), null
// when the dialog stands alone.
WindowInterface* OwnerOf(QWidget* parent) { return dynamic_cast<WindowInterface*>(parent); }

// A widget of the window by its class (these classes have no meta-object of
// their own, so findChild cannot tell them apart).
template <class T>
T* WindowWidget(QWidget* window) {
  // Searches all descendants, not just direct children, and stops at the first match.
  for (QWidget* w : window->findChildren<QWidget*>())
    if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

// The canvas draws its grid, axes, cursor and nodes in the user's colours
// (the model keeps the others).
void GiveColoursToCanvas(ModelCanvas& canvas, const UserSettings& settings) {
  canvas.canvas.gridColour = TColor(settings.gridColour);
  canvas.canvas.cursorColour = TColor(settings.cursorColour);
}

// The bit argument is a mask: setting 8 in a word of 1 gives 9, and clearing it gives 1 again.
// Other bits are untouched, which Accept relies on for options that have no box.
void SetBit(int32_t& word, int bit, bool on) {
  if (on)
    word |= bit;
  else
    word &= ~bit;
}

}  // namespace

// Creates the controls but fills in no settings; LoadControls does that at each showing. The
// settings, model and message service are held by reference and must outlive the dialog.
PreferencesDialog::PreferencesDialog(UserSettings& settings, Model3DClass& model, MessageService& messages,
                                     QWidget* parent)
    : QDialog(parent), settings_(settings), model_(model), messages_(messages) {
  setObjectName("FormSettings");
  setWindowTitle("ORIELUX: User Preferences");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget;
  // The tab order sets the page numbers that ShowAt takes and the help topic that the Help button
  // opens.
  pages_->addTab(BuildGeneral(), "General");
  pages_->addTab(BuildModelling(), "Modelling");
  pages_->addTab(BuildSnaps(), "Cursor Snap");
  pages_->addTab(BuildLinks(), "Fixing Links");
  pages_->addTab(BuildMisc(), "Miscellaneous");
  layout->addWidget(pages_);
  auto* buttons = new QHBoxLayout;
  auto* store = new QPushButton("&Store as Default Settings...");
  store->setObjectName("ButtonDefault");
  auto* help = new QPushButton("&Help");
  auto* ok = new QPushButton("&OK");
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel");
  buttons->addWidget(store);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Accept, with a capital, writes the values back but does not close the dialog; done() closes it
  // and makes exec() return Accepted.
  connect(ok, &QPushButton::clicked, this, [this] {
    Accept();
    done(QDialog::Accepted);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(store, &QPushButton::clicked, this, &PreferencesDialog::StoreDefaults);
  connect(help, &QPushButton::clicked, this, [this] {
    // Until SetHelpService has supplied a service the button does nothing.
    if (help_) help_->ShowHelpTopic(kPreferencesHelpTopics[pages_->currentIndex()]);
  });
  // Installed after the pages are built, because StepBox compares the watched object with box
  // pointers that the Build methods set and that have no value before.
  if (parent) parent->installEventFilter(this);
  // Page Up and Page Down step the three lengths and the snap angle.
  for (QLineEdit* box : {height_, sample_, snapGrid_, snapAngle_}) box->installEventFilter(this);
}

// Serves two kinds of watched object: the number boxes for their keys and the parent window for
// its first show. Returning true swallows a key that stepped a box; everything else goes on to
// QDialog.
bool PreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int direction = key->key() == Qt::Key_PageUp ? 1 : key->key() == Qt::Key_PageDown ? -1 : 0;
    // The parent's own key presses come through here too. StepBox returns false for it, so Page Up
    // and Page Down still reach the window.
    if (direction != 0 && StepBox(watched, direction, key->modifiers())) return true;
  }
  // ownerShown_ limits this to the first show; a window hidden and shown again keeps the snap
  // values it has by then.
  if (watched == parentWidget() && event->type() == QEvent::Show && !ownerShown_) {
    ownerShown_ = true;
    if (WindowInterface* window = OwnerOf(parentWidget())) {
      window->Cursor().angleSnap = settings_.snapAngle;
      // A grid step of zero or less is not passed on, so the canvas keeps its own step.
      if (settings_.snapGrid > 0.0f) window->Canvas().canvas.view.snapStep = settings_.snapGrid;
      GiveColoursToCanvas(window->Canvas(), settings_);
      if (auto* bar = WindowWidget<SnapBar>(parentWidget())) bar->ShowSnaps();
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool PreferencesDialog::StepBox(QObject* box, int direction, Qt::KeyboardModifiers modifiers) {
  SpinKeys keys;
  keys.ctrl = modifiers & Qt::ControlModifier;
  keys.shift = modifiers & Qt::ShiftModifier;
  keys.alt = modifiers & Qt::AltModifier;
  // The angle box steps as a plain number with a degree sign, within 0 to 360, and needs no length
  // unit.
  if (box == snapAngle_) {
    SpinEditValue(snapAngle_, float(direction), "%0.1f\xB0", 0.0f, 360.0f, keys);
    return true;
  }
  if (box != height_ && box != sample_ && box != snapGrid_) return false;
  // The lengths step in the unit the combo shows.
  LengthUnits units;
  // Taken from the combo, not from settings_.units, because the user may have switched units
  // without pressing OK and the box text is already in the new unit.
  units.SetUnitMode(units_->currentIndex());
  SpinLengthEdit(units, static_cast<QLineEdit*>(box), float(direction), 0.1f, keys);
  return true;
}

void PreferencesDialog::TakeWindowSnaps() {
  WindowInterface* window = OwnerOf(parentWidget());
  if (!window) return;
  // "Snaps Off" puts the user's choice aside; the page shows (and the stored
  // defaults keep) that choice, not the empty word in force meanwhile.
  const EditCursorClass& cursor = window->Cursor();
  // With 245 put aside and 0 in force, the page shows 245. This is written to settings_ as soon as
  // the dialog loads, before any OK.
  settings_.snapFlags = cursor.savedSnapFlags > 0 ? cursor.savedSnapFlags : cursor.snapFlags;
  settings_.snapToGrid = settings_.snapFlags & 1;
}

void GiveSettingsToWindow(QWidget* owner, const UserSettings& settings) {
  // A dialog with no owner window has nothing to pass on, so the call does nothing.
  WindowInterface* window = OwnerOf(owner);
  if (!window) return;
  EditCursorClass& cursor = window->Cursor();
  // While snapping is switched off the new choice waits in the put-aside
  // copy and snapping stays off (no snaps at all: nothing left to put aside).
  if (cursor.savedSnapFlags > 0)
    cursor.savedSnapFlags = settings.snapFlags;
  else
    cursor.snapFlags = settings.snapFlags;
  cursor.angleSnap = settings.snapAngle;
  ModelCanvas& canvas = window->Canvas();
  // Read from the cursor's word in force, not from the settings: while snapping is off that word
  // has not taken the new choice, and the canvas must not start snapping to the grid.
  canvas.canvas.snapToGrid = cursor.snapFlags & 1;
  canvas.canvas.view.snapStep = settings.snapGrid;
  GiveColoursToCanvas(canvas, settings);
  // The window's own snap boxes and snap letters show the new values.
  if (auto* bar = WindowWidget<SnapBar>(owner)) bar->ShowSnaps();
  if (auto* letters = WindowWidget<SnapLettersPanel>(owner)) letters->update();
}

QWidget* PreferencesDialog::BuildGeneral() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  storePositions_ = new QCheckBox("&Save/restore window and toolbar positions");
  cursorShapes_ = new QCheckBox("&Display interactive cursor shapes");
  layout->addWidget(storePositions_);
  layout->addWidget(cursorShapes_);
  auto* location = new QLabel("Location:");
  layout->addWidget(location);
  folders_ = new QListWidget;
  folders_->setObjectName("ListBoxLocations");
  folders_->setItemDelegate(new FolderEntryDelegate(folders_));
  // "Location:" stands over the column of paths.
  location->setIndent(folders_->frameWidth() + FolderPathColumn(QFontMetrics(folders_->font())));
  folders_->setToolTip("Double-click to edit.");
  layout->addWidget(folders_);
  modify_ = new QPushButton("&Modify...");
  modify_->setEnabled(false);
  layout->addWidget(modify_, 0, Qt::AlignRight);
  // Row -1 means that no entry is current: the button is then disabled and the tool tip returns to
  // its hint. Otherwise the tool tip gives the whole path, which may be wider than the list.
  connect(folders_, &QListWidget::currentRowChanged, this, [this](int row) {
    modify_->setEnabled(row >= 0);
    folders_->setToolTip(row >= 0 ? folders_->item(row)->data(Qt::UserRole + 1).toString() : "Double-click to edit.");
  });
  connect(folders_, &QListWidget::itemDoubleClicked, this, [this] { EditFolder(); });
  connect(modify_, &QPushButton::clicked, this, [this] { EditFolder(); });
  return page;
}

QWidget* PreferencesDialog::BuildModelling() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* form = new QFormLayout;
  units_ = new QComboBox;
  units_->setObjectName("ComboBoxModelDim");
  // The combo index is used directly as the unit mode, so the names must be added in the order of
  // the modes.
  for (const char* name : LengthUnits::kModeNames) units_->addItem(name);
  sketch_ = new QComboBox;
  sketch_->addItems({"Low", "Medium", "High", "Best"});
  height_ = new QLineEdit;
  height_->setObjectName("EditModelExtrusion");
  sample_ = new QLineEdit;
  sample_->setObjectName("EditModelSample");
  highlight_ = new QComboBox;
  // Entry i stands for highlight style i + 1, as LoadControls and Accept convert it.
  highlight_->addItems({"By Color", "Double Line", "Triple Line", "Fat Line"});
  form->addRow("Dimension units:", units_);
  form->addRow("Sketch accuracy:", sketch_);
  form->addRow("Default zone height:", height_);
  form->addRow("Sampling grid size:", sample_);
  form->addRow("Selection highlight:", highlight_);
  distances_ = new QCheckBox("&Display interactive distances");
  groupExtruded_ = new QCheckBox("&Group extruded objects");
  form->addRow(distances_);
  form->addRow(groupExtruded_);
  radius_ = new QSlider(Qt::Horizontal);
  radius_->setObjectName("TrackBarModelRadius");
  // The upper end must match SnapRadiusPicture::kLargest and the "30 Pixels" text that sizes the
  // label. A stored radius outside 4 to 30 is shown at the nearer end.
  radius_->setRange(4, 30);
  radiusLabel_ = new QLabel;
  auto* radiusRow = new QHBoxLayout;
  auto* radiusPicture = new SnapRadiusPicture;
  radius_->setMinimumWidth(90);
  // Sized for the longest text so that the slider does not change its length as the number goes
  // from one digit to two.
  radiusLabel_->setMinimumWidth(radiusLabel_->fontMetrics().horizontalAdvance("30 Pixels") + 4);
  radiusRow->addWidget(radius_, 1);
  radiusRow->addWidget(radiusLabel_);
  form->addRow("Snap radius:", radiusRow);
  form->addRow(QString(), radiusPicture);
  connect(radius_, &QSlider::valueChanged, this, [this, radiusPicture](int v) {
    radiusLabel_->setText(QString::number(v) + " Pixels");
    radiusPicture->SetRadius(v);
  });
  // Changing the unit rewrites the length boxes at once, so their text and the combo agree when
  // Accept parses them.
  connect(units_, &QComboBox::currentIndexChanged, this, [this](int unit) { ShowLengths(unit); });
  grid->addLayout(form, 0, 0);
  auto* colours = new QGroupBox("Canvas colours");
  auto* colourGrid = new QGridLayout(colours);
  for (int i = 0; i < 8; ++i) {
    colourButtons_[i] = new QPushButton(kColourNames[i]);
    colourButtons_[i]->setObjectName(QString("PanelColour%1").arg(i));
    colourGrid->addWidget(colourButtons_[i], i / 2, i % 2);
    connect(colourButtons_[i], &QPushButton::clicked, this, [this, i] { PickColour(i); });
  }
  grid->addWidget(colours, 0, 1);
  return page;
}

QWidget* PreferencesDialog::BuildSnaps() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  for (int i = 0; i < 8; ++i) {
    snapBoxes_[i] = new QCheckBox(kSnapBoxes[i].caption);
    // Two boxes to a row: i = 5 lands in row 2, column 1. Eight boxes fill rows 0 to 3, which is
    // why the form below goes in row 4 across both columns.
    layout->addWidget(snapBoxes_[i], i / 2, i % 2);
  }
  auto* form = new QFormLayout;
  snapAngle_ = new QLineEdit;
  snapAngle_->setObjectName("EditSnapAngle");
  snapGrid_ = new QLineEdit;
  snapGrid_->setObjectName("EditSnapGrid");
  form->addRow("Snap angle:", snapAngle_);
  form->addRow("Snap grid:", snapGrid_);
  layout->addLayout(form, 4, 0, 1, 2);
  layout->setRowStretch(5, 1);
  return page;
}

// The captions and the stored bits do not all run the same way: 1024 and 512 are set when the
// centring and plane boxes are clear. The prompt box belongs to settings_.dontAsk, not to the
// option words.
QWidget* PreferencesDialog::BuildLinks() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  centreChildren_ = new QCheckBox("&Centre child windows.");
  orthogonal_ = new QCheckBox("&Adjust non-coplanar nodes orthographically.");
  planeFromSelected_ = new QCheckBox("&Base plane equation on selected nodes.");
  dontPromptLinks_ = new QCheckBox("&Don't prompt me for this again");
  fixAlternates_ = new QCheckBox("&Automatically fix alternate materials for adjacent surfaces");
  for (QWidget* w : {static_cast<QWidget*>(centreChildren_), static_cast<QWidget*>(orthogonal_),
                     static_cast<QWidget*>(planeFromSelected_), static_cast<QWidget*>(dontPromptLinks_),
                     static_cast<QWidget*>(fixAlternates_)})
    layout->addWidget(w);
  layout->addStretch();
  return page;
}

QWidget* PreferencesDialog::BuildMisc() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Currency symbol:"));
  currency_ = new QComboBox;
  currency_->setObjectName("ComboBoxCurrency");
  // Being editable, the combo can also show and take a symbol that is not in its list.
  currency_->setEditable(true);
  // Written as stored bytes, so they pass through CurrencyText; without it 0x80 would not appear
  // as the euro sign.
  for (const char* c : {"$", "\xA3", "\x80", "\xA2", "\xA5", "\xDF", "\xDE"}) currency_->addItem(CurrencyText(c));
  row->addWidget(currency_);
  row->addStretch();
  layout->addLayout(row);
  randomPoints_ = new QCheckBox("Randomly generate daylight/sky factor positions in sun-path diagrams");
  recentFiles_ = new QCheckBox("Add newly loaded models to the system 'Recently Opened Files' list.");
  loadAlgorithm_ = new QCheckBox("Use more proactive DBT-based heating and cooling load algorithm.");
  layout->addWidget(randomPoints_);
  layout->addWidget(recentFiles_);
  layout->addWidget(loadAlgorithm_);
  layout->addStretch();
  return page;
}

// Formats the stored values, not the text in the boxes, so a length typed but not yet accepted is
// replaced when the unit changes.
void PreferencesDialog::ShowLengths(int unit) {
  LengthUnits units;
  units.SetUnitMode(unit);
  height_->setText(QString::fromStdString(FormatLengthText(units, settings_.defaultHeight)).trimmed());
  sample_->setText(QString::fromStdString(FormatLengthText(units, settings_.sampleSize)).trimmed());
  snapGrid_->setText(QString::fromStdString(FormatLengthText(units, settings_.snapGrid)).trimmed());
}

void PreferencesDialog::ShowColour(int i) {
  QColor c = ToColour(colours_[i]);
  // Keeps the caption readable on its own colour: a grey of 200 gets black text, a grey of 60 gets
  // white.
  QColor text = c.lightness() > 127 ? Qt::black : Qt::white;
  colourButtons_[i]->setStyleSheet(QString("background-color: %1; color: %2;").arg(c.name(), text.name()));
}

void PreferencesDialog::PickColour(int i) {
  QColor chosen = QColorDialog::getColor(ToColour(colours_[i]), this);
  // A cancelled colour dialog returns an invalid colour, and nothing changes. A chosen one goes
  // into colours_ and reaches the settings in Accept, so Cancel on the preferences drops it.
  if (!chosen.isValid()) return;
  colours_[i] = FromColour(chosen);
  coloursChosen_ = true;
  ShowColour(i);
}

// Stores the path in the item's data, where GetFolder and the delegate read it, and rebuilds the
// text from label and path. A tag with no entry is ignored.
void PreferencesDialog::SetFolder(int tag, const QString& path) {
  for (int i = 0; i < folders_->count(); ++i) {
    QListWidgetItem* item = folders_->item(i);
    if (item->data(Qt::UserRole).toInt() != tag) continue;
    item->setData(Qt::UserRole + 1, path);
    QString label;
    for (const auto& f : kFolders)
      if (f.tag == tag) label = f.label;
    item->setText(QString("%1:  %2").arg(label, path));
    return;
  }
}

QString PreferencesDialog::GetFolder(int tag) const {
  for (int i = 0; i < folders_->count(); ++i)
    if (folders_->item(i)->data(Qt::UserRole).toInt() == tag)
      return folders_->item(i)->data(Qt::UserRole + 1).toString();
  return {};
}

void PreferencesDialog::UpdateFolderList() {
  // The entries are made once, with their tags set first because SetFolder finds them by tag. The
  // weather and model paths are loaded just this once; later calls refresh the other three.
  if (folders_->count() == 0) {
    for (const auto& f : kFolders) {
      auto* item = new QListWidgetItem(folders_);
      item->setData(Qt::UserRole, f.tag);
    }
    SetFolder(20, Latin1(settings_.weatherDir));
    SetFolder(1, Latin1(settings_.modelDir));
  }
  SetFolder(34, Latin1(settings_.programFolder));
  SetFolder(10, Latin1(settings_.exportMaterials));
  SetFolder(2, Latin1(settings_.materialLibrary));
  // Wide enough for every line with its whole path, up to most of the screen
  // (beyond that the list scrolls and the line's tool tip shows the path).
  const QFontMetrics metrics(folders_->font());
  int widest = 0;
  for (int i = 0; i < folders_->count(); ++i)
    widest = std::max(widest, FolderPathColumn(metrics) +
                                  metrics.horizontalAdvance(folders_->item(i)->data(Qt::UserRole + 1).toString()) + 12);
  const QScreen* screen = folders_->screen() ? folders_->screen() : QGuiApplication::primaryScreen();
  // Four fifths of the usable screen width, so 1536 on a screen 1920 wide; 1200 stands in when no
  // screen is known.
  const int most = screen ? screen->availableGeometry().width() * 4 / 5 : 1200;
  // The widest row plus the list's frame, a scroll bar and some slack, so that a scroll bar does
  // not cover the end of a path.
  folders_->setMinimumWidth(std::min(most, widest + 16 + 2 * folders_->frameWidth() +
                                               folders_->verticalScrollBar()->sizeHint().width()));
}

void PreferencesDialog::EditFolder() {
  QListWidgetItem* item = folders_->currentItem();
  if (!item) return;
  const int tag = item->data(Qt::UserRole).toInt();
  const QString path = item->data(Qt::UserRole + 1).toString();
  QString chosen;
  if (tag == 1) {
    chosen = GetExistingDirectory(this, "Select Default Model Directory...", path).trimmed();
  } else {
    // The program's open dialog, with the entry's own file type first.
    const int type = tag == 2 ? 2 : tag == 20 ? 20 : tag == 34 ? 34 : 0;
    // The entry's own filter comes first and the general one after it. The export folder has no
    // type of its own, so its only filter is the general one and index 1 selects that.
    const std::string filter = (type ? GetFileFilter(type) : std::string()) + GetFileFilter(99);
    const char* title = tag == 2    ? "Select Your Global Material Library..."
                        : tag == 10 ? "Select Any File From Default Materials Export Directory..."
                        : tag == 20 ? "Select Any File From Default Weather Data Directory..."
                                    : "Select the Main ORIELUX Executable...";
    // The library starts at its file; the folders in themselves. Programs
    // here carry no ".exe", so the executable starts at all files.
    std::string file = Latin1(tag == 2 ? path : path + "/");
    const int index = tag == 34 ? 2 : 1;
    if (!ShowFileDialog(file, kFileDialogOpen, filter, index, title)) return;
    if (tag == 2) {
      if (file.size() > 1) chosen = Latin1(file);
    } else if (file.size() >= 2 || tag != 34) {
      // The user picks any file and its folder is what counts: "/data/weather/site.dat" gives
      // "/data/weather". The library entry keeps the file itself.
      chosen = QFileInfo(Latin1(file)).absolutePath();
    }
  }
  // An empty result, as from a cancelled directory choice, leaves the entry as it was.
  if (chosen.isEmpty()) return;
  SetFolder(tag, chosen);
  folders_->setToolTip(chosen);
}

// Refreshes the controls for each showing and notes what was shown, so that Accept can tell the
// user's changes from values that the controls could not show exactly.
void PreferencesDialog::LoadControls() {
  TakeWindowSnaps();
  // The option words in force are the open model's (its file brings its own,
  // Edit > No Linking switches a bit): the boxes show them, and OK changes
  // only the bits of the boxes the user changed.
  shownOptions_ = model_.options;
  shownOptions2_ = model_.options2;
  const int32_t o = shownOptions_;
  storePositions_->setChecked(o & 4096);
  cursorShapes_->setChecked(!(o & 128));
  UpdateFolderList();
  modify_->setEnabled(folders_->currentRow() >= 0);
  // Signals are held back so that setting the index does not fill the length boxes; ShowLengths is
  // called once below, which also covers an index that did not change.
  units_->blockSignals(true);
  units_->setCurrentIndex(std::clamp(settings_.units, 0, 3));
  units_->blockSignals(false);
  shownSketch_ = std::clamp(settings_.sketch, 0, 3);
  sketch_->setCurrentIndex(shownSketch_);
  ShowLengths(settings_.units);
  // Styles count from 1 and entries from 0. A stored style of 7 gives clamp(6, 0, 3) = 3 and shows
  // the last entry; noting that 3 lets Accept leave the 7 alone.
  shownHighlight_ = std::clamp(settings_.highlightStyle - 1, 0, 3);
  highlight_->setCurrentIndex(shownHighlight_);
  distances_->setChecked(shownOptions2_ & 2048);
  groupExtruded_->setChecked(o & 8);
  radius_->setValue(static_cast<int>(settings_.snapRadius));
  // The slider sends no signal when it already stands at the value, so the label is written here
  // as well.
  radiusLabel_->setText(QString::number(radius_->value()) + " Pixels");
  for (int i = 0; i < 8; ++i) {
    colours_[i] = *SettingColour(settings_, i);
    ShowColour(i);
  }
  for (int i = 0; i < 8; ++i) snapBoxes_[i]->setChecked(settings_.snapFlags & kSnapBoxes[i].bit);
  // The setting is in radians and the box in degrees: 0.7854 is shown as 45.0 with a degree sign,
  // which Accept strips again.
  snapAngle_->setText(QString::asprintf("%0.1f", settings_.snapAngle * 180.0 / kPi) + QChar(0xB0));
  centreChildren_->setChecked(!(o & 1024));
  orthogonal_->setChecked(o & 256);
  planeFromSelected_->setChecked(!(o & 512));
  dontPromptLinks_->setChecked(settings_.dontAsk & 1);
  fixAlternates_->setChecked(o & 32768);
  currency_->setCurrentText(CurrencyText(settings_.currency));
  randomPoints_->setChecked(settings_.randomPoints);
  recentFiles_->setChecked(o & 8192);
  loadAlgorithm_->setChecked(shownOptions2_ & 4096);
}

// Writes every page back without closing the dialog. An unusable entry is reported and keeps its
// old setting while the rest are still written. The undo step comes first so that it holds the old
// values.
void PreferencesDialog::Accept() {
  UserSettings& s = settings_;
  model_.StoreUndo(1030, -1);  // the snapshot of the settings before the change
  int32_t o = shownOptions_, o2 = shownOptions2_;
  SetBit(o, 4096, storePositions_->isChecked());
  SetBit(o, 128, !cursorShapes_->isChecked());
  SetBit(o, 8, groupExtruded_->isChecked());
  SetBit(o, 1024, !centreChildren_->isChecked());
  SetBit(o, 256, orthogonal_->isChecked());
  SetBit(o, 512, !planeFromSelected_->isChecked());
  SetBit(o, 32768, fixAlternates_->isChecked());
  SetBit(o, 8192, recentFiles_->isChecked());
  SetBit(o2, 2048, distances_->isChecked());
  SetBit(o2, 4096, loadAlgorithm_->isChecked());
  // XOR leaves just the bits the user flipped. If the shown word was 4104 (4096 + 8) and the user
  // ticks 256, changed is 256, and s.options takes that one bit while its other bits may go on
  // differing from the model's.
  const int32_t changed = o ^ shownOptions_, changed2 = o2 ^ shownOptions2_;
  s.options = (s.options & ~changed) | (o & changed);
  s.options2 = (s.options2 & ~changed2) | (o2 & changed2);
  SetBit(s.dontAsk, 1, dontPromptLinks_->isChecked());
  s.randomPoints = randomPoints_->isChecked() ? 1 : 0;

  s.units = units_->currentIndex();
  // Compared with the entry shown, so a stored accuracy of 5, shown as entry 3, survives an OK
  // that did not touch the combo.
  if (sketch_->currentIndex() != shownSketch_) s.sketch = sketch_->currentIndex();
  LengthUnits units;
  units.SetUnitMode(s.units);
  // A typed length that is not a usable number is named and the setting
  // keeps its value (an infinite height would give infinite coordinates).
  auto typedLength = [&](QLineEdit* edit, const char* what, float& value) {
    const float typed = ParseLengthText(units, edit->text().toStdString());
    // The comma operator assigns the value and then returns true; on failure the caller's variable
    // is left alone.
    if (IsUsableLength(typed)) return value = typed, true;
    messages_.Show(std::string(what) + ": '" + edit->text().toStdString() + "' is not a usable length.", kSetOk,
                   kKindWarning);
    return false;
  };
  float height = 0.0f, sample = 0.0f, grid = 0.0f;
  // A usable number below 1, zero and negatives included, falls back to 1000; the sampling grid
  // below falls back to 100 in the same way.
  if (typedLength(height_, "Default zone height", height)) s.defaultHeight = height < 1.0f ? 1000.0f : height;
  if (typedLength(sample_, "Sampling grid size", sample)) s.sampleSize = sample < 1.0f ? 100.0f : sample;
  if (highlight_->currentIndex() != shownHighlight_) {
    s.highlightStyle = highlight_->currentIndex() + 1;
    s.selectPenWidth = UserSettings::PenWidthFor(s.highlightStyle);
  }
  // The slider already keeps the value within 4 to 30, so the wider limits change nothing for it.
  s.snapRadius = std::clamp(static_cast<float>(radius_->value()), 1.0f, 60.0f);

  // Bits the page does not show (16 of the default 245) are kept.
  int32_t snaps = s.snapFlags;
  for (int i = 0; i < 8; ++i) SetBit(snaps, kSnapBoxes[i].bit, snapBoxes_[i]->isChecked());
  s.snapFlags = snaps;
  s.snapToGrid = snaps & 1;
  // A usable number that is zero or negative keeps the old step without a message; just an
  // unusable one is named.
  if (typedLength(snapGrid_, "Snap grid", grid) && grid > 0.0f) s.snapGrid = grid;
  QString angle = snapAngle_->text();
  angle.remove(QChar(0xB0));
  const double degrees = GlobalEvaluator.EvaluateText(angle.toStdString());
  // Checks for an evaluation error and for the range -360 to 360; a NaN fails both comparisons and
  // is reported too. An accepted 90 is stored as about 1.5708 radians.
  if (GlobalEvaluator.GetError() == ExpressionEvaluator::kNoError && degrees >= -360.0 && degrees <= 360.0)
    s.snapAngle = static_cast<float>(degrees * kPi / 180.0);
  else
    messages_.Show("Snap angle: '" + snapAngle_->text().toStdString() + "' is not a usable angle.", kSetOk,
                   kKindWarning);

  // Zones stay visible on a new background: those drawn in its colour, and
  // those in the old base colour when the background changed, take the new
  // base colour.
  const int32_t oldBase = s.defaultColour, oldBackground = s.canvasColour;
  const int32_t newBackground = colours_[0], newBase = colours_[5];
  for (int z = 0; z < model_.GetZoneCount(); ++z) {
    int32_t c = model_.GetZoneColour(z, 1);
    if (c == newBackground || (newBackground != oldBackground && c == oldBase)) model_.SetZoneColour(z, newBase);
  }
  for (int i = 0; i < 8; ++i) *SettingColour(s, i) = colours_[i];
  s.currency = CurrencyBytes(currency_->currentText());

  // Trailing spaces and slashes go, in any mixture: "/opt/app/ " becomes "/opt/app". A path of
  // nothing else ends up empty, and an empty folder entry leaves its setting as it is.
  QString program = GetFolder(34);
  while (program.endsWith(' ') || program.endsWith('/') || program.endsWith('\\')) program.chop(1);
  if (!program.isEmpty()) s.programFolder = Latin1(program);
  if (!GetFolder(10).isEmpty()) s.exportMaterials = Latin1(GetFolder(10));
  if (!GetFolder(2).isEmpty()) s.materialLibrary = Latin1(GetFolder(2));
  if (!GetFolder(20).isEmpty()) s.weatherDir = Latin1(GetFolder(20));
  if (!GetFolder(1).isEmpty()) s.modelDir = Latin1(GetFolder(1));
  ApplyUserSettings(s, model_);
  // Assigned after ApplyUserSettings so that these words, built from the model's own bits as
  // shown, are the ones that stand.
  model_.options = o;  // the model keeps its own bits beside the boxes' changes
  model_.options2 = o2;
  GiveSettingsToWindow(parentWidget(), settings_);
  // Without interactive cursor shapes the canvas shows the plain arrow.
  if ((o & 128) != 0)
    if (WindowInterface* window = OwnerOf(parentWidget())) window->Cursor().host.SetMouseCursor(kCursorArrow);
}

void PreferencesDialog::StoreDefaults() {
  int answer = messages_.Show(
      "This will store your current settings to the Registry as default startup values.\n\nAre you sure ?",
      kSetOkCancel, kKindQuestion);
  // Any answer but OK returns with the dialog still open and nothing written.
  if (answer != kResultOk) return;
  // Must come before the two saves, which read settings_ and would otherwise store the values from
  // before the user's edits.
  Accept();
  // The program folder is registered under the program's name; a failure is
  // reported and the values are saved all the same.
  if (!SetAppInstallPath(kProgramName, settings_.programFolder.c_str()))
    messages_.ShowErrorMessage(std::string("Application Path - ") + kProgramName, 6);
  if (!SaveUserSettings(settings_)) messages_.ShowErrorMessage("User preferences", 0);
  done(QDialog::Accepted);
}

int PreferencesDialog::ShowAt(int page) {
  // A page number outside the tabs, such as -1, leaves the page that was last open.
  if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
  LoadControls();
  // Cleared at each showing, so CanvasColoursChosen tells about this one alone. It stays set after
  // a Cancel, so callers should look at the result as well.
  coloursChosen_ = false;
  if (parentWidget()) CentreControlOn(parentWidget(), this);
  // 1 for OK or Store as Default Settings, 2 for Cancel or closing the dialog in another way.
  return exec() == QDialog::Accepted ? 1 : 2;
}

}  // namespace olx::app
