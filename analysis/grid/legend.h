#pragma once
// Colour legends: a value range, step, band count and units that turn values
// into colours through the one program-wide colour scale, and their drawing
// as a key beside a picture (value columns, the sun-path strip, named colour
// keys and the text block of titles and ranges).
#include <QString>

#include <cstdint>
#include <string>

#include "common/drawing.h"

class DrawingClass;
class Draw2DClass;

// The program-wide colour scale shared by every legend.
struct ColourScaleSettings {
  int32_t kind = 0;  // 0 blue-magenta-red-yellow, 1 spectrum, 2 grey, 3 three-colour gradient
  TColor colours[3] = {0xFFFFFF, 0x00FFFF, 0x0000FF};  // gradient minimum, middle, maximum
};
extern ColourScaleSettings TheColourScale;

// The settings value "ColourScale": "%d %lX %lX %lX" (kind and the three
// colours in hexadecimal). Reading takes a text longer than 4 characters and
// sets the leading fields it holds (a value given in part keeps the rest);
// false (and nothing changed) otherwise or when not even the kind reads.
std::string FormatColourScaleSetting(const ColourScaleSettings& scale);
bool ParseColourScaleSetting(const std::string& text, ColourScaleSettings& scale);

// The label format of a step: "%0.0f" from 10, "%0.1f" from 1, else "%0.2f".
const char* ChooseValueFormat(float step);
// A number in one of the three label formats above ("%0.Nf" only).
QString FormatValue(const char* format, double value);

class SimpleLegendClass {
 public:
  SimpleLegendClass() = default;
  virtual ~SimpleLegendClass() = default;

  void SetRange(float a, float b, float step, int bands);
  void Invalidate() { isSet = 0; }
  void SetUnits(const std::string& text);
  static int GetColourScale() { return TheColourScale.kind; }
  static void SetColourScale(int kind) { TheColourScale.kind = kind; }
  TColor GetColour(float fraction) const;
  TColor GetValueColour(float value) const;

  // The value key at the right edge of the canvas; with atBottom against its
  // bottom edge.
  void DrawLegend(DrawingClass& d, int atBottom);
  // A key of named colours in the same place.
  struct KeyEntry {
    char name[32];
    int32_t colour;
  };
  static_assert(sizeof(KeyEntry) == 36);
  void DrawColourKey(DrawingClass& d, int count, const QString& title, const KeyEntry* entries, int atBottom);
  // The key on the sun-path diagram: a strip above the chart (horizontal) or
  // a column at the right edge.
  void DrawOnSunPath(Draw2DClass& d, int horizontal);

  char units[16] = "%%";
  float maximum = 1.0f;
  float minimum = 0.0f;
  float step = 0.1f;
  int32_t scaleLocked = 0;
  int32_t greyMode = 0;
  int32_t isSet = 0;
  int32_t bandCount = 10;
  // The view's text and background colours (the owner's canvas settings).
  TColor textColour = clBlack;
  TColor backgroundColour = clWhite;

 protected:
  // The band count as drawings use it (below 1 means 10) and the band step.
  float PrepareBands();
};

class LegendClass : public SimpleLegendClass {
 public:
  void SetTitleLine(int line, const std::string& text, int fontSize);
  // The text block at the top left: two titles, the range (and with
  // contours the step) and the product mark.
  void DrawLabels(DrawingClass& d, int contours);

  int32_t titleFontSize[2] = {0, 0};
  char titleLine[2][64] = {};
  // Whose key it was last set up as: the grid and the object values share
  // the legend, so each sets it up again when it finds the other's.
  enum Key : int32_t { kGridKey = 0, kObjectValuesKey = 1 };
  int32_t keyOf = kGridKey;
};

// The colour for a legend's text on the view's background: the text colour,
// or, where the two are too near in brightness to read apart (the base
// colour's white on a white background), black on a light background and
// white on a dark one.
TColor LegibleTextColour(TColor text, TColor background);

// The model legend: colours the grid, object values and lighting results.
extern LegendClass TheModelLegend;
