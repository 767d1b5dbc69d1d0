/*
 * Draws a year of hourly weather in model coordinates: a graph of one component over a range of
 * days in the upper half, and the conditions of the current day with their legend in the lower
 * part. DrawHourlyDisplay paints the day's frame, then its curves, then the graph, which gives way
 * to monthly diurnal averages when component 0 is chosen. The record's scaled integers are read
 * and left unchanged, so temperatures stay in tenths of a degree up to the labels. HourlyDayAt
 * goes the opposite way, from a pixel to a day, and relies on the same layout and day range as the
 * drawing.
 */
#include "tools/weather/hourly_display.h"

#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/calendar.h"
#include "common/draw3d.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

constexpr int kDays = kClimateDays;
const TColor kBlue = RGBColour(0, 0, 255), kAqua = RGBColour(0, 255, 255), kGreen = RGBColour(0, 128, 0),
             kLime = RGBColour(0, 255, 0), kYellow = RGBColour(255, 255, 0), kDarkYellow = RGBColour(170, 170, 0);

// The remainder of a negative number is negative in C++, hence the second addition: day -30
// becomes kDays - 30. Running means and ranges across the new year count on this to index the
// year.
int Wrap(int day) { return ((day % kDays) + kDays) % kDays; }

int MonthOfDay(int day) {
  int dom = 0, month = 0;
  // Days are counted from 0 here but from 1 in DayOfYearToDate, while the month it gives starts at
  // 0 for January.
  DayOfYearToDate(Wrap(day) + 1, &dom, &month);
  return month;
}
int DayOfMonth(int day) {
  int dom = 0, month = 0;
  DayOfYearToDate(Wrap(day) + 1, &dom, &month);
  return dom;
}

// "1st January"
QString DateText(int day) {
  return QString("%1%2 %3").arg(DayOfMonth(day)).arg(OrdinalSuffix(DayOfMonth(day))).arg(GetMonthName(MonthOfDay(day)));
}
QString Ordinal(int dom) { return QString("%1%2").arg(dom).arg(OrdinalSuffix(dom)); }

// The layout of the display in model coordinates.
struct Layout {
  // The area is 40 units U wide and 18 units V high from its lower left corner. The day's chart
  // takes columns 16 to 40 of rows 0 to 7, the legend columns 0 to 14, and the graph rows 9 to 18;
  // the rows between hold axis labels and the day's title.
  float x0, y0, U, V, w, h;
  explicit Layout(const Draw3DClass& d) {
    x0 = d.view.modelMin.x;
    y0 = d.view.modelMin.y;
    w = d.view.modelMax.x - x0;
    h = d.view.modelMax.y - y0;
    U = w / 40.0f;
    V = h / 18.0f;
  }
};

// One component's hourly values in its own units (tenths for temperatures
// and rain, as the scales count them) for every hour of the year.
std::vector<float> ComponentValues(const WeatherDataClass& weather, int component) {
  // Indexed by day * 24 + hour with the day already wrapped into the year. A component outside 1
  // to 7 leaves zeros.
  std::vector<float> v(std::size_t(kDays) * 24);
  const LocationData& r = weather.record;
  PsychState state;  // the wet bulbs at the standard pressure, whatever the chart's
  for (int d = 0; d < kDays; ++d)
    for (int h = 0; h < 24; ++h) {
      const HourRecord& hour = r.hourly[d][h];
      float value = 0.0f;
      switch (component) {
        case 1: value = hour.slot[kSlotTemperature]; break;
        case 2: {
          // The psychrometric functions work in degrees, so the tenths are scaled down on the way
          // in and the wet bulb is scaled up again, which lets components 1 and 2 share one scale.
          const double t = hour.slot[kSlotTemperature] * 0.1;
          const double w = CalcMoistureContent(state, t, hour.slot[kSlotHumidity]);
          value = float(CalcWetBulb(state, t, w) * 10.0);
          break;
        }
        case 3: value = hour.slot[kSlotHumidity]; break;
        case 4: value = hour.slot[kSlotDirect]; break;
        case 5: value = hour.slot[kSlotDiffuse]; break;
        case 6: value = hour.slot[kSlotRainfall]; break;
        case 7: value = hour.slot[kSlotCloud]; break;
        default: break;
      }
      v[std::size_t(d * 24 + h)] = value;
    }
  return v;
}

struct Scale {
  float bottom, top;
};
Scale ComponentScale(int component) {
  // Bounds are in the units of ComponentValues: -100 to 500 is -10 to 50 degrees, and the 10 of
  // rainfall is 1.0 on the labels. The top must differ from the bottom, since heights are divided
  // by their difference.
  switch (component) {
    case 1:
    case 2: return {-100.0f, 500.0f};
    case 3:
    case 7: return {0.0f, 100.0f};
    case 4:
    case 5: return {0.0f, 1200.0f};
    case 6: return {0.0f, 10.0f};
    default: return {0.0f, 1.0f};
  }
}

// Fills without an outline, so neighbouring bands do not overdraw each other's edges with a pen.
// The canvas pen and brush are put back afterwards, and callers go on drawing with the pen they
// had set.
void FillPolygon(Draw3DClass& d, const std::vector<std::array<float, 2>>& model, TColor colour) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas || model.size() < 3) return;
  std::vector<QPoint> points;
  for (const auto& p : model) {
    float s[2];
    d.ModelToScreen(s, p[0], p[1], 0.0f);
    points.emplace_back(int(s[0]), int(s[1]));
  }
  const CanvasPen pen = canvas->pen;
  const CanvasBrush brush = canvas->brush;
  canvas->pen = CanvasPen{colour, psClear, 1, pmCopy};
  canvas->brush = CanvasBrush{colour, bsSolid};
  canvas->Polygon(points.data(), int(points.size()));
  canvas->pen = pen;
  canvas->brush = brush;
}

// Grid lines and labels of a scale (values in the component's units).
void DrawScale(Draw3DClass& d, const Layout& L, float base, float height, Scale s, float gridFrom, float gridTo,
               float gridStep, float labelFrom, float labelTo, float labelStep,
               const std::function<QString(float)>& left, const std::function<QString(float)>& right,
               const QString& topLeft, const QString& topRight, float width) {
  auto y = [&](float v) { return base + (v - s.bottom) / (s.top - s.bottom) * height; };
  d.SetPen(clGray, psDot, 1);
  // The small allowance keeps the last line when repeated addition overshoots slightly. The step
  // must be above zero or the loop would not end. The grey dotted pen stays set on return, so
  // callers choose their own before drawing further.
  for (float v = gridFrom; v <= gridTo + 1e-3f; v += gridStep)
    d.DrawLine3D(L.x0, y(v), 0.0f, L.x0 + width, y(v), 0.0f);
  d.SetFontColour(d.IsPrinting() ? clBlack : clWhite);
  for (float v = labelFrom; v <= labelTo + 1e-3f; v += labelStep) {
    if (left) d.DrawLabel3D(L.x0 - 0.15f * L.U, y(v), 0.0f, left(v), 2, 6);
    if (right) d.DrawLabel3D(L.x0 + width + 0.15f * L.U, y(v), 0.0f, right(v), 0, 6);
  }
  if (!topLeft.isEmpty()) d.DrawLabel3D(L.x0 - 0.15f * L.U, y(s.top), 0.0f, topLeft, 2, 6);
  if (!topRight.isEmpty()) d.DrawLabel3D(L.x0 + width + 0.15f * L.U, y(s.top), 0.0f, topRight, 0, 6);
}

void DrawRect(Draw3DClass& d, float x1, float y1, float x2, float y2) {
  d.DrawLine3D(x1, y1, 0.0f, x2, y1, 0.0f);
  d.DrawLine3D(x2, y1, 0.0f, x2, y2, 0.0f);
  d.DrawLine3D(x2, y2, 0.0f, x1, y2, 0.0f);
  d.DrawLine3D(x1, y2, 0.0f, x1, y1, 0.0f);
}

TColor Ink(const Draw3DClass& d) { return d.IsPrinting() ? clBlack : clWhite; }

// A polyline kept between the heights low and high: a value past a chart's
// fixed scale stops at its frame. Unclipped stretches stay one line, so a
// dotted pen keeps its pattern.
void DrawPolylineBetweenHeights(Draw3DClass& d, const std::vector<std::array<float, 2>>& points, float low,
                                float high) {
  // True while the pen already stands at the start of the next segment. It is cleared when a
  // segment is left out or its end is cut, which makes the next visible one begin with a move.
  bool joined = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    float x0 = points[i - 1][0], y0 = points[i - 1][1], x1 = points[i][0], y1 = points[i][1];
    if ((y0 < low && y1 < low) || (y0 > high && y1 > high)) {
      joined = false;
      continue;
    }
    const float ax = x0, ay = y0;
    // Works from the uncut start, kept in ax and ay, and from the end as it still stands. With
    // limits 0 and 10, a segment from (0, -5) to (10, 5) is cut at y = 0, where x = 0 + 10 * 5 /
    // 10 = 5. The two heights differ whenever a cut is made, so the division holds.
    auto at = [&](float y) { return ax + (x1 - ax) * (y - ay) / (y1 - ay); };
    const bool startCut = y0 < low || y0 > high, endCut = y1 < low || y1 > high;
    // In both cuts x is found before y is overwritten, because the interpolation still needs the
    // old height.
    if (startCut) x0 = at(std::clamp(y0, low, high)), y0 = std::clamp(y0, low, high);
    if (endCut) x1 = at(std::clamp(y1, low, high)), y1 = std::clamp(y1, low, high);
    if (!joined || startCut) d.MoveTo3D(x0, y0, 0.0f);
    d.LineTo3D(x1, y1, 0.0f);
    joined = !endCut;
  }
}

}  // namespace

// Takes the mean outdoor temperature in degrees and returns the neutral temperature in tenths,
// ready for the graphs' scale. The default model at 20 degrees gives 17.6 + 6.2 = 23.8, returned
// as 238. Callers draw the comfort band 17.5 tenths, or 1.75 degrees, to either side.
float CalcNeutralTemperature(int model, float t) {
  double tn = 0.0;
  switch (model) {
    case 1: tn = 11.9 + 0.534 * t; break;  // Humphreys (1978), free-running buildings
    case 2: tn = 23.9 + 0.295 * (t - 22.0) * std::exp(-std::pow((t - 22.0) / 33.941, 2.0)); break;
    case 3: tn = 24.2 + 0.43 * (t - 22.0) * std::exp(-std::pow((t - 22.0) / 28.284, 2.0)); break;
    default: tn = 17.6 + 0.31 * t; break;
  }
  return float(tn * 10.0);
}

// A nonzero line selects the brighter edge colour and 0 the dark fill. The model numbers must stay
// in step with CalcNeutralTemperature and ComfortModelName.
unsigned ComfortBandColour(int model, int line) {
  switch (model) {
    case 1: return line ? RGBColour(0, 128, 128) : RGBColour(0, 51, 51);
    case 2: return line ? RGBColour(128, 128, 0) : RGBColour(51, 51, 0);
    case 3: return line ? RGBColour(128, 0, 128) : RGBColour(51, 0, 51);
    default: return line ? RGBColour(0, 136, 0) : RGBColour(0, 51, 0);
  }
}

const char* ComfortModelName(int model) {
  switch (model) {
    case 1: return "Adaptive - Free Running";
    case 2: return "Adaptive - Conditioned";
    case 3: return "Adaptive - Average";
    default: return "Thermal Neutrality";
  }
}

HourlyRange HourlyDayRange(const WeatherDataClass& weather) {
  HourlyRange range;
  range.first = std::clamp(weather.firstDay, 0, kDays - 1);
  range.last = std::clamp(weather.lastDay, 0, kDays - 1);
  // A range that crosses the new year keeps counting upward: first 350 and last 10 become 350 to
  // 10 + kDays. Both ends are included, and days taken from it need Wrap before they index the
  // record.
  if (range.last < range.first) range.last += kDays;
  return range;
}

void DrawHourlyDisplay(const WeatherDataClass& weather, Draw3DClass& d) {
  // The frame comes before the curves, whose lines would otherwise lie under the grid.
  DrawDailyConditionsFrame(weather, d, 0);
  DrawDailyConditionsCurves(weather, d);
  DrawHourlyGraph(weather, d);
}

// Paints from back to front: the comfort band, the time axis, the frame, the scale's grid, the
// hourly line and finally the running means. Component 0 leaves early for DrawDiurnalAverages,
// after the comfort legend row that it shares with component 1.
void DrawHourlyGraph(const WeatherDataClass& weather, Draw3DClass& d) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const Layout L(d);
  const int component = std::clamp(weather.hourlyComponent, 0, 7);
  const int model = weather.comfortModel;
  // Bits set in displayFlags[1] switch parts off: 1 hides the titles and 4 the legend.
  const bool titles = !(weather.displayFlags[1] & 1);
  // The comfort legend row.
  if (!(weather.displayFlags[1] & 4) && component <= 1 && weather.comfortBand) {
    // The same row height as in DrawDailyConditionsCurves, whose legend box ends at 3.5 h. This
    // row fills 3.9 to 4.9 h above it, and that method lifts its heading to 5.0 h to make room;
    // change these figures together.
    const float h = 1.25f * d.GetTextHeightInModel("X");
    const float w = d.GetTextWidthInModel("Temperature");
    FillPolygon(d, {{L.x0, L.y0 + 3.9f * h}, {L.x0 + 14 * L.U, L.y0 + 3.9f * h}, {L.x0 + 14 * L.U, L.y0 + 4.9f * h},
                    {L.x0, L.y0 + 4.9f * h}},
                ComfortBandColour(model, 0));
    d.SetPen(ComfortBandColour(model, 1), psSolid, 1);
    DrawRect(d, L.x0, L.y0 + 3.9f * h, L.x0 + 14 * L.U, L.y0 + 4.9f * h);
    d.SetFontColour(Ink(d));
    d.DrawLabel3D(L.x0 + w / 7.0f, L.y0 + 4.4f * h, 0.0f, QString("Comfort: ") + ComfortModelName(model), 0, 6);
  }
  if (component == 0) {
    DrawDiurnalAverages(weather, d);
    return;
  }
  // Written as a negation so that a width that is not a number is refused along with zero and
  // negative ones.
  if (!(L.w > 0.0f)) return;
  const HourlyRange range = HourlyDayRange(weather);
  const int N = range.Days(), H = 24 * N;
  const float D = L.w / float(H);
  const float base = L.y0 + 9.0f * L.V, height = 9.0f * L.V;
  auto xOf = [&](int hour) { return L.x0 + float(hour) * D; };
  const std::vector<float> values = ComponentValues(weather, component);
  const std::vector<float> dryBulb = component == 1 ? values : ComponentValues(weather, 1);
  auto value = [&](int day, int hour) { return values[std::size_t(Wrap(day) * 24 + hour)]; };
  const Scale scale = ComponentScale(component);
  auto yOf = [&](float v) { return base + (v - scale.bottom) / (scale.top - scale.bottom) * height; };

  // Comfort band over a 60-day running mean of the dry bulb.
  if (component == 1 && weather.comfortBand) {
    // The sum starts with the 60 days from 30 before the range to 29 after its first day, which is
    // 1440 hours centred on the first midnight. Wrapping lets the window reach into the other end
    // of the year.
    double sum = 0.0;
    for (int day = range.first - 30; day <= range.first + 29; ++day)
      for (int h = 0; h < 24; ++h) sum += dryBulb[std::size_t(Wrap(day) * 24 + h)];
    auto tn = [&] { return CalcNeutralTemperature(model, float(sum / 1440.0 / 10.0)); };
    float previous = tn();
    const TColor fill = ComfortBandColour(model, 0), line = ComfortBandColour(model, 1);
    for (int day = range.first; day <= range.last; ++day) {
      for (int h = 0; h < 24; ++h) {
        // Dropping day - 30 and adding day + 30 moves the window on by one day, so it is then
        // centred on the midnight that ends the day. The values before and after this step are
        // therefore the heights at the day's left and right edges.
        sum -= dryBulb[std::size_t(Wrap(day - 30) * 24 + h)];
        sum += dryBulb[std::size_t(Wrap(day + 30) * 24 + h)];
      }
      const float now = tn();
      const float xa = xOf(24 * (day - range.first)), xb = xOf(24 * (day - range.first + 1));
      // One quadrilateral for each day, slanting from the previous height to the new one, so the
      // band runs on without steps.
      FillPolygon(d, {{xa, yOf(previous - 17.5f)}, {xb, yOf(now - 17.5f)}, {xb, yOf(now + 17.5f)}, {xa, yOf(previous + 17.5f)}},
                  fill);
      d.SetPen(line, psSolid, 1);
      d.DrawLine3D(xa, yOf(previous - 17.5f), 0.0f, xb, yOf(now - 17.5f), 0.0f);
      d.DrawLine3D(xa, yOf(previous + 17.5f), 0.0f, xb, yOf(now + 17.5f), 0.0f);
      previous = now;
    }
  }

  // Time axis.
  const float s = 9.0f * L.V / 600.0f;
  const float yHeight = d.GetTextHeightInModel("Y");
  d.SetFontColour(d.IsPrinting() ? clBlack : clGray);
  int previousMonth = -1;
  for (int day = range.first; day <= range.last; ++day) {
    const int dayOfYear = Wrap(day);
    const float x = xOf(24 * (day - range.first));
    const int month = MonthOfDay(dayOfYear);
    // Starting from -1 makes the first day drawn carry its month's name even when the range opens
    // in the middle of a month. The dividing line is left out at 1 January, where a full year
    // would only repeat the frame.
    if (month != previousMonth) {
      d.DrawLabel3D(x, base - 1.1f * yHeight, 0.0f, QString::fromLatin1(GetMonthName(month)).left(3), 6, 0);
      if (dayOfYear != 0) {
        d.SetPen(clGray, psSolid, 1);
        d.DrawLine3D(x, base, 0.0f, x, base + height, 0.0f);
      }
      previousMonth = month;
    }
    const int dom = DayOfMonth(dayOfYear);
    // The axis thins out as the range grows. Up to 3 days (72 hours) shows hours, with every
    // second one labelled; up to 31 days (744) labels each day and ticks its hours; beyond that
    // each day has one tick.
    if (H <= 72) {
      for (int h = 0; h < 24; ++h) {
        const float xh = xOf(24 * (day - range.first) + h);
        if (!(dayOfYear == 0 && h == 0)) {
          d.SetPen(clGray, psDot, 1);
          d.DrawLine3D(xh, base, 0.0f, xh, base + height, 0.0f);
        }
        if (h % 2 == 0) d.DrawLabel3D(xh, base - 3.0f * s, 0.0f, QString::number(h), 6, 0);
      }
    } else if (H <= 744) {
      d.DrawLabel3D(x, base - 3.0f * s, 0.0f, Ordinal(dom), 6, 0);
      if (dayOfYear != 0) {
        d.SetPen(clGray, psDot, 1);
        d.DrawLine3D(x, base, 0.0f, x, base + height, 0.0f);
      }
      d.SetPen(clGray, psSolid, 1);
      for (int h = 0; h < 24; ++h) {
        const float xh = xOf(24 * (day - range.first) + h);
        d.DrawLine3D(xh, base, 0.0f, xh, base - 5.0f * s, 0.0f);
      }
    } else {
      d.SetPen(clGray, psSolid, 1);
      d.DrawLine3D(x, base, 0.0f, x, base - 5.0f * s, 0.0f);
      // Up to 183 days (4392 hours) four dates in a month are marked, and only the 14th and 28th
      // in longer ranges, to keep the labels apart.
      const bool marked = H <= 4392 ? (dom == 7 || dom == 14 || dom == 21 || dom == 28) : (dom == 14 || dom == 28);
      if (marked) {
        d.DrawLabel3D(x, base - 3.0f * s, 0.0f, Ordinal(dom), 6, 0);
        d.SetPen(clGray, psDot, 1);
        d.DrawLine3D(x, base, 0.0f, x, base + height, 0.0f);
      }
    }
  }

  // Frame and range.
  d.SetPen(Ink(d), psSolid, 1);
  DrawRect(d, L.x0, base, L.x0 + 40 * L.U, base + height);
  d.SetFontColour(Ink(d));
  if (titles)
    d.DrawLabel3D(L.x0 + 40 * L.U, base + height, 0.0f,
                  DateText(range.first) + " to " + DateText(range.last), 2, 8);

  // The component's scale, title, hourly line and running means.
  const int keptSize = canvas->font.pointSize;
  // The labels from here on use 7 points; the caller's size is put back at the end, so a return
  // added in between would have to restore it as well.
  canvas->font.pointSize = 7;
  struct Style {
    const char* title;
    TColor line, means;
  };
  // Indexed by the component number. Entry 0 only holds the place, since component 0 has already
  // left the method.
  static const Style styles[8] = {
      {"", 0, 0},
      {"DRY BULB TEMPERATURE - %1, %2", kBlue, kAqua},
      {"WET BULB TEMPERATURE - %1, %2", kGreen, kLime},
      {"RELATIVE HUMIDITY - %1, %2", kLime, kYellow},
      {"DIRECT SOLAR - %1, %2", kYellow, clWhite},
      {"DIFFUSE SOLAR - %1, %2", kDarkYellow, kYellow},
      {"RAINFALL - %1, %2", kAqua, clWhite},
      {"CLOUD COVER - %1, %2", clSilver, 0},
  };
  const float width = 40 * L.U;
  switch (component) {
    case 1:
    case 2:
      // Lines fall every 5 degrees and labels every 10. The labels stop at 400 because the unit is
      // written at the top of the scale.
      DrawScale(d, L, base, height, scale, -50, 450, 50, -100, 400, 100,
                [](float v) { return QString::number(int(std::lround(v / 10))); },
                [](float v) { return QString::number(int(std::lround(v / 10))); }, "\u00b0C", "\u00b0C", width);
      break;
    case 3:
    case 7:
      DrawScale(d, L, base, height, scale, 10, 90, 10, 0, 100, 20,
                [](float v) { return QString(" %1%").arg(int(std::lround(v))); },
                [](float v) { return QString(" %1%").arg(int(std::lround(v))); }, "", "", width);
      break;
    case 4:
    case 5:
      DrawScale(d, L, base, height, scale, 200, 1000, 200, 0, 1000, 200,
                [](float v) { return QString(" %1k").arg(double(v) / 1000.0, 0, 'f', 2); },
                [](float v) { return QString(" %1k").arg(double(v) / 1000.0, 0, 'f', 2); }, " W/m\u00b2", " W/m\u00b2",
                width);
      break;
    case 6:
      DrawScale(d, L, base, height, scale, 2, 10, 2, 0, 10, 10,
                [](float v) { return QString(" %1").arg(double(v) / 10.0, 0, 'f', 1); },
                [](float v) { return QString(" %1").arg(double(v) / 10.0, 0, 'f', 1); }, "", "", width);
      break;
  }
  d.SetFontColour(Ink(d));
  // Both strings go into one call of arg, which replaces the markers in a single pass: a name that
  // itself contains \"%2\" is not filled in again.
  if (titles)
    d.DrawLabel3D(L.x0, base + height, 0.0f,
                  QString(styles[component].title)
                      .arg(QString::fromLatin1(weather.Name().c_str()), QString::fromLatin1(weather.Place().c_str())),
                  0, 8);
  d.SetPen(styles[component].line, psSolid, 1);
  {
    const float v0 = value(range.first, 0);
    d.MoveTo3D(xOf(0), v0 < scale.bottom ? base : yOf(v0), 0.0f);
    // Hour k of the range is hour k % 24 of the day k / 24 after the first, so k = 50 is hour 2 of
    // the third day.
    for (int k = 1; k < H; ++k) d.LineTo3D(xOf(k), yOf(value(range.first + k / 24, k % 24)), 0.0f);
  }
  // Daily figures are gathered for the whole year first, because the 60-day window also reaches
  // days outside the displayed range. Cloud cover has no running means.
  if (weather.runningMeans && component != 7) {
    // Per day of the year: extremes, sums and counts of the component.
    std::vector<float> dayMin(kDays), dayMax(kDays), daySum(kDays), dayPeak(kDays), positiveSum(kDays);
    std::vector<int> positives(kDays);
    for (int day = 0; day < kDays; ++day) {
      float lo = 1e30f, hi = -1e30f, sum = 0.0f, peak = 0.0f, pos = 0.0f;
      int count = 0;
      for (int h = 0; h < 24; ++h) {
        const float v = value(day, h);
        lo = std::min(lo, v), hi = std::max(hi, v), sum += v;
        peak = std::max(peak, v);
        if (v > 0.0f) pos += v, ++count;
      }
      dayMin[std::size_t(day)] = lo, dayMax[std::size_t(day)] = hi, daySum[std::size_t(day)] = sum;
      dayPeak[std::size_t(day)] = peak, positiveSum[std::size_t(day)] = pos, positives[std::size_t(day)] = count;
    }
    // Humidity counts among these as well. Components 1 to 3 get three lines: the mean daily
    // minimum, the mean daily maximum and the mean of all hours. Radiation and rain get two: the
    // mean daily peak and the mean of the hours above zero.
    const bool temperatures = component <= 3;
    const int lines = temperatures ? 3 : 2;
    double a = 0.0, b = 0.0, c = 0.0;
    long n = 0;
    // Puts a day into the window with sign 1 and takes it out with -1. Both must use the same
    // daily figures, or the sums would drift away from the 60 days they stand for.
    auto enter = [&](int day, double sign) {
      const std::size_t k = std::size_t(Wrap(day));
      if (temperatures) {
        a += sign * dayMin[k], b += sign * dayMax[k], c += sign * daySum[k];
      } else {
        a += sign * dayPeak[k], b += sign * positiveSum[k];
        n += long(sign) * positives[k];
      }
    };
    for (int day = range.first - 30; day <= range.first + 29; ++day) enter(day, 1.0);
    auto means = [&](int line) -> float {
      if (temperatures) return float(line == 0 ? a / 60.0 : line == 1 ? b / 60.0 : c / 1440.0);
      // Averages over the hours above zero instead of all 1440: 36 tenths of rain in 12 hours give
      // 3. A window without such an hour divides by 1 and yields 0 rather than failing.
      return float(line == 0 ? a / 60.0 : b / double(n > 0 ? n : 1));
    };
    std::vector<std::array<float, 3>> points;
    // There is one point for each midnight, including the one that opens the range, hence one more
    // point than days; point i is drawn at hour 24 * i.
    points.push_back({means(0), means(1), means(2)});
    for (int day = range.first; day <= range.last; ++day) {
      enter(day - 30, -1.0);
      enter(day + 30, 1.0);
      points.push_back({means(0), means(1), temperatures ? means(2) : 0.0f});
    }
    d.SetPen(styles[component].means, psSolid, 1);
    for (int line = 0; line < lines; ++line) {
      d.MoveTo3D(xOf(0), yOf(points[0][std::size_t(line)]), 0.0f);
      for (std::size_t i = 1; i < points.size(); ++i)
        d.LineTo3D(xOf(24 * int(i)), yOf(points[i][std::size_t(line)]), 0.0f);
    }
  }
  canvas->font.pointSize = keptSize;
}

// Lays the year out as twelve columns of 24 hours and shows an average day for each month. A
// single pass over the year collects one month at a time, and drawMonth paints it as soon as the
// next month begins.
void DrawDiurnalAverages(const WeatherDataClass& weather, Draw3DClass& d) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const Layout L(d);
  if (!(L.w > 0.0f)) return;
  // r is the width of one hour, with 12 * 24 = 288 of them across. s is the height of a tenth of a
  // degree, with 600 tenths from -10 to 50 degrees.
  const float r = L.w / 288.0f, B = L.y0 + 9.0f * L.V, s = 9.0f * L.V / 600.0f;
  auto yOf = [&](float tenths) { return B + (tenths + 100.0f) * s; };
  const int keptSize = canvas->font.pointSize;
  d.SetFontColour(d.IsPrinting() ? clBlack : clGray);
  d.SetPen(clGray, psSolid, 1);
  for (int m = 0; m < 12; ++m) {
    const float x = L.x0 + 24.0f * m * r;
    d.DrawLabel3D(L.x0 + 24.0f * (m + 0.5f) * r, B - 10.0f * s, 0.0f, QString::fromLatin1(GetMonthName(m)).left(3), 6, 0);
    if (m > 0) d.DrawLine3D(x, B, 0.0f, x, B + 600.0f * s, 0.0f);
    for (int h = 0; h < 24; h += 6) d.DrawLine3D(x + h * r, B, 0.0f, x + h * r, B - 10.0f * s, 0.0f);
  }
  canvas->font.pointSize = 7;
  // The right-hand labels turn a temperature height into radiation: at 400 tenths, (40 + 10) *
  // 0.02 gives 1.0k. The full height is thus 1200, which the factor 9 V / 1200 of the radiation
  // curves must match.
  DrawScale(d, L, B, 600.0f * s, {-100.0f, 500.0f}, -50, 500, 50, -100, 400, 100,
            [](float v) { return QString::number(int(std::lround(v / 10))); },
            [](float v) { return QString(" %1k").arg((v / 10.0 + 10.0) * 0.02, 0, 'f', 1); }, "\u00b0C", " W/m\u00b2",
            40 * L.U);
  d.SetPen(Ink(d), psSolid, 1);
  DrawRect(d, L.x0, B, L.x0 + 40 * L.U, B + 600.0f * s);
  d.SetFontColour(Ink(d));
  if (!(weather.displayFlags[1] & 1))
    d.DrawLabel3D(L.x0, B + 600.0f * s, 0.0f,
                  QString("MONTHLY DIURNAL AVERAGES - %1, %2")
                      .arg(QString::fromLatin1(weather.Name().c_str()), QString::fromLatin1(weather.Place().c_str())),
                  0, 8);
  // Per month and hour: sums, minima and maxima of the dry bulb (tenths)
  // and the sums of the two radiations; the month's mean temperature.
  const LocationData& rec = weather.record;
  double sum[24], lo[24], hi[24], direct[24], diffuse[24], monthSum = 0.0;
  int days = 0;
  long monthCount = 0;
  auto clear = [&] {
    // The extremes start at 100 degrees above and below zero in tenths, outside the -900 to 700
    // that HourStore accepts, so the first reading of an hour replaces both.
    for (int h = 0; h < 24; ++h) sum[h] = 0, lo[h] = 1000, hi[h] = -1000, direct[h] = 0, diffuse[h] = 0;
    monthSum = 0.0, monthCount = 0, days = 0;
  };
  auto drawMonth = [&](int m) {
    const double n = std::max(days, 1);
    // The 24 points sit at 0.75 to 23.75 within the month's column, so neighbouring months do not
    // touch.
    auto x = [&](double p) { return float(L.x0 + (24.0 * m + p + 0.75) * r); };
    if (weather.comfortBand) {
      const float tn = CalcNeutralTemperature(weather.comfortModel, float(monthSum / double(std::max(monthCount, 1L)) / 10.0));
      FillPolygon(d, {{x(0), yOf(tn - 17.5f)}, {x(23), yOf(tn - 17.5f)}, {x(23), yOf(tn + 17.5f)}, {x(0), yOf(tn + 17.5f)}},
                  ComfortBandColour(weather.comfortModel, 0));
      d.SetPen(ComfortBandColour(weather.comfortModel, 1), psSolid, 1);
      d.DrawLine3D(x(0), yOf(tn - 17.5f), 0.0f, x(23), yOf(tn - 17.5f), 0.0f);
      d.DrawLine3D(x(0), yOf(tn + 17.5f), 0.0f, x(23), yOf(tn + 17.5f), 0.0f);
    }
    double mean[24];
    for (int h = 0; h < 24; ++h) mean[h] = sum[h] / n;
    // Ten strips fill the space from the minimum to the mean and ten more from the mean to the
    // maximum. The red rises from 85 to 238 in the lower set and falls from about 221 to 68 in the
    // upper, which puts the brightest tone at the mean.
    for (int k = 1; k <= 10; ++k) {
      const double X = 0.1 * k;
      for (int h = 0; h + 1 < 24; ++h) {
        // Draws the strip between the fractions X - 0.1 and X for one hour step; f says which two
        // of the three curves the fraction runs between.
        auto band = [&](double (*f)(double, double, double, double), int shade) {
          const double a0 = f(lo[h], mean[h], hi[h], X - 0.1), a1 = f(lo[h], mean[h], hi[h], X);
          const double b0 = f(lo[h + 1], mean[h + 1], hi[h + 1], X - 0.1), b1 = f(lo[h + 1], mean[h + 1], hi[h + 1], X);
          FillPolygon(d, {{x(h), yOf(float(a0))}, {x(h + 1), yOf(float(b0))}, {x(h + 1), yOf(float(b1))}, {x(h), yOf(float(a1))}},
                      RGBColour(shade, 0, 0));
        };
        band([](double l, double m, double, double f) { return l + f * (m - l); }, int(170 * X + 68));
        band([](double, double m, double u, double f) { return m + f * (u - m); }, int(170 * (1 - X) + 68));
      }
    }
    // The shading may have covered the band's solid edges, so they are drawn once more, dotted, on
    // top of it.
    if (weather.comfortBand) {
      const float tn = CalcNeutralTemperature(weather.comfortModel, float(monthSum / double(std::max(monthCount, 1L)) / 10.0));
      d.SetPen(ComfortBandColour(weather.comfortModel, 1), psDot, 1);
      d.DrawLine3D(x(0), yOf(tn - 17.5f), 0.0f, x(23), yOf(tn - 17.5f), 0.0f);
      d.DrawLine3D(x(0), yOf(tn + 17.5f), 0.0f, x(23), yOf(tn + 17.5f), 0.0f);
    }
    // Converts a value to a height above B. Temperatures use s with an offset of 100 tenths, as
    // yOf does; radiation has no offset, so a mean of 600 lies halfway up.
    auto curve = [&](const double* v, double scale, double offset, TColor colour, TPenStyle style) {
      d.SetPen(colour, style, 1);
      std::vector<std::array<float, 2>> points;
      for (int h = 0; h < 24; ++h) points.push_back({x(h), float(B + (v[h] * scale + offset))});
      DrawPolylineBetweenHeights(d, points, B, B + 600.0f * s);
    };
    curve(hi, s, 100.0 * s, RGBColour(68, 68, 204), psSolid);
    curve(mean, s, 100.0 * s, kBlue, psSolid);
    curve(lo, s, 100.0 * s, RGBColour(68, 68, 204), psSolid);
    double directMean[24], diffuseMean[24];
    for (int h = 0; h < 24; ++h) directMean[h] = direct[h] / n, diffuseMean[h] = diffuse[h] / n;
    curve(directMean, 9.0 * L.V / 1200.0, 0.0, kYellow, psSolid);
    curve(diffuseMean, 9.0 * L.V / 1200.0, 0.0, kDarkYellow, psDot);
  };
  clear();
  int month = 0;
  for (int day = 0; day < kDays; ++day) {
    const int m = MonthOfDay(day);
    // Days come in calendar order, so a new month means the previous one is complete. December has
    // no successor to trigger its drawing, which is why drawMonth is called again after the loop.
    if (m != month) {
      drawMonth(month);
      clear();
      month = m;
    }
    ++days;
    for (int h = 0; h < 24; ++h) {
      const double t = rec.hourly[day][h].slot[kSlotTemperature];
      sum[h] += t, lo[h] = std::min(lo[h], t), hi[h] = std::max(hi[h], t);
      direct[h] += rec.hourly[day][h].slot[kSlotDirect];
      diffuse[h] += rec.hourly[day][h].slot[kSlotDiffuse];
      monthSum += t, ++monthCount;
    }
  }
  drawMonth(month);
  canvas->font.pointSize = keptSize;
}

void DrawDailyConditionsFrame(const WeatherDataClass& weather, Draw3DClass& d, int mode) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const Layout L(d);
  const float x0 = L.x0 + 16 * L.U;
  const int keptSize = canvas->font.pointSize;
  canvas->font.pointSize = 7;
  // Mode 999 blanks the old chart first, so that the day can be changed without repainting the
  // whole display. Pixel rows grow downward: b holds the top edge and a the bottom.
  if (mode == 999) {
    float a[2], b[2];
    d.ModelToScreen(a, x0, L.y0, 0.0f);
    d.ModelToScreen(b, x0 + 24 * L.U, L.y0 + 7 * L.V, 0.0f);
    const CanvasBrush brush = canvas->brush;
    canvas->brush = CanvasBrush{d.IsPrinting() ? clWhite : clBlack, bsSolid};
    // Up to the top of the 8-point title as well, taller than a 7-point line,
    // so that nothing of the previous day's title stays behind.
    canvas->font.pointSize = 8;
    const int titleHeight = canvas->TextHeight("X");
    canvas->font.pointSize = 7;
    const int above = std::max(canvas->TextHeight("X"), titleHeight);
    canvas->FillRect(int(a[0]) - 1, int(b[1]) - above, int(b[0]) + 2, int(a[1]) + 2);
    canvas->brush = brush;
  }
  d.SetPen(clGray, psSolid, 1);
  d.SetFontColour(d.IsPrinting() ? clBlack : clGray);
  for (int h = 1; h < 24; ++h) d.DrawLine3D(x0 + h * L.U, L.y0, 0.0f, x0 + h * L.U, L.y0 + 7 * L.V, 0.0f);
  // Hours are numbered from 1 on this axis, so the cell with index 1 is labelled 2 and the last
  // one 24. Labels stand in the middle of a cell, as do the curves' points.
  for (int h = 1; h < 24; h += 2) d.DrawLabel3D(x0 + (h + 0.5f) * L.U, L.y0, 0.0f, QString::number(h + 1), 6, 0);
  // DrawScale measures from the layout's left edge, so it is given a copy moved to column 16.
  Layout inset = L;
  inset.x0 = x0;
  DrawScale(d, inset, L.y0, 7 * L.V, {-100.0f, 500.0f}, -50, 500, 50, -100, 400, 100,
            [](float v) { return QString::number(int(std::lround(v / 10))); },
            [](float v) { return QString(" %1k").arg((v / 10.0 + 10.0) * 0.02, 0, 'f', 1); }, "\u00b0C", " W/m\u00b2",
            24 * L.U);
  d.SetPen(Ink(d), psSolid, 1);
  DrawRect(d, x0, L.y0, x0 + 24 * L.U, L.y0 + 7 * L.V);
  canvas->font.pointSize = 8;
  d.SetFontColour(Ink(d));
  // Limited in the same way as in DrawDailyConditionsCurves, so the title and the curves refer to
  // the same day.
  const int day = std::clamp(int(weather.record.currentDay), 0, kDays - 1);
  d.DrawLabel3D(x0, L.y0 + 7 * L.V, 0.0f, QString("DAILY CONDITIONS - %1 (%2)").arg(DateText(day)).arg(day + 1), 0, 8);
  canvas->font.pointSize = keptSize;
}

void DrawDailyConditionsCurves(const WeatherDataClass& weather, Draw3DClass& d) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const Layout L(d);
  const float x0 = L.x0 + 16 * L.U;
  const float h = 1.25f * d.GetTextHeightInModel("X");
  const float w = d.GetTextWidthInModel("Temperature");
  const bool legend = !(weather.displayFlags[1] & 4);
  const int component = std::clamp(weather.hourlyComponent, 0, 7);
  d.SetFontColour(Ink(d));
  if (legend) {
    d.SetPen(Ink(d), psSolid, 1);
    DrawRect(d, L.x0, L.y0, L.x0 + 14 * L.U, L.y0 + 3.5f * h);
    // Must hold for the same cases in which DrawHourlyGraph paints its comfort row, since it lifts
    // the heading clear of that row.
    const bool comfortRow = component <= 1 && weather.comfortBand;
    d.DrawLabel3D(L.x0, L.y0 + (comfortRow ? 5.0f : 3.6f) * h, 0.0f, "LEGEND", 0, 8);
  }
  const int day = std::clamp(int(weather.record.currentDay), 0, kDays - 1);
  const HourRecord* hours = weather.record.hourly[day];
  // Each scale maps the record's own units onto the strip's 7 V. At 25 degrees the slot holds 250
  // and the height is (250 + 100) * 7 V / 600, about 4.1 V; wind in tenths of a km/h fills the
  // strip at 60 km/h.
  struct Curve {
    int slot;
    float scale, offset;  // model y = (value + offset) x scale
    TColor colour;
    TPenStyle style;
    int width;
    const char* name;
    float lx, ly, end;
  };
  const float V7 = 7.0f * L.V;
  const Curve curves[] = {
      {kSlotTemperature, V7 / 600.0f, 100.0f, kBlue, psSolid, 2, "Temperature", w / 7.0f, 2.5f * h, 6 * L.U},
      {kSlotHumidity, 0.07f * L.V, 0.0f, kLime, psDash, 1, "Rel.Humidity", w / 7.0f, 1.5f * h, 6 * L.U},
      {kSlotDirect, V7 / 1200.0f, 0.0f, kYellow, psSolid, 2, "Direct Solar", 7 * L.U + w / 7.0f, 2.5f * h, 13 * L.U},
      {kSlotDiffuse, V7 / 1200.0f, 0.0f, kDarkYellow, psDot, 1, "Diffuse Solar", 7 * L.U + w / 7.0f, 1.5f * h, 13 * L.U},
      {kSlotWindSpeed, V7 / 600.0f, 0.0f, kAqua, psDot, 1, "Wind Speed", w / 7.0f, 0.5f * h, 6 * L.U},
      {kSlotCloud, 0.07f * L.V, 0.0f, clGray, psSolid, 1, "Cloud Cover", 7 * L.U + w / 7.0f, 0.5f * h, 13 * L.U},
  };
  d.SetBackgroundMode(BK_TRANSPARENT);
  for (const Curve& c : curves) {
    d.SetPen(c.colour, c.style, c.width);
    for (int hr = 0; hr < 24; ++hr) {
      // A value beyond the strip runs along its edge instead of crossing into the graph above or
      // the labels below.
      const float v = std::clamp((float(hours[hr].slot[c.slot]) + c.offset) * c.scale, 0.0f, V7);
      const float x = x0 + (hr + 0.5f) * L.U;
      if (hr == 0)
        d.MoveTo3D(x, L.y0 + v, 0.0f);
      else
        d.LineTo3D(x, L.y0 + v, 0.0f);
    }
    if (legend) {
      d.DrawLabel3D(L.x0 + c.lx, L.y0 + c.ly, 0.0f, c.name, 0, 8);
      d.DrawLine3D(L.x0 + c.lx, L.y0 + c.ly, 0.0f, L.x0 + c.end, L.y0 + c.ly, 0.0f);
    }
  }
}

// Gives the day of the year, counted from 0, under a pixel of the upper graph, or -1 when the
// pixel misses the view plane or lies on or outside the frame.
int HourlyDayAt(const WeatherDataClass& weather, Draw3DClass& d, int px, int py) {
  Vector3D p;
  if (!d.PixelToViewPlane(p, px, py)) return -1;
  const Layout L(d);
  if (!(p.x > L.x0 && p.x < L.x0 + L.w && p.y > L.y0 + 9.0f * L.V && p.y < L.y0 + L.h)) return -1;
  const int component = std::clamp(weather.hourlyComponent, 0, 7);
  if (component != 0) {
    const HourlyRange range = HourlyDayRange(weather);
    const float D = L.w / float(24 * range.Days());
    // Uses the range the graph was drawn with. For a range that crosses the new year, Wrap brings
    // the days after 31 December back to the start of the year.
    return Wrap(range.first + int((p.x - L.x0) / (24.0f * D)));
  }
  const float column = L.w / 12.0f;
  int month = std::clamp(int((p.x - L.x0) / column), 0, 11);
  const float within = (p.x - L.x0) / column - float(month);
  // Each month has a column of equal width read as 31 days, so the middle gives int(15.5) = 15.
  // The limits turn the 0 at the left edge into 1 and hold the right edge of a short month to its
  // last day.
  int dom = std::clamp(int(31.0f * within), 1, GetMonthLength(month));
  return DateToDayOfYear(&dom, &month) - 1;
}
