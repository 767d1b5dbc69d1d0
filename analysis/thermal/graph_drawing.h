#pragma once
// Small drawing steps the results painters share: labels from Latin-1
// text, filled boxes and polygons in graph units, polylines, keys below the
// plot and the dotted stored-comparison curves.
#include <QString>

#include <string>
#include <vector>

#include "analysis/thermal/results_graph.h"

namespace graphdraw {

inline QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void Label(Graph3DClass& d, float x, float y, const std::string& text, int h, int v) {
  d.DrawLabel3D(x, y, 0.0f, Latin1(text), h, v);
}

void SetFontSize(Graph3DClass& d, int points);

// A box between two corners in graph units: filled with the brush colour,
// outlined with the pen when `outline`.
void FillBox(Graph3DClass& d, float x0, float y0, float x1, float y1, TColor colour, bool outline = false);
// A box between two corners in graph units on the background colour,
// outlined and hatched with the pen: diagonal lines 8 pixels apart, running
// down to the right (`backward`, as \) or up to the right (as /).
void HatchBox(Graph3DClass& d, float x0, float y0, float x1, float y1, TColor background, bool backward);
// A polygon through points in graph units, filled with the colour.
void FillPolygon(Graph3DClass& d, const std::vector<QPointF>& points, TColor colour, bool outline);
// A polyline through (x, y) points.
void Polyline(Graph3DClass& d, const std::vector<QPointF>& points);

// Key k below the plot (legend margin above 2): the label above the point
// and a sample line of 4 units to its right in the current pen.
void Key(GraphContext& c, int k, const std::string& label);
// A stored curve: a cross at every point and four pixels between each two.
void StoredCurve(Graph3DClass& d, const std::vector<QPointF>& points);

// Hour labels at even hours, vertical grid lines, hour ticks.
void HourAxis(GraphContext& c);

}  // namespace graphdraw
