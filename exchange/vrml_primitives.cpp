// The small VRML writers: coordinate lists, colours, unnamed materials,
// polylines, the sketch strokes of the OpenGL view's hand-drawn style,
// arrows and labels.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "common/angles.h"
#include "common/geometry.h"
#include "exchange/vrml_writer.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

namespace {

double VrmlChannel(int32_t colour, int shift) { return double((colour >> shift) & 0xFF) / 255.0; }

double VrmlDistance(const Vector3D& a, const Vector3D& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

VrmlWriter::VrmlWriter(Model3DClass& model, VrmlExportSettings& settings, const VrmlExportInputs& inputs)
    : m_(model), s_(settings), in_(inputs), random_(inputs.seed ? inputs.seed : 1u) {
  modelMin = inputs.extentsMin;
  modelMax = inputs.extentsMax;
  markerSize = inputs.markerSize;
  const int elements = inputs.library ? inputs.library->GetCount() : 0;
  names_.reserve(size_t(elements > 0 ? elements : 0));
  for (int e = 0; e < elements; ++e) {
    const char* raw = inputs.library->GetName(e);
    const std::string name = VrmlIdentifier(raw ? raw : "");
    std::string unique = name;
    // Two names can clean alike: "Oak-1" and "Oak 1" both give "Oak_1", and the second is stored
    // as "Oak_1_2". Counting goes on until a name is free, as the library may itself hold an
    // "Oak_1_2".
    for (int k = 2; nameIndex_.count(unique); ++k) unique = name + "_" + std::to_string(k);
    nameIndex_[unique] = e;
    names_.push_back(unique);
  }
  const int n = model.objects.Count();
  openings.assign(size_t(n), {});
  for (int j = 0; j < n; ++j) {
    const ObjectData& o = model.objects[j];
    if (o.link >= 0 && o.link < n && o.link != j && model.IsChildOpening(j, o.link)) openings[size_t(o.link)].push_back(j);
  }
}

std::string VrmlIdentifier(const std::string& name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    out += alnum ? c : '_';
  }
  // "2x4 pine" becomes "_2x4_pine". Bytes outside ASCII are replaced one by one, so a two-byte
  // UTF-8 letter gives two underscores.
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(out.begin(), '_');
  return out;
}

std::string VrmlStringText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

void VrmlWriter::Fmt(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (n < 0) return;
  if (size_t(n) < sizeof(buffer)) {
    out.append(buffer, size_t(n));
    return;
  }
  std::string big(size_t(n) + 1, '\0');
  // The first pass used up the argument list, so it is started again before the second read.
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(size_t(n));
  out += big;
}

// With origin 0 and scale 0.001, (1000, 2000, 3000) becomes (1, 3, -2). The minus on y keeps the
// axes right-handed when y and z change places.
Vector3D VrmlWriter::Convert(const Vector3D& p) const {
  // "+ 0.0" turns a negative zero into a plain one.
  const double k = s_.scale;
  return Vector3D(float((double(p.x) - s_.origin.x) * k + 0.0), float((double(p.z) - s_.origin.z) * k + 0.0),
                  float(-(double(p.y) - s_.origin.y) * k + 0.0));
}

Vector3D VrmlWriter::ConvertDirection(const Vector3D& d) const {
  const double k = s_.scale;
  return Vector3D(float(d.x * k), float(d.z * k), float(-d.y * k));
}

float VrmlWriter::Jitter() {
  random_ = random_ * 22695477u + 1u;
  // Takes bits 16 to 30, since the low bits of such a generator repeat after short periods. The
  // result runs from 0 to 1, both included; callers subtract 0.5 to centre it.
  return float((random_ >> 16) & 0x7fffu) / 32767.0f;
}

void VrmlWriter::PointListStart() { Put("\n\t\tCoordinate3 {\n\t\t\tpoint [\n"); }

void VrmlWriter::WritePoint(const Vector3D& p, bool jitter) {
  Vector3D q = p;
  if (jitter) {
    const float size = in_.glJitter;
    q.x += (Jitter() - 0.5f) * size;
    q.y += (Jitter() - 0.5f) * size;
    q.z += (Jitter() - 0.5f) * size;
  }
  const Vector3D v = Convert(q);
  Fmt("\t\t\t\t%0.05f  %0.05f  %0.05f,\n", double(v.x), double(v.y), double(v.z));
}

void VrmlWriter::WritePointListEnd() { Put("\t\t\t\t]\n\t\t\t}\n"); }

void VrmlWriter::ColourNode(int32_t colour) {
  Put("\n\t\tcolor Color {\n\t\t\tcolor [\n");
  Fmt("\t\t\t\t%0.3f  %0.3f  %0.3f\n", VrmlChannel(colour, 0), VrmlChannel(colour, 8), VrmlChannel(colour, 16));
  Put("\t\t\t\t] \n\t\t\t}\n\n");
}

void VrmlWriter::InlineMaterial(int32_t colour, float transparency) {
  const double t = s_.transparency;
  // The settings' transparency is a floor: 0.2 there and 0.5 asked for give 0.2 + 0.5 * 0.8 = 0.6.
  // A negative argument skips the floor and writes 0, which keeps labels opaque.
  const double written = transparency >= 0.0f ? t + double(transparency) * (1.0 - t) : 0.0;
  Put(V1() ? "\n\t\tMaterial {\n" : "\n\t\tmaterial Material {\n");
  Fmt("\t\t\tdiffuseColor  %0.3f  %0.3f  %0.3f\n", VrmlChannel(colour, 0), VrmlChannel(colour, 8),
      VrmlChannel(colour, 16));
  Fmt("\t\t\ttransparency  %0.3f\n", written);
  Fmt("\t\t\tshininess  %0.3f\n", 0.0);
  Put("\t\t\t}\n");
}

void VrmlWriter::Indices(int count, const char* format, bool closeLoop) {
  // Sixteen indices on the first line, seventeen on every further one.
  int onLine = 0;
  char buffer[24];
  for (int i = 0; i < count; ++i) {
    if (++onLine > 16) {
      Put("\n\t\t\t");
      onLine = 0;
    }
    const int n = std::snprintf(buffer, sizeof(buffer), format, i);
    out.append(buffer, size_t(n));
  }
  if (closeLoop) Put("0  ");
}

// Writes nothing for fewer than two points. In VRML 1.0 the colour is not written: the line takes
// the Material already in force, so the caller has to write one first. VRML 2.0 puts one colour
// for the whole polyline into the shape itself.
void VrmlWriter::WriteLine(int count, const Vector3D* points, int32_t colour, int line) {
  if (count < 2 || !points) return;
  if (V1()) {
    PointListStart();
    for (int i = 0; i < count; ++i) WritePoint(points[i]);
    WritePointListEnd();
    Fmt("\n\t\tIndexedLineSet { # Line %d.\n", line);
    Put("\t\t\tcoordIndex [ ");
    Indices(count, "%d, ", false);
    Put("-1 ]\n\t\t\t}\n");
    return;
  }
  Fmt("\nShape { # Line %d.\n", line);
  Put("\n\tgeometry IndexedLineSet { \n\n\t\tcoord Coordinate {\n\t\t\tpoint [\n");
  for (int i = 0; i < count; ++i) WritePoint(points[i]);
  Put("\t\t\t\t]\n\t\t\t}\n");
  ColourNode(colour);
  Put("\n\t\tcoordIndex [ \n\t\t\t");
  Indices(count, "%d ", false);
  Put("\n\t\t\t]\n\n\t\tcolorPerVertex FALSE\n\n\t\t}\n\n\t}\n");
}

void VrmlWriter::Stroke(Vector3D a, Vector3D b, int32_t colour, int line) {
  const int32_t flags = in_.gl.displayFlags;
  const bool jitter = flags & kGLSketchLines;
  if (jitter) {
    const float size = in_.glJitter;
    for (float* c : {&a.x, &a.y, &a.z, &b.x, &b.y, &b.z}) *c += (Jitter() - 0.5f) * size;
  }
  if (!(flags & kGLSegmentLines)) {
    const Vector3D two[2] = {a, b};
    WriteLine(2, two, colour, line);
    return;
  }
  const double length = VrmlDistance(a, b);
  const double segment = std::max(double(in_.gl.segmentLength), 100.0);
  // The step is a fraction of the line: a length of 1000 with segments of 300 gives 0.3 and inner
  // points at 0.3, 0.6 and 0.9. A line no longer than one segment gets only its midpoint, which
  // also avoids dividing by a zero length.
  const double step = length > segment ? segment / length : 0.5;
  // Stopping a tenth of a step before 1 keeps rounding in the running sum from adding a point
  // almost on top of b.
  const double end = 1.0 - 0.1 * step;
  std::vector<Vector3D> points;
  points.push_back(a);
  // Runs parallel to `points`. The ends stay false because they were shaken above; only inner
  // points are shaken as they are written.
  std::vector<bool> jittered{false};
  for (double t = step; t < end; t += step) {
    points.push_back(Vector3D(float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y)),
                              float(a.z + t * (double(b.z) - a.z))));
    jittered.push_back(jitter);
  }
  points.push_back(b);
  jittered.push_back(false);
  const int last = int(points.size()) - 1;
  if (V1()) {
    PointListStart();
    for (size_t i = 0; i < points.size(); ++i) WritePoint(points[i], jittered[i]);
    WritePointListEnd();
    Fmt("\n\t\tIndexedLineSet { # Outline %d.\n", line);
    Put("\t\t\tcoordIndex [ \n\t\t\t\t0, ");
    for (int i = 1; i < last; ++i) Fmt("%d, ", i);
    Fmt("%d, -1 ", last);
    Put("\n\t\t\t\t]\n\t\t\t}\n");
    return;
  }
  Fmt("\nShape { # Outline %d.\n", line);
  Put("\n\tgeometry IndexedLineSet { \n\n\t\tcoord Coordinate {\n\t\t\tpoint [\n");
  for (size_t i = 0; i < points.size(); ++i) WritePoint(points[i], jittered[i]);
  Put("\t\t\t\t]\n\t\t\t}\n");
  ColourNode(colour);
  Put("\t\tcoordIndex [ \n\t\t\t0 ");
  for (int i = 1; i <= last; ++i) Fmt("%d ", i);
  Put("\n\t\t\t]\n\n\t\tcolorPerVertex FALSE\n\n\t\t}\n\n\t}\n");
}

void VrmlWriter::SketchLine(Vector3D a, Vector3D b, int32_t colour, int line) {
  const int32_t flags = in_.gl.displayFlags;
  const bool sketch = flags & (kGLExtendLines | kGLSketchLines);
  if (!s_.Has(kVrmlSimulateOpenGL) || !sketch) {
    const Vector3D two[2] = {a, b};
    WriteLine(2, two, colour, line);
    return;
  }
  if (flags & kGLExtendLines) {
    const double length = VrmlDistance(a, b);
    double e = in_.glExtension;
    // Caps the extension on short lines: at 50, a line of 60 gets 0.2 * 60 = 12 at each end.
    if (2.0 * e > length) e = 0.2 * length;
    if (length > 0.0) {
      const Vector3D d1 = a - b;
      const double k1 = e / length;
      a = Vector3D(float(a.x + d1.x * k1), float(a.y + d1.y * k1), float(a.z + d1.z * k1));
      // a has already moved, so direction and length are taken anew; dividing by the old length
      // would push b too far. A line of 1000 with e = 50 ends up 1100 long.
      const Vector3D d2 = b - a;
      const double l2 = VrmlDistance(a, b);
      if (l2 > 0.0) {
        const double k2 = e / l2;
        b = Vector3D(float(b.x + d2.x * k2), float(b.y + d2.y * k2), float(b.z + d2.z * k2));
      }
    }
  }
  // Extending alone draws one stroke. Only jitter makes repeats differ, as each stroke draws its
  // own offsets from the same two ends.
  const int strokes = (flags & kGLSketchLines) && in_.gl.strokeCount > 1 ? std::min(in_.gl.strokeCount, 16) : 1;
  for (int i = 0; i < strokes; ++i) Stroke(a, b, colour, line);
}

void VrmlWriter::WriteArrow(const Vector3D& a, const Vector3D& b, int32_t colour, int line) {
  const double length = VrmlDistance(a, b);
  const float plan = AngleInPlan(a, b);
  const float elevation = AngleOfElevation(a, b);
  RotationClass turn{plan, elevation};
  const Vector3D two[2] = {a, b};
  WriteLine(2, two, colour, line);
  // The barbs are laid out as if the arrow ran along +x from a, at 70 % of its length and 10 % to
  // either side in z, then turned about a by the line's angles. A length of 10 puts them at 7 and
  // ±1 before the turn.
  const Vector3D barbA = turn.RotatePoint(Vector3D(float(a.x + 0.7 * length), a.y, float(a.z + 0.1 * length)), a);
  const Vector3D barbB = turn.RotatePoint(Vector3D(float(a.x + 0.7 * length), a.y, float(a.z - 0.1 * length)), a);
  const Vector3D head[3] = {barbA, b, barbB};
  WriteLine(3, head, colour, line);
}

void VrmlWriter::WriteText(const Vector3D& p, const std::string& text, int32_t colour) {
  if (V1()) return;
  const Vector3D v = Convert(p);
  Put("\nTransform { \n");
  Fmt("\n\ttranslation %0.5f  %0.5f  %0.5f\n", double(v.x), double(v.y), double(v.z));
  // VRML draws text upright in its xy plane; this quarter turn about x lays it flat in the model's
  // plan, to be read from above with its top towards model +y.
  Fmt("\trotation 1.0 0.0 0.0  %0.5f\n", -kPi / 2.0);
  Put("\n\tchildren Shape { \n\n\t\tappearance Appearance {\n");
  InlineMaterial(colour, -1.0f);
  Put("\t\t\t}\n\n\t\tgeometry Text { \n");
  Put("\t\t\tstring \"" + VrmlStringText(text) + "\"\n");
  Put("\t\t\tfontStyle FontStyle { \n\t\t\t\tjustify \"BEGIN\"\n");
  // One decimal as long as it keeps the size: a model in millimetres scaled
  // to metres gives a few millimetres, which "%0.1f" would print as 0.0, a
  // size with which a reader draws no text at all.
  const double size = 4.0 * double(in_.markerSize) * s_.scale;
  if (size >= 0.05 || size <= 0.0) Fmt("\t\t\t\tsize %0.1f\n", size);
  else Fmt("\t\t\t\tsize %0.3g\n", size);
  Put("\t\t\t\t}\n\t\t\t}\n\n\t\t}\n\n\t}\n");
}

void VrmlWriter::Arrow(const Vector3D& from, const Vector3D& to, TColor colour) { WriteArrow(from, to, int32_t(colour), -1); }

void VrmlWriter::Line(int count, const Vector3D* points) { WriteLine(count, points, 0xFFFFFF, -1); }

void VrmlWriter::Label(float x, float y, float z, const std::string& text, TColor colour) {
  WriteText(Vector3D(x, y, z), text, int32_t(colour));
}

}  // namespace olx::exchange
