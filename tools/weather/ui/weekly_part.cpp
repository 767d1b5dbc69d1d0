// The weekly display (display 3) and its WEEKLY DATA panel: the statistic,
// the averaged trend, hidden surface, colour shading and contours, "Show
// All" (the nine statistics three by three), the height buttons and the
// projection views of the context menu.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>

#include "common/draw3d.h"
#include "common/work_feedback.h"
#include "tools/weather/ui/display_items.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_display.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weekly_grid.h"

namespace {

// The share of the canvas the weekly grid fills when fitted.
constexpr float kWeeklyFill = 0.85f;

class WeeklyPart : public SkyvaneDisplayPart {
 public:
  explicit WeeklyPart(DisplayHost& host) : host_(host), weather_(host.Weather()) {}

  bool Draws(int code) const override { return code == kDisplayWeekly; }
  QString PanelName() const override { return "PanelWeekly"; }
  int PanelDisplay() const override { return kDisplayWeekly; }

  void BuildPanel(SidePanel& panel) override {
    QWidget* body = panel.Body();
    auto* form = new QFormLayout(body);
    statistic_ = new QComboBox(body);
    statistic_->setObjectName("ComboGridType");
    for (int s = 0; s < kWeeklyStatistics; ++s) statistic_->addItem(WeeklyStatisticName(s));
    QObject::connect(statistic_, &QComboBox::activated, body, [this](int s) {
      grid_.statistic = s;
      Rebuild(true);
    });
    form->addRow("Grid:", statistic_);
    auto check = [&](const char* name, const char* text, bool on, std::function<void(bool)> apply) {
      auto* box = new QCheckBox(text, body);
      box->setObjectName(name);
      box->setChecked(on);
      QObject::connect(box, &QCheckBox::clicked, body, std::move(apply));
      form->addRow(box);
      return box;
    };
    check("CheckSmooth", "Averaged Trend", weather_.weeklySmoothing != 0, [this](bool on) {
      weather_.weeklySmoothing = on ? 1 : 0;
      Rebuild(true);
    });
    auto flag = [this](int bit) {
      return [this, bit](bool on) {
        grid_.flags = on ? grid_.flags | bit : grid_.flags & ~bit;
        RedrawHere();
      };
    };
    check("CheckHidden", "Hidden Surface", grid_.flags & kGridHidden, flag(kGridHidden));
    check("CheckShaded", "Colour Shading", grid_.flags & kGridShaded, flag(kGridShaded));
    check("CheckContours", "Contours", grid_.flags & kGridContours, flag(kGridContours));
    check("CheckExtrema", "Peaks and Troughs", grid_.flags & kGridExtrema, flag(kGridExtrema));
    all_ = new QPushButton("Show All", body);
    all_->setObjectName("SpeedButtonAll");
    all_->setCheckable(true);
    QObject::connect(all_, &QPushButton::clicked, body, [this](bool on) {
      grid_.gridCount = on ? 9 : 1;
      if (!on) Rebuild(true);
      else RedrawHere();
    });
    form->addRow(all_);
    auto* row = new QWidget(body);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (auto [name, text, factor] : {std::tuple{"ButtonScaleUp", "<", 1.0f / 1.1f}, std::tuple{"ButtonScaleDown", ">", 1.1f}}) {
      auto* b = new QPushButton(text, row);
      b->setObjectName(name);
      const float f = factor;
      QObject::connect(b, &QPushButton::clicked, row, [this, f] {
        if (grid_.gridCount != 1) return;
        grid_.zScale = grid_.GetZScale() * f;
        RedrawHere();
      });
      line->addWidget(b);
    }
    form->addRow("Height:", row);

    popup_ = new QMenu(body);
    popup_->setObjectName("PopupMenuWeekly");
    AddStatisticItems(*popup_);
    popup_->addSeparator();
    AddProjectionItems(*popup_->addMenu("&3D Projection"), false)->setObjectName("MenuProjection");
    AddDisplayItems(*popup_, host_, kDisplayWeekly, {kHideTitles, kHideLegend, kHideLabels}, 200)
        ->setObjectName("MenuWeeklyDisplay");
  }

  void AddMenuItems(QMenu& menu) override {
    QMenu* weekly = menu.addMenu("W&eekly Data");
    weekly->setObjectName("MenuWeeklyData");
    AddStatisticItems(*weekly);
    weekly->addSeparator();
    QMenu* views = AddProjectionItems(*weekly->addMenu("&3D Projection"), true);
    views->setObjectName("MenuWeeklyProjection");
    // Only the weekly display has a 3-D view.
    QObject::connect(weekly, &QMenu::aboutToShow, weekly,
                     [this, views] { views->setEnabled(host_.CurrentCode() == kDisplayWeekly); });
    // A greyed submenu would also silence F5 to F8, which act in the weekly
    // display whenever it is shown (the items check the display themselves).
    QObject::connect(weekly, &QMenu::aboutToHide, weekly, [views] { views->setEnabled(true); });
  }

  // A statistic from a menu: the combo follows, the grid is rebuilt, and the
  // panel opens as its header does.
  void ChooseStatistic(int s) {
    if (s == grid_.statistic && built_) return;
    grid_.statistic = std::clamp(s, 0, kWeeklyStatistics - 1);
    if (statistic_) statistic_->setCurrentIndex(grid_.statistic);
    Rebuild(true);
    host_.OpenPanel("PanelWeekly");
    if (host_.CurrentCode() != kDisplayWeekly) host_.MakeCurrent(kDisplayWeekly);
  }

  // The view kinds: 0 plan, 1 front, 2 side, 3 perspective, 4 axonometric;
  // F5 to F8 for the first four in the application menu.
  QMenu* AddProjectionItems(QMenu& views, bool keys) {
    const char* kinds[5] = {"&Plan", "&Front Elevation", "&Side Elevation", "P&erspective", "&Axonometric"};
    const int codes[5] = {0, 2, 1, 3, 4};
    for (int k = 0; k < 5; ++k) {
      const int code = codes[k];
      QAction* a = views.addAction(kinds[k], &views, [this, code] {
        // F5 to F8 reach here from any display; they act in the weekly one only.
        if (host_.CurrentCode() != kDisplayWeekly) return;
        kind_ = code;
        host_.Drawing().ViewKey(code, 0, KeyModifiers{});
        host_.Redraw();
      });
      a->setData(code);
      a->setCheckable(true);
      if (keys && k < 4) a->setShortcut(QKeySequence(Qt::Key_F5 + k));
    }
    QObject::connect(&views, &QMenu::aboutToShow, &views, [this, &views] {
      for (QAction* a : views.actions()) a->setChecked(a->data().toInt() == host_.Drawing().view.kind);
    });
    return &views;
  }

  void AddStatisticItems(QMenu& menu) {
    for (int s = 0; s < kWeeklyStatistics; ++s)
      menu.addAction(QString::fromUtf8(WeeklyStatisticCaption(s)), &menu, [this, s] { ChooseStatistic(s); })
          ->setData(100 + s);
  }

  // The left button turns the 3-D grid, as the right one does.
  int LeftPress(int, int, int) override { return kMouseDrag; }

  void SetupView(int) override {
    if (grid_.cells.empty() || !built_) Rebuild(false);
    Draw3DClass& d = host_.Drawing();
    d.SetUniformScale(0);
    d.SetMargins(1, 2, 1, 1);  // room on the right for the key
    // The axis labels stand outside the grid's box (the top of the height
    // axis, the week numbers under the plan): a smaller fill keeps them on
    // the canvas in every view the F5-F8 keys choose.
    d.view.fillFactor = kWeeklyFill;
    d.SetGridSteps(4, 4, WeeklyStatisticScale(grid_.statistic) * 0.1f);
    d.view.kind = kind_;
    grid_.SetViewExtents(d);
  }

  void Draw(int, Draw3DClass& d) override {
    const int hide = weather_.displayFlags[kDisplayWeekly];
    const QString site = QString::fromStdString(weather_.Name()) + ", " + QString::fromStdString(weather_.Place());
    const QString where = QString::fromLatin1(" (%1\xB0, %2\xB0)")
                              .arg(double(weather_.record.latitude), 0, 'f', 1)
                              .arg(double(weather_.record.longitude), 0, 'f', 1);
    if (grid_.gridCount < 2) {
      // The grid first, so that the caption and key stay readable over a
      // surface that fills the canvas (the plan view).
      grid_.Draw(d, hide, &host_.Feedback());
      if (!(hide & 1)) grid_.DrawCaption(d, false, site, where);
      if (!(hide & 4)) grid_.DrawLegend(d);
      return;
    }
    host_.ShowStatus("Generating Grids:");
    const int keptStatistic = grid_.statistic;
    const ViewRecord kept = d.view;
    const int w = d.width, h = d.height;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        BuildWeeklyGrid(grid_, weather_.record, 3 * i + j, weather_.weeklySmoothing);
        grid_.SetViewExtents(d);
        d.SetGridSteps(4, 4, WeeklyStatisticScale(grid_.statistic) * 0.1f);
        d.FitView(0.8f, w / 3, h / 3);
        // Fitted into a third of the canvas, drawn on the whole of it: the
        // screen's y runs down from the whole canvas's height, so a third
        // left as the drawing's height put the lower two rows off the top.
        d.width = w, d.height = h;
        d.view.origin.x += float(j * w / 3);
        d.view.origin.y += float((2 - i) * h / 3);
        // The top row lowered, when need be, so that the units over its
        // height axis (in the axes' small font) stand whole on the canvas.
        if (i == 0 && d.Canvas()) {
          DrawCanvas& canvas = *d.Canvas();
          const int keptSize = canvas.font.pointSize;
          canvas.font.pointSize = d.IsPrinting() ? 4 : 6;
          const float room = 2.0f * d.GetTextHeight("X") + 2.0f;
          canvas.font.pointSize = keptSize;
          float top[2];
          d.ModelToScreen(top, 0.0f, 0.0f, grid_.sizeZ);
          if (top[1] < room) d.view.origin.y -= room - top[1];
        }
        host_.Feedback().Progress(float(3 * i + j) / 9.0f);
        grid_.DrawCaption(d, true, site, where);
        grid_.Draw(d, hide, nullptr);
      }
    host_.Feedback().Progress(-1.0f);
    host_.ShowStatus("Idle");
    // The whole canvas again (fitting a third of it shrank the drawing).
    d.width = w, d.height = h;
    d.view = kept;
    BuildWeeklyGrid(grid_, weather_.record, keptStatistic, weather_.weeklySmoothing);
  }

  QMenu* ContextMenu(int) override { return popup_; }

  void DataReplaced() override {
    built_ = false;
    if (host_.CurrentCode() == kDisplayWeekly) Rebuild(true);
  }

 private:
  void RedrawHere() {
    if (host_.CurrentCode() == kDisplayWeekly) host_.Redraw();
  }
  void Rebuild(bool redraw) {
    host_.ShowStatus("Creating 3D data grid...");
    BuildWeeklyGrid(grid_, weather_.record, grid_.statistic, weather_.weeklySmoothing);
    built_ = true;
    host_.ShowStatus("Idle");
    if (redraw && host_.CurrentCode() == kDisplayWeekly) {
      grid_.SetViewExtents(host_.Drawing());
      host_.Redraw();
    }
  }

  DisplayHost& host_;
  WeatherDataClass& weather_;
  GridDataClass grid_;
  QComboBox* statistic_ = nullptr;
  QPushButton* all_ = nullptr;
  QMenu* popup_ = nullptr;
  int kind_ = 4;  // axonometric
  bool built_ = false;
};

}  // namespace

std::unique_ptr<SkyvaneDisplayPart> MakeWeeklyPart(DisplayHost& host) { return std::make_unique<WeeklyPart>(host); }
