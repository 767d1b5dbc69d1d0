// The grid on the model canvas: the whole display and its layers (mesh,
// banded axis, vectors, node values, peaks and troughs, volume cells,
// statistics), drawn through the canvas's projection so that offsets and
// the height field show in every view.
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/label_room.h"
#include "analysis/grid/legend.h"
#include "common/colour_blend.h"
#include "common/draw3d.h"

namespace {

// TColor holds red in its low byte and blue in its third, so 0xFF0000 is blue and 0x0000FF is red,
// the reverse of the order used in web colours.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kRed = 0x0000FF;

// Formats one double through snprintf, so `format` must take exactly one double. The result is cut
// at 63 characters, and %% in the format gives a percent sign: "%0.1f%%" with 25 becomes "25.0%".
QString Number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);  // the callers' formats are fixed texts
  return QString::fromLatin1(text);
}

}  // namespace

// Draws the scale along the extents, with the shown channel's units lent to the canvas as the
// label of axis 0 for the length of the call.
void BaseGridClass::DrawUnitScaleLines(int kind, int penFlag) {
  if (!canvas) return;
  Draw3DClass& d = *canvas;
  float labelScale = 1.0f;
  if (header.displayFlags & kGridShow3D) {
    const std::vector<GridLine>& n = Lines(NormalAxis());
    const float span = n.empty() ? 0.0f : n.back().position - n.front().position;
    // In the 3D display the labels are scaled by the inverse of the grid's extent along its
    // normal: a span of 4 gives 0.25. A span near zero, or no lines at all, keeps the factor at 1
    // rather than dividing by nothing.
    labelScale = span < 1e-6f ? 1.0f : 1.0f / span;
  }
  // The vertical axis carries the values: its label is their units.
  const QString units = QString::fromLatin1(ChannelUnits(ShownChannel()).c_str());
  // The canvas holds a plain pointer, and `units` dies when this method returns. The former
  // pointer must therefore go back before any return, or the canvas would later read a destroyed
  // string.
  const QString* kept = d.axisLabels[0];
  if (!units.isEmpty()) d.axisLabels[0] = &units;
  d.DrawScaleLine(header.minExtent[0], header.minExtent[1], header.minExtent[2], header.maxExtent[0],
                  header.maxExtent[1], header.maxExtent[2], kind, labelScale, header.contourStep, penFlag);
  d.axisLabels[0] = kept;
}

// Fills the legend from the shown channel, and does so only while it is not marked as set. A new
// title, channel or display range thus has no effect here until the legend has been invalidated.
void BaseGridClass::SetUpLegend() {
  LegendClass& lg = Legend();
  // Left keyed to the object values (a point run): the grid's own again.
  if (lg.keyOf != LegendClass::kGridKey) lg.Invalidate();
  if (lg.isSet) return;
  lg.keyOf = LegendClass::kGridKey;
  const int shown = ShownChannel();
  lg.SetTitleLine(0, Title(), 16);
  lg.SetTitleLine(1, ChannelName(shown), 10);
  lg.SetRange(header.displayMin, header.displayMax, header.contourStep, 10);
  lg.SetUnits(ChannelUnits(shown));
}

// Draws the layers from back to front. `ok` carries the outcome along: once a layer reports that
// it was stopped, the later ones are skipped, and the final value goes into lastDrawOk, which
// DrawOutline reads.
void BaseGridClass::Draw() {
  Draw3DClass* d = canvas;
  if (!d || !d->Canvas()) return;
  LegendClass& lg = Legend();
  d->SetTextAlign(TA_LEFT | TA_TOP);
  d->SetFontColour(d->IsPrinting() ? clBlack : foregroundColour);
  const int shown = ShownChannel();
  SetUpLegend();
  bool ok = true;
  const uint32_t f = header.displayFlags;
  // The edit modes replace the normal layers. UpdateNodeSelection(0) serves as the drawing call
  // here: it settles pending selection marks and then draws the markers, over the mesh in mode 1
  // and without it in modes 2 and 3.
  if (editMode == 1) {
    if (DrawGridLines()) UpdateNodeSelection(0);
  } else if (editMode == 2 || editMode == 3) {
    UpdateNodeSelection(0);
  } else {
    // The numbered bands stand in for the scale when neither mesh nor shading is asked for. With
    // either of those on, the axis flag gives the unit scale lines instead.
    if ((f & kGridShowAxis) && !(f & (kGridShowLines | kGridShowShading))) {
      ok = DrawAxisBands() != 0;
    } else if (f & kGridShowAxis) {
      d->SetBrush(backgroundColour, bsClear);
      d->SetPen(d->IsPrinting() ? clBlack : foregroundColour, psSolid, 1);
      DrawUnitScaleLines(1, 1);
    }
    if ((f & kGridShowBox) && !(f & kGridShowShading))
      d->DrawBox(header.minExtent[0], header.minExtent[1], header.minExtent[2], header.maxExtent[0],
                 header.maxExtent[1], header.maxExtent[2], 1, 1);
    if (ok) {
      // One main layer is drawn, the first that applies: vectors when the vector channel is shown,
      // then shading, then contours, then the mesh. The mesh is also the fallback when no flag is
      // set, unless volume cells are about to be drawn in its place.
      if (shown == header.vectorChannel) ok = DrawVectors() != 0;
      else if (f & kGridShowShading) ok = DrawShaded() != 0;
      else if (f & kGridShowContours) ok = DrawContours() != 0 || !Escape();
      else if ((f & kGridShowLines) || cells.empty() || volumeMode != kVolumeCells) ok = DrawGridLines() != 0;
    }
    if (ok && (f & kGridShowPeaks)) ok = DrawPeaks() != 0;
    if (ok && (f & kGridShowValues)) ok = DrawNodeValues() != 0;
    if (volumeMode == kVolumeCells && !cells.empty()) {
      d->SetPen(highlightColour, psSolid, 1);
      // Cells lie between grid lines, so n lines give n - 1 cells along an axis. Escape is polled
      // after each ix slab rather than per cell, and a stop ends the loop through `ok`.
      for (int ix = 0; ix + 1 < nx && ok; ++ix) {
        for (int iy = 0; iy + 1 < ny; ++iy)
          for (int iz = 0; iz + 1 < nz; ++iz) Draw3DCell(ix, iy, iz);
        if (Escape()) ok = false;
      }
    }
    if (ok && (f & (kGridShowContours | kGridShowShading)) && !hideLegend) {
      lg.textColour = LegibleTextColour(foregroundColour, backgroundColour);
      lg.backgroundColour = backgroundColour;
      lg.DrawLegend(*d, 0);
    }
  }
  d->SetPen(kBlue, psSolid, 1);
  if (ok && !hideLegendLabels) {
    lg.textColour = LegibleTextColour(foregroundColour, backgroundColour);
    lg.DrawLabels(*d, (f & kGridShowContours) ? 1 : 0);
    if (f & kGridShowAverage) {
      UpdateStatistics(shown);
      DrawCanvas* c = d->Canvas();
      const int keep = c->font.pointSize;
      c->font.pointSize = 8;
      d->SetTextAlign(TA_LEFT | TA_TOP);
      const float x = d->GetTextWidth("X");
      const float h = d->GetTextHeight("X");
      // The lines of text are stacked upwards from the bottom edge: with a height of 600 and text
      // 12 high, the average is at 582, the clip line at 570 and the node count at 558. Without
      // clipping the count moves down to 570.
      float y = float(d->height) - 1.5f * h;
      // The units are joined on after formatting, so a percent sign in them is never read as part
      // of the format.
      d->DrawTextAt(x, y, QString::fromLatin1(ChannelUnits(shown).c_str()).prepend(Number("Average Value: %0.2f ", average)));
      if (f & kGridClipToMinimum) {
        // The stored value is a fraction, shown as a percentage: 0.25 reads 25.0%.
        y -= h;
        d->DrawTextAt(x, y, Number("Above Clip Threshold: %0.1f%%", fractionAboveMin * 100.0));
      }
      y -= h;
      d->DrawTextAt(x, y, QStringLiteral("Visible Nodes: ") + QString::number(visibleNodes));
      c->font.pointSize = keep;
    }
  }
  lastDrawOk = ok ? 1 : 0;
}

// The outline is drawn with an XOR pen, so a second call with the same coordinate erases the
// first. After a completed Draw the first call here draws nothing and just clears lastDrawOk; the
// calls that follow draw, until Draw completes again.
int BaseGridClass::DrawOutline(float normalCoordinate) {
  if (linesX.empty() || linesY.empty() || linesZ.empty() || !canvas || !HasNodes()) return 1;
  if (!lastDrawOk) {
    DrawCornerOutline(*canvas, &normalCoordinate);
  }
  lastDrawOk = 0;
  return 1;
}

// Draws the mesh as separate segments between neighbouring kept nodes. Returns 0 when there is
// nothing to draw on or when Escape stops it, which Draw takes as the end of the drawing.
int BaseGridClass::DrawGridLines() {
  if (!canvas || !HasNodes()) return 0;
  Draw3DClass& d = *canvas;
  d.SetPen(kBlue, psSolid, 1);
  const int cols = header.cols, rows = header.rows;
  // Lines closer than three pixels would fill the view: every so many, each
  // from node to node of those (the nodes between lie within a pixel).
  ChooseDrawStrides(3.0f);
  // The strides are members, so they are copied and set back to 1 at once; the thinning chosen for
  // the mesh then does not outlast this call.
  const int sc = strideCols_, sr = strideRows_;
  strideCols_ = strideRows_ = 1;
  // Lists the kept indices and adds the last one if the stride missed it, so that the mesh reaches
  // the grid's edge: 10 nodes at stride 4 give 0, 4, 8, 9. The count must be at least 1, since
  // k.back() needs an element.
  auto lineNodes = [](int count, int stride) {
    std::vector<int> k;
    for (int i = 0; i < count; i += stride) k.push_back(i);
    if (k.back() != count - 1) k.push_back(count - 1);
    return k;
  };
  const std::vector<int> colNodes = lineNodes(cols, sc), rowNodes = lineNodes(rows, sr);
  const size_t width = colNodes.size();
  // Display points are worked out once, row by row, because a node can be an end of up to four
  // segments. The table is indexed by positions in rowNodes and colNodes, not by grid row and
  // column.
  std::vector<Vector3D> points(rowNodes.size() * width);
  for (size_t ri = 0; ri < rowNodes.size(); ++ri)
    for (size_t ci = 0; ci < width; ++ci)
      GridToDisplayPoint(float(colNodes[ci]), float(rowNodes[ri]), &points[ri * width + ci]);
  auto hasData = [this](int c, int r) { return NodeHasData(nodes[size_t(NodeIndex(c, r))].state); };
  for (size_t ri = 0; ri < rowNodes.size(); ++ri) {
    if (Escape()) return 0;
    const int r = rowNodes[ri];
    for (size_t ci = 0; ci < width; ++ci) {
      const int c = colNodes[ci];
      if (!hasData(c, r)) continue;
      const Vector3D& p = points[ri * width + ci];
      // Each node draws to its right and to the next row, so no segment is drawn twice. Both ends
      // must have data; a node without data leaves a gap in the mesh.
      if (ci + 1 < width && hasData(colNodes[ci + 1], r)) {
        const Vector3D& q = points[ri * width + ci + 1];
        d.MoveTo3D(p.x, p.y, p.z);
        d.LineTo3D(q.x, q.y, q.z);
      }
      if (ri + 1 < rowNodes.size() && hasData(c, rowNodes[ri + 1])) {
        const Vector3D& q = points[(ri + 1) * width + ci];
        d.MoveTo3D(p.x, p.y, p.z);
        d.LineTo3D(q.x, q.y, q.z);
      }
    }
  }
  if (header.displayFlags & kGridShow3D) {
    d.SetBrush(backgroundColour, bsClear);
    DrawCornerOutline(d, nullptr);
  }
  return 1;
}

// Draws the grid's four corners as a closed dotted rectangle. With a normal coordinate given, all
// four corners are moved to it, which shows the plane at another position without touching the
// grid; with null the rectangle stays where the grid is.
void BaseGridClass::DrawCornerOutline(Draw3DClass& d, const float* normalCoordinate) const {
  d.SetPen(kBlue, psDot, 1);
  // In XOR mode the same rectangle drawn twice restores the picture beneath. The former raster
  // operation must be put back, or whatever is drawn next would be combined with the screen too.
  const int rop = d.SetRasterOp(R2_XORPEN);
  Vector3D p[4];
  GridToModelPoint(0, 0, &p[0]);
  GridToModelPoint(float(header.cols - 1), 0, &p[1]);
  GridToModelPoint(float(header.cols - 1), float(header.rows - 1), &p[2]);
  GridToModelPoint(0, float(header.rows - 1), &p[3]);
  if (normalCoordinate) {
    for (Vector3D& q : p) SetNormalCoordinate(&q, *normalCoordinate);
  }
  // Starting from the last corner lets the loop over all four close the rectangle.
  d.MoveTo3D(p[3].x, p[3].y, p[3].z);
  for (const Vector3D& q : p) d.LineTo3D(q.x, q.y, q.z);
  d.SetRasterOp(rop);
}

// Needs at least two lines each way, as bands and numbers belong to the spaces between lines. A
// zero from here makes Draw leave out the remaining layers.
int BaseGridClass::DrawAxisBands() {
  if (!canvas || !HasNodes() || header.cols < 2 || header.rows < 2) return 0;
  Draw3DClass& d = *canvas;
  DrawCanvas* c = d.Canvas();
  // On paper the background is white and the foreground black: the bands
  // are a light grey there and the numbers black, as on screen they stand
  // out from the view's own colours.
  const bool printing = d.IsPrinting() != 0;
  const TColor back = printing ? clWhite : backgroundColour, fore = printing ? clBlack : foregroundColour;
  const TColor fill = BlendColour(back, fore, 0.2f);
  d.SetBrush(fill, bsSolid);
  d.SetPen(fill, psClear, 1);
  const int cols = header.cols, rows = header.rows;
  auto band = [&](float c0, float r0, float c1, float r1) {
    Vector3D q[4];
    GridToDisplayPoint(c0, r0, &q[0]);
    GridToDisplayPoint(c1, r0, &q[1]);
    GridToDisplayPoint(c1, r1, &q[2]);
    GridToDisplayPoint(c0, r1, &q[3]);
    FillPolygon3D(q, 4);
  };
  // Bands are five cells wide and start every ten lines, cut off at the last line: with 13 rows
  // they cover 0 to 5 and 10 to 12.
  for (int r = 0; r < rows; r += 10) band(0, float(r), float(cols - 1), float(std::min(r + 5, rows - 1)));
  for (int col = 0; col < cols; col += 10) band(float(col), 0, float(std::min(col + 5, cols - 1)), float(rows - 1));
  const int keep = c->font.pointSize;
  c->font.pointSize = printing ? 4 : 6;
  d.SetFontColour(fore);
  d.SetPen(kBlue, psSolid, 1);
  d.SetBackgroundMode(BK_TRANSPARENT);
  for (int r = 0; r < rows; ++r) {
    Vector3D a, b;
    GridToDisplayPoint(0, float(r), &a);
    GridToDisplayPoint(float(cols - 1), float(r), &b);
    d.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z);
    // A number stands in the middle of the cell after its line, so the last line has none: 13 rows
    // are numbered 0 to 11.
    if (r + 1 < rows) {
      Vector3D m;
      GridToDisplayPoint(0.5f, float(r) + 0.5f, &m);
      d.DrawLabel3D(m.x, m.y, m.z, QString::number(r), 6, 6);
    }
  }
  for (int col = 0; col < cols; ++col) {
    Vector3D a, b;
    GridToDisplayPoint(float(col), 0, &a);
    GridToDisplayPoint(float(col), float(rows - 1), &b);
    d.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z);
    if (col + 1 < cols) {
      Vector3D m;
      GridToDisplayPoint(float(col) + 0.5f, 0.5f, &m);
      d.DrawLabel3D(m.x, m.y, m.z, QString::number(col), 6, 6);
    }
  }
  c->font.pointSize = keep;
  return 1;
}

// Draws an arrow at each node with data. Unshaded, its length shows the magnitude; shaded, all
// arrows are equally long and the legend colour shows it.
int BaseGridClass::DrawVectors() {
  if (!canvas || !HasNodes()) return 0;
  Draw3DClass& d = *canvas;
  LegendClass& lg = Legend();
  const uint32_t f = header.displayFlags;
  d.SetBrush(backgroundColour, bsClear);
  const TColor pen = d.IsPrinting() ? clGray : kYellow;
  const float range = header.displayMax - header.displayMin;
  // A vector as long as the display range is drawn ten marker sizes long: with markerSize 0.5 and
  // a range of 20 the scale is 0.25, so a length of 20 draws as 5. A zero range drops the
  // division.
  const float scale = range != 0.0f ? 10.0f * markerSize / range : 10.0f * markerSize;
  for (int r = 0; r < header.rows; ++r) {
    if (Escape()) return 0;
    for (int c = 0; c < header.cols; ++c) {
      const GridNode& n = nodes[size_t(NodeIndex(c, r))];
      if (!NodeHasData(n.state)) continue;
      Vector3D p;
      GridToDisplayPoint(float(c), float(r), &p);
      const float len = float(std::sqrt(double(n.vector[0]) * n.vector[0] + double(n.vector[1]) * n.vector[1] +
                                        double(n.vector[2]) * n.vector[2]));
      Vector3D v(n.vector[0], n.vector[1], n.vector[2]);
      if (f & kGridShowShading) {
        // The vector is brought to three marker sizes whatever its length; a zero vector stays
        // zero, as dividing by its length would fail.
        v = len > 0.0f ? v * (3.0f * markerSize / len) : Vector3D();
        d.SetPen(lg.GetValueColour(len), psSolid, 1);
      } else {
        v = v * scale;
        d.SetPen(pen, psSolid, 1);
      }
      const float arrow = float(std::sqrt(Dot(v, v)));
      // An arrow too short to make out becomes a point, so the node still shows. With clipping to
      // the minimum on, it is left out altogether.
      if (arrow > 0.009f) d.DrawDimensionLine(p.x, p.y, p.z, p.x + v.x, p.y + v.y, p.z + v.z, 0.2f);
      else if (!(f & kGridClipToMinimum)) d.PlotPoint(p.x, p.y, p.z);
    }
  }
  if (f & kGridShowLines) DrawGridLines();
  return 1;
}

// Works in three passes: crosses at all nodes with data, then the texts and their screen boxes,
// then the values that have room. The font must stay the same from measuring to drawing, or the
// boxes would not match the labels.
int BaseGridClass::DrawNodeValues() {
  if (!canvas || !HasNodes()) return 0;
  Draw3DClass& d = *canvas;
  DrawCanvas* c = d.Canvas();
  c->font.pointSize = 7;
  d.SetFontColour(d.IsPrinting() ? clBlack : foregroundColour);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetPen(kYellow, psSolid, 1);
  for (int r = 0; r < header.rows; ++r) {
    if (Escape()) return 0;
    for (int col = 0; col < header.cols; ++col) {
      if (!NodeHasData(nodes[size_t(NodeIndex(col, r))].state)) continue;
      Vector3D p;
      GridToDisplayPoint(float(col), float(r), &p);
      d.DrawCrossMarker(p.x, p.y, p.z);
    }
  }
  // The values where they can be read: where the nodes lie too close for
  // their values, an even lattice of them keeps its value (every k-th
  // column of every m-th row) rather than all running together.
  constexpr float kGap = 4.0f;  // clear pixels round each value
  const int cols = header.cols, rows = header.rows;
  const float height = d.GetTextHeight("0");
  std::vector<LabelBox> boxes(size_t(cols) * size_t(rows));
  // Nodes without data stay 0 here, and their empty boxes and texts are passed over when the
  // values are drawn.
  std::vector<char> shown(boxes.size(), 0);
  std::vector<QString> texts(boxes.size());
  for (int r = 0; r < rows; ++r) {
    if (Escape()) return 0;
    for (int col = 0; col < cols; ++col) {
      const GridNode& n = nodes[size_t(NodeIndex(col, r))];
      if (!NodeHasData(n.state)) continue;
      const size_t i = size_t(r) * size_t(cols) + size_t(col);
      Vector3D p;
      GridToDisplayPoint(float(col), float(r), &p);
      float at[2];
      d.ModelToScreen(at, p.x, p.y, p.z);
      texts[i] = Number("%0.2f", ShownValue(n));
      const float width = d.GetTextWidth(texts[i]);
      // For a text 30 wide and 10 high at a node on pixel (100, 50), the box starts at (85, 40)
      // and ends level with the node.
      boxes[i] = {at[0] - width / 2.0f, at[1] - height, width, height};  // centred above, as DrawLabel3D
      shown[i] = 1;
    }
  }
  const auto [columnStep, rowStep] = LabelSteps(cols, rows, boxes, shown, kGap);
  LabelRoom room(kGap);
  for (int r = 0; r < rows; r += rowStep) {
    if (Escape()) return 0;
    for (int col = 0; col < cols; col += columnStep) {
      const size_t i = size_t(r) * size_t(cols) + size_t(col);
      // The lattice alone does not settle it: a value is also dropped when `room` refuses its box.
      if (!shown[i] || !room.Take(boxes[i])) continue;
      Vector3D p;
      GridToDisplayPoint(float(col), float(r), &p);
      d.DrawLabel3D(p.x, p.y, p.z, texts[i], 6, 8);
    }
  }
  c->font.pointSize = 8;
  return 1;
}

// Gives 1 for a peak, -1 for a trough and 0 for neither, judged against the four direct
// neighbours. The comparison is strict: 5 among 3, 4, 4 and 2 is a peak, but one neighbour that is
// also 5 makes it neither.
int BaseGridClass::PeakKind(int col, int row) const {
  if (!InGrid(col, row) || !NodeHasData(GetNodeFlag(col, row))) return 0;
  const float v = GetValue(col, row, -1);
  const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
  bool peak = true, trough = true;
  for (int k = 0; k < 4; ++k) {
    const int c = col + dc[k], r = row + dr[k];
    // The neighbours' own values, whole or not; a missing one never decides.
    const bool inside = c >= 0 && r >= 0 && c < header.cols && r < header.rows;
    const float up = inside ? GetValue(c, r, -1) : v - 1.0f;
    const float down = inside ? GetValue(c, r, -1) : v + 1.0f;
    // Written as a negated comparison so that a NaN neighbour, for which every comparison is
    // false, rules out both peak and trough.
    if (!(up < v)) peak = false;
    if (!(down > v)) trough = false;
  }
  return peak ? 1 : trough ? -1 : 0;
}

int BaseGridClass::DrawPeaks() {
  if (!canvas || !HasNodes()) return 0;
  Draw3DClass& d = *canvas;
  DrawCanvas* c = d.Canvas();
  c->font.pointSize = 7;
  d.SetFontColour(d.IsPrinting() ? clBlack : foregroundColour);
  d.SetBrush(backgroundColour, bsClear);
  d.SetBackgroundMode(BK_TRANSPARENT);
  for (int r = 0; r < header.rows; ++r) {
    if (Escape()) return 0;
    for (int col = 0; col < header.cols; ++col) {
      const int kind = PeakKind(col, r);
      if (!kind) continue;
      Vector3D p;
      GridToDisplayPoint(float(col), float(r), &p);
      d.SetPen(kind > 0 ? kYellow : kRed, psSolid, 1);
      d.DrawCrossMarker(p.x, p.y, p.z);
      d.DrawLabel3D(p.x, p.y, p.z, Number("%0.2f", GetValue(col, r, -1)), 6, 8);
    }
  }
  return 1;
}

// Draws one volume cell and returns 1 also when the cell has nothing to show. ix, iy and iz must
// name a cell, as the index is not checked here.
int BaseGridClass::Draw3DCell(int ix, int iy, int iz) {
  if (!canvas || cells.empty()) return 0;
  Draw3DClass& d = *canvas;
  const GridCell3D& cell = cells[size_t(Cell3DIndex(ix, iy, iz))];
  if (cell.cellFlags < 2) return 1;
  // Calculated cells (every blockage run sets the bit) show their kind as a
  // coloured cross; otherwise the faces their vector flags name.
  if (TheCfdSettings().options & kCfdCalculated) {
    Vector3D m;
    Cell3DToModel(float(ix) + 0.5f, float(iy) + 0.5f, float(iz) + 0.5f, &m);
    // A cell can have several bits set, and the first match in this order gives the colour: 48
    // holds both 16 and 32 and is drawn green, not yellow. With none of the listed bits it is
    // grey.
    const int f = cell.cellFlags & 0xFF;
    const TColor colour = (f & 4) ? kBlue : (f & 8) ? kRed : (f & 32) ? RGBColour(0, 128, 0) : (f & 16) ? kYellow
                          : (f & 64) ? RGBColour(128, 128, 0) : (f & 128) ? RGBColour(0, 255, 255) : RGBColour(128, 128, 128);
    d.SetPen(colour, psSolid, 1);
    d.DrawCrossMarker(m.x, m.y, m.z);
    return 1;
  }
  Vector3D a, b;
  Cell3DToModel(float(ix), float(iy), float(iz), &a);
  Cell3DToModel(float(ix + 1), float(iy + 1), float(iz + 1), &b);
  auto face = [&](const Vector3D& p0, const Vector3D& p1, const Vector3D& p2, const Vector3D& p3) {
    d.MoveTo3D(p3.x, p3.y, p3.z);
    for (const Vector3D* p : {&p0, &p1, &p2, &p3}) d.LineTo3D(p->x, p->y, p->z);
  };
  // The faces lie on the cell's far side: vector[0] stands for the one at y = b.y, vector[1] for x
  // = b.x and vector[2] for z = b.z. The near faces belong to the neighbours before it, so a
  // shared face is not drawn twice.
  if (cell.vector[0] >= 0.5f) face({a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z});
  if (cell.vector[1] >= 0.5f) face({b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z});
  if (cell.vector[2] >= 0.5f) face({a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z});
  return 1;
}
