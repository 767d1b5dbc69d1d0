/*
 * Turns sky directions and model points into positions on a sun-path drawing, and keeps the
 * diagram's flags and sky grid in order. The kind decides the path: below 4 a position is an angle
 * plus the distance from GetRadius, otherwise it is a pair of chart degrees. The circular mappings
 * read the centre and radius that PlaceCircle stores, so SetupView has to run before them when the
 * drawing's range changes.
 */
#include "analysis/solar/sun_path_diagram.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/draw2d.h"
#include "common/geometry.h"
#include "common/stereographic.h"
#include "model/model3d.h"

namespace {
constexpr float kDegrees = 180.0f / kPiF;
}  // namespace

int32_t StoredSunPathFlags(int32_t flags) { return kSunPathStoredMark | (flags & 0xFFFF); }

bool RestoreSunPathFlags(int32_t stored, int32_t& flags) {
  // The whole upper half must equal the mark, so a plain 0 or a word with other high bits is
  // refused and flags stays as it was.
  if ((stored & ~0xFFFF) != kSunPathStoredMark) return false;
  // Only the kept bits are replaced. A stored 0x4000000A (annual and calculated) switches annual
  // on, while the calculated bit keeps its current state.
  flags = (flags & ~kSunPathKeptFlags) | (stored & kSunPathKeptFlags);
  return true;
}

const char* SunPathKindTitle(int kind) {
  switch (kind) {
    case 0: return "Stereographic Diagram  ";
    case 1: return "Equidistant Projection  ";
    case 2: return "Spherical Projection  ";
    case 3: return "BRE Sunpath Indicator  ";
    case 4: return "Orthographic Projection  ";
    case 5: return "Waldram Diagram  ";
    default: return "";
  }
}

int SunPathDiagram::GetShownObject(const Model3DClass& model) const {
  if (model.IsValidObject(lockedObject)) return lockedObject;
  if (model.selectedCount == 1 && model.IsValidObject(model.currentObject)) return model.currentObject;
  return -1;
}

float SunPathDiagram::GetRadius(float altitude) const {
  // Written as a negation so that a NaN radius gives 0 too.
  if (!(radius > 0.0f)) return 0.0f;
  if (kind < 1 || kind > 3) return StereographicRadius(radius, altitude);
  const float a = std::clamp(altitude, 0.0f, kHalfPiF);
  switch (kind) {
    case 1: return radius * (kHalfPiF - a) * 0.6366197723675814f;
    case 2: return radius * std::cos(a);
    // 0.0997 is the arctangent of 0.1, the altitude at which the formula reaches the full radius;
    // lower altitudes are held at the rim, where the tangent would run outside it. At 45 degrees
    // the result is a tenth of the radius.
    case 3: return a < 0.09966865249116202f ? radius : 0.1f * radius * std::tan(kHalfPiF - a);
    default: return 0.0f;
  }
}

void SunPathDiagram::PlotDirection(float out[2], float angle, float altitude, float latitude) const {
  if (kind < 4) {
    const float r = GetRadius(altitude);
    out[0] = centreX + r * std::cos(angle + kHalfPiF);
    out[1] = centreY + r * std::sin(angle + kHalfPiF);
    return;
  }
  MapToChart(out, -angle, std::max(altitude, 0.0f), latitude);
}

void SunPathDiagram::MapToChart(float out[2], float azimuth, float altitude, float latitude) const {
  float x = azimuth * kDegrees;
  if (latitude > 0.0f) {
    // The spare degree at either end keeps a point just past the edge beside its neighbours: 360.5
    // stays, 361.5 becomes 1.5. At most one turn is taken off.
    if (x > 361.0f) x -= 360.0f;
    else if (x < -1.0f) x += 360.0f;
  } else {
    if (x > 181.0f) x -= 360.0f;
    else if (x < -181.0f) x += 360.0f;
  }
  out[0] = x;
  out[1] = kind == 5 ? 90.0f * (1.0f - std::cos(altitude)) : altitude * kDegrees;
}

void SunPathDiagram::ProjectPoint(float out[2], float x, float y, float z, float northAngle,
                                  const Draw2DClass& drawing) const {
  const Vector3D& p = referencePoint;
  const Vector3D q(x, y, z);
  float e = AngleOfElevation(p, q);
  float f;
  // Points within 0.1 of an axis through the reference point get an exact quarter-turn direction.
  // One that coincides with it in plan falls in this branch and takes the positive y direction.
  if (IsWithinTolerance(x, p.x, 0.1f)) {
    f = northAngle + (p.y - 0.1f >= y ? -kHalfPiF : kHalfPiF);
  } else if (IsWithinTolerance(y, p.y, 0.1f)) {
    f = northAngle + (p.x - 0.1f >= x ? kPiF : 0.0f);
  } else {
    f = AngleInPlan(p, q) + northAngle;
  }
  if (kind < 4) {
    const float r = GetRadius(e);
    drawing.ToScreen(out, centreX + r * std::cos(f), centreY + r * std::sin(f));
    return;
  }
  if (e < 0.0f) e = 0.0f;
  // Changes an angle counted anticlockwise from x into an azimuth counted clockwise from y: f = 0
  // gives 90 degrees.
  float cx = (kHalfPiF - f) * kDegrees;
  if (!(y > p.y) && cx > 180.0f) cx -= 360.0f;
  out[0] = cx;
  out[1] = kind == 5 ? 90.0f * (1.0f - std::cos(e)) : e * kDegrees;
}

void SunPathDiagram::PlaceCircle(const Draw2DClass& drawing) {
  const float w = drawing.GetRangeWidth(), h = drawing.GetRangeHeight();
  centreX = drawing.dataMin.x + w / 2.0f;
  centreY = drawing.dataMin.y + h / 2.0f;
  radius = 0.475f * std::min(w, h);
}

void SunPathDiagram::SetupCircularView(Draw2DClass& drawing) {
  drawing.SetGridStep(1.0f, 1.0f);
  drawing.SetRangeX(0.0f, 12.0f);
  drawing.SetRangeY(0.0f, 10.0f);
  drawing.SetMargins(0.2f, 0.2f, 0.1f, 0.1f);
  drawing.SetUniformScale(1);
  drawing.ViewKey(-99, 0);
  // Comes last because it measures the range set up above; a range of 12 by 10 gives centre (6, 5)
  // and radius 4.75.
  PlaceCircle(drawing);
}

namespace {
// The chart's lowest azimuth: north at the left edge north of the equator,
// south at the left edge otherwise.
float ChartMinimum(float latitude) { return latitude > 0.0f ? 0.0f : -180.0f; }
}  // namespace

void SunPathDiagram::SetupChartView(Draw2DClass& drawing, float latitude) const {
  if (kind == 5) drawing.SetGridStep(7.2f, 4.5f);
  else drawing.SetGridStep(15.0f, 5.0f);
  drawing.SetRangeX(ChartMinimum(latitude), ChartMinimum(latitude) + 360.0f);
  drawing.SetRangeY(0.0f, 90.0f);
  drawing.SetMargins(1.5f, 0.1f, 5.0f, 1.5f);
  drawing.SetUniformScale(0);
  drawing.ViewKey(-99, 0);
}

bool SunPathDiagram::ChartRangeFits(const Draw2DClass& drawing, float latitude) const {
  if (kind != 4 && kind != 5) return true;
  return drawing.dataMin.x == ChartMinimum(latitude) && drawing.dataMax.x == ChartMinimum(latitude) + 360.0f;
}

void SunPathDiagram::SetupTableView(Draw2DClass& drawing) const {
  drawing.SetGridStep(10.0f, 10.0f);
  drawing.SetRangeX(0.0f, 100.0f);
  drawing.SetRangeY(-100.0f, 0.0f);
  drawing.SetMargins(0.5f, 0.5f, 0.0f, 0.0f);
  drawing.SetUniformScale(0);
  drawing.ViewKey(-99, 0);
}

// A negative kind leaves the drawing as it is.
void SunPathDiagram::SetupView(Draw2DClass& drawing, float latitude) {
  if (kind >= 0 && kind <= 3) SetupCircularView(drawing);
  else if (kind == 4 || kind == 5) SetupChartView(drawing, latitude);
  else if (kind > 5) SetupTableView(drawing);
}

void SunPathDiagram::SetGridSteps(float azimuthStep, float altitudeStep) {
  // The test also turns a NaN step into 2. A step of 7 degrees gives 51 columns; one above 360
  // gives 0, a grid that GetSkyShading refuses.
  const float a = azimuthStep >= 2.0f ? azimuthStep : 2.0f;
  const float b = altitudeStep >= 2.0f ? altitudeStep : 2.0f;
  columns = std::min(kSkyGridColumns, int(360.0f / a));
  rows = std::min(kSkyGridRows, int(90.0f / b));
}

void SunPathDiagram::ClearGrid() {
  // Clears the full array, not just the rows and columns in use, so a later change of grid steps
  // can't bring old cells back. The grid's shape is kept.
  std::memset(skyGrid, 0, sizeof skyGrid);
  gridObject = -1;
  flags &= ~kSunPathCalculated;
}
