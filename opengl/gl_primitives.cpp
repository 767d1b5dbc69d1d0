/*
 * Turns points, lengths and style settings into line and quadric calls on a sink, keeping no state
 * between calls. Sketch strokes are built in layers: DrawSketchLine stretches the ends once and
 * then repeats DrawSegmentedLine, whose vertices come from SegmentedStroke and JitterPoint. Random
 * numbers come from the caller's generator, so the order of drawing decides which vertex gets
 * which number. Tubes, cones and spheres are not cut into faces here; each is passed on as a
 * filled-in QuadricCall.
 */
#include "opengl/gl_primitives.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "opengl/gl_numbers.h"
#include "opengl/gl_view_record.h"

namespace {

// In radians, the unit DrawArrow expects for its altitude.
constexpr float kTenDegrees = 0.17453292519943295f;

// Takes one number from the generator per call, so an added or skipped call shifts every later
// stroke of the same seed.
float Jitter(Random15& rng, float size) { return (rng.NextFraction() - 0.5f) * size; }

void Line(GLSink& sink, const Vector3D& a, const Vector3D& b) {
  sink.Begin(glmode::kLines);
  sink.Vertex(a.x, a.y, a.z);
  sink.Vertex(b.x, b.y, b.z);
  sink.End();
}

// The frame of a line: turned by its plan angle and elevation about p1.
struct LineFrame {
  LineFrame(const Vector3D& p1, const Vector3D& p2) : origin(p1), turn(AngleInPlan(p1, p2), AngleOfElevation(p1, p2)) {}
  // The offset is laid out as if the line ran along x from p1, then turned about p1 into the
  // line's real direction.
  Vector3D Place(float along, float across, float up) {
    return turn.RotatePoint(Vector3D{origin.x + along, origin.y + across, origin.z + up}, origin);
  }
  Vector3D origin;
  RotationClass turn;
};

// The turns that bring a quadric's z axis onto p1 -> p2.
void AimAlong(QuadricCall& call, const Vector3D& p1, const Vector3D& p2) {
  call.x = p1.x;
  call.y = p1.y;
  call.z = p1.z;
  call.turnZ = AngleInPlan(p1, p2) * kDegreesPerRadianF;
  // A quadric grows along z, so the tilt is measured from the vertical: an upright line (elevation
  // 90) needs 0 degrees, a level one 90.
  call.turnY = 90.0f - AngleOfElevation(p1, p2) * kDegreesPerRadianF;
  call.height = Distance3D(p1, p2);
}

}  // namespace

Vector3D JitterPoint(Random15& rng, const GLStrokeStyle& style, const Vector3D& p) {
  // Without the sketch flag no random numbers are used up.
  if (!(style.displayFlags & kGLSketchLines)) return p;
  // Three separate statements fix the order x, y, z; as arguments of one function call their order
  // would be unspecified.
  const float x = Jitter(rng, style.jitterSize);
  const float y = Jitter(rng, style.jitterSize);
  const float z = Jitter(rng, style.jitterSize);
  return {p.x + x, p.y + y, p.z + z};
}

std::vector<Vector3D> SegmentedStroke(Random15& rng, const GLStrokeStyle& style, const Vector3D& p1,
                                      const Vector3D& p2) {
  std::vector<Vector3D> strip;
  strip.push_back(JitterPoint(rng, style, p1));
  if (style.displayFlags & kGLSegmentLines) {
    const float length = Distance3D(p1, p2);
    const float segment = std::max(100.0f, style.segmentLength);
    // The step as a fraction of the line: 3000 long with segments of 1000 gives 1/3 and inner
    // points at 1/3 and 2/3. A line no longer than one segment, even of zero length, gets a single
    // middle point, and the division is never by zero.
    const float q = length > segment ? segment / length : 0.5f;
    // At most a few thousand pieces, whatever the numbers.
    for (int i = 1; i < 4096; ++i) {
      const float f = q * float(i);
      // An inner point within a tenth of a step of the end is dropped, to avoid a tiny last piece.
      // For 2050 with segments of 1000, q is about 0.488 and the second point, at 0.976, is past
      // the limit of 0.951, so the last piece is 1050 long.
      if (!(f < 1.0f - 0.1f * q)) break;
      Vector3D m;
      PointOnLine(p1, p2, f, m);
      strip.push_back(JitterPoint(rng, style, m));
    }
  }
  strip.push_back(JitterPoint(rng, style, p2));
  return strip;
}

void DrawSegmentedLine(GLSink& sink, Random15& rng, const GLStrokeStyle& style, const Vector3D& p1,
                       const Vector3D& p2) {
  const std::vector<Vector3D> strip = SegmentedStroke(rng, style, p1, p2);
  sink.Begin(glmode::kLineStrip);
  for (const Vector3D& v : strip) sink.Vertex(v.x, v.y, v.z);
  sink.End();
}

void ExtendedEnds(const GLStrokeStyle& style, Vector3D& p1, Vector3D& p2) {
  if (!(style.displayFlags & kGLExtendLines)) return;
  const float length = Distance3D(p1, p2);
  float e = style.extensionSize;
  // Short edges overshoot by a fifth of their length instead: with an extension of 50, an edge of
  // 80 gets 16 at each end, while one of 200 keeps the 50.
  if (2.0f * e > length) e = 0.2f * length;
  Vector3D a, b;
  ExtendLine(p2, p1, e, a);  // p1 pushed back, away from p2
  ExtendLine(a, p2, e, b);   // then p2 forward, away from the new p1
  p1 = a;
  p2 = b;
}

void DrawSketchLine(GLSink& sink, Random15& rng, const GLStrokeStyle& style, const Vector3D& p1,
                    const Vector3D& p2) {
  // The segment flag alone does not lead to a split stroke here; it takes effect together with the
  // extend or sketch flag.
  if (!(style.displayFlags & (kGLExtendLines | kGLSketchLines))) {
    Line(sink, p1, p2);
    return;
  }
  Vector3D a = p1, b = p2;
  ExtendedEnds(style, a, b);
  // Repeats need the sketch flag, since without jitter the strokes would coincide. Ten is the
  // upper limit.
  const int strokes = (style.displayFlags & kGLSketchLines) && style.strokeCount > 1 ? std::min(style.strokeCount, 10) : 1;
  for (int i = 0; i < strokes; ++i) DrawSegmentedLine(sink, rng, style, a, b);
}

void DrawCrossMarker(GLSink& sink, Random15& rng, const GLStrokeStyle& style, const Vector3D& p, float size) {
  // Written as a negated comparison so that a NaN size also falls back to the style's size.
  if (!(size >= 0.001f)) size = (style.displayFlags & kGLExtendLines) ? style.extensionSize : style.markerSize;
  if (!(style.displayFlags & kGLSketchLines)) {
    Line(sink, {p.x - size, p.y, p.z}, {p.x + size, p.y, p.z});
    Line(sink, {p.x, p.y - size, p.z}, {p.x, p.y + size, p.z});
    Line(sink, {p.x, p.y, p.z - size}, {p.x, p.y, p.z + size});
    return;
  }
  const int strokes = std::clamp(style.strokeCount, 1, 10);
  for (int s = 0; s < strokes; ++s)
    for (int axis = 0; axis < 3; ++axis) {
      Vector3D half{axis == 0 ? size : 0.0f, axis == 1 ? size : 0.0f, axis == 2 ? size : 0.0f};
      const float ox = Jitter(rng, size * 0.05f), oy = Jitter(rng, size * 0.05f), oz = Jitter(rng, size * 0.05f);
      // The offset, at most about 2.5% of the size per axis, changes the half vector and not the
      // centre, so the tilted stroke still has its middle on p.
      half += Vector3D{ox, oy, oz};
      Line(sink, p - half, p + half);
    }
}

void DrawArrow(GLSink& sink, const GLStrokeStyle& style, const Vector3D& p1, const Vector3D& p2, float headFactor,
               int viewMode, float altitude) {
  const float length = Distance3D(p1, p2);
  const float h = headFactor * style.markerSize;
  Line(sink, p1, p2);
  bool across;
  // In perspective the barbs lie across when seen from ten degrees or more above or below; a
  // negative head size forces that at any altitude. The sign has no other effect, as the size is
  // made positive below.
  if (viewMode == kGLPerspective) across = h < 0.0f || std::fabs(altitude) >= kTenDegrees;
  else across = viewMode == kGLPlan;
  const float a = std::fabs(h);
  // The barbs start five half-widths back from p2: a factor of 0.25 and a marker size of 100 give
  // barbs 125 back and 25 to either side.
  const float along = length - 5.0f * a;
  LineFrame frame(p1, p2);
  const Vector3D b1 = across ? frame.Place(along, a, 0.0f) : frame.Place(along, 0.0f, a);
  const Vector3D b2 = across ? frame.Place(along, -a, 0.0f) : frame.Place(along, 0.0f, -a);
  Line(sink, b1, p2);
  Line(sink, b2, p2);
}

void DrawAxisLetter(GLSink& sink, const Vector3D& p, int kind, float s) {
  sink.Begin(glmode::kLineStrip);
  // Offsets go to x and y in plan, otherwise to x and z so that the letter stands upright.
  auto at = [&](float u, float v, bool plan) {
    if (plan) sink.Vertex(p.x + u, p.y + v, p.z);
    else sink.Vertex(p.x + u, p.y, p.z + v);
  };
  if (kind < 0) {  // N, lying in plan
    at(-s, -s, true), at(-s, s, true), at(s, -s, true), at(s, s, true);
  } else if (kind == 1) {  // X: one diagonal, then the other
    at(-s, -s, false), at(s, s, false);
    sink.End();
    sink.Begin(glmode::kLineStrip);
    at(-s, s, false), at(s, -s, false);
  } else if (kind == 2) {  // Y: the arms to the point, the stem below it
    at(-s, s, false), at(0.0f, 0.0f, false), at(s, s, false);
    sink.End();
    sink.Begin(glmode::kLineStrip);
    at(0.0f, 0.0f, false), at(0.0f, -s, false);
  } else {  // Z: top, diagonal, bottom
    at(-s, s, false), at(s, s, false), at(-s, -s, false), at(s, -s, false);
  }
  sink.End();
}

void DrawGroundGridLines(GLSink& sink, const Vector3D& min, const Vector3D& max, const Vector3D& step) {
  // A negative minimum moves towards zero onto a multiple of the step, so that a line can fall on
  // zero: -2500 with a step of 1000 starts at -2000. A minimum of zero or more is kept as it is.
  auto start = [](float lo, float st) { return lo < 0.0f ? float(std::trunc(double(lo) / st) * st) : lo; };
  // Must come before start is called, which divides by the step; a NaN step is turned away too.
  if (!(step.x > 0.0f) || !(step.y > 0.0f)) return;
  const float x0 = start(min.x, step.x), y0 = start(min.y, step.y);
  const int nx = GridLineCount(x0, max.x, step.x, 2000), ny = GridLineCount(y0, max.y, step.y, 2000);
  if (nx <= 0 || ny <= 0) return;
  sink.Begin(glmode::kLines);
  for (int i = 0; i < nx; ++i) {
    // Computed from the index in double instead of adding up steps, so rounding errors don't build
    // up across a wide grid.
    const double x = x0 + double(step.x) * i;
    sink.Vertex(x, y0, min.z);
    sink.Vertex(x, max.y, min.z);
  }
  for (int j = 0; j < ny; ++j) {
    const double y = y0 + double(step.y) * j;
    sink.Vertex(x0, y, min.z);
    sink.Vertex(max.x, y, min.z);
  }
  sink.End();
}

void DrawSphere(GLSink& sink, const Vector3D& p, float radius, int slices, int stacks, int style) {
  QuadricCall c;
  c.kind = QuadricCall::kSphere;
  c.x = p.x;
  c.y = p.y;
  c.z = p.z;
  c.baseRadius = radius;
  c.slices = slices;
  c.stacks = stacks;
  c.style = style;
  sink.Quadric(c);
}

void DrawCylinder(GLSink& sink, const Vector3D& p1, const Vector3D& p2, float radius, int slices, int startCode,
                  int endFlag, int style) {
  if (!(radius >= 0.999f)) return;
  QuadricCall c;
  AimAlong(c, p1, p2);
  c.slices = slices;
  c.stacks = 1;
  c.style = style;
  c.baseRadius = c.topRadius = radius;
  // A start code of 0 draws the tube without a start disk, a positive one draws both, and a
  // negative one leaves out the tube but keeps the disk.
  if (startCode >= 0) {
    c.kind = QuadricCall::kCylinder;
    sink.Quadric(c);
  }
  c.kind = QuadricCall::kDisk;
  if (startCode != 0) sink.Quadric(c);
  if (endFlag) {
    // The same call is reused for the far disk, moved by the full length of the line to p2.
    c.lift = c.height;
    sink.Quadric(c);
  }
}

void DrawCone(GLSink& sink, const Vector3D& p1, const Vector3D& p2, float radius, int slices, int baseFlag,
              int style) {
  QuadricCall c;
  AimAlong(c, p1, p2);
  c.kind = QuadricCall::kCylinder;
  c.baseRadius = radius;
  // A cylinder with no top radius is a cone with its base at p1 and its tip at p2.
  c.topRadius = 0.0f;
  c.slices = slices;
  c.stacks = 1;
  c.style = style;
  sink.Quadric(c);
  if (baseFlag) {
    c.kind = QuadricCall::kDisk;
    sink.Quadric(c);
  }
}
