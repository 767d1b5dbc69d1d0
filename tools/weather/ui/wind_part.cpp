// The wind display (display 4) and its WIND ANALYSIS panel: the statistic,
// the months and hours counted, percentages, legend, and the four-rose and
// monthly layouts; the read-out under the pointer.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QMenu>
#include <QToolButton>

#include "common/draw3d.h"
#include "tools/weather/ui/display_items.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_display.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/wind_display.h"

namespace {

// The position in this list is the statistic's number: the combo's item index is stored directly
// in windStatistic, and the menu tags 0 to 8 serve as combo indexes. A new or moved entry has to
// be matched in AddStatisticItems() and wherever windStatistic is read.
const char* const kTypes[9] = {"Frequency (Hrs)",  "Avg. Temperature", "Max. Temperature",
                               "Min. Temperature", "Avg. Humidity",    "Max. Humidity",
                               "Min. Humidity",    "Avg. Rainfall",    "Max. Rainfall"};

// Edits the wind settings held in the weather data and draws from them, keeping no copy of its
// own. Changes of statistic, filter or layout go through Changed(), which clears windTableValid
// before redrawing; the percentage and legend boxes only redraw.
class WindPart : public SkyvaneDisplayPart {
 public:
  explicit WindPart(DisplayHost& host) : host_(host), weather_(host.Weather()) {}

  bool Draws(int code) const override { return code == kDisplayWind; }
  QString PanelName() const override { return "PanelWind"; }
  int PanelDisplay() const override { return kDisplayWind; }

  void SetupView(int) override {
    SetupPlanView(host_.Drawing(), {12000.0f, 10000.0f, 5000.0f}, true, {1.0f, 1.0f, 2.0f, 1.0f});
    FitSingleRose();
  }
  // The single rose's outer ring fills the height, but its compass labels
  // and north arrow reach about 11.6 of its 10 ring units: fitted so that
  // they stay on the canvas. The view keeps that fill, so Home, the fit
  // button and a resize fit it the same way. The several roses fit
  // themselves, with the view's usual fill (every display starts with it).
  void FitSingleRose() {
    Draw3DClass& d = host_.Drawing();
    // 0.95 * 10 / 11.6 is about 0.82: at that fill the labels at 11.6 ring units end where the
    // rings alone would end at 0.95.
    d.FitView(weather_.windPanels >= 2 ? 0.95f : 0.95f * 10.0f / 11.6f, 0, 0);
  }
  void Draw(int, Draw3DClass& d) override { DrawWindDisplay(weather_, d, host_.Feedback()); }

  void BuildPanel(SidePanel& panel) override {
    QWidget* body = panel.Body();
    auto* form = new QFormLayout(body);
    type_ = new QComboBox(body);
    type_->setObjectName("ComboWindType");
    for (const char* item : kTypes) type_->addItem(item);
    // Passing body as the context object disconnects this lambda when the panel's body is
    // destroyed. The activated signal comes from the user's choices, not from setCurrentIndex().
    QObject::connect(type_, &QComboBox::activated, body, [this](int item) {
      if (weather_.windPanels >= 2 && weather_.windPanels <= 4) return;  // the four roses choose their own
      weather_.windStatistic = item;
      Changed();
    });
    form->addRow("Type:", type_);
    date_ = new QComboBox(body);
    date_->setObjectName("ComboWindDate");
    date_->addItems(SeasonItems());
    QObject::connect(date_, &QComboBox::activated, body, [this](int item) {
      if (weather_.windPanels > 4) return;  // the twelve months
      // Only a latitude above 0 counts as northern, so a site at exactly 0 takes the southern
      // seasons.
      MonthFilter(item, weather_.record.latitude > 0.0f, weather_.monthFrom, weather_.monthTo);
      Changed();
    });
    form->addRow("Date:", date_);
    time_ = new QComboBox(body);
    time_->setObjectName("ComboWindTime");
    time_->addItems({"[All Day]", "[Morning]", "[Mid-Day]", "[Afternoon]", "[Evening]", "[Night]"});
    for (int hour = 0; hour < 24; ++hour) time_->addItem(QString("%1:00").arg(hour, 2, 10, QChar('0')));
    QObject::connect(time_, &QComboBox::activated, body, [this](int item) {
      HourFilter(item, weather_.hourFrom, weather_.hourTo);
      Changed();
    });
    form->addRow("Time:", time_);
    numbers_ = new QCheckBox("Show Percentage", body);
    numbers_->setObjectName("CheckWindNumbers");
    QObject::connect(numbers_, &QCheckBox::clicked, body, [this](bool on) {
      weather_.showPercentages = on ? 1 : 0;
      RedrawHere();
    });
    form->addRow(numbers_);
    legend_ = new QCheckBox("Show Legend", body);
    legend_->setObjectName("CheckWindLegend");
    // The flag hides the legend, so the box shows its inverse: with bit 4 set the box starts
    // unticked.
    legend_->setChecked(!(weather_.displayFlags[kDisplayWind] & 4));
    QObject::connect(legend_, &QCheckBox::clicked, body, [this](bool on) {
      if (on)
        weather_.displayFlags[host_.CurrentCode()] &= ~4;
      else
        weather_.displayFlags[host_.CurrentCode()] |= 4;
      host_.Redraw();
    });
    form->addRow(legend_);
    types_ = new QToolButton(body);
    types_->setObjectName("SpeedButtonTypes");
    types_->setText("Show Comparison");
    months_ = new QToolButton(body);
    months_->setObjectName("SpeedButtonMonthly");
    months_->setText("Show Months");
    for (QToolButton* b : {types_, months_}) {
      b->setCheckable(true);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      form->addRow(b);
    }
    // A checkable button has already toggled when clicked is sent, so down is the new state:
    // pressing it in asks for the several roses, releasing it goes back to one.
    QObject::connect(types_, &QToolButton::clicked, body, [this](bool down) { Layout(down ? 4 : 1, types_); });
    QObject::connect(months_, &QToolButton::clicked, body, [this](bool down) { Layout(down ? 12 : 1, months_); });

    popup_ = new QMenu(body);
    popup_->setObjectName("PopupMenuWind");
    AddStatisticItems(*popup_);
    popup_->addSeparator();
    // "Show Legend" follows the legend item.
    AddDisplayItems(*popup_, host_, kDisplayWind, {kHideTitles, kHideLegend, kHideLabels}, 100, [this](int) {
      legend_->setChecked(!(weather_.displayFlags[kDisplayWind] & kHideLegend));
    })->setObjectName("MenuWindDisplay");
  }

  void AddMenuItems(QMenu& menu) override {
    QMenu* wind = menu.addMenu("&Wind Analysis");
    wind->setObjectName("MenuWindAnalysis");
    AddStatisticItems(*wind);
  }

  int LeftPress(int code, int x, int y) override {
    PickMove(code, x, y);
    return kMousePicking;
  }
  void PickMove(int, int x, int y) override {
    // An empty read-out leaves the previous text in the status line, until PickEnd() puts "Idle"
    // there.
    const std::string text = WindReadout(weather_, host_.Drawing(), x, y);
    if (!text.empty()) host_.ShowStatus(QString::fromUtf8(text.c_str()));
  }
  void PickEnd(int) override { host_.ShowStatus("Idle"); }
  QMenu* ContextMenu(int) override { return popup_; }
  // Marks the table as out of date but asks for no redraw here.
  void DataReplaced() override { weather_.windTableValid = 0.0f; }

  // The month filter of a season or month item (14.114's table).
  static void MonthFilter(int item, bool northern, int& from, int& to) {
    // Rows are the whole year, then four seasons, as first and last month counted from 0. A pair
    // may wrap round the year end: {11, 1} is December to February, so from can be greater than
    // to. The southern rows are the northern seasons moved by six months.
    static const int kNorth[5][2] = {{0, 11}, {5, 7}, {8, 10}, {11, 1}, {2, 4}};
    static const int kSouth[5][2] = {{0, 11}, {11, 1}, {2, 4}, {5, 7}, {8, 10}};
    if (item >= 0 && item < 5) {
      from = northern ? kNorth[item][0] : kSouth[item][0];
      to = northern ? kNorth[item][1] : kSouth[item][1];
    } else if (item >= 5 && item < 17) {
      // Items 5 to 16 are single months: item 7 gives 2 for both ends, which is March. An item
      // outside 0 to 16 leaves the filter as it was.
      from = to = item - 5;
    }
  }
  static void HourFilter(int item, int& from, int& to) {
    // Both ends are counted in, so the last five ranges cover the 24 hours without gap or overlap.
    // {22, 5} runs over midnight, so here too from can be greater than to.
    static const int kHours[6][2] = {{0, 23}, {6, 9}, {10, 13}, {14, 17}, {18, 21}, {22, 5}};
    if (item >= 0 && item < 6) {
      from = kHours[item][0];
      to = kHours[item][1];
    } else if (item >= 6 && item < 30) {
      // The six named periods come first in the combo, so item 6 is 00:00 and item 29 is 23:00.
      from = to = item - 6;
    }
  }

 private:
  void RedrawHere() {
    // The settings can change while another display is shown; they are stored all the same, and
    // only the redraw is left out.
    if (host_.CurrentCode() == kDisplayWind) host_.Redraw();
  }
  void Changed() {
    weather_.windTableValid = 0.0f;
    RedrawHere();
  }

  // Runs from the buttons' clicked signal, which setChecked() does not emit, so releasing the
  // other button does not call this again with one panel.
  void Layout(int panels, QToolButton* pressed) {
    // One of the two at most.
    for (QToolButton* b : {types_, months_})
      if (b != pressed) b->setChecked(false);
    // Must be set before FitSingleRose(), which picks its fill from it: 0.95 for 4 or 12 panels,
    // about 0.82 for one.
    weather_.windPanels = panels;
    host_.Drawing().ViewKey(-99, 0, KeyModifiers{});
    FitSingleRose();
    Changed();
  }

  void AddStatisticItems(QMenu& menu) {
    for (int tag = 0; tag < 9; ++tag) {
      QAction* a = menu.addAction(WindStatisticName(tag), [this, tag] {
        if (tag == weather_.windStatistic) return;
        // type_ is null until BuildPanel() has run. Setting the index does not emit activated, so
        // the combo's handler stays silent and the statistic is stored and Changed() called here.
        if (type_) type_->setCurrentIndex(tag);
        weather_.windStatistic = tag;
        Changed();
        host_.OpenPanel("PanelWind");
      });
      a->setData(tag);
    }
  }

  DisplayHost& host_;
  WeatherDataClass& weather_;
  // Null until BuildPanel() runs. The widgets and the menu belong to the panel's body through Qt's
  // parent chain, so this class does not delete them.
  QComboBox *type_ = nullptr, *date_ = nullptr, *time_ = nullptr;
  QCheckBox *numbers_ = nullptr, *legend_ = nullptr;
  QToolButton *types_ = nullptr, *months_ = nullptr;
  QMenu* popup_ = nullptr;
};

}  // namespace

std::unique_ptr<SkyvaneDisplayPart> MakeWindPart(DisplayHost& host) { return std::make_unique<WindPart>(host); }
