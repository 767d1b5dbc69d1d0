/*
 * Draws the passive design charts and the tagged text of the site report in model coordinates.
 * DrawPassiveDisplay lays out one combined chart or six single ones, and each chart takes its bars
 * from weather.passiveTable, whose column 0 is the share before and whose other columns are the
 * shares after a technique. Both public report functions lead to WriteSiteReport, which sends its
 * lines through DrawMarkupText3D. Painting order matters throughout, since later boxes and lines
 * cover earlier ones.
 */
#include "tools/weather/passive_display.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "common/c_number_text.h"
#include "common/draw3d.h"
#include "tools/weather/climate_class.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/weather_data.h"

namespace {

const char* const kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Both corners are projected first and then sorted, because the projection can reverse an axis and
// FillRect is given left, top, right, bottom in that order. The canvas's pen and brush are put
// back, so a caller can fill boxes between its own line drawing.
void FillBox(Draw3DClass& d, float x1, float y1, float x2, float y2, TColor colour) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  float a[2], b[2];
  d.ModelToScreen(a, x1, y1, 0.0f);
  d.ModelToScreen(b, x2, y2, 0.0f);
  const CanvasPen pen = canvas->pen;
  const CanvasBrush brush = canvas->brush;
  canvas->brush = CanvasBrush{colour, bsSolid};
  canvas->FillRect(int(std::min(a[0], b[0])), int(std::min(a[1], b[1])), int(std::max(a[0], b[0])),
                   int(std::max(a[1], b[1])));
  canvas->pen = pen;
  canvas->brush = brush;
}

std::string Lower(std::string text) {
  // The cast matters for Latin-1 letters above 127: where char is signed they are negative, and
  // std::tolower is undefined for such values.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void TextLinePoint(Draw3DClass& d, float fraction, float line, float& x, float& y) {
  const Vector3D& lo = d.view.modelMin;
  const Vector3D& hi = d.view.modelMax;
  x = lo.x + fraction * (hi.x - lo.x);
  y = hi.y - (line + 0.5f) * d.GetTextHeightInModel("W");
}

void DrawMarkupText3D(Draw3DClass& d, float x, float y, float z, const char* text) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  float p[2];
  d.ModelToScreen(p, x, y, z);
  DrawMarkupText(canvas, int(p[0]), int(p[1]), QString::fromUtf8(text), canvas->textAlign);
}

// The chart is 13 units wide, one for each month and the last for the year, and 100 units high.
// Table entries are fractions: 0.35 in a cell makes a bar 35 units high.
void DrawPassiveChart(const WeatherDataClass& weather, Draw3DClass& d, float x, float y, int t) {
  t = std::clamp(t, 0, kTechniqueCount);
  const auto& table = weather.passiveTable;
  const bool print = d.IsPrinting();
  const bool labels = !(weather.displayFlags[7] & 8);
  // The yellow bars fill the whole column width and go down first, so the grid lines, frame and
  // red bars stay visible on top of them.
  for (int i = 0; i < 13; ++i)
    FillBox(d, x + i, y, x + i + 1, y + 100.0f * table[i][0], RGBColour(255, 255, 0));
  d.SetPen(clGray, psSolid, 1);
  d.SetFontColour(print ? clBlack : clGray);
  for (int i = 0; i < 13; ++i) {
    if (labels) d.DrawLabel3D(x + i + 0.5f, y, 0.0f, i < 12 ? kMonthAbbreviations[i] : "Year", 6, 0);
    if (i >= 1) d.DrawLine3D(x + i, y, 0.0f, x + i, y + 100.0f, 0.0f);
  }
  d.SetPen(clGray, psDot, 1);
  for (int k = 10; k <= 100; k += 10) {
    d.DrawLine3D(x, y + k, 0.0f, x + 13.0f, y + k, 0.0f);
  }
  if (labels) {
    // The number labels stop at 80; the 100 level carries the percent sign instead.
    for (int k = 0; k <= 80; k += 20) d.DrawLabel3D(x, y + k, 0.0f, QString("%1 ").arg(k), 2, 6);
    d.DrawLabel3D(x, y + 100.0f, 0.0f, "% ", 2, 6);
  }
  const TColor frame = print ? clBlack : clWhite;
  d.SetPen(frame, psSolid, 1);
  d.DrawLine3D(x, y, 0.0f, x + 13.0f, y, 0.0f);
  d.DrawLine3D(x + 13.0f, y, 0.0f, x + 13.0f, y + 100.0f, 0.0f);
  d.DrawLine3D(x + 13.0f, y + 100.0f, 0.0f, x, y + 100.0f, 0.0f);
  d.DrawLine3D(x, y + 100.0f, 0.0f, x, y, 0.0f);
  d.DrawLine3D(x + 12.0f, y, 0.0f, x + 12.0f, y + 100.0f, 0.0f);
  d.SetFontColour(frame);
  d.DrawLabel3D(x, y + 100.0f, 0.0f, PassiveTechniqueName(t), 0, 8);
  // The combined chart, t = 0, takes its result from column 1, since column 0 holds the share
  // before. Column 1 therefore serves both the combined chart and technique 1.
  const int column = t == 0 ? 1 : t;
  // These two techniques also get red level lines from the column just before theirs: night purge
  // (3) shows thermal mass (2), and indirect evaporative cooling (6) shows direct (5). The
  // numbering of the techniques has to keep these pairs adjacent.
  if (column == kNightPurgeVentilation || column == kIndirectEvaporativeCooling) {
    d.SetPen(clRed, psSolid, 1);
    for (int i = 0; i < 13; ++i) {
      const float level = y + 100.0f * table[i][column - 1];
      d.DrawLine3D(x + i, level, 0.0f, x + i + 1, level, 0.0f);
    }
  }
  // The red bar covers the middle half of the column, from 0.25 to 0.75, so the yellow bar shows
  // at both sides even where the red one is higher.
  for (int i = 0; i < 13; ++i)
    FillBox(d, x + i + 0.25f, y, x + i + 0.75f, y + 100.0f * table[i][column], clRed);
}

// Bit 1 of displayFlags[7] hides the report, and bit 8 hides the chart labels inside
// DrawPassiveChart. The positions below are model units and assume that the drawing's extents fit
// the chosen layout.
void DrawPassiveDisplay(const WeatherDataClass& weather, const PsychChartClass& chart, Draw3DClass& d) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  if (!(weather.displayFlags[7] & 1)) DrawSiteReport(weather, chart, d, 0);
  d.SetBackgroundMode(BK_TRANSPARENT);
  if (chart.combineTechniques) {
    canvas->font.pointSize = 8;
    DrawPassiveChart(weather, d, 0.0f, 0.0f, 0);
    FillBox(d, 12, 101, 13, 106, clRed);
    FillBox(d, 11, 101, 12, 106, RGBColour(255, 255, 0));
    d.SetFontColour(clBlack);
    d.DrawLabel3D(12.5f, 103.5f, 0.0f, "After", 6, 6);
    d.DrawLabel3D(11.5f, 103.5f, 0.0f, "Before", 6, 6);
  } else {
    canvas->font.pointSize = 7;
    // Charts stand in two columns at x = 0 and 15, which leaves 2 units between 13-unit charts,
    // and in rows 140 apart, which leaves 40 for labels and names. The left column uses just the
    // two lower rows; its upper part holds the legend.
    DrawPassiveChart(weather, d, 15, 420, kPassiveSolarHeating);
    DrawPassiveChart(weather, d, 15, 280, kNaturalVentilation);
    DrawPassiveChart(weather, d, 15, 140, kDirectEvaporativeCooling);
    DrawPassiveChart(weather, d, 15, 0, kIndirectEvaporativeCooling);
    DrawPassiveChart(weather, d, 0, 140, kThermalMass);
    DrawPassiveChart(weather, d, 0, 0, kNightPurgeVentilation);
    FillBox(d, 11, 242, 13, 254, clRed);
    FillBox(d, 9, 242, 11, 254, RGBColour(255, 255, 0));
    d.SetFontColour(clBlack);
    d.DrawLabel3D(12.0f, 248.0f, 0.0f, "After", 6, 6);
    d.DrawLabel3D(10.0f, 248.0f, 0.0f, "Before", 6, 6);
    canvas->font.pointSize = 8;
  }
  d.SetFontColour(d.IsPrinting() ? clBlack : clWhite);
}

namespace {

// The monthly variant reads nothing of the chart, so the monthly summary,
// which has no chart of its own, writes it with none.
void WriteSiteReport(const WeatherDataClass& weather, const PsychChartClass* chart, Draw3DClass& d, int monthly) {
  // The passive variant reads the operating hours and techniques from the chart, so it needs one.
  // Both early returns come before the font and alignment are changed, and nothing has to be
  // restored there.
  if (!monthly && !chart) return;
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const bool print = d.IsPrinting();
  const CanvasFont keptFont = canvas->font;
  const int keptAlign = canvas->textAlign;
  canvas->textAlign = TA_LEFT | TA_TOP;
  d.SetBrush(clBlack, print ? bsClear : bsSolid);
  d.SetFontColour(print ? clBlack : clWhite);
  const LocationData& r = weather.record;
  const std::string name = weather.Name(), place = weather.Place();
  const Vector3D& lo = d.view.modelMin;
  const Vector3D& hi = d.view.modelMax;
  float n = 0.0f;
  float column = 0.0f;
  // Writes at the current column and line and moves one line down. It captures column and n by
  // reference, so the assignments below steer it: column is a fraction of the drawing's width and
  // n counts lines from the top.
  auto write = [&](const std::string& text) {
    const float x = lo.x + column * (hi.x - lo.x);
    const float y = hi.y - (n + 0.5f) * d.GetTextHeightInModel("W");
    // The record's texts are Latin-1; the report's own are UTF-8.
    DrawMarkupText3D(d, x, y, 0.0f, QString::fromLatin1(text.c_str()).toUtf8().constData());
    n += 1.0f;
  };
  CNumericLocale c;
  char text[300];
  // write decodes its text as Latin-1, so UTF-8 descriptions are converted first; otherwise a
  // character such as the degree sign would come out as two.
  auto fromUtf8 = [](const char* s) { return QString::fromUtf8(s).toLatin1().toStdString(); };
  if (monthly) {
    column = 0.35f;
    write("<G>NAME:  </G><B>" + name + "</B>");
    write("<G>LOCATION:  </G><B>" + place + "</B>");
    if (r.designSkyIlluminance > 0)
      std::snprintf(text, sizeof text, "<G>DESIGN SKY:  </G><B>%d Lux</B>", int(r.designSkyIlluminance));
    else
      std::snprintf(text, sizeof text, "<G>DESIGN SKY:  </G><B>Not Available</B>");
    write(text);
    // An altitude under 0.1 m, zero and negative ones included, is shown as not available.
    if (r.altitude >= 0.1f)
      std::snprintf(text, sizeof text, "<G>ALTITUDE:  </G><B>%0.1lf m</B>", double(r.altitude));
    else
      std::snprintf(text, sizeof text, "<G>ALTITUDE:  </G><B>Not Available</B>");
    write(text);
    column = 0.7f;
    n = -0.15f;
    std::snprintf(text, sizeof text, "<G>LATITUDE:  </G><B>%0.1lf\xB0</B>", double(r.latitude));
    write(text);
    std::snprintf(text, sizeof text, "<G>LONGITUDE:  </G><B>%0.1lf\xB0</B>", double(r.longitude));
    write(text);
    // Fifteen degrees of longitude make one hour: a meridian of 150 gives "+10.0 hrs". A negative
    // zone brings its own minus sign, and zero is written without a sign.
    const double zone = r.timeZoneMeridian / 15.0;
    std::snprintf(text, sizeof text, zone > 0.0 ? "<G>TIMEZONE:  </G><B>+%0.1lf hrs</B>" : "<G>TIMEZONE:  </G><B>%0.1lf hrs</B>",
                  zone);
    write(text);
    if (weather.climateClass >= 0)
      write("<G>CLIMATE:  </G><B>" + fromUtf8(ClimateDescription(weather.climateClass, 0)) + "</B>");
  } else {
    column = 0.0f;
    canvas->font.pointSize = 12;
    canvas->font.bold = true;
    // Measured while the 12 point bold font is still set; the spacing under the title needs this
    // height after the font has become small again.
    const float titleHeight = d.GetTextHeightInModel("W");
    write("Comfort Percentages");
    canvas->font.pointSize = 8;
    canvas->font.bold = false;
    // The next line clears the title (it stands top-aligned half a line down);
    // a step of 1.2 small lines put NAME over the title's lower part.
    n = std::max(n + 0.2f, 1.5f * titleHeight / std::max(d.GetTextHeightInModel("W"), 1e-6f) - 0.3f);
    write("<G>NAME:  </G><B>" + name + "</B>");
    write("<G>LOCATION:  </G><B>" + place + "</B>");
    const int* hours = chart->operatingHours;
    // Entries 0 and 2 are the weekday start and end, 1 and 3 those of the weekend. Equal start and
    // end mean no hours, so that line is left out.
    if (hours[0] != hours[2]) {
      std::snprintf(text, sizeof text, "<G>WEEKDAYS:  </G><B>%02d:00 - %02d:00 Hrs</B>", hours[0], hours[2]);
      write(text);
    }
    if (hours[1] != hours[3]) {
      std::snprintf(text, sizeof text, "<G>WEEKENDS:  </G><B>%02d:00 - %02d:00 Hrs</B>", hours[1], hours[3]);
      write(text);
    }
    std::snprintf(text, sizeof text, "<G>POSITION:  </G><B>%0.1lf\xB0, %0.1lf\xB0</B>", double(r.latitude),
                  double(r.longitude));
    write(text);
    if (weather.climateClass >= 0) {
      n += 2.0f;
      write("<G>CLIMATE:  </G><B>" + fromUtf8(ClimateDescription(weather.climateClass, 0)) + "</B>");
      for (int line = 1; line <= 4; ++line)
        write("<I>" + fromUtf8(ClimateDescription(weather.climateClass, line)) + "</I>");
    }
    if (chart->combineTechniques) {
      column = 0.5f;
      n = 0.0f;
      write("<G>SELECTED DESIGN TECHNIQUES:</G>");
      int number = 1;
      for (int t = 1; t <= kTechniqueCount; ++t) {
        // The list number counts the chosen techniques and is not the technique number: with 2 and
        // 5 selected they appear as 1 and 2.
        if (!(chart->techniques & TechniqueBit(t))) continue;
        std::snprintf(text, sizeof text, "%d. %s      ", number++, PassiveTechniqueName(t));
        write(Lower(text));
      }
    }
  }
  canvas->font = keptFont;
  canvas->textAlign = keptAlign;
}

}  // namespace

void DrawSiteReport(const WeatherDataClass& weather, const PsychChartClass& chart, Draw3DClass& d, int monthly) {
  WriteSiteReport(weather, &chart, d, monthly);
}

// Passing no chart is allowed here because the monthly flag is 1.
void DrawMonthlySiteReport(const WeatherDataClass& weather, Draw3DClass& d) { WriteSiteReport(weather, nullptr, d, 1); }
