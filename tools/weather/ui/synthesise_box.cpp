/*
 * Shows one day of hourly weather as a graph and a grid, lets the user edit it, and writes single
 * days or whole ranges into the year held by weather_. Editing happens in typical_: in daily mode
 * its slot 0 is a copy of one day, in monthly mode it holds twelve typical days. The graph carries
 * one data line at a time as points, and SelectDataLine moves them to and from the slot. Methods
 * that need the slot complete, such as CopyDay and Synthesise, therefore call SelectDataLine(-1)
 * first. The enabled Undo button doubles as the mark of a pending change.
 */
#include "tools/weather/ui/synthesise_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "common/drawing_output.h"
#include "common/evaluator.h"
#include "common/geometry.h"
#include "common/numeric_edit.h"
#include "common/skyvane_settings_keys.h"
#include "common/sun_position.h"
#include "common/widgets/drawing_panel.h"
#include "common/widgets/window_place_widget.h"
#include "tools/weather/weather_data.h"

namespace {

// The index is the month counted from 0, as in currentMonth_ and the month boxes, so the order
// must stay January to December.
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The text of the day boxes, 31 giving "31st". DayOf reads the number back from the front of it,
// so the digits must come first.
QString Ordinal(int dom) { return QString("%1%2").arg(dom).arg(OrdinalSuffix(dom)); }

// Days count from 0 in this dialog, while FormatDateText is handed them from 1.
QString DayText(int day) {
  char text[40];
  FormatDateText(text, sizeof text, day + 1, 0, 0, 0);
  return QString::fromLatin1(text);
}

// Key presses of a control, handed to a function that says whether it
// took them.
class KeyFilter : public QObject {
 public:
  // The parent owns the filter. Passing the watched widget as parent, as BuildControls does, lets
  // the filter live just as long as the widget.
  KeyFilter(QObject* parent, std::function<bool(QKeyEvent*)> take) : QObject(parent), take_(std::move(take)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true ends the event here, so a key that take_ accepted has no second effect in the
    // control, such as moving the grid's current cell.
    if (event->type() == QEvent::KeyPress && take_(static_cast<QKeyEvent*>(event))) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QKeyEvent*)> take_;
};

}  // namespace

// Builds the controls but loads no weather data; the first showEvent does that through
// SetMonthlyMode(false).
SynthesiseBox::SynthesiseBox(WeatherDataClass& weather, QWidget* parent) : QDialog(parent), weather_(weather) {
  setObjectName("SynthesiseBox");
  setWindowTitle("Skyvane: Synthesise Hourly Data...");
  setModal(false);
  // AskToApply and ClearSky put their questions through this callable and not straight to
  // QMessageBox, so replacing it changes how both are answered. It returns the button chosen.
  ask = [this](const QString& title, const QString& text, int buttons) {
    return QMessageBox::warning(this, title, text, QMessageBox::StandardButtons(buttons));
  };
  BuildControls();
  RestoreWindowPlacement(skyvane_settings::kSynthWindow.name, this, skyvane_settings::kSynthWindow.defaultText,
                         Qt::NoModifier);
}

// The canvas is a child widget, which the QWidget base deletes after the members of this class are
// gone. The graph is taken off it while both still exist, and the handler that captures this
// dialog is dropped.
SynthesiseBox::~SynthesiseBox() {
  graph_.AttachImage(nullptr, nullptr);
  graph_.redrawHandler = nullptr;
}

void SynthesiseBox::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left);
  type_ = new QPushButton("&Edit Daily Data >>", this);
  type_->setObjectName("ButtonType");
  typeMenu_ = new QMenu(type_);
  typeMenu_->setObjectName("PopupMenuType");
  QAction* daily = typeMenu_->addAction("&Edit Daily Data", this, [this] { SetMonthlyMode(false); });
  QAction* monthly = typeMenu_->addAction("&Monthly Averages", this, [this] { SetMonthlyMode(true); });
  daily->setCheckable(true);
  monthly->setCheckable(true);
  // Choosing a checkable action toggles its own tick, so the ticks are set afresh from
  // monthlyMode_ each time the menu opens.
  connect(typeMenu_, &QMenu::aboutToShow, this, [this, daily, monthly] {
    daily->setChecked(!monthlyMode_);
    monthly->setChecked(monthlyMode_);
  });
  connect(type_, &QPushButton::clicked, this, [this] { typeMenu_->popup(type_->mapToGlobal(QPoint(type_->width(), 0))); });
  left->addWidget(type_);

  QStringList months;
  for (const char* m : kShortMonths) months << m;
  // Builds one date line (day box, spin buttons, month box) and hands the two editable widgets
  // back through e and c, which are the dialog's members. The object name of the spin buttons
  // comes from the edit's: "EditGetFrom" gives "SpinButtonGetFrom".
  auto dateRow = [&](QWidget* parent, const char* edit, const char* combo, const QString& text, int month, QLineEdit*& e,
                     QComboBox*& c) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    e = new QLineEdit(text, row);
    e->setObjectName(edit);
    e->setMaximumWidth(48);
    c = new QComboBox(row);
    c->setObjectName(combo);
    c->addItems(months);
    c->setCurrentIndex(month);
    // The spin buttons: a day up or down, within the month.
    auto* spin = new QWidget(row);
    spin->setObjectName(QString(edit).replace("Edit", "SpinButton"));
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    QLineEdit* theEdit = e;
    QComboBox* theCombo = c;
    for (int step : {1, -1}) {
      auto* b = new QToolButton(spin);
      b->setObjectName(spin->objectName() + (step > 0 ? "Up" : "Down"));
      b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 10);
      // DayOf writes the stepped day into the box, and the emitted returnPressed then runs the
      // same handler as Enter, so the Apply dates and the Ctrl copy follow a spin click too.
      connect(b, &QToolButton::clicked, this, [this, theEdit, theCombo, step] {
        DayOf(theEdit, theCombo, step);
        Q_EMIT theEdit->returnPressed();
      });
      arrows->addWidget(b);
    }
    line->addWidget(e);
    line->addWidget(spin);
    line->addWidget(c);
    return row;
  };
  auto* obtain = new QGroupBox("Obtain Data:", this);
  auto* of = new QFormLayout(obtain);
  source_ = new QComboBox(obtain);
  source_->setObjectName("ComboBoxSource");
  source_->addItems({"Daily Average", "Daily Maximum", "Daily Minimum"});
  of->addRow(source_);
  of->addRow("From:", dateRow(obtain, "EditGetFrom", "ComboBoxGetFrom", "1st", 0, getFrom_, getFromMonth_));
  of->addRow("To:", dateRow(obtain, "EditGetTo", "ComboBoxGetTo", "31st", 11, getTo_, getToMonth_));
  auto* getPreset = new QToolButton(obtain);
  getPreset->setObjectName("SpeedButtonGet");
  getPreset->setText("...");
  auto* getMenu = new QMenu(getPreset);
  getMenu->setObjectName("PopupMenuGet");
  getPreset->setMenu(getMenu);
  getPreset->setPopupMode(QToolButton::InstantPopup);
  get_ = new QPushButton("&Copy to Graph >>", obtain);
  get_->setObjectName("ButtonGet");
  connect(get_, &QPushButton::clicked, this, &SynthesiseBox::CopyToGraph);
  auto* getRow = new QHBoxLayout;
  getRow->addWidget(getPreset);
  getRow->addWidget(get_);
  of->addRow(getRow);
  left->addWidget(obtain);

  auto* apply = new QGroupBox("Apply Data:", this);
  auto* af = new QFormLayout(apply);
  af->addRow("From:", dateRow(apply, "EditPutFrom", "ComboBoxPutFrom", "1st", 0, putFrom_, putFromMonth_));
  af->addRow("To:", dateRow(apply, "EditPutTo", "ComboBoxPutTo", "31st", 11, putTo_, putToMonth_));
  auto* putPreset = new QToolButton(apply);
  putPreset->setObjectName("SpeedButtonPut");
  putPreset->setText("...");
  auto* putMenu = new QMenu(putPreset);
  putMenu->setObjectName("PopupMenuPut");
  putPreset->setMenu(putMenu);
  putPreset->setPopupMode(QToolButton::InstantPopup);
  af->addRow(putPreset);
  // The position in this list is the item number that Preset decodes: 0 the whole year, 1 to 12
  // the months, 13 to 16 the seasons starting with summer. Reordering the texts means changing
  // Preset as well.
  const char* presets[17] = {"&Whole Year", "&January", "&February", "&March",  "&April",   "&May",
                             "&June",       "&July",    "&August",   "&September", "&October", "&November",
                             "&December",   "&Summer",  "&Autumn",   "&Winter",  "Sp&ring"};
  for (int item = 0; item < 17; ++item) {
    getMenu->addAction(presets[item], this, [this, item] { Preset(item, false); });
    putMenu->addAction(presets[item], this, [this, item] { Preset(item, true); });
  }
  putMenu->addSeparator();
  // Copies the dates once now and sets sameAsAbove_, which makes later changes to the Obtain dates
  // copy themselves. Choosing a preset in this same menu ends that.
  sameAsAboveItem_ = putMenu->addAction("Same as Above", this, [this] {
    sameAsAbove_ = true;
    putFrom_->setText(getFrom_->text());
    putFromMonth_->setCurrentIndex(getFromMonth_->currentIndex());
    putTo_->setText(getTo_->text());
    putToMonth_->setCurrentIndex(getToMonth_->currentIndex());
  });
  sameAsAboveItem_->setCheckable(true);
  connect(putMenu, &QMenu::aboutToShow, this, [this] { sameAsAboveItem_->setChecked(sameAsAbove_); });
  interpolate_ = new QCheckBox("&Interpolate days", apply);
  interpolate_->setObjectName("CheckBoxInterpolate");
  af->addRow(interpolate_);
  auto* only = new QGroupBox(" Affect Only ", apply);
  auto* ol = new QVBoxLayout(only);
  // The order fixes the bits that Groups builds from the ticks, so it must agree with the
  // functions that receive the mask.
  const char* groupNames[5][2] = {{"CheckTemp", "&Temperature"}, {"CheckHumidity", "&Rel. humidity"},
                                  {"CheckSolar", "&Solar radiation"}, {"CheckWind", "&Wind data"},
                                  {"CheckCloud", "&Cloudiness"}};
  for (int i = 0; i < 5; ++i) {
    groups_[i] = new QCheckBox(groupNames[i][1], only);
    groups_[i]->setObjectName(groupNames[i][0]);
    groups_[i]->setChecked(true);
    ol->addWidget(groups_[i]);
  }
  af->addRow(only);
  generate_ = new QPushButton("&Synthesise Data", apply);
  generate_->setObjectName("ButtonGenerate");
  connect(generate_, &QPushButton::clicked, this, &SynthesiseBox::Synthesise);
  af->addRow(generate_);
  left->addWidget(apply);
  // Enter in a day box, a month choice: the day rewritten; Ctrl on the
  // "Obtain Data" dates copies the range at once; "Same as Above" follows.
  for (auto [edit, combo, obtainSide] : {std::tuple{getFrom_, getFromMonth_, true}, std::tuple{getTo_, getToMonth_, true},
                                         std::tuple{putFrom_, putFromMonth_, false}, std::tuple{putTo_, putToMonth_, false}}) {
    // The structured bindings are copied to plain locals because a lambda cannot capture such
    // bindings before C++20.
    QLineEdit* e = edit;
    QComboBox* c = combo;
    const bool isObtain = obtainSide;
    auto changedDate = [this, e, c, isObtain] {
      DayOf(e, c);
      if (!isObtain) return;
      if (sameAsAbove_) {
        putFrom_->setText(getFrom_->text());
        putFromMonth_->setCurrentIndex(getFromMonth_->currentIndex());
        putTo_->setText(getTo_->text());
        putToMonth_->setCurrentIndex(getToMonth_->currentIndex());
      }
      if (QApplication::keyboardModifiers() & Qt::ControlModifier) CopyToGraph();
    };
    connect(e, &QLineEdit::returnPressed, this, changedDate);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so Preset
    // and the "Same as Above" copying can set the months without running this handler again.
    connect(c, &QComboBox::activated, this, changedDate);
  }

  clearSky_ = new QPushButton("Clear &Sky Radiation...", this);
  clearSky_->setObjectName("ButtonClearSky");
  connect(clearSky_, &QPushButton::clicked, this, &SynthesiseBox::ClearSky);
  jitter_ = new QPushButton("&Jitter Climate Data", this);
  jitter_->setObjectName("ButtonJitter");
  jitter_->hide();
  connect(jitter_, &QPushButton::clicked, this, &SynthesiseBox::Jitter);
  close_ = new QPushButton("&Close", this);
  close_->setObjectName("ButtonClose");
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  left->addWidget(clearSky_);
  left->addWidget(jitter_);
  left->addWidget(close_);
  left->addStretch();

  auto* right = new QVBoxLayout;
  outer->addLayout(right, 1);
  months_ = new QWidget(this);
  months_->setObjectName("PanelMonths");
  auto* ml = new QHBoxLayout(months_);
  ml->setContentsMargins(0, 0, 0, 0);
  for (int m = 0; m < 12; ++m) {
    monthButtons_[m] = new QToolButton(months_);
    monthButtons_[m]->setText(kShortMonths[m]);
    monthButtons_[m]->setCheckable(true);
    monthButtons_[m]->setAutoExclusive(true);
    // The clicked signal is not sent by setChecked, so ChooseMonth can check the button itself
    // without being called a second time.
    connect(monthButtons_[m], &QToolButton::clicked, this, [this, m] { ChooseMonth(m); });
    ml->addWidget(monthButtons_[m]);
  }
  monthButtons_[0]->setChecked(true);
  right->addWidget(months_);
  day_ = new QSlider(Qt::Horizontal, this);
  day_->setObjectName("TrackBarDay");
  // The year has 365 days, numbered 0 to 364; the clamps on day numbers elsewhere in the dialog
  // use the same range.
  day_->setRange(0, 364);
  day_->setPageStep(7);
  // Each change of the slider goes through here, by the user or by setValue, and this is how
  // SetMonthlyMode and showEvent load a day.
  connect(day_, &QSlider::valueChanged, this, [this](int d) { ChooseDay(d); });
  right->addWidget(day_);

  // The graph's buttons: the profile menu, zoom in, fit, zoom out and a copy
  // to the clipboard (a bitmap, or with Ctrl a vector picture).
  auto* graphButtons = new QHBoxLayout;
  auto graphButton = [&](const char* name, const char* text, std::function<void()> act) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    connect(b, &QToolButton::clicked, this, std::move(act));
    graphButtons->addWidget(b);
    return b;
  };
  graphButton("SpeedButtonGraph", "Profile", [this] {
    profileMenu_->popup(canvas_->mapToGlobal(QPoint(0, 0)));
  });
  graphButton("SpeedButtonZoomIn", "+", [this] {
    graph_.ViewKey(10, 0);
    RedrawGraph();
  });
  graphButton("SpeedButtonFit", "Fit", [this] {
    graph_.ViewKey(-99, 0);
    RedrawGraph();
  });
  graphButton("SpeedButtonZoomOut", "-", [this] {
    graph_.ViewKey(11, 0);
    RedrawGraph();
  });
  graphButton("SpeedButtonCapture", "Copy", [this] { graph_.SaveImage("WEATHERDAY", kCopyPictureOrVector); });
  graphButtons->addStretch();
  right->addLayout(graphButtons);
  canvas_ = new DrawingImage(this);
  canvas_->setObjectName("GraphCanvas");
  canvas_->setMinimumSize(360, 200);
  right->addWidget(canvas_, 1);
  graph_.AttachImage(&canvas_->Canvas(), canvas_);
  graph_.backgroundColour = clBlack;
  graph_.textColour = clWhite;
  graph_.redrawHandler = [this](int) { RedrawGraph(); };
  graph_.SetSeries(kGraphWeatherDay, nullptr);
  // A resize also drops any zoom or pan, since it makes the same ViewKey call as the Fit button.
  canvas_->onResize = [this](DrawingImage*) {
    graph_.AttachImage(&canvas_->Canvas(), canvas_);
    graph_.ViewKey(-99, 0);
    RedrawGraph();
  };
  // mouse_ records what the pressed button is doing until it is released: 1 drags points, 2 pans
  // the view, 64 stretches a rubber band, 0 is idle. The move and release handlers branch on these
  // bits.
  canvas_->onMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers m, int x, int y) {
    const KeyModifiers keys{bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier)};
    // Taking the focus makes Qt commit a cell editor still open in the grid, so typed text arrives
    // before points move. The release handler gives the focus back to the grid.
    get_->setFocus();
    if (button == Qt::RightButton) {
      graph_.DragView(x, y, 0, keys);  // a drag pans the view
      mouse_ = 2;
      return;
    }
    if (button != Qt::LeftButton) return;
    const int picked = graph_.series.PickPointAt(x, y, keys);
    if (picked == 1) {
      mouse_ = 1;
      // The grid follows: the dragged point's column in the line's row.
      ShowGridCell(graph_.series.FindPointAt(x, y));
    } else if (picked == -1) {
      // With Shift the search for another line is skipped, so a rubber band can be started right
      // on top of one. Without it, a click near a line other than the selected one selects that
      // line.
      const int line = keys.shift ? -1 : PickDataLine(x, y);
      if (line >= 0 && line != selectedLine_) {
        SelectDataLine(line);
        ShowGridCell(-1);  // the grid's row moves to the picked line
        mouse_ = 0;
      } else {
        mouse_ = 64;
        graph_.DrawRubberBand(clRed);
      }
    }
    canvas_->repaint();
  };
  canvas_->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers m, int x, int y) {
    const KeyModifiers keys{bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier)};
    if (mouse_ & 2) {
      if (graph_.DragView(x, y, 1, keys)) RedrawGraph();
    } else if (mouse_ & 1) {
      graph_.series.DragToMouse(x, y, keys);
      RefreshGrid(false);
    } else if (mouse_ & 64) {
      // The band is drawn at its old corner, moved, and drawn again. With one call on press and
      // one on release the calls stay paired: three moves make 1 + 3 * 2 + 1 = 8. A new call to
      // DrawRubberBand has to keep that balance.
      graph_.DrawRubberBand(clRed);
      graph_.series.bandX2 = x;
      graph_.series.bandY2 = y;
      graph_.DrawRubberBand(clRed);
    } else if (!mouse_) {
      // With no button action running, the cursor shows whether a press here would find a point.
      canvas_->setCursor(graph_.series.FindPointAt(x, y) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    canvas_->repaint();
  };
  canvas_->onMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers m, int x, int y) {
    const KeyModifiers keys{bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier)};
    if (mouse_ & 64) {
      graph_.DrawRubberBand(clRed);
      graph_.series.SetSelection(-2, keys);
    } else if (button == Qt::RightButton && (mouse_ & 2)) {
      // Without a pan the right button opens the profile menu.
      if (graph_.dragged)
        RedrawGraph();
      else
        profileMenu_->popup(canvas_->mapToGlobal(QPoint(x, y)));
      graph_.dragged = 0;
    }
    // A press and release on a point that changes nothing leaves Undo alone, because the graph
    // must report an edit first.
    if ((mouse_ & 1) && graph_.IsEdited()) ArmUndo();
    mouse_ = 0;
    canvas_->repaint();
    grid_->setFocus();
  };
  profileMenu_ = new QMenu(this);
  profileMenu_->setObjectName("PopupMenuProfile");
  profileMenu_->addAction("&Copy Day", this, &SynthesiseBox::CopyDay);
  paste_ = profileMenu_->addAction("&Paste Day", this, &SynthesiseBox::PasteDay);
  paste_->setEnabled(false);
  profileMenu_->addSeparator();
  profileMenu_->addAction("&Import Day...")->setEnabled(false);
  profileMenu_->addAction("&Export Day...")->setEnabled(false);

  auto* info = new QHBoxLayout;
  undo_ = new QPushButton("&Undo Changes", this);
  undo_->setObjectName("ButtonUndo");
  undo_->setEnabled(false);
  connect(undo_, &QPushButton::clicked, this, &SynthesiseBox::Undo);
  info->addWidget(undo_);
  for (auto [edit, name] : {std::pair{&min_, "EditMin"}, std::pair{&avg_, "EditAvg"}, std::pair{&max_, "EditMax"}}) {
    *edit = new QLineEdit(this);
    (*edit)->setObjectName(name);
    (*edit)->setMaximumWidth(70);
    connect(*edit, &QLineEdit::returnPressed, this, &SynthesiseBox::Rescale);
    QLineEdit* box = *edit;
    // PageUp and PageDown change just the figure in the box; the points follow when Enter or the
    // Rescale button calls Rescale.
    box->installEventFilter(new KeyFilter(box, [this, box](QKeyEvent* key) {
      if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown) return false;
      StepStatistic(box, key->key() == Qt::Key_PageUp ? 1 : -1, key->modifiers());
      return true;
    }));
    info->addWidget(*edit);
  }
  rescale_ = new QPushButton("R&escale", this);
  rescale_->setObjectName("ButtonRescale");
  connect(rescale_, &QPushButton::clicked, this, &SynthesiseBox::Rescale);
  info->addWidget(rescale_);
  right->addLayout(info);

  // One row for the hours plus one per data line, and one column for the labels plus 24 hours.
  // RefreshGrid addresses row line + 1 for each line below kDataLines without checking the item,
  // so a further data line needs the 7 raised here and in the height sums below.
  grid_ = new QTableWidget(7, 25, this);
  grid_->setObjectName("GridProfile");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setColumnWidth(0, 74);
  for (int c = 1; c < 25; ++c) grid_->setColumnWidth(c, 44);
  // All seven rows whole in the grid's height, above the hours' scroll bar
  // (the 24 hours are wider than the window).
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setFixedHeight(7 * 22 + 6);
  // The height is fixed at 7 * 22 + 6 = 160. With a frame of 1 pixel and a scroll bar of 16, for
  // example, (160 - 2 - 16) / 7 leaves 20 pixels per row.
  const int rowHeight =
      (grid_->height() - 2 * grid_->frameWidth() - grid_->horizontalScrollBar()->sizeHint().height()) / 7;
  for (int r = 0; r < 7; ++r) {
    grid_->setRowHeight(r, rowHeight);
    // Each cell gets an item, which the table then owns, so later code can use item() without a
    // null check. The signals are connected after this loop because filling the cells would
    // otherwise count as typing.
    for (int c = 0; c < 25; ++c) grid_->setItem(r, c, new QTableWidgetItem);
  }
  // Setting a cell's text in code sends this signal too; loading_ tells the two apart. Without
  // that test RefreshGrid would feed its own rounded texts back in as new values. Text typed over
  // the hours row or the label column reaches no data.
  connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (loading_ || row < 1 || column < 1) return;
    if (row - 1 != selectedLine_) SelectDataLine(row - 1);
    const std::string text = grid_->item(row, column)->text().toStdString();
    SetHourValue(column - 1, EvaluateNumber(text));
  });
  // Follows the user through the grid: a new row selects its data line, a new column the matching
  // point. The focus test keeps out cell changes that happen while the user works elsewhere.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    if (loading_ || row < 1 || row > kDataLines || !grid_->hasFocus()) return;
    if (row - 1 != selectedLine_) SelectDataLine(row - 1);
    if (column >= 1) graph_.series.SetSelection(column - 1);
    canvas_->repaint();
  });
  // Ctrl+Up and Ctrl+Down step the cell's number (1, or 10 for radiation; a
  // tenth of that with Shift).
  grid_->installEventFilter(new KeyFilter(grid_, [this](QKeyEvent* key) {
    if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)) return false;
    const int row = grid_->currentRow(), column = grid_->currentColumn();
    // The key is still taken on the hours row or the label column, so Ctrl+Up does nothing there
    // instead of moving the cell.
    if (row < 1 || row > kDataLines || column < 1) return true;
    if (row - 1 != selectedLine_) SelectDataLine(row - 1);
    // Radiation steps by 10 and by 1 with Shift, the other lines by 1 and by 0.1 with Shift.
    double step = row - 1 == kLineDirect || row - 1 == kLineDiffuse ? 10.0 : 1.0;
    if (key->modifiers() & Qt::ShiftModifier) step *= 0.1;
    const double value = grid_->item(row, column)->text().toDouble() + (key->key() == Qt::Key_Up ? step : -step);
    SetHourValue(column - 1, value);
    return true;
  }));
  right->addWidget(grid_);
  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBarSynth");
  status_->setSizeGripEnabled(false);
  right->addWidget(status_);
}

// On the first showing it enters daily mode, which loads the day. Later showings load a new day if
// the record's current day differs from the slider, and otherwise redraw the slot as it stands.
void SynthesiseBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
  // The Jitter button appears only if Ctrl and Shift are both held while the dialog is being
  // shown; this is decided again at each showing.
  jitter_->setVisible((mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier));
  if (!shown_) {
    shown_ = true;
    SetMonthlyMode(false);
    return;
  }
  if (!monthlyMode_ && day_->value() != weather_.record.currentDay)
    day_->setValue(std::clamp(int(weather_.record.currentDay), 0, 364));
  else {
    SelectDataLine(selectedLine_);
    RefreshGrid(true);
  }
}

// Only a change in daily mode counts. Monthly typical days are working copies that reach the year
// through Synthesise, so closing does not ask about them.
bool SynthesiseBox::ChangePending() const { return !monthlyMode_ && undo_->isEnabled() && editedDay_ >= 0; }

// Returns false just for Cancel, which tells the caller to stop. After Yes or No nothing is
// pending any more: Yes writes the slot into the year, No reloads the slot from it.
bool SynthesiseBox::AskToApply() {
  if (!ChangePending()) return true;
  const int answer = ask("SKYVANE: Apply Changes...", "You have made changes to the current day.\nApply changes?.",
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) WriteSlotBack();
  undo_->setEnabled(false);
  if (answer == QMessageBox::No) LoadSlot();  // the slot shows the year again
  return true;
}

void SynthesiseBox::closeEvent(QCloseEvent* event) {
  // The title bar, Close and Esc all end in reject, which asks first.
  event->ignore();
  reject();
}

// Cancel in the question leaves the dialog open with its edits. On an accepted close the changed
// callback runs even if no day was applied.
void SynthesiseBox::reject() {
  if (!AskToApply()) return;
  SaveWindowPlacement(skyvane_settings::kSynthWindow.name, this);
  if (changed) changed();
  QDialog::reject();
}

// Switches what typical_ means, so the slot, the pending mark and the graph are all reset here.
// Entering monthly mode rebuilds the twelve days from the year, so edits to them that were not
// synthesised do not survive a switch.
void SynthesiseBox::SetMonthlyMode(bool monthly) {
  if (monthly) {
    months_->show();
    day_->hide();
    type_->setText("&Monthly Averages >>");
    status_->showMessage("Use the buttons along the top to edit each monthly average.");
    generate_->setEnabled(true);
    undo_->setEnabled(false);
    monthlyMode_ = true;
    editedDay_ = -1;  // a change pending in the daily mode is dropped
    BuildMonthlyTypicalDays(weather_.record, typical_);
    for (int m = 0; m < 12; ++m)
      if (monthButtons_[m]->isChecked()) currentMonth_ = m;
    graph_.ClearEdited();
    loaded_.fill(-1e9f);  // nothing to write back from the daily slot
    // Reselecting the same line loads the graph without writing its points back. Selecting a
    // different line here would first write the old day's points into the new typical day.
    SelectDataLine(selectedLine_);
    RefreshGrid(true);
    return;
  }
  monthlyMode_ = false;
  // Daily mode keeps its day in slot 0 whatever the date. LoadSlot and WriteSlotBack use slot 0
  // directly while SelectDataLine goes by currentMonth_, so this must be 0 for them to meet.
  currentMonth_ = 0;
  generate_->setEnabled(false);
  type_->setText("&Edit Daily Data >>");
  status_->showMessage("Use the slider at the top to select the day to edit.");
  months_->hide();
  day_->show();
  // Both marks are cleared before the slider moves. Otherwise ChooseDay would take slot 0, which
  // may still hold the typical January, for a pending edit and write it into the year.
  editedDay_ = -1;
  undo_->setEnabled(false);
  // setValue sends no signal when the value is unchanged, so ChooseDay is called directly in that
  // case; otherwise the slot would not be loaded.
  const int day = std::clamp(int(weather_.record.currentDay), 0, 364);
  if (day_->value() != day)
    day_->setValue(day);
  else
    ChooseDay(day);
}

// The order matters: the moved points are stored while currentMonth_ still names the old month,
// and reselecting the line then loads the new month without writing anything.
void SynthesiseBox::ChooseMonth(int month) {
  SelectDataLine(-1);
  currentMonth_ = std::clamp(month, 0, 11);
  monthButtons_[currentMonth_]->setChecked(true);
  SelectDataLine(selectedLine_);
  RefreshGrid(true);
}

void SynthesiseBox::ChooseDay(int day) {
  if (monthlyMode_) return;
  if (day_->value() != day) {
    day_->setValue(day);  // comes back here
    return;
  }
  // Moving to another day keeps a pending edit without asking; the question comes only on closing.
  // The write must come before editedDay_ changes, or the edit would land on the new day.
  if (undo_->isEnabled() && editedDay_ >= 0) WriteSlotBack();
  undo_->setEnabled(false);
  editedDay_ = std::clamp(day, 0, 364);
  LoadSlot();
}

// Copies the edited day from the year into slot 0, discarding whatever the slot and the graph
// held. It leaves the pending mark alone; callers that drop an edit disable Undo themselves.
void SynthesiseBox::LoadSlot() {
  if (editedDay_ < 0) return;
  for (int h = 0; h < kClimateHours; ++h) typical_.days[0][std::size_t(h)] = weather_.record.hourly[editedDay_][h];
  graph_.ClearEdited();
  loaded_.fill(-1e9f);
  SelectDataLine(selectedLine_);
  RefreshGrid(true);
}

// Stores the moved points in the slot first, as the selected line's latest edits may exist only in
// the graph. Disabling Undo afterwards is left to the caller.
void SynthesiseBox::WriteSlotBack() {
  if (editedDay_ < 0) return;
  SelectDataLine(-1);
  for (int h = 0; h < kClimateHours; ++h) weather_.record.hourly[editedDay_][h] = typical_.days[0][std::size_t(h)];
  YearChanged();
}

void SynthesiseBox::YearChanged() {
  weather_.CalcMonthlyTable();  // also marks the data modified
  if (changed) changed();
}

// Has three uses. A negative line stores the moved points and stops, keeping the selection. The
// line already selected reloads the graph from the slot and drops unstored moves. Another line
// stores the old one's moves and then loads the new one. The store goes to the slot of
// currentMonth_, so call it before changing that.
void SynthesiseBox::SelectDataLine(int line) {
  const bool writeBack = line != selectedLine_ || line < 0;
  if (writeBack) {
    // Only the points that were moved: the graph holds values to 0..1, and a
    // point never touched keeps its stored value (-30 degrees stays -30).
    DayRecords& day = typical_.days[std::size_t(currentMonth_)];
    const int slot = DataLineSlot(selectedLine_);
    for (int h = 0; h < kClimateHours; ++h)
      if (graph_.series.points[h].value != loaded_[std::size_t(h)])
        day[std::size_t(h)].slot[slot] = std::int16_t(DataLineFromGraph(selectedLine_, graph_.series.points[h].value));
  }
  if (line < 0) return;
  selectedLine_ = std::clamp(line, 0, kDataLines - 1);
  float values[kClimateHours];
  const int slot = DataLineSlot(selectedLine_);
  for (int h = 0; h < kClimateHours; ++h)
    values[h] = DataLineToGraph(selectedLine_, typical_.days[std::size_t(currentMonth_)][std::size_t(h)].slot[slot]);
  graph_.SetSeries(kGraphWeatherDay, values);
  // Read back from the graph and not from values, because the graph may have cut a value to its
  // range. Comparing with the uncut value would make an untouched point look moved, and its stored
  // value would be overwritten.
  for (int h = 0; h < kClimateHours; ++h) loaded_[std::size_t(h)] = graph_.series.points[h].value;
  graph_.cursorColour = DataLineColour(selectedLine_);
  RefreshGrid(false);
  RedrawGraph();
}

// Draws the unselected lines from the slot and leaves the selected one to DrawByKind, which draws
// the graph's own points, so a drag shows before it is stored.
void SynthesiseBox::RedrawGraph() {
  if (!graph_.Canvas()) return;
  graph_.ClearBackground(clBlack);
  graph_.SetBackgroundMode(BK_TRANSPARENT);
  const DayRecords& day = typical_.days[std::size_t(currentMonth_)];
  for (int line = 0; line < kDataLines; ++line) {
    if (line == selectedLine_) continue;
    const int width = line == kLineDirect || line == kLineDiffuse || line == kLineWind ? 2 : 1;
    graph_.SetPen(DataLineColour(line), psSolid, width);
    const int slot = DataLineSlot(line);
    for (int h = 1; h < kClimateHours; ++h) {
      // A value below the graph's zero is drawn along the bottom edge instead of outside it.
      auto y = [&](int hour) { return std::max(0.0f, DataLineToGraph(line, day[std::size_t(hour)].slot[slot])); };
      graph_.DrawLine(float(h - 1), y(h - 1), float(h), y(h));
    }
  }
  const int shown = monthlyMode_ ? MonthFirstDay(currentMonth_) : std::max(editedDay_, 0);
  const QString title = monthlyMode_ ? QString("%1 (typical day)     ").arg(GetMonthName(currentMonth_))
                                     : QString("%1 (%2)     ").arg(DayText(shown)).arg(shown + 1);
  graph_.SetPen(clRed, psSolid, 1);
  graph_.DrawByKind(&title);
  graph_.UpdateControl();
}

// Rewrites the selected row and the three figures, and with full also the headings and the other
// lines. It ends by setting loading_ to false, not to its former value, so a caller cannot keep
// its own loading_ guard up across this call.
void SynthesiseBox::RefreshGrid(bool full) {
  loading_ = true;
  const DayRecords& day = typical_.days[std::size_t(currentMonth_)];
  auto text = [](int line, double units) {
    // Temperature and wind show one decimal because SetHourValue stores them in tenths; the other
    // lines are whole numbers.
    return QString::number(units, 'f', line == kLineTemperature || line == kLineWind ? 1 : 0);
  };
  if (full) {
    grid_->item(0, 0)->setText("Hour");
    for (int h = 0; h < kClimateHours; ++h) grid_->item(0, h + 1)->setText(QString::asprintf("%02d:00", h));
    for (int line = 0; line < kDataLines; ++line) {
      QTableWidgetItem* label = grid_->item(line + 1, 0);
      label->setText(DataLineLabel(line));
      label->setBackground(QColor(ToQRgb(DataLineColour(line))));
      label->setForeground(line == kLineCloud || line == kLineTemperature ? Qt::white : Qt::black);
      for (int h = 0; h < kClimateHours; ++h)
        grid_->item(line + 1, h + 1)->setText(text(line, DataLineUnits(line, day[std::size_t(h)].slot[DataLineSlot(line)])));
    }
  }
  // The selected row: the stored value where the point was not moved (the
  // graph holds only 0..1), else the point's.
  const int slot = DataLineSlot(selectedLine_);
  for (int h = 0; h < kClimateHours; ++h) {
    const float y = graph_.series.points[h].value;
    const int stored = y == loaded_[std::size_t(h)] ? day[std::size_t(h)].slot[slot] : DataLineFromGraph(selectedLine_, y);
    grid_->item(selectedLine_ + 1, h + 1)->setText(text(selectedLine_, DataLineUnits(selectedLine_, stored)));
  }
  // The three figures below are read from the series, so they must be computed from the present
  // points first.
  graph_.series.CalcStatistics();
  // The points' figures as they are, not cut to what an hour stores: a
  // Rescale to the figures shown then leaves the points where they are.
  auto units = [this](float y) { return DataLineValueOfGraph(selectedLine_, y); };
  min_->setText(QString::number(units(graph_.series.minimum), 'f', 3));
  avg_->setText(QString::number(units(graph_.series.mean), 'f', 3));
  max_->setText(QString::number(units(graph_.series.maximum), 'f', 3));
  loading_ = false;
}

// Moves the grid's current cell to the selected line. Hour 5 gives column 6; -1 keeps the present
// column, or takes column 1 if the grid has no current hour.
void SynthesiseBox::ShowGridCell(int hour) {
  // Moved by the graph, not by the user in the grid: no reselection.
  const bool wasLoading = loading_;
  loading_ = true;
  const int column = hour >= 0 ? hour + 1 : std::max(1, grid_->currentColumn());
  grid_->setCurrentCell(selectedLine_ + 1, std::min(column, kClimateHours));
  loading_ = wasLoading;
}

// Returns the data line nearest to a screen position, or -1. The best distance starts at 5 and
// must be undercut, so distances of 3.2 and then 1.4 give the second line, while exactly 5 gives
// none. On a tie the earlier line stays.
int SynthesiseBox::PickDataLine(int x, int y) {
  float best = 5.0f;
  int found = -1;
  const DayRecords& day = typical_.days[std::size_t(currentMonth_)];
  for (int line = 0; line < kDataLines; ++line) {
    const int slot = DataLineSlot(line);
    for (int h = 1; h < kClimateHours; ++h) {
      float a[2], b[2];
      graph_.ToScreen(a, float(h - 1), std::max(0.0f, DataLineToGraph(line, day[std::size_t(h - 1)].slot[slot])));
      graph_.ToScreen(b, float(h), std::max(0.0f, DataLineToGraph(line, day[std::size_t(h)].slot[slot])));
      if (!IsPointNearSegment2D(float(x), float(y), a[0], a[1], b[0], b[1])) continue;
      const float d = DistancePointToLine2D(float(x), float(y), a[0], a[1], b[0], b[1]);
      if (d < best) best = d, found = line;
    }
  }
  return found;
}

// Enabling the button also marks the day as changed: ChangePending and ChooseDay test it to decide
// whether to write the slot back.
void SynthesiseBox::ArmUndo() { undo_->setEnabled(true); }

// Reads the day box, moves it by step, rewrites it in its ordinal form and returns the day of the
// year from 0. The number is held to 1 to 31 before DateToDayOfYear, which can correct it through
// the pointer. On the 1st a step of -1 gives 0, which becomes 1 again, so the month box never has
// to change.
int SynthesiseBox::DayOf(QLineEdit* edit, QComboBox* month, int step) {
  int dom = std::clamp(int(LeadingInteger(edit->text().toStdString())) + step, 1, 31);
  int m = month->currentIndex();
  const int doy = DateToDayOfYear(&dom, &m);
  edit->setText(Ordinal(dom));
  return std::clamp(doy - 1, 0, 364);
}

void SynthesiseBox::Preset(int item, bool put) {
  int from = 0, to = 11;
  if (item >= 1 && item <= 12) from = to = item - 1;
  // The equator counts as north.
  const bool north = weather_.record.latitude >= 0.0f;
  if (item >= 13) {
    // Summer, autumn, winter, spring: the first month of the season.
    const int firstNorth[4] = {5, 8, 11, 2};
    // Six months are added in the south, so summer starts at (5 + 6) % 12 = 11, December. The end
    // wraps as well: northern winter runs from 11 to (11 + 2) % 12 = 1, so its first day number is
    // above its last when the range is used.
    from = (firstNorth[item - 13] + (north ? 0 : 6)) % 12;
    to = (from + 2) % 12;
  }
  QLineEdit* fromEdit = put ? putFrom_ : getFrom_;
  QLineEdit* toEdit = put ? putTo_ : getTo_;
  (put ? putFromMonth_ : getFromMonth_)->setCurrentIndex(from);
  (put ? putToMonth_ : getToMonth_)->setCurrentIndex(to);
  fromEdit->setText("1st");
  toEdit->setText(Ordinal(GetMonthLength(to)));
  // The inner call for the Apply side clears sameAsAbove_, so the flag is set again after it;
  // otherwise the link would end with the first Obtain preset.
  if (put) sameAsAbove_ = false;
  else if (sameAsAbove_) Preset(item, true), sameAsAbove_ = true;
}

// Bit i stands for check box i, so temperature and wind alone give 1 + 8 = 9, and all five give
// 31.
int SynthesiseBox::Groups() const {
  int groups = 0;
  for (int i = 0; i < 5; ++i)
    if (groups_[i]->isChecked()) groups |= 1 << i;
  return groups;
}

// Fills the current slot from a range of the year; the year itself is not changed here. In daily
// mode the result is a pending edit, in monthly mode it becomes the typical day of the chosen
// month.
void SynthesiseBox::CopyToGraph() {
  const int from = DayOf(getFrom_, getFromMonth_), to = DayOf(getTo_, getToMonth_);
  SelectDataLine(-1);
  ObtainDays(weather_.record, from, to, source_->currentIndex(), typical_.days[std::size_t(currentMonth_)]);
  loaded_.fill(-1e9f);
  graph_.ClearEdited();
  ArmUndo();
  SelectDataLine(selectedLine_);
  RefreshGrid(true);
}

void SynthesiseBox::Synthesise() {
  // In daily mode slot 0 holds a single day and not the typical January, so the typical days must
  // not be spread over the year then.
  if (!monthlyMode_) return;
  const int from = DayOf(putFrom_, putFromMonth_), to = DayOf(putTo_, putToMonth_);
  // Points dragged on the selected line are still only in the graph; without this step they would
  // be left out of the synthesised days.
  SelectDataLine(-1);
  // Undo does not take this back, because in monthly mode it rebuilds the typical days from the
  // year as it now is.
  SynthesiseDays(weather_.record, typical_, from, to, Groups(), interpolate_->isChecked());
  // The graph's edits are in the typical day now: reload it as written.
  SelectDataLine(selectedLine_);
  YearChanged();
}

void SynthesiseBox::ClearSky() {
  if (ask("SKYVANE: Clear Sky...",
          "This will replace your solar radiation values with those for a synthetic clear-sky.\n\nContinue ?",
          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // A pending edit of the day goes back first, so the day keeps it.
  if (!monthlyMode_ && undo_->isEnabled() && editedDay_ >= 0) WriteSlotBack();
  SunPositionClass sun;
  sun.daylightSaving = 0;
  // The record keeps its angles in degrees and SetLocation is handed radians, so a latitude of 52
  // becomes about 0.908.
  const float rad = 3.14159265f / 180.0f;
  sun.SetLocation(weather_.record.latitude * rad, weather_.record.longitude * rad, weather_.record.timeZoneMeridian * rad);
  SetClearSkyRadiation(weather_.record, sun, weather_.record.altitude);
  undo_->setEnabled(false);
  // Slot 0 is a copy made before the radiation changed. Without reloading it, the next write-back
  // would put the old radiation into the year again.
  if (!monthlyMode_) LoadSlot();
  SelectDataLine(selectedLine_);
  YearChanged();
}

// Keeps the order of ClearSky: a pending edit goes into the year first, so the jitter works on it,
// and the slot is then read again so that it matches the year.
void SynthesiseBox::Jitter() {
  if (!monthlyMode_ && undo_->isEnabled() && editedDay_ >= 0) WriteSlotBack();
  weather_.AddRandomJitter();
  undo_->setEnabled(false);
  if (!monthlyMode_) LoadSlot();
  SelectDataLine(selectedLine_);
  YearChanged();
}

// Goes back to the year in one step. Daily mode reloads the day as last written; monthly mode
// rebuilds all twelve typical days, not just the one on show.
void SynthesiseBox::Undo() {
  undo_->setEnabled(false);
  if (monthlyMode_) {
    BuildMonthlyTypicalDays(weather_.record, typical_);
    graph_.ClearEdited();
    loaded_.fill(-1e9f);
    SelectDataLine(selectedLine_);
    RefreshGrid(true);
  } else {
    LoadSlot();
  }
}

void SynthesiseBox::Rescale() {
  // The figures as typed, not cut to what an hour stores.
  auto graphOf = [this](QLineEdit* edit) {
    return DataLineGraphOfValue(selectedLine_, EvaluateNumber(edit->text().toStdString()));
  };
  // Rescale works from the present minimum, mean and maximum, so they are brought up to date in
  // case points moved since the last count.
  graph_.series.CalcStatistics();
  graph_.series.Rescale(graphOf(min_), graphOf(avg_), graphOf(max_));
  ArmUndo();
  RefreshGrid(false);
  RedrawGraph();
}

// Ctrl gives a tenth of the step and Shift ten times it, unlike the grid, where Shift gives the
// tenth. Radiation thus steps by 10, 1 or 100. The result is held to the line's range: wind at 58
// with Shift would be 68 and stops at 60.
void SynthesiseBox::StepStatistic(QLineEdit* box, int direction, Qt::KeyboardModifiers mods) {
  // Steps and ranges by line; temperatures may go below zero.
  float step = 1.0f, low = 0.0f, high = 100.0f;
  switch (selectedLine_) {
    case kLineTemperature: low = -50.0f, high = 60.0f; break;
    case kLineDirect:
    case kLineDiffuse: step = 10.0f, high = 1200.0f; break;
    case kLineWind: high = 60.0f; break;
    default: break;
  }
  if (mods & Qt::ControlModifier) step *= 0.1f;
  if (mods & Qt::ShiftModifier) step *= 10.0f;
  const double value = EvaluateNumber(box->text().toStdString()) + direction * step;
  box->setText(QString::number(std::clamp(value, double(low), double(high)), 'f', 3));
}

// The moved points are stored first so that the copy contains them. Copying does not change the
// pending mark.
void SynthesiseBox::CopyDay() {
  SelectDataLine(-1);
  dayBuffer_ = typical_.days[std::size_t(currentMonth_)];
  bufferFilled_ = true;
  paste_->setEnabled(true);
  SelectDataLine(selectedLine_);
}

void SynthesiseBox::PasteDay() {
  if (!bufferFilled_) return;
  // Stored before the paste, so that moves on a line outside the ticked groups are in the day that
  // PasteDayValues receives.
  SelectDataLine(-1);
  PasteDayValues(typical_.days[std::size_t(currentMonth_)], dayBuffer_, Groups());
  loaded_.fill(-1e9f);
  ArmUndo();
  SelectDataLine(selectedLine_);
  RefreshGrid(true);
}

void SynthesiseBox::SetHourValue(int hour, double value) {
  if (hour < 0 || hour >= kClimateHours) return;
  // Temperature and wind are stored in tenths, the rest in whole units, and the cast drops what
  // remains: 5.25 gives 52.5 and is stored as 52, while a humidity of 63.8 is stored as 63.
  const int stored = int(selectedLine_ == kLineTemperature || selectedLine_ == kLineWind ? value * 10.0 : value);
  graph_.series.SetPointValue(hour, DataLineToGraph(selectedLine_, stored));
  // The typical day takes the typed value itself (the graph holds 0..1 only).
  typical_.days[std::size_t(currentMonth_)][std::size_t(hour)].slot[DataLineSlot(selectedLine_)] = std::int16_t(stored);
  // Marks the point as not moved. Otherwise the next SelectDataLine would convert the graph's
  // value back and replace the typed one, which may lie outside the graph's range.
  loaded_[std::size_t(hour)] = graph_.series.points[hour].value;
  ArmUndo();
  RefreshGrid(false);
  canvas_->repaint();
}

// To be called after the record has been given other data. Pending edits are dropped and not
// written, since they would overwrite a day of the new year. A day taken with Copy Day is kept and
// can be pasted into the new data.
void SynthesiseBox::DataReplaced() {
  // The slot and the typical days belonged to the old year.
  undo_->setEnabled(false);
  editedDay_ = -1;
  graph_.ClearEdited();
  loaded_.fill(-1e9f);
  if (monthlyMode_) {
    BuildMonthlyTypicalDays(weather_.record, typical_);
    SelectDataLine(selectedLine_);
    RefreshGrid(true);
  } else {
    // The slider keeps its position, so the same day number is shown from the new data.
    editedDay_ = day_->value();
    LoadSlot();
  }
}
