// The monthly summary (display 0) in the display switch: the summary drawn
// over the drawing's extents, so that it zooms, prints and copies as the
// other displays do, and the site report beside it.
#include <QMenu>
#include <QPainter>

#include "common/draw3d.h"
#include "tools/weather/monthly_values.h"
#include "tools/weather/passive_display.h"
#include "tools/weather/ui/monthly_summary_view.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_display.h"
#include "tools/weather/weather_data.h"

namespace {

class MonthlyPart : public SkyvaneDisplayPart {
 public:
  explicit MonthlyPart(DisplayHost& host) : host_(host) {}

  bool Draws(int code) const override { return code == kDisplayMonthly; }
  QString PanelName() const override { return "PanelMonthly"; }
  int PanelDisplay() const override { return kDisplayMonthly; }

  void SetupView(int) override { SetupPlanView(host_.Drawing(), {15000.0f, 10000.0f, 5000.0f}, false); }

  void Draw(int, Draw3DClass& d) override {
    DrawCanvas* canvas = d.Canvas();
    if (!canvas) return;
    float a[2], b[2];
    d.ModelToScreen(a, d.view.modelMin.x, d.view.modelMin.y, 0.0f);
    d.ModelToScreen(b, d.view.modelMax.x, d.view.modelMax.y, 0.0f);
    const QRect area{QPoint(int(a[0]), int(b[1])), QPoint(int(b[0]), int(a[1]))};
    // A full redraw shows the item last asked for, also after the same item
    // was asked for twice to take its highlight off.
    WeatherDataClass& weather = host_.Weather();
    auto* monthly = dynamic_cast<MonthlyPanel*>(host_.Panel("PanelMonthly"));
    if (!monthly || !monthly->RedrawingHighlight()) {
      weather.highlightedItem = weather.requestedItem;
      const std::string text = weather.highlightedItem > 0 ? MonthlyHighlightText(weather.highlightedItem) : "";
      if (!text.empty()) host_.ShowStatus(QString::fromStdString(text));
    }
    QPainter& painter = canvas->Painter();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawMonthlySummary(painter, area, weather, d.IsPrinting());
    painter.restore();
    DrawMonthlySiteReport(weather, d);
  }

  QMenu* ContextMenu(int) override {
    auto* monthly = dynamic_cast<MonthlyPanel*>(host_.Panel("PanelMonthly"));
    return monthly ? monthly->DataMenu() : nullptr;
  }

 private:
  DisplayHost& host_;
};

}  // namespace

std::unique_ptr<SkyvaneDisplayPart> MakeMonthlyPart(DisplayHost& host) { return std::make_unique<MonthlyPart>(host); }
