// The hourly display (display 1) and its HOURLY DATA panel: the graph day's
// track bar and search menu, the component shown, the range of days with
// its month boxes and spin buttons, the comfort band and running means, and
// the comfort model of the context menu.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/numeric_edit.h"
#include "tools/weather/hourly_display.h"
#include "tools/weather/ui/display_items.h"
#include "tools/weather/ui/scale_dialog.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/scale_data.h"
#include <QMessageBox>
#include "tools/weather/ui/skyvane_display.h"
#include "tools/weather/weather_data.h"

namespace {

// The index is the value stored as hourlyComponent and the tag of the menu items, so the order
// matters: entry 0 turns off the day range, and entries 0 and 1 offer the comfort band.
const char* const kComponents[8] = {"Daily Average",    "Dry Bulb Temp.",    "Wet Bulb Temp.", "Relative Humidity",
                                    "Direct Radiation", "Diffuse Radiation", "Rainfall",       "Cloud Cover"};
// The index is passed to FindDesignDay as the kind of search, so the order must match that
// function.
const char* const kSearches[9] = {"&Hottest Day (Peak)",  "Hottest Day (Average)", "Coldest Day (Peak)",
                                  "Coldest Day (Average)", "Brightest Sunny Day",   "Most Overcast Day",
                                  "Strongest Wind Gust",   "Most Windy Day",        "&Least Windy Day"};
// The index is stored as comfortModel.
const char* const kModels[4] = {"Thermal &Neutrality", "Adaptive - &Free Running", "Adaptive - &Conditioned",
                                "Adaptive - &Average"};

// Takes a day counted from 0 and passes it on counted from 1, so 0 becomes day 1 and 364 becomes
// day 365.
QString DateLabel(int day) {
  char text[40];
  FormatDateText(text, sizeof text, day + 1, 0, 0, 0);
  return QString::fromLatin1(text);
}

// Enter in an edit box.
class EnterKey : public QObject {
 public:
  // The parent owns the filter; here it is the edit box being watched, so both end together.
  EnterKey(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        onEnter_();
        // The key is consumed, so the edit box does not handle Enter as well.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onEnter_;
};

// Keeps the panel's controls, the shared weather data and the hourly drawing in step. The choices
// live in the weather data; handlers write them there and redraw only while this display is
// current. Changes of day go through the slider, whether they come from a pick, a search or new
// data, so that DateChanged updates the record, label and inset in one place. The widget pointers
// stay null until BuildPanel runs, which is why methods reachable without the panel test them.
class HourlyPart : public SkyvaneDisplayPart {
 public:
  explicit HourlyPart(DisplayHost& host) : host_(host), weather_(host.Weather()) {}

  bool Draws(int code) const override { return code == kDisplayHourly; }
  QString PanelName() const override { return "PanelHourly"; }
  int PanelDisplay() const override { return kDisplayHourly; }

  // The three axes are scaled independently, as equal scales are not asked for.
  void SetupView(int) override {
    SetupPlanView(host_.Drawing(), {15000.0f, 10000.0f, 5000.0f}, false, {2.0f, 2.0f, 1.0f, 1.0f});
  }
  void Draw(int, Draw3DClass& d) override { DrawHourlyDisplay(weather_, d); }

  void BuildPanel(SidePanel& panel) override {
    QWidget* body = panel.Body();
    auto* form = new QFormLayout(body);
    date_ = new QSlider(Qt::Horizontal, body);
    date_->setObjectName("TrackBarHourlyDate");
    date_->setRange(0, 364);
    date_->setPageStep(7);
    dateLabel_ = new QLabel(DateLabel(0), body);
    dateLabel_->setObjectName("LabelHourlyDate");
    form->addRow("Date:", date_);
    form->addRow(dateLabel_);
    // Connected after the range is set and the label exists, because DateChanged writes to the
    // label. Using the panel body as context ends the connection when the body is deleted.
    QObject::connect(date_, &QSlider::valueChanged, body, [this](int day) { DateChanged(day); });

    auto* search = new QPushButton("Search Data For", body);
    search->setObjectName("ButtonHourlySearch");
    searchMenu_ = new QMenu(search);
    searchMenu_->setObjectName("MenuSearch");
    for (int tag = 0; tag < 9; ++tag) searchMenu_->addAction(kSearches[tag], body, [this, tag] { Search(tag); })->setData(tag);
    QObject::connect(search, &QPushButton::clicked, body,
                     [this, search] { searchMenu_->popup(search->mapToGlobal(QPoint(search->width(), 0))); });
    form->addRow(search);

    summary_ = new QComboBox(body);
    summary_->setObjectName("ComboBoxSummary");
    for (const char* item : kComponents) summary_->addItem(item);
    // The activated signal comes only from a user's choice, so setting the index in code does not
    // call ComponentChanged.
    QObject::connect(summary_, &QComboBox::activated, body, [this](int item) { ComponentChanged(item); });
    form->addRow("Show:", summary_);

    QStringList months;
    for (int m = 0; m < 12; ++m) months << QString::fromLatin1(GetMonthName(m)).left(3);
    // Builds one row and hands the new edit box and combo back through the reference parameters;
    // the flag tells RangeChanged which end of the range the row sets.
    auto rangeRow = [&](const char* editName, const char* spinName, const char* comboName, const char* text,
                        int month, QLineEdit*& edit, QComboBox*& combo, bool from) {
      auto* row = new QWidget(body);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(0, 0, 0, 0);
      edit = new QLineEdit(text, row);
      edit->setObjectName(editName);
      edit->setMaximumWidth(48);
      auto* spin = new QWidget(row);
      spin->setObjectName(spinName);
      auto* arrows = new QVBoxLayout(spin);
      arrows->setContentsMargins(0, 0, 0, 0);
      arrows->setSpacing(0);
      auto* up = new QToolButton(spin);
      up->setObjectName(QString(spinName) + "Up");
      up->setArrowType(Qt::UpArrow);
      auto* down = new QToolButton(spin);
      down->setObjectName(QString(spinName) + "Down");
      down->setArrowType(Qt::DownArrow);
      for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 10);
        arrows->addWidget(b);
      }
      combo = new QComboBox(row);
      combo->setObjectName(comboName);
      combo->addItems(months);
      combo->setCurrentIndex(month);
      line->addWidget(edit);
      line->addWidget(spin);
      line->addWidget(combo);
      QLineEdit* e = edit;
      QComboBox* c = combo;
      // The arrows only rewrite the day in the box. The range itself is read when Enter is pressed
      // there or a month is chosen.
      QObject::connect(up, &QToolButton::clicked, row, [this, e, c] { Spin(e, c, 1); });
      QObject::connect(down, &QToolButton::clicked, row, [this, e, c] { Spin(e, c, -1); });
      QObject::connect(combo, &QComboBox::activated, row, [this, from] { RangeChanged(from); });
      // The filter is a child of the box it watches.
      e->installEventFilter(new EnterKey(e, [this, from] { RangeChanged(from); }));
      rangeControls_.push_back(row);
      return row;
    };
    form->addRow("From:", rangeRow("EditFrom", "SpinButtonFrom", "ComboBoxFrom", "1st", 0, from_, fromMonth_, true));
    form->addRow("To:", rangeRow("EditTo", "SpinButtonTo", "ComboBoxTo", "31st", 11, to_, toMonth_, false));

    comfort_ = new QCheckBox("Thermal Comfort", body);
    comfort_->setObjectName("CheckBoxComfortZone");
    means_ = new QCheckBox("Monthly Averages", body);
    means_->setObjectName("CheckBoxMonthlyAverages");
    // The boxes take their state from the weather data before they are connected.
    comfort_->setChecked(weather_.comfortBand != 0);
    means_->setChecked(weather_.runningMeans != 0);
    for (QCheckBox* box : {comfort_, means_}) {
      // One handler serves both boxes and stores both states, so it need not know which was
      // clicked.
      QObject::connect(box, &QCheckBox::clicked, body, [this] {
        weather_.comfortBand = comfort_->isChecked() ? 1 : 0;
        weather_.runningMeans = means_->isChecked() ? 1 : 0;
        RedrawHere();
      });
      form->addRow(box);
    }
    // The hourly data editor (modeless) and the scaling run.
    auto* edit = new QPushButton("Edit Hourly Data...", body);
    edit->setObjectName("ButtonSynthesise");
    QObject::connect(edit, &QPushButton::clicked, body, [this] { OpenEditor(); });
    form->addRow(edit);
    auto* scale = new QPushButton("Scale Data...", body);
    scale->setObjectName("SpeedButtonScale");
    QObject::connect(scale, &QPushButton::clicked, body, [this] { ScaleData(); });
    form->addRow(scale);

    // The context menu: components and comfort models.
    popup_ = new QMenu(body);
    popup_->setObjectName("PopupMenuHourly");
    AddComponentItems(*popup_);
    QMenu* models = popup_->addMenu("Comfort &Algorithm");
    for (int tag = 0; tag < 4; ++tag) {
      QAction* a = models->addAction(kModels[tag], body, [this, tag] { ModelChosen(tag); });
      a->setCheckable(true);
      a->setData(tag);
    }
    QAction* all = models->addAction("All at &Once");
    all->setVisible(false);
    // The check marks are worked out on opening, so they follow comfortModel however it was
    // changed. Entries without data are not models and are passed over.
    QObject::connect(models, &QMenu::aboutToShow, body, [this, models] {
      for (QAction* a : models->actions())
        if (a->data().isValid()) a->setChecked(a->data().toInt() == weather_.comfortModel);
    });
    // With the base of 100, the title item carries 101 and the legend item 104.
    AddDisplayItems(*popup_, host_, kDisplayHourly, {kHideTitles, kHideLegend}, 100)->setObjectName("MenuHourlyDisplay");
    // Comes last because it enables the range rows and shows or hides the comfort box, which must
    // exist by then.
    ComponentChanged(weather_.hourlyComponent);
  }

  // Works without the panel, since the component items check for the combo before using it.
  void AddMenuItems(QMenu& menu) override {
    QMenu* hourly = menu.addMenu("&Hourly Data");
    hourly->setObjectName("MenuHourlyData");
    AddComponentItems(*hourly);
  }

  int LeftPress(int code, int x, int y) override {
    if (code != kDisplayHourly) return 0;
    // The press itself already picks a day; the returned bit makes the display switch send later
    // moves to PickMove until release.
    PickMove(code, x, y);
    return kMousePicking;
  }
  void PickMove(int, int x, int y) override {
    const int day = HourlyDayAt(weather_, host_.Drawing(), x, y);
    // A negative day means that the point is on no day. Moving the slider triggers DateChanged,
    // which does the rest, so the record is not written here.
    if (day >= 0 && day != weather_.record.currentDay && date_) date_->setValue(day);
  }
  // Null until the panel is built, and the display switch then opens no menu.
  QMenu* ContextMenu(int) override { return popup_; }

  void DataReplaced() override {
    // The editor is told first, as it can be open whether or not the panel exists.
    if (editor_) editor_->DataReplaced();
    if (!date_) return;
    const int day = std::clamp(int(weather_.record.currentDay), 0, 364);
    // A slider set to the value it already has sends no signal, so the label is written directly.
    // With the slider at 40 and the record at 41, setValue runs DateChanged, which writes the
    // label itself.
    if (date_->value() == day)
      dateLabel_->setText(DateLabel(day));
    else
      date_->setValue(day);
  }

 private:
  void RedrawHere() {
    // Other displays are not redrawn for a choice that concerns only this one.
    if (host_.CurrentCode() == kDisplayHourly) host_.Redraw();
  }

  // The main window's views after the year changed underneath them.
  void YearChanged() {
    // The cast gives null when the panel is absent or of another type, and the reload is skipped.
    // The redraw comes last, after the panel and the weather data have caught up, and applies to
    // whichever display is current.
    if (auto* monthly = dynamic_cast<MonthlyPanel*>(host_.Panel("PanelMonthly"))) monthly->Load();
    weather_.DataReplaced();
    host_.Redraw();
  }

  void OpenEditor() {
    // Created on first use and then kept, so opening it again raises the same window.
    if (!editor_) {
      editor_ = new SynthesiseBox(weather_, host_.Window());
      editor_->changed = [this] { YearChanged(); };
    }
    editor_->show();
    editor_->raise();
  }

 public:
  // "Scale Data...": the dialog, then the run; an expression that does not
  // evaluate is refused with a message and nothing changes.
  bool ScaleData(const std::function<int(ScaleDialog&)>& show = {}) {
    // The dialog is kept between runs. A caller may pass its own function to stand in for exec,
    // and the message box is then left out, though the status line still shows the error.
    if (!scale_) scale_ = std::make_unique<ScaleDialog>(host_.Window());
    if ((show ? show(*scale_) : scale_->exec()) != QDialog::Accepted) return false;
    std::string message;
    int changed = 0;
    host_.ShowStatus("Scaling...");
    host_.Feedback().Progress(0.0f);
    const bool scaled = ScaleHourlyData(weather_.record, scale_->Run(), message, &changed);
    // A negative value hides the bar, and this happens on failure too, before a message box can
    // hold things up.
    host_.Feedback().Progress(-1.0f);
    if (!scaled) {
      host_.ShowStatus(QString::fromStdString(message));
      if (!show) QMessageBox::warning(host_.Window(), "Skyvane: Scale Data", QString::fromStdString(message));
      return false;
    }
    // The monthly table is computed again before YearChanged reloads the monthly panel.
    weather_.CalcMonthlyTable();  // marks the data modified
    YearChanged();
    host_.ShowStatus("Idle");
    return true;
  }
  SynthesiseBox* Editor() const { return editor_; }

 private:

  void AddComponentItems(QMenu& menu) {
    for (int tag = 0; tag < 8; ++tag) {
      QAction* a = menu.addAction(kComponents[tag], [this, tag] {
        // Setting the index sends no activated signal, so ComponentChanged is called explicitly on
        // the next line.
        if (summary_) summary_->setCurrentIndex(tag);
        ComponentChanged(tag);
      });
      a->setData(tag);
    }
  }

  void DateChanged(int day) {
    // The day is stored before drawing, because the drawing calls receive only the weather data
    // and not the day.
    weather_.record.SetGraphDay(day);
    dateLabel_->setText(DateLabel(day));
    if (host_.CurrentCode() == kDisplayHourly) {
      // The inset alone is drawn again.
      Draw3DClass& d = host_.Drawing();
      DrawDailyConditionsFrame(weather_, d, 999);
      DrawDailyConditionsCurves(weather_, d);
      // The rest of the canvas keeps its picture, so a repaint is enough and a full redraw is
      // avoided while the slider moves.
      host_.Repaint();
    }
  }

  // The result goes through the slider, which limits it to 0..364. If that day is already
  // selected, nothing changes.
  void Search(int kind) { date_->setValue(weather_.FindDesignDay(kind)); }

  void ComponentChanged(int item) {
    weather_.hourlyComponent = std::clamp(item, 0, 7);
    for (QWidget* w : rangeControls_) w->setEnabled(item != 0);
    // The comfort box is null while only the application menu has been built, and the list of
    // range rows is empty then.
    if (comfort_) comfort_->setVisible(item <= 1);
    RedrawHere();
  }

  void ModelChosen(int model) {
    weather_.comfortModel = model;
    // The model affects the picture only while the comfort band is on and component 0 or 1 is
    // shown; otherwise it is just stored.
    if (weather_.comfortBand && weather_.hourlyComponent < 2) RedrawHere();
  }

  // The box's day and the combo's month as a day of the year (0..364); the
  // box is rewritten as the day of the month ("1st").
  int DayOf(QLineEdit* edit, QComboBox* combo, int offset = 0) {
    // The leading number is taken from text such as "31st". With December chosen this gives 31 and
    // month 11, day 365 of the year, and so 364 is returned.
    int dom = int(LeadingInteger(edit->text().toStdString())) + offset;
    int month = combo->currentIndex();
    // Day and month are passed by address, so the function can adjust them; the box is rewritten
    // with the day as it stands afterwards.
    const int doy = DateToDayOfYear(&dom, &month);
    edit->setText(QString("%1%2").arg(dom).arg(OrdinalSuffix(dom)));
    return doy - 1;
  }

  // An offset of 1 turns "1st" into "2nd". The day of the year is not used here.
  void Spin(QLineEdit* edit, QComboBox* combo, int step) { DayOf(edit, combo, step); }

  // Only the end that changed is read again. "1st" with January gives 0 and "31st" with December
  // gives 364.
  void RangeChanged(bool from) {
    if (from)
      weather_.firstDay = DayOf(from_, fromMonth_);
    else
      weather_.lastDay = DayOf(to_, toMonth_);
    RedrawHere();
  }

  // Both references are kept for the part's whole life, so the host and its weather data must
  // outlive it.
  DisplayHost& host_;
  WeatherDataClass& weather_;
  QSlider* date_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QMenu* searchMenu_ = nullptr;
  QComboBox* summary_ = nullptr;
  QLineEdit *from_ = nullptr, *to_ = nullptr;
  QComboBox *fromMonth_ = nullptr, *toMonth_ = nullptr;
  // The From and To rows, enabled or disabled together by ComponentChanged; the widgets belong to
  // the panel body.
  std::vector<QWidget*> rangeControls_;
  QCheckBox *comfort_ = nullptr, *means_ = nullptr;
  QMenu* popup_ = nullptr;
  SynthesiseBox* editor_ = nullptr;  // a child of the window
  std::unique_ptr<ScaleDialog> scale_;
};

}  // namespace

std::unique_ptr<SkyvaneDisplayPart> MakeHourlyPart(DisplayHost& host) { return std::make_unique<HourlyPart>(host); }
