/*
 * Shows and edits the zones of a model: a list on the left, the fields of the selected zones on
 * the right. logic_ holds the selection and makes the changes to the zones; form_ carries field
 * values between it and the widgets. A change by the user goes through Mark, which flags the field
 * and enables the undo button, and that button's enabled state serves as the sign that edits are
 * pending. Before the selection, order or number of zones changes, WriteBack hands pending edits
 * over. filling_ is set while code fills widgets, so their signals are not taken for edits.
 */
#include "thermal/widgets/zone_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "common/colour_blend.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "libraries/editors/pick_list_dialog.h"
#include "model/model3d.h"

namespace olx::thermal {

namespace {

QColor ToQColor(int32_t c);

// The sun-path window hears that the zones changed.
constexpr int kEventSunPathRedraw = 209;

// One state icon of a zone (hidden, off, thermal, locked; parts 1..4): a
// letter on a box, filled while the state is set, grey while it differs
// among the selected zones.
void DrawStateIcon(QPainter& p, const QRect& box, int part, bool set, bool differs) {
  static const char* const kLetters[] = {"", "H", "O", "T", "L"};
  p.setBrush(differs ? QColor(Qt::lightGray) : set ? QColor(Qt::darkBlue) : QColor(Qt::white));
  p.setPen(differs ? QColor(Qt::gray) : QColor(Qt::black));
  // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom edge, so it is
  // shrunk to stay in the box.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setPen(set && !differs ? QColor(Qt::white) : QColor(Qt::black));
  p.drawText(box, Qt::AlignCenter, kLetters[part]);
}

// Indexed by state part, in the same order as the letters in DrawStateIcon; the colour, part 0,
// has no flag.
const int32_t kStateFlags[] = {0, kZoneHidden, kZoneOff, kZoneThermal, kZoneLocked};

// The zone list, drawn by zone: its number, its name (bold for the current
// zone), its colour swatch (grey and crossed when locked) and its four state
// icons, or "[DELETED]" in the button-face colour for a zone marked for
// deletion. While one selected zone is dragged, a line shows where it drops;
// the drop moves the zone through the dialog instead of moving the item.
class ZoneList : public QListWidget {
 public:
  ZoneList(TDlgZones* dialog) : QListWidget(dialog), dialog_(dialog) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDropIndicatorShown(false);
    setUniformItemSizes(true);
  }
  // The row the drop line is drawn above; -1 none.
  int dropLine = -1;

 protected:
  // The base class runs first for its own drag handling, and accept() at the end overrides
  // whatever it decided, so the drop still arrives. A point on no row counts as row 0 above the
  // list and as the last row otherwise. Row 0 gets no line because DropOn never puts a zone before
  // index 1.
  void dragMoveEvent(QDragMoveEvent* event) override {
    QListWidget::dragMoveEvent(event);
    int row = indexAt(event->position().toPoint()).row();
    if (row < 0) row = event->position().y() < 0 ? 0 : count() - 1;
    const bool valid = row > 0 && dialog_->Logic().Selected().size() == 1 && event->source() == this;
    const int line = valid ? row : -1;
    if (line != dropLine) {
      dropLine = line;
      viewport()->update();
    }
    event->accept();
  }
  void dragLeaveEvent(QDragLeaveEvent* event) override {
    QListWidget::dragLeaveEvent(event);
    dropLine = -1;
    viewport()->update();
  }
  // The base class is not called and the action is set to IgnoreAction: after a move action the
  // view would remove the dragged row itself. A drop below the last row gives count(), one past
  // the last index.
  void dropEvent(QDropEvent* event) override {
    const QModelIndex at = indexAt(event->position().toPoint());
    const int row = at.isValid() ? at.row() : count();
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    dropLine = -1;
    dialog_->DropOn(row);
  }
  void paintEvent(QPaintEvent* event) override {
    QListWidget::paintEvent(event);
    if (dropLine < 0 || dropLine >= count()) return;
    const QRect r = visualItemRect(item(dropLine));
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(0, r.top(), viewport()->width(), r.top());
  }

 private:
  TDlgZones* dialog_;
};

// Paints each row from the model and the dialog's logic, looked up through the zone index in
// Qt::UserRole; the item's own text is not drawn. A repaint of the viewport is therefore enough to
// show a changed current zone.
class ZoneItemDelegate : public QStyledItemDelegate {
 public:
  ZoneItemDelegate(TDlgZones* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(100, 16); }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int zone = index.data(Qt::UserRole).toInt();
    const Model3DClass& m = dialog_->Model();
    if (!m.IsValidZone(zone)) return;
    const QRect box = option.rect;
    const QPalette& pal = option.palette;
    // The name gets all but 65 pixels, and 40 at least. In a row 200 wide r is 135: the swatch
    // starts at 136 and the four icons at 148, 160, 172 and 184, each 11 wide, ending before 200.
    const int r = std::max(40, box.width() - 65);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool deleted = dialog_->Logic().IsMarked(zone);
    p->save();
    p->fillRect(box, pal.color(QPalette::Base));
    if (selected) p->fillRect(QRect(box.left(), box.top(), r, box.height()), pal.color(QPalette::Highlight));
    const QColor text = deleted ? pal.color(QPalette::Button)
                        : selected ? pal.color(QPalette::HighlightedText)
                                   : pal.color(QPalette::Text);
    QFont font = option.font;
    font.setPointSize(7);
    p->setFont(font);
    p->setPen(text);
    p->drawText(QRect(box.left() + 3, box.top() + 1, 22, box.height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                QString("%1.").arg(zone + 1));
    font.setPointSize(8);
    font.setBold(zone == m.currentZone);
    p->setFont(font);
    p->drawText(QRect(box.left() + 25, box.top() - 1, r - 25, box.height() + 1), Qt::AlignLeft | Qt::AlignVCenter,
                QString::fromLatin1(m.GetZoneName(zone, 0)));
    if (deleted) {
      font.setBold(false);
      font.setPointSize(7);
      p->setFont(font);
      p->setPen(pal.color(QPalette::Button).darker(130));
      p->drawText(QRect(box.left() + r + 8, box.top() + 1, 60, box.height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                  "[DELETED]");
      // This early return needs its own restore to match the save above.
      p->restore();
      return;
    }
    const int32_t flags = m.zones[zone].flags;
    const bool locked = (flags & kZoneLocked) != 0;
    const QRect swatch(box.left() + r + 1, box.top() + 2, 10, 10);
    p->setPen(Qt::black);
    p->setBrush(ToQColor(m.GetZoneColour(zone, 1)));
    p->drawRect(swatch.adjusted(0, 0, -1, -1));
    if (locked) {
      p->drawLine(swatch.topLeft(), swatch.bottomRight());
      p->drawLine(swatch.bottomLeft(), swatch.topRight());
    }
    font.setPointSize(6);
    font.setBold(true);
    p->setFont(font);
    // A row stands for one zone, so no state can differ here.
    for (int part = 1; part <= 4; ++part)
      DrawStateIcon(*p, QRect(box.left() + r + 13 + 12 * (part - 1), box.top() + 1, 11, 12), part,
                    (flags & kStateFlags[part]) != 0, false);
    p->restore();
  }

 private:
  TDlgZones* dialog_;
};

QString Latin(const std::string& s) { return QString::fromUtf8(s.c_str()); }
QColor ToQColor(int32_t c) { return QColor(ColourRed(ColourValue(c)), ColourGreen(ColourValue(c)), ColourBlue(ColourValue(c))); }
int32_t FromQColor(const QColor& c) { return int32_t(MakeColour(c.red(), c.green(), c.blue())); }
}  // namespace

// Makes a line edit and registers it under its field, where FillControls and WriteBack find it.
// Any text change marks the field. Fields that hold numbers also carry their field index as a
// property, from which eventFilter picks the format and limits for the paging and Enter keys.
QLineEdit* TDlgZones::NumberEdit(int field) {
  auto* e = new QLineEdit(this);
  controls_[field] = e;
  connect(e, &QLineEdit::textChanged, this, [this, field] { Mark(field); });
  if (IsNumberField(field)) {
    e->setProperty("zoneField", field);
    e->installEventFilter(this);
  }
  return e;
}

// The items go in before the signal is connected: the first one added already changes the current
// index, and the handler for the system field uses GroupComfort, which the constructor makes
// later.
QComboBox* TDlgZones::Combo(int field) {
  auto* c = new QComboBox(this);
  for (const char* item : ComboItems(field)) c->addItem(QString::fromLatin1(item));
  controls_[field] = c;
  connect(c, &QComboBox::currentIndexChanged, this, [this, field] {
    if (!filling_) Mark(field);
    // Done during filling as well, since the title follows the shown system and is no edit.
    if (field == kFieldHvac) GroupComfort->setTitle(QString::fromLatin1(ComfortTitle(ComboBoxHVAC->currentIndex())));
  });
  return c;
}

// Builds the widgets and their connections; zones are loaded later, in showEvent. The model is
// dereferenced here, so the host must have one, which ZoneCommands::ZoneManagement checks first.
TDlgZones::TDlgZones(const ZoneDialogHost& host, int& startSelection)
    : QDialog(host.parent), host_(host), start_(startSelection), logic_(*host.model, host.undo, host.schedules) {
  setObjectName("DlgZones");
  setWindowTitle("ORIELUX: Zone Management");
  setModal(true);
  auto* top = new QHBoxLayout(this);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  top->addWidget(Splitter1);
  auto* leftPanel = new QWidget(Splitter1);
  auto* left = new QVBoxLayout(leftPanel);
  left->setContentsMargins(0, 0, 0, 0);
  ListBoxZones = new ZoneList(this);
  ListBoxZones->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBoxZones->setItemDelegate(new ZoneItemDelegate(this));
  left->addWidget(ListBoxZones);
  auto* leftButtons = new QHBoxLayout;
  ButtonDelete = new QPushButton("&Delete Zone(s)", this);
  ButtonNew = new QPushButton("&Add New Zone", this);
  leftButtons->addWidget(ButtonDelete);
  leftButtons->addWidget(ButtonNew);
  left->addLayout(leftButtons);
  Splitter1->addWidget(leftPanel);

  auto* rightPanel = new QWidget(Splitter1);
  auto* right = new QVBoxLayout(rightPanel);
  right->setContentsMargins(0, 0, 0, 0);
  auto* general = new QFormLayout;
  EditName = NumberEdit(kFieldName);
  EditName->setMaxLength(kZoneNameMax);
  general->addRow("Name:", EditName);
  CheckBoxShadow = new QCheckBox("Highlight this zone", this);
  controls_[kFieldHighlight] = CheckBoxShadow;
  connect(CheckBoxShadow, &QCheckBox::stateChanged, this, [this] { Mark(kFieldHighlight); });
  general->addRow(CheckBoxShadow);
  PanelShadowColor = new QPushButton("Shadow Color", this);
  PanelReflectionColor = new QPushButton("Reflection Color", this);
  controls_[kFieldShadowColor] = PanelShadowColor;
  controls_[kFieldReflectColor] = PanelReflectionColor;
  connect(PanelShadowColor, &QPushButton::clicked, this, [this] { PanelClicked(kFieldShadowColor); });
  connect(PanelReflectionColor, &QPushButton::clicked, this, [this] { PanelClicked(kFieldReflectColor); });
  auto* panels = new QHBoxLayout;
  panels->addWidget(PanelShadowColor);
  panels->addWidget(PanelReflectionColor);
  general->addRow(panels);
  ImageState = new QLabel(this);
  ImageState->setFixedSize(130, 24);
  ImageState->setToolTip("Colour, hidden, off, thermal, locked");
  // A QLabel has no click signal, so eventFilter catches the mouse release.
  ImageState->installEventFilter(this);
  general->addRow("State:", ImageState);
  ComboBoxVolume = Combo(kFieldVolume);
  general->addRow("Volume:", ComboBoxVolume);
  ComboBoxAxis = Combo(kFieldAxis);
  general->addRow("Axis:", ComboBoxAxis);
  EditPeople = NumberEdit(kFieldPeople);
  general->addRow("Occupants:", EditPeople);
  ComboBoxActivity = Combo(kFieldActivity);
  general->addRow("Activity:", ComboBoxActivity);
  ComboBoxHVAC = Combo(kFieldHvac);
  general->addRow("HVAC System:", ComboBoxHVAC);
  EditEfficiency = NumberEdit(kFieldEfficiency);
  general->addRow("Efficiency (%):", EditEfficiency);
  right->addLayout(general);

  GroupComfort = new QGroupBox("Comfort Band", this);
  auto* comfort = new QFormLayout(GroupComfort);
  EditLowerBand = NumberEdit(kFieldLowerBand);
  EditUpperBand = NumberEdit(kFieldUpperBand);
  comfort->addRow("Lower:", EditLowerBand);
  comfort->addRow("Upper:", EditUpperBand);
  right->addWidget(GroupComfort);

  auto* gains = new QFormLayout;
  EditInfiltration = NumberEdit(kFieldInfiltration);
  EditVentilation = NumberEdit(kFieldVentilation);
  EditSensible = NumberEdit(kFieldSensible);
  EditLatent = NumberEdit(kFieldLatent);
  gains->addRow("Air Change Rate:", EditInfiltration);
  gains->addRow("Wind Sensitivity:", EditVentilation);
  gains->addRow("Sensible Gains:", EditSensible);
  gains->addRow("Latent Gains:", EditLatent);
  EditWeekdayOn = NumberEdit(kFieldWeekdayOn);
  EditWeekdayOff = NumberEdit(kFieldWeekdayOff);
  EditWeekendOn = NumberEdit(kFieldWeekendOn);
  EditWeekendOff = NumberEdit(kFieldWeekendOff);
  gains->addRow("Weekdays On:", EditWeekdayOn);
  gains->addRow("Weekdays Off:", EditWeekdayOff);
  gains->addRow("Weekends On:", EditWeekendOn);
  gains->addRow("Weekends Off:", EditWeekendOff);
  right->addLayout(gains);

  auto schedule = [&](int field, QLabel*& label, const char* caption) {
    auto* row = new QHBoxLayout;
    label = new QLabel(this);
    controls_[field] = label;
    auto* button = new QPushButton(caption, this);
    // label refers to the dialog's member pointer passed in, not to a local, so the handler can
    // still read it after the constructor returns.
    connect(button, &QPushButton::clicked, this, [this, field, &label] { PickSchedule(field, label); });
    row->addWidget(label, 1);
    row->addWidget(button);
    right->addLayout(row);
  };
  schedule(kFieldOccupancySchedule, LabelSchedule, "Occupancy...");
  schedule(kFieldGainSchedule, LabelGainSchedule, "Gains...");
  schedule(kFieldVentilationSchedule, LabelVentilationSchedule, "Ventilation...");

  MemoZone = new QPlainTextEdit(this);
  MemoZone->setReadOnly(true);
  MemoZone->setMaximumHeight(90);
  right->addWidget(MemoZone);

  auto* buttons = new QHBoxLayout;
  ButtonUndo = new QPushButton("&Undo Changes", this);
  ButtonOK = new QPushButton("OK", this);
  ButtonCancel = new QPushButton("Cancel", this);
  ButtonHelp = new QPushButton("&Help", this);
  buttons->addWidget(ButtonUndo);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ButtonHelp);
  right->addLayout(buttons);
  Splitter1->addWidget(rightPanel);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 2);
  // The swatch and icons are placed from the row width, so a moved splitter needs a full repaint.
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { ListBoxZones->viewport()->update(); });
  connect(ButtonHelp, &QPushButton::clicked, this, [this] {
    if (host_.showHelp) host_.showHelp("technical/dialog-boxes/zone-management.htm");
  });
  connect(ListBoxZones, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    DoubleClicked(item->data(Qt::UserRole).toInt());
  });
  ButtonOK->setDefault(true);

  // Without the check, clearing and reselecting items in FillList would start this handler again
  // from within itself.
  connect(ListBoxZones, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) SelectionChanged();
  });
  connect(ButtonNew, &QPushButton::clicked, this, [this] {
    // Pending edits belong to the zones selected so far and are written before the new zone
    // replaces them.
    if (ButtonUndo->isEnabled()) WriteBack();
    const int zone = logic_.AddZone();
    if (zone < 0) return;
    start_ = zone;
    // Chosen before the list is filled, so the list shows the new zone
    // chosen, the one the controls now edit.
    logic_.Select({zone});
    FillList();
    if (QListWidgetItem* item = ListBoxZones->item(zone)) {
      filling_ = true;
      ListBoxZones->setCurrentItem(item, QItemSelectionModel::NoUpdate);
      ListBoxZones->scrollToItem(item);
      filling_ = false;
    }
    FillControls();
  });
  // Marking for deletion only repaints the list and the button: edits not
  // yet written stay in the controls, for OK to write.
  connect(ButtonDelete, &QPushButton::clicked, this, [this] {
    logic_.ToggleDeletion();
    FillList();
    ButtonDelete->setText(logic_.AllSelectedMarked() ? "&Undelete" : "&Delete Zone(s)");
  });
  connect(ButtonUndo, &QPushButton::clicked, this, [this] {
    // Disabled first: SelectionChanged then skips WriteBack and reloads the fields from the zones,
    // which drops the edits.
    ButtonUndo->setEnabled(false);
    SelectionChanged();
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  chooseColour = [this](const QColor& start) { return QColorDialog::getColor(start, this); };
  resize(640, 620);
}

// Paints a button in its colour, with the text colour taken from the contrast to that background.
// For differing zones the button-face colour and a varies text take the place of a colour that
// would hold for only some.
void TDlgZones::ShowPanel(QPushButton* panel, int32_t colour, bool varies, const char* caption) {
  const QColor back = varies ? palette().color(QPalette::Button) : ToQColor(colour);
  const QColor text = ToQColor(int32_t(GetContrastColour(ColourValue(FromQColor(back)), 0)));
  panel->setText(varies ? "<<Varies>>" : caption);
  panel->setStyleSheet(QString("background-color: %1; color: %2;").arg(back.name(), text.name()));
}

void TDlgZones::PanelClicked(int field) {
  const bool shadow = field == kFieldShadowColor;
  const QColor chosen = chooseColour(ToQColor(shadow ? form_.shadowColor : form_.reflectColor));
  if (!chosen.isValid()) return;
  const int32_t colour = FromQColor(chosen);
  if (shadow) {
    form_.shadowColor = colour;
    form_.shadowVaries = false;
    ShowPanel(PanelShadowColor, colour, false, "Shadow Color");
  } else {
    form_.reflectColor = colour;
    form_.reflectVaries = false;
    ShowPanel(PanelReflectionColor, colour, false, "Reflection Color");
  }
  CheckBoxShadow->setCheckState(Qt::Checked);  // a chosen colour highlights the zones
  // Marked by hand because setCheckState emits no signal when the box was checked already.
  Mark(kFieldHighlight);
  Mark(field);
}

// A zone drawn in the colour of errors, of the background or of the
// selection would be mistaken for them: the user may take its inverse.
int32_t TDlgZones::AwayFromReservedColours(int32_t colour) const {
  if (!host_.reservedColours || !host_.ask) return colour;
  // Only the low 24 bits are compared. An accepted inverse replaces colour inside the loop, so it
  // is itself compared with the reserved colours that come later in the list.
  for (const auto& [reserved, name] : host_.reservedColours())
    if ((colour & 0xFFFFFF) == (reserved & 0xFFFFFF) &&
        host_.ask("This colour is the same as your " + name +
                  " This will most likely cause you some confusion later on.\n\nWould you like to use its inverse "
                  "instead?"))
      colour = int32_t(InvertColour(ColourValue(colour)));
  return colour;
}

// Draws the state strip into a fresh pixmap. Each part lies in a column 20 wide, the first
// starting at x = 2, which StateClicked relies on: the colour swatch spans 6 to 19 and the icons
// start at 25, 45, 65 and 85. Change both methods together.
void TDlgZones::DrawState() {
  QPixmap picture(130, 24);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setPen(Qt::black);
  p.drawRect(0, 0, 129, 23);
  const ZoneData& c = logic_.Common();
  const bool colourDiffers = logic_.StateDiffers(kStateColour);
  const QColor swatch = colourDiffers ? QColor(Qt::white) : ToQColor(c.color);
  p.setPen(colourDiffers ? palette().color(QPalette::Button) : QColor(Qt::black));
  if (logic_.CanPickColour()) {
    p.setBrush(swatch);
    p.drawRect(6, 4, 13, 12);
  } else {
    p.setBrush(Qt::lightGray);
    p.drawRect(6, 4, 13, 12);
    p.drawLine(6, 4, 19, 16);
    p.drawLine(6, 15, 19, 3);
  }
  for (int part = kStateHidden; part < kStatePartCount; ++part)
    DrawStateIcon(p, QRect(25 + (part - 1) * 20, 3, 17, 17), part, (c.flags & kStateFlags[part]) != 0,
                  logic_.StateDiffers(part));
  p.end();
  ImageState->setPixmap(picture);
}

// The row comes from the list, where a drop past the end gives count(). Anything below 1 becomes
// 1, so zone 0 keeps its place. Edits are written before the move because the selected index
// changes with it.
void TDlgZones::DropOn(int row) {
  if (logic_.Selected().size() != 1) return;
  if (ButtonUndo->isEnabled()) WriteBack();
  if (!logic_.MoveSelectedTo(row < 1 ? 1 : row)) return;
  logic_.Select(logic_.Selected());
  FillList();
  FillControls();
}

// Turns a click into a column: x = 45 gives (45 - 2) / 20 = 2, the off icon, and x = 102 gives 5,
// past the last. x below 2 is tested separately, since integer division rounds toward zero and
// would make it column 0.
void TDlgZones::StateClicked(int x) {
  const int column = (x - 2) / 20;
  if (x < 2 || column > 4) return;
  if (column == 0) {
    if (!logic_.CanPickColour()) return;
    const QColor chosen = chooseColour(ToQColor(logic_.Common().color));
    if (!chosen.isValid()) return;
    logic_.SetStateColour(AwayFromReservedColours(FromQColor(chosen)));
  } else {
    logic_.ToggleState(column);
  }
  // The toggles so far live in logic_; the mark makes the next WriteBack carry them into the
  // zones.
  Mark(kFieldState);
  DrawState();
}

bool TDlgZones::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImageState && event->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() == Qt::LeftButton) StateClicked(int(m->position().x()));
    return true;
  }
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::KeyPress) {
    const int field = edit->property("zoneField").toInt();
    // Relies on the four hour fields standing together in the field enumeration.
    const bool hours = field >= kFieldWeekdayOn && field <= kFieldWeekendOff;
    const bool limited = hours || field == kFieldPeople;
    // People and hours keep to their fields' ranges; the other edits have no limits.
    const float minimum = limited ? 0.0f : -1e30f;
    const float maximum = hours ? 24.0f : field == kFieldPeople ? 65535.0f : -1e30f;
    const char* format = NumberFormat(field);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      SpinEditValue(edit, key == Qt::Key_PageUp ? 1.0f : -1.0f, format, minimum, maximum);
      return true;
    }
    // Enter tidies the number in place and is consumed here, or it would press the default OK
    // button and close the dialog. Text without a number is left as typed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (HasNumericText(edit->text().toStdString())) {
        float v = ReadControlNumber(edit);
        // Clamped only for limited fields: with both ends at -1e30, the no-limit value, every
        // number would become -1e30. Hour 30 becomes 24.
        if (limited) v = std::clamp(v, minimum, maximum);
        SetControlNumber(edit, format, v);
      }
      edit->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Start comes first: the changes that follow belong to this showing and can be taken back by
// Revert. StartSelection may replace start_ with a zone index, and the list selection is read now,
// while the dialog opens.
void TDlgZones::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  logic_.Start();
  const std::vector<int> list = host_.listSelection ? host_.listSelection() : std::vector<int>{};
  logic_.Select(logic_.StartSelection(start_, list));
  FillList();
  FillControls();
}

// Rebuilds the list from the model, so row and zone index agree. clear() deletes the old items:
// item pointers from before this call must not be used afterwards.
void TDlgZones::FillList() {
  filling_ = true;
  ListBoxZones->clear();
  const Model3DClass& m = *host_.model;
  for (int z = 0; z < m.GetZoneCount(); ++z) {
    QString text = QString("%1. ").arg(z + 1) + Latin(m.GetZoneName(z, 0));
    if (logic_.IsMarked(z)) text += "  [DELETED]";
    auto* item = new QListWidgetItem(text, ListBoxZones);
    item->setData(Qt::UserRole, z);
    item->setSelected(logic_.IsSelected(z));
  }
  filling_ = false;
}

// The order matters: edits go to the old selection, still held by logic_, before Select replaces
// it, and the indexes are read from the items before FillList deletes them.
void TDlgZones::SelectionChanged() {
  if (ButtonUndo->isEnabled()) WriteBack();
  std::vector<int> zones;
  for (QListWidgetItem* item : ListBoxZones->selectedItems()) zones.push_back(item->data(Qt::UserRole).toInt());
  logic_.Select(zones);
  FillList();
  FillControls();
}

void TDlgZones::FillControls() {
  filling_ = true;
  form_ = logic_.Fill();
  const ZoneForm shown = form_;
  // Each control is filled according to its type. The check box and colour buttons match none of
  // the three casts and are set below.
  for (int f = 0; f < kFieldCount; ++f) {
    if (auto* e = qobject_cast<QLineEdit*>(controls_[f])) e->setText(Latin(shown.text[f]));
    if (auto* c = qobject_cast<QComboBox*>(controls_[f])) c->setCurrentIndex(shown.item[f]);
    if (auto* l = qobject_cast<QLabel*>(controls_[f])) {
      l->setText(Latin(shown.text[f]));
      l->setToolTip(l->text());
    }
  }
  CheckBoxShadow->setTristate(logic_.Selected().size() > 1);
  CheckBoxShadow->setCheckState(shown.check == kGrey      ? Qt::PartiallyChecked
                                : shown.check == kChecked ? Qt::Checked
                                                          : Qt::Unchecked);
  ShowPanel(PanelShadowColor, shown.shadowColor, shown.shadowVaries, "Shadow Color");
  ShowPanel(PanelReflectionColor, shown.reflectColor, shown.reflectVaries, "Reflection Color");
  DrawState();
  GroupComfort->setTitle(QString::fromLatin1(ComfortTitle(ComboBoxHVAC->currentIndex())));
  const bool undelete = logic_.AllSelectedMarked();
  ButtonDelete->setText(undelete ? "&Undelete" : "&Delete Zone(s)");
  QStringList memo;
  for (const std::string& line : logic_.MemoLines()) memo << Latin(line);
  MemoZone->setPlainText(memo.join('\n'));
  form_.marked.fill(false);
  ButtonUndo->setEnabled(false);
  filling_ = false;
}

// The single way an edit becomes pending. Enabling the undo button is part of it: the other
// methods ask that button whether WriteBack is due.
void TDlgZones::Mark(int field) {
  if (filling_) return;
  form_.marked[field] = true;
  ButtonUndo->setEnabled(true);
}

// Collects texts, combo items and the check box from the widgets, marked or not; the marks tell
// logic_ which of them to write. Colours are in form_ already, and state and schedules in logic_.
// Clearing the marks afterwards keeps a second call from writing the same edits again.
void TDlgZones::WriteBack() {
  for (int f = 0; f < kFieldCount; ++f) {
    if (auto* e = qobject_cast<QLineEdit*>(controls_[f])) form_.text[f] = e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(controls_[f])) form_.item[f] = c->currentIndex();
  }
  const Qt::CheckState s = CheckBoxShadow->checkState();
  form_.check = s == Qt::PartiallyChecked ? kGrey : s == Qt::Checked ? kChecked : kUnchecked;
  logic_.WriteBack(form_);
  form_.marked.fill(false);
  ButtonUndo->setEnabled(false);
}

void TDlgZones::PickSchedule(int field, QLabel* label) {
  if (!host_.pickSchedule) return;
  const ZoneData& c = logic_.Common();
  const int current = field == kFieldOccupancySchedule ? c.occupantSchedule
                      : field == kFieldGainSchedule    ? c.sensibleSchedule
                                                       : c.ventilationSchedule;
  const int chosen = host_.pickSchedule(current);
  if (chosen == -1) return;  // cancelled
  // The picker's -1 has already meant cancelled, so a cleared choice has its own value, translated
  // here to the -1 that stands for no schedule.
  logic_.SetSchedule(field, chosen == TFormSelect::kClearedValue ? -1 : chosen);
  label->setText(Latin(logic_.ScheduleText(field)));
  label->setToolTip(label->text());
  Mark(field);
}

// Edits are written before DeleteMarked, because deletion shifts the indexes of the zones behind.
// The object count is taken in between to tell whether objects went too.
void TDlgZones::Ok() {
  if (ButtonUndo->isEnabled()) WriteBack();
  const int objects = host_.model->objects.Count();
  logic_.DeleteMarked();
  host_.model->UpdateInterface(kEventZonesChanged);
  // Deleted zones took their objects with them: the counts shown go too.
  if (host_.model->objects.Count() != objects) host_.model->UpdateInterface(kEventObjectCounts);
  if (host_.changed) host_.changed();
  host_.model->UpdateInterface(kEventSunPathRedraw);
  accept();
}

// Writes the current zone straight to the model, without waiting for OK; the repaint moves the
// bold name.
void TDlgZones::DoubleClicked(int zone) {
  Model3DClass& m = *host_.model;
  if (!m.IsValidZone(zone)) return;
  start_ = zone;
  m.currentZone = zone;
  ListBoxZones->viewport()->update();
}

// Reached by Cancel, Escape and closing the window. Revert takes back the steps stored since
// Start, and the host is told only if there were any.
void TDlgZones::reject() {
  if (logic_.Revert() && host_.changed) host_.changed();
  QDialog::reject();
}

}  // namespace olx::thermal
