/*
 * Colours floors by zone temperature and draws the matching key. For each floor that passes the
 * filters, the zone's 24 hourly values are interpolated at the given hour, turned into a colour
 * and used to fill the floor's projected outline. The key is painted afterwards, over the floors,
 * and takes its colours from the same function, so the two stay in step.
 */
#include "analysis/solar/zone_temperature_display.h"

#include <QPoint>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/draw3d.h"
#include "model/model3d.h"

TColor ZoneTemperatureColour(float celsius) {
  // NaN and infinity are shown as 10 degrees, plain blue. They must be replaced before the
  // conversion to int, which is undefined for them; the clamp below does the same for huge values.
  if (!std::isfinite(celsius)) celsius = 10.0f;
  // One degree is worth about 26.8 steps. At 15 degrees v is 133, giving red 133 and blue 122; at
  // 25 it is 401, so red stays at 255 and the surplus of 146 becomes green.
  const int v = int(std::clamp((celsius - 10.0f) * 0.05f * 255.0f * 2.1f, -1.0e6f, 1.0e6f));
  int red = v, green = 0;
  if (v > 255) green = v - 255, red = 255;
  red = std::clamp(red, 0, 255);
  green = std::clamp(green, 0, 255);
  return RGBColour(red, green, 255 - red);
}

bool ZoneHoldsTemperatures(const ZoneData& zone) {
  return std::any_of(std::begin(zone.temperature), std::end(zone.temperature), [](float t) { return t != 0.0f; });
}

float ZoneTemperatureAt(const Model3DClass& model, int zone, float hour) {
  if (!model.IsValidZone(zone)) return 0.0f;
  const int h = std::clamp(int(hour), 0, 23);
  // After hour 23 the day wraps: 23.5 gives the mean of hours 23 and 0, and 24 gives hour 0
  // exactly.
  const int next = h > 22 ? 0 : h + 1;
  const float* t = model.zones[zone].temperature;
  return t[h] + (t[next] - t[h]) * (hour - float(h));
}

int DrawZoneTemperatures(Model3DClass& model, Draw3DClass& d, float hour) {
  DrawCanvas* c = d.Canvas();
  if (!c) return 0;
  const CanvasPen keptPen = c->pen;
  const CanvasBrush keptBrush = c->brush;
  int filled = 0;
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    const ObjectData& o = model.objects[i];
    if (o.type != kFloor || !(o.flags & kObjSurface)) continue;
    if (!model.IsZoneShown(o.zone) || !model.IsActiveThermalZone(o.zone)) continue;
    if (!ZoneHoldsTemperatures(model.zones[o.zone])) continue;
    std::vector<QPoint> pts;
    for (int k = 0; k < o.NodeCount(); ++k) {
      const Vector3D p = model.GetNodePosition(model.GetObjectNode(i, k));
      float s[2];
      d.ModelToScreen(s, p.x, p.y, p.z);
      pts.emplace_back(int(s[0]), int(s[1]));
    }
    const TColor colour = ZoneTemperatureColour(ZoneTemperatureAt(model, o.zone, hour));
    c->pen = CanvasPen{colour, psClear, 1, pmCopy};
    c->brush = CanvasBrush{colour, bsSolid};
    // An outline of fewer than three points is neither filled nor counted.
    if (pts.size() >= 3) c->Polygon(pts.data(), int(pts.size())), ++filled;
  }
  // The key: twelve 2-degree bands from "> 30" down to "< 10".
  c->font.pointSize = 7;
  d.SetBackgroundMode(BK_TRANSPARENT);
  const int x1 = d.width - c->TextWidth("X");
  // The key's width is measured from a sample text of the widest label form, so it follows the
  // font.
  const int x0 = x1 - c->TextWidth(" 10 - 30 ");
  const int row = int(1.5f * float(c->TextHeight("X")));
  c->font.colour = d.IsPrinting() ? clBlack : TColor(model.baseColour);
  const QString heading = QString::fromLatin1("\xB0" "C");
  int y = int(0.25f * float(row));
  c->TextOut((x0 + x1) / 2 - c->TextWidth(heading) / 2, y, heading);
  c->font.colour = clBlack;
  for (int t = 30; t >= 8; t -= 2) {
    y += row;
    c->pen = CanvasPen{clBlack, psClear, 1, pmCopy};
    // Each band is painted in the colour of its middle: the row "20 - 22" uses 21 degrees.
    c->brush = CanvasBrush{ZoneTemperatureColour(float(t + 1)), bsSolid};
    c->FillRect(x0, y, x1, y + row);
    char label[32];
    if (t > 29) std::snprintf(label, sizeof label, "> %d", t);
    else if (t >= 9) std::snprintf(label, sizeof label, "%d - %d", t, t + 2);
    else std::snprintf(label, sizeof label, "< %d", t + 2);
    const QString text = QString::fromLatin1(label);
    c->TextOut((x0 + x1) / 2 - c->TextWidth(text) / 2, y + (row - c->TextHeight(text)) / 2, text);
  }
  // The font ends in the model's base colour at 8 points, whatever it was on entry; only pen and
  // brush are restored.
  c->font.colour = TColor(model.baseColour);
  c->font.pointSize = 8;
  c->pen = keptPen;
  c->brush = keptBrush;
  return filled;
}
