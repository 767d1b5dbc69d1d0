/*
 * Turns values into colours and draws the scales that explain them. SetRange fixes the limits and
 * the band count; GetValueColour maps a value to a fraction of that range, and GetColour turns the
 * fraction into a colour under the scale kind in the global TheColourScale. DrawLegend and
 * DrawOnSunPath call PrepareBands before they lay out boxes, so that the count and step are
 * usable, and choose the ink of a box from its fill. The drawing methods set the canvas font for
 * their own text and put its size back at the end.
 */
#include "analysis/grid/legend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/chunk_file.h"
#include "common/colour_blend.h"
#include "common/draw2d.h"
#include "common/drawing.h"

ColourScaleSettings TheColourScale;
LegendClass TheModelLegend;

namespace {

// Converting a NaN or a double beyond the range of int is undefined, so those are caught first:
// NaN gives 0 and large values stop at two thousand million.
int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 2.0e9) return 2000000000;
  if (v < -2.0e9) return -2000000000;
  return int(v);
}

// The units as data: written as they stand, never used as a format.
QString UnitsText(const char* units) { return QString::fromLatin1(TextOfField(units, 16).data(), int(TextOfField(units, 16).size())); }

}  // namespace

std::string FormatColourScaleSetting(const ColourScaleSettings& scale) {
  char text[64];
  std::snprintf(text, sizeof text, "%d %lX %lX %lX", int(scale.kind), static_cast<unsigned long>(scale.colours[0]),
                static_cast<unsigned long>(scale.colours[1]), static_cast<unsigned long>(scale.colours[2]));
  return text;
}

bool ParseColourScaleSetting(const std::string& text, ColourScaleSettings& scale) {
  if (text.size() <= 4) return false;
  int kind = 0;
  unsigned long c[3] = {0, 0, 0};
  // The number of fields read decides how much is set: "3 FF FF00" reads three, so the kind and
  // the first two colours change and the third stays.
  const int read = std::sscanf(text.c_str(), "%d %lX %lX %lX", &kind, &c[0], &c[1], &c[2]);
  if (read < 1) return false;
  // A value given in part sets what it gives; the colours it leaves out
  // stay as they were.
  scale.kind = kind;
  for (int i = 0; i + 1 < read; ++i) scale.colours[i] = TColor(c[i] & 0xFFFFFF);
  return true;
}

const char* ChooseValueFormat(float step) {
  if (step >= 10.0f) return "%0.0f";
  if (step >= 1.0f) return "%0.1f";
  return "%0.2f";
}

// The format only selects the number of decimals and is not passed to snprintf; one that is not
// recognised gives two.
QString FormatValue(const char* format, double value) {
  int decimals = 2;
  if (std::strcmp(format, "%0.0f") == 0) decimals = 0;
  else if (std::strcmp(format, "%0.1f") == 0) decimals = 1;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return QString::fromLatin1(text);
}

void SimpleLegendClass::SetRange(float a, float b, float stepValue, int bands) {
  // Equal ends are widened so that the range can be divided by: 5 and 5 become 5 to 6. Ends given
  // in reverse are put in order.
  if (a == b) {
    maximum = a + 1.0f;
    minimum = a;
  } else {
    maximum = std::max(a, b);
    minimum = std::min(a, b);
  }
  if (bands > 0) bandCount = bands;
  isSet = 1;
  step = stepValue;
}

void SimpleLegendClass::SetUnits(const std::string& text) { CopyTextField(units, sizeof units, text); }

TColor SimpleLegendClass::GetColour(float f) const {
  const int kind = TheColourScale.kind;
  // A grey mode overrides the chosen scale, and a negative one runs from white to black.
  if (greyMode != 0 || kind == 2) {
    int c = Trunc(double(f) * 255.0);
    if (greyMode < 0) c = 255 - c;
    c = std::clamp(c, 0, 255);
    return RGBColour(c, c, c);
  }
  if (kind == 1) {
    // The negated test also sends NaN to 0.
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    // Four equal legs from blue through cyan, green and yellow to red, with one channel moving in
    // each. A full quarter times 1024 gives 256, hence the cap at 255. For f = 0.375 the second
    // leg gives 0.125 * 1024 = 128, so the colour is (0, 255, 127).
    if (f <= 0.25f) return RGBColour(0, std::min(Trunc(f * 1024.0), 255), 255);
    if (f <= 0.5f) return RGBColour(0, 255, 255 - std::min(Trunc((f - 0.25) * 1024.0), 255));
    if (f <= 0.75f) return RGBColour(std::min(Trunc((f - 0.5) * 1024.0), 255), 255, 0);
    return RGBColour(255, 255 - std::min(Trunc((f - 0.75) * 1024.0), 255), 0);
  }
  if (kind == 3) {
    // Two blends that meet at the middle colour: f = 0.75 passes 0.5 as the share between colours
    // 1 and 2.
    if (f < 0.5f) return BlendColour(TheColourScale.colours[0], TheColourScale.colours[1], 2.0f * f);
    return BlendColour(TheColourScale.colours[1], TheColourScale.colours[2], 2.0f * f - 1.0f);
  }
  // Blue turns to red as a climbs to 255, then the excess in b adds green towards yellow. For f =
  // 0.25, a is 133 and the colour (133, 0, 122); for f = 0.5, a is 267, which splits into 255 and
  // 12 and gives (255, 12, 0).
  int a = maximum > minimum ? Trunc(double(f) * 255.0 * 2.1) : 0;
  int b = 0;
  if (a > 255) {
    b = a - 255;
    a = 255;
  }
  b = std::clamp(b, 0, 255);
  a = std::max(a, 0);
  return RGBColour(a, b, 255 - a);
}

TColor SimpleLegendClass::GetValueColour(float value) const {
  float f = 0.0f;
  // Without a real range the division is skipped and f stays 0. Values above the maximum share its
  // colour.
  if (maximum > minimum) {
    f = (value - minimum) / (maximum - minimum);
    if (f > 1.0f) f = 1.0f;
  }
  return GetColour(f);
}

float SimpleLegendClass::PrepareBands() {
  if (bandCount < 1) bandCount = 10;
  const float bandStep = (maximum - minimum) / float(bandCount);
  // Callers step through the range by this amount, so it must be above zero; 1 stands in when the
  // range is empty.
  return bandStep > 0.0f ? bandStep : 1.0f;
}

void SimpleLegendClass::DrawLegend(DrawingClass& d, int atBottom) {
  DrawCanvas* c = d.Canvas();
  if (!c) return;
  const int keepSize = c->font.pointSize;
  const TColor keepText = c->font.colour;
  const int keepAlign = c->textAlign;
  c->font.pointSize = 7;
  d.SetPen(backgroundColour, psSolid, 1);
  d.SetFontColour(d.IsPrinting() ? clBlack : textColour);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetTextAlign(TA_CENTER | TA_TOP);

  const float bandStep = PrepareBands();
  const char* fmt = ChooseValueFormat(bandStep);
  auto rangeText = [&](float a, float b) { return " " + FormatValue(fmt, a) + " - " + FormatValue(fmt, b) + " "; };
  auto topText = [&](float a) { return " " + FormatValue(fmt, a) + "+"; };

  const int W = d.width, H = d.height;
  const int m = Trunc(d.GetTextWidth("X"));
  // The column is sized from the maximum's text alone, with one letter of margin and at least 32
  // pixels.
  const int w = std::max(Trunc(d.GetTextWidth(rangeText(maximum, maximum))) + m, 32);
  const float h = d.GetTextHeight("X") * 1.5f;
  const float x = float(W) - 0.5f * float(w) - float(m);
  const float y0 = atBottom ? float(Trunc(float(H) - (float(bandCount) + 1.25f) * h)) : 0.0f;
  d.DrawTextAt(x, y0 + 0.25f * h, UnitsText(units));
  // One box more than there are bands: the first is for the maximum and above, the others for a
  // band each, coloured by its lower value. From 0 to 100 in 10 bands they read 100+, 90 - 100 and
  // on to 0 - 10.
  for (int i = 0; i <= bandCount; ++i) {
    const float v = maximum - float(i) * bandStep;
    const TColor fill = GetValueColour(v);
    d.SetBrush(fill, bsSolid);
    const QPoint box[4] = {QPoint(W - m - w, Trunc(y0 + (i + 1) * h)), QPoint(W - m, Trunc(y0 + (i + 1) * h)),
                           QPoint(W - m, Trunc(y0 + (i + 2) * h)), QPoint(W - m - w, Trunc(y0 + (i + 2) * h))};
    c->Polygon(box, 4);
    d.SetFontColour(GetContrastColour(fill, d.IsPrinting()));
    d.DrawTextAt(x, y0 + (float(i) + 1.25f) * h, i == 0 ? topText(v) : rangeText(v, v + bandStep));
  }
  c->font.colour = keepText;
  d.SetBrush(backgroundColour, bsClear);
  c->font.pointSize = keepSize;
  c->textAlign = keepAlign;
  d.SetTextAlign(TA_LEFT | TA_TOP);
}

void SimpleLegendClass::DrawColourKey(DrawingClass& d, int count, const QString& title, const KeyEntry* entries,
                                      int atBottom) {
  DrawCanvas* c = d.Canvas();
  // A null list is accepted only with a count of 0, which draws just the title.
  if (!c || count < 0 || (count > 0 && !entries)) return;
  const int keepSize = c->font.pointSize;
  const TColor keepText = c->font.colour;
  c->font.pointSize = 7;
  d.SetPen(backgroundColour, psSolid, 1);
  d.SetFontColour(d.IsPrinting() ? clBlack : textColour);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetTextAlign(TA_CENTER | TA_TOP);
  const int m = Trunc(d.GetTextWidth("X"));
  int w = 32;
  for (int r = 0; r < count; ++r) {
    const QString name = QString::fromLatin1(TextOfField(entries[r].name, 32).data(),
                                              int(TextOfField(entries[r].name, 32).size()));
    w = std::max(w, Trunc(d.GetTextWidth(name)) + m);
  }
  const float h = d.GetTextHeight("X") * 1.5f;
  const float a = atBottom ? float(Trunc(float(d.height) - (float(count) + 1.25f) * h)) : 0.0f;
  const float x = float(d.width) - 0.5f * float(w) - float(m);
  d.DrawTextAt(x, a + 0.25f * h, title);
  for (int r = 0; r < count; ++r) {
    const TColor fill = TColor(entries[r].colour) & 0xFFFFFF;
    d.SetBrush(fill, bsSolid);
    const QPoint box[4] = {QPoint(d.width - m - w, Trunc(a + (r + 1) * h)), QPoint(d.width - m, Trunc(a + (r + 1) * h)),
                           QPoint(d.width - m, Trunc(a + (r + 2) * h)), QPoint(d.width - m - w, Trunc(a + (r + 2) * h))};
    c->Polygon(box, 4);
    d.SetFontColour(GetContrastColour(fill, d.IsPrinting()));
    const QString name = QString::fromLatin1(TextOfField(entries[r].name, 32).data(),
                                              int(TextOfField(entries[r].name, 32).size()));
    d.DrawTextAt(x, a + (float(r) + 1.25f) * h, name);
  }
  c->font.colour = keepText;
  c->font.pointSize = keepSize;
  d.SetTextAlign(TA_LEFT | TA_TOP);
}

// The horizontal strip is laid out in data coordinates beyond dataMax.y, the vertical one in
// pixels at the right edge.
void SimpleLegendClass::DrawOnSunPath(Draw2DClass& d, int horizontal) {
  DrawCanvas* c = d.Canvas();
  if (!c) return;
  const int keepSize = c->font.pointSize;
  const TColor keepText = c->font.colour;
  c->font.pointSize = 7;
  d.SetPen(backgroundColour, psSolid, 1);
  d.SetBrush(backgroundColour, bsClear);
  d.SetFontColour(d.IsPrinting() ? clBlack : textColour);
  d.SetBackgroundMode(BK_TRANSPARENT);
  const float bandStep = PrepareBands();
  const char* fmt = ChooseValueFormat(bandStep);
  const QString unitsText = UnitsText(units);
  // A guard against a step too small to move the value.
  const int maxCells = 10000;
  if (horizontal) {
    auto label = [&](float v) { return " " + FormatValue(fmt, v) + " "; };
    // Text width comes in pixels, and dividing by the scale brings it to data units; the 1
    // replaces a scale that would divide by zero.
    const float sx = d.scale.x > 0.0f ? d.scale.x : 1.0f;
    const float w = d.GetTextWidth(label(maximum)) / sx;
    const float h = d.ScaledTextHeight("X") * 1.1f;
    // Eleven cells are what 10 bands need, one for each value from minimum to maximum, so that
    // strip ends at dataMax.x.
    float x = d.dataMax.x - 11.0f * w;
    const float y0 = d.dataMax.y + 0.5f;
    // Each label sits centred on its cell's right edge, so the cells are
    // all filled first: the next cell would paint over half of the label.
    const float x0 = x;
    int n = 0;
    TColor lastFill = backgroundColour;
    for (float v = minimum; v <= maximum && n < maxCells; v += bandStep, ++n, x += w) {
      lastFill = GetValueColour(v);
      d.SetBrush(lastFill, bsSolid);
      d.DrawRect(x, y0, x + w, y0 + h, 1, 0, 0);
    }
    // The last value's right half stands beyond the strip: on the canvas its
    // ink (the contrast of its own cell) can be the canvas colour, and 100
    // read as 10. Its cell's colour goes on under it.
    if (n > 0) {
      d.SetBrush(lastFill, bsSolid);
      d.DrawRect(x, y0, x + 0.5f * w, y0 + h, 1, 0, 0);
    }
    d.DrawLabel(x0, y0 + 0.5f * h, unitsText, 6, 6, 0, 0);
    // Back to the first cell with the same steps, so that each label is matched with the fill
    // drawn for its value.
    x = x0;
    n = 0;
    for (float v = minimum; v <= maximum && n < maxCells; v += bandStep, ++n, x += w) {
      d.SetFontColour(GetContrastColour(GetValueColour(v), d.IsPrinting()));
      d.DrawLabel(x + w, y0 + 0.5f * h, label(v), 6, 6, 0, 0);
    }
  } else {
    auto label = [&](float v) { return "  " + FormatValue(fmt, v) + "  "; };
    d.SetTextAlign(TA_CENTER | TA_TOP);
    const float right = float(d.width) - d.GetTextWidth("X");
    const float left = right - d.GetTextWidth(label(maximum));
    const float h = d.GetTextHeight("X") * 1.5f;
    const float centre = 0.5f * (left + right);
    d.DrawTextAt(centre, 0.25f * h, unitsText);
    int k = 1;
    // k starts at 1 because row 0 holds the units.
    for (float v = maximum; v >= minimum && k <= maxCells; v -= bandStep, ++k) {
      const TColor fill = GetValueColour(v);
      d.SetBrush(fill, bsSolid);
      const QPoint box[4] = {QPoint(Trunc(left), Trunc(k * h)), QPoint(Trunc(right), Trunc(k * h)),
                             QPoint(Trunc(right), Trunc((k + 1) * h)), QPoint(Trunc(left), Trunc((k + 1) * h))};
      c->Polygon(box, 4);
      d.SetFontColour(GetContrastColour(fill, d.IsPrinting()));
      d.DrawTextAt(centre, (float(k) + 0.25f) * h, label(v));
    }
  }
  c->font.colour = keepText;
  c->font.pointSize = keepSize;
  d.SetTextAlign(TA_LEFT | TA_TOP);
}

TColor LegibleTextColour(TColor text, TColor background) {
  // The same least difference as the model's lines keep from the background.
  constexpr int kLeast = 60;
  // Brightness 100 on 130 differs by 30 and is replaced; 100 on 160 differs by 60 and is kept.
  const int a = ColourBrightness(ColourValue(text) & 0xFFFFFF), b = ColourBrightness(ColourValue(background) & 0xFFFFFF);
  if (a - b >= kLeast || b - a >= kLeast) return text;
  return TColor(GetContrastColour(ColourValue(background) & 0xFFFFFF, 0));
}

void LegendClass::SetTitleLine(int line, const std::string& text, int fontSize) {
  if (line < 0 || line > 1) return;
  CopyTextField(titleLine[line], sizeof titleLine[line], text);
  titleFontSize[line] = fontSize;
}

void LegendClass::DrawLabels(DrawingClass& d, int contours) {
  DrawCanvas* c = d.Canvas();
  if (!c) return;
  const int keepSize = c->font.pointSize;
  const bool keepBold = c->font.bold;
  c->font.pointSize = 8;
  d.SetFontColour(d.IsPrinting() ? clBlack : textColour);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetTextAlign(TA_LEFT | TA_TOP);
  const float x = d.GetTextWidth("X");
  float y = 0.5f * d.GetTextHeight("X");
  for (int k = 0; k < 2; ++k) {
    // A size that is not above zero falls back to 8 points, and from 10 on the title is bold. The
    // line height is measured after this, so each title advances y by its own size.
    c->font.pointSize = titleFontSize[k] > 0 ? titleFontSize[k] : 8;
    c->font.bold = titleFontSize[k] >= 10;
    d.DrawTextAt(x, y, QString::fromLatin1(TextOfField(titleLine[k], 64).data(), int(TextOfField(titleLine[k], 64).size())));
    y += d.GetTextHeight("X");
  }
  c->font.pointSize = 8;
  c->font.bold = false;
  // The decimals follow the step given to SetRange, not the band step the boxes use.
  const char* fmt = ChooseValueFormat(step);
  // The stored units double a percent sign for the text block's old format
  // use; here it is shown single. The units are data and stay out of formats.
  QString unitsText = UnitsText(units);
  // Done on the local copy, so the stored units keep their doubled sign.
  unitsText.replace(QStringLiteral("%%"), QStringLiteral("%"));
  if (contours > 0) {
    d.DrawTextAt(x, y, "Contour Range: " + FormatValue(fmt, minimum) + " - " + FormatValue(fmt, maximum) + " " + unitsText);
    y += d.GetTextHeight("X");
    d.DrawTextAt(x, y, "In Steps of: " + FormatValue(fmt, step) + " " + unitsText);
    y += d.GetTextHeight("X");
  } else {
    d.DrawTextAt(x, y, "Value Range: " + FormatValue(fmt, minimum) + " - " + FormatValue(fmt, maximum) + " " + unitsText);
    y += d.GetTextHeight("X");
  }
  c->font.pointSize = 6;
  d.DrawTextAt(x, y, QStringLiteral("Orielux 5"));
  c->font.pointSize = keepSize;
  c->font.bold = keepBold;
}
