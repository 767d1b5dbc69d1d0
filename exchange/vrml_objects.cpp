// The model's objects in a VRML world: surfaces as face sets with their
// openings bridged in, thin lines as line sets, thick lines as tubes of
// cylinders and spheres, points as spheres, lights as VRML lights with a
// small body, and (simulating the OpenGL view) sketched outlines and
// wireframe cylinders and spheres.
#include <algorithm>
#include <cmath>

#include "common/angles.h"
#include "common/geometry.h"
#include "exchange/dxf_faces.h"
#include "exchange/vrml_writer.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

namespace {

// Widens to double before subtracting, so nearby points far from the origin don't lose more digits
// than their float coordinates already have.
double VrmlLength(const Vector3D& a, const Vector3D& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Red sits in the low byte, green at shift 8 and blue at shift 16, which is the order callers
// print them. For 0x0080FF, shift 0 gives 1.0, shift 8 gives 128/255 or 0.502, and shift 16 gives
// 0.
double ChannelOf(int32_t colour, int shift) { return double((colour >> shift) & 0xFF) / 255.0; }

// Lengths below this (in metres, written) make no cylinder a reader accepts.
constexpr double kShortestCylinder = 1e-6;

}  // namespace

// The index is checked before the object is read. Line-flagged objects pass only if they are
// lights, where the flag marks a spot. Voids are refused because Polygon writes them as openings
// of their parent.
bool IsVrmlExportable(const Model3DClass& model, int object) {
  if (object < 0 || object >= model.objects.Count()) return false;
  const ObjectData& o = model.objects[object];
  if (!model.IsZoneShown(o.zone)) return false;
  if ((o.flags & kObjLine) && o.type != kLight) return false;
  return o.type != kVoid && o.type != kSpeaker && o.type != kCamera;
}

// Returns a reference, so the fallback name is static and outlives the call. Negative or too large
// indices get the fallback instead of reading past names_.
const std::string& VrmlWriter::MaterialName(int e) const {
  static const std::string kNone = "_No_Material_";
  return e >= 0 && e < int(names_.size()) ? names_[size_t(e)] : kNone;
}

bool VrmlWriter::IsMaterialName(const std::string& name) const { return nameIndex_.count(name) != 0; }

// Writes the definition that MaterialUse later refers to by name. A USE must follow its DEF in the
// file, so definitions have to come before the objects. An element missing from the library writes
// nothing.
void VrmlWriter::MaterialDef(int e) {
  const ElementRecord* el = in_.library ? in_.library->GetElement(e) : nullptr;
  if (!el) return;
  const char* indent = V1() ? "\t" : "";
  // VRML 2.0 keeps definitions inside the materials' hidden Switch.
  if (V1()) Fmt("\n%sDEF %s Material {\n", indent, MaterialName(e).c_str());
  else Fmt("\n\tShape { appearance Appearance { material DEF %s Material {\n", MaterialName(e).c_str());
  const int32_t colour = el->internalColour;
  if (el->type == kLight) {
    Fmt("\t%semissiveColor %0.3f  %0.3f  %0.3f\n", indent, ChannelOf(colour, 0), ChannelOf(colour, 8),
        ChannelOf(colour, 16));
    // VRML 1.0 materials have no ambient intensity: half the ambient colour.
    if (V1()) Fmt("\t%sambientColor  0.5  0.5  0.5\n", indent);
    else Fmt("\t%sambientIntensity  0.5\n", indent);
  } else {
    const double t = s_.transparency;
    // The element's own value is clamped first, so an odd library entry cannot push the blend
    // below out of range.
    const double own = std::clamp(double(el->properties[3]), 0.0, 1.0);
    Fmt("\t%sdiffuseColor  %0.3f  %0.3f  %0.3f\n", indent, ChannelOf(colour, 0), ChannelOf(colour, 8),
        ChannelOf(colour, 16));
    // Blends the overall transparency with the element's own by multiplying what each lets remain.
    // With t 0.2 and own 0.5 the result is 0.2 + 0.8 * 0.5 = 0.6, and the sum never passes 1 while
    // t is within 0 to 1.
    Fmt("\t%stransparency  %0.3f\n", indent, t + (1.0 - t) * own);
    Fmt("\t%sshininess  %0.3f\n", indent, std::clamp(double(el->properties[14]), 0.0, 1.0));
  }
  // The 2.0 form closes three nodes, Material, Appearance and Shape, because its opening line
  // started all three.
  if (V1()) Fmt("\t%s}\n", indent);
  else Put("\t} } }\n");
}

// Turns a display mode into a colour for one object. An object whose zone is out of range, or a
// mode not listed, gets the background colour; without a library the material mode gives white.
int32_t VrmlWriter::ModeColour(int mode, int object) const {
  const ObjectData& o = m_.objects[object];
  switch (mode) {
    case kGLColourForeground:
      return in_.gl.foreground;
    case kGLColourMaterial:
      return in_.library ? in_.library->GetElementColour(o.material, 1) : 0xFFFFFF;
    case kGLColourZone:
      return o.zone >= 0 && o.zone < m_.zones.Count() ? m_.zones[o.zone].color : in_.gl.background;
    default:
      return in_.gl.background;
  }
}

// Solids are left out only when the OpenGL view is simulated with its surfaces off. A plain export
// writes them whatever the view's mode is.
bool VrmlWriter::SolidShown() const {
  return !(s_.Has(kVrmlSimulateOpenGL) && in_.gl.surfaceMode == kGLColourOff);
}

// Relies on the mode constants being ordered, with values above kGLColourOff meaning some outline
// colour. It is independent of SolidShown, so an object can have both, either or neither.
bool VrmlWriter::SketchShown() const { return s_.Has(kVrmlSimulateOpenGL) && in_.gl.outlineMode > kGLColourOff; }

// Gives 0 without a library, which makes WriteObject send lines to line sets and drop single
// points.
float VrmlWriter::Radius(int object) const {
  const ObjectData& o = m_.objects[object];
  return in_.library ? in_.library->GetElementProperty(o.material, 8) : 0.0f;
}

// In 1.0 this writes a node of its own that applies to the shapes after it, so it goes before
// them. In 2.0 it writes the material field and must be called inside an open Appearance. An
// object with no material writes nothing unless the simulated view supplies a colour.
void VrmlWriter::MaterialUse(int object) {
  const ObjectData& o = m_.objects[object];
  if (s_.Has(kVrmlSimulateOpenGL) && in_.gl.surfaceMode != kGLColourMaterial) {
    const float own = in_.library ? in_.library->GetElementProperty(o.material, 3) : 0.0f;
    InlineMaterial(ModeColour(in_.gl.surfaceMode, object), std::clamp(own, 0.0f, 1.0f));
    return;
  }
  if (o.material < 0) return;
  Fmt(V1() ? "\t\tUSE %s\n" : "\t\tmaterial USE %s\n", MaterialName(o.material).c_str());
}

// The first match wins: the analysis value when that display is on and the object carries one,
// then the simulated view's colour, then the material's own, then the foreground.
int32_t VrmlWriter::LineColour(int object) const {
  const ObjectData& o = m_.objects[object];
  // The channel is clamped to the eight values 0 to 7: a valueChannel of 2 reads value 6, while 5
  // would give 9 and reads 7.
  if (m_.displayMode == 8 && (o.state & 16)) return m_.GetValueColour(o.Value(std::clamp(4 + m_.valueChannel, 0, 7)));
  if (s_.Has(kVrmlSimulateOpenGL) && in_.gl.surfaceMode != kGLColourMaterial) return ModeColour(in_.gl.surfaceMode, object);
  const ElementRecord* el = in_.library ? in_.library->GetElement(o.material) : nullptr;
  return el ? el->internalColour : in_.gl.foreground;
}

// Sorts an object into its VRML form and returns 1 when it has been dealt with, 0 when it was
// passed over. The node range is checked here once, and the helpers below index the nodes relying
// on it. lastNode is one past the final node, so it may equal the node count.
int VrmlWriter::WriteObject(int index) {
  if (index < 0 || index >= m_.objects.Count()) return 0;
  const ObjectData& o = m_.objects[index];
  const int n = o.NodeCount();
  if (n < 1 || o.firstNode < 0 || o.lastNode > m_.nodes.Count() || o.type == kVoid) return 0;
  auto node = [&](int k) { return m_.nodes[o.firstNode + k].position; };
  const ElementRecord* el = in_.library ? in_.library->GetElement(o.material) : nullptr;
  // Cameras are handled before anything solid is considered and return 1 even if no view is
  // written. The lens angle is in degrees, 60 without an element.
  if (o.type == kCamera) {
    if (s_.Has(kVrmlCameraViews) && n >= 2)
      Camera(node(0), node(1), float((el ? el->properties[3] : 60.0f) * kPi / 180.0), index);
    return 1;
  }
  const float r = Radius(index);
  if (o.type == kLight) {
    // A light needs both the line flag and a second node to aim at; otherwise it is treated as a
    // point light.
    const bool spot = (o.flags & kObjLine) && n >= 2;
    if (s_.Has(kVrmlLights)) {
      if (spot)  // the hot-spot angle is the beam, the cut-off angle the field
        SpotLight(node(0), node(1), float((el ? el->properties[2] : 30.0f) * kPi / 180.0),
                  float((el ? el->properties[3] : 30.0f) * kPi / 180.0));
      else
        PointLight(node(0));
    }
    // Only 1.0 sets the material ahead of the shape. In 2.0 Cylinder and Sphere call MaterialUse
    // inside their own Appearance.
    if (V1()) MaterialUse(index);
    if (spot) {
      const Vector3D a = node(0), b = node(1);
      const double length = VrmlLength(a, b);
      Vector3D end = a;
      if (length > 0.0) {
        // The lamp body is a disc a tenth of its radius thick, laid towards the target. With r 50
        // and a target 2000 away, k is 0.0025 and the body is 5 long. When target and position
        // coincide, end stays at a.
        const double k = (r / 10.0) / length;
        end = Vector3D(float(a.x + (b.x - a.x) * k), float(a.y + (b.y - a.y) * k), float(a.z + (b.z - a.z) * k));
      }
      Cylinder(a, end, r, index);
    } else {
      Sphere(node(0), r, index);
    }
    return 1;
  }
  // A lone node is drawn only for a point whose radius is at least 1.
  if (n == 1) {
    if (!(o.flags & kObjPoint) || r < 1.0f) return 0;
    if (V1()) MaterialUse(index);
    Sphere(node(0), r, index);
    return 1;
  }
  // Comes after the light and single-node cases, which would otherwise be dropped here too.
  if (o.flags & kObjLine) return 0;
  if (o.flags & kObjSurface) return Polygon("IndexedFaceSet", index);
  if (r < 1.0f || m_.elementDetail <= 0) return Polygon("IndexedLineSet", index);
  if (V1()) MaterialUse(index);
  // Spheres fill the joints at inner nodes, and an open line's two ends get none.
  for (int k = 0; k + 1 < n; ++k) {
    if (k > 0) Sphere(node(k), r, index);
    Cylinder(node(k), node(k + 1), r, index);
  }
  // A closed line adds the last joint, the segment back to the start and the first joint. Four
  // nodes thus give four cylinders and four spheres, with each corner filled once.
  if (o.flags & kObjClosed) {
    Sphere(node(n - 1), r, index);
    Cylinder(node(n - 1), node(0), r, index);
    Sphere(node(0), r, index);
  }
  return 1;
}

int VrmlWriter::Polygon(const char* kind, int index) {
  const ObjectData& o = m_.objects[index];
  const int n = o.NodeCount();
  if (n < 3) return 0;
  const bool surface = o.flags & kObjSurface;
  if (SolidShown()) {
    // Points: the object's nodes, then each opening bridged in from the
    // parent's last node.
    std::vector<Vector3D> points;
    points.reserve(size_t(n));
    for (int k = o.firstNode; k < o.lastNode; ++k) points.push_back(m_.nodes[k].position);
    if (surface && (o.flags & kObjHasChildren) && index < int(openings.size())) {
      // Copied, not held as a reference, because the push_back calls below may reallocate the
      // vector.
      const Vector3D last = points.back();
      for (int j : openings[size_t(index)]) {
        const ObjectData& h = m_.objects[j];
        // A void with too few nodes or a range outside the model is skipped, and the remaining
        // openings are still bridged.
        if (h.NodeCount() < 3 || h.firstNode < 0 || h.lastNode > m_.nodes.Count()) continue;
        // The opening must run against the outer outline. Differing reversed flags mean it already
        // does, so its nodes go in forwards; otherwise they go in backwards. Each loop repeats its
        // own first point and returns to the parent's last, so a four-node wall with one four-node
        // window has 4 + 4 + 1 + 1 = 10 points.
        if ((h.flags & kObjReversed) != (o.flags & kObjReversed)) {
          for (int k = h.firstNode; k < h.lastNode; ++k) points.push_back(m_.nodes[k].position);
          points.push_back(m_.nodes[h.firstNode].position);
        } else {
          for (int k = h.lastNode - 1; k >= h.firstNode; --k) points.push_back(m_.nodes[k].position);
          points.push_back(m_.nodes[h.lastNode - 1].position);
        }
        points.push_back(last);
      }
    }
    // A face with openings bridged in touches itself along each bridge,
    // which viewers cannot triangulate ("concave polygon failed") and so
    // draw with the openings filled or the wall torn. Its triangles, made by
    // the tessellator the OpenGL view uses, cover exactly the wall less its
    // openings; the points stay the bridged list (plus any the tessellator
    // made where a bridge crosses another opening).
    std::vector<int> triangles;
    // More points than nodes means that at least one opening was bridged in. If tessellation
    // fails, triangles stays empty and the bridged outline is written as a single face.
    if (surface && int(points.size()) > n) {
      DxfFaceMesh mesh;
      if (TriangulateOutline(points.data(), int(points.size()), mesh)) {
        points = mesh.vertices;
        for (const auto& face : mesh.faces)
          for (int corner : face) triangles.push_back(std::abs(corner) - 1);
      }
    }
    // Taken after the swap above, since the tessellator may have changed the number of points.
    const int count = int(points.size());
    auto faceIndices = [&](const char* format, const char* end) {
      if (triangles.empty()) {
        Indices(count, format, false);
        return;
      }
      // Each triangle then its end mark; wrapped as the plain list is.
      int onLine = 0;
      // The longest int with the ", " format needs 14 characters including the terminator.
      char buffer[24];
      for (size_t t = 0; t < triangles.size(); ++t) {
        if (++onLine > 16) {
          Put("\n\t\t\t");
          onLine = 0;
        }
        out.append(buffer, size_t(std::snprintf(buffer, sizeof(buffer), format, triangles[t])));
        // The mark goes between triangles and not after the last: with six indices it follows the
        // third only. The 1.0 caller writes the closing -1 itself, and 2.0 lets the last face go
        // without one.
        if (t % 3 == 2 && t + 1 < triangles.size()) Put(end);
      }
    };
    // An object with an analysis value is painted in that value's colour, opaque, in place of its
    // material.
    auto material = [&] {
      if (m_.displayMode == 8 && (o.state & 16)) {
        const int channel = std::clamp(4 + m_.valueChannel, 0, 7);
        InlineMaterial(m_.GetValueColour(o.Value(channel)), 0.0f);
      } else {
        MaterialUse(index);
      }
    };
    if (V1()) {
      material();
      if (!surface) {
        // Unlit lines take the emissive colour: the material's own colour.
        const int32_t c = LineColour(index);
        Fmt("\t\tMaterial {\n\t\t\tdiffuseColor  %0.3f  %0.3f  %0.3f\n", ChannelOf(c, 0), ChannelOf(c, 8),
            ChannelOf(c, 16));
        Fmt("\t\t\temissiveColor  %0.3f  %0.3f  %0.3f\n\t\t\t}\n", ChannelOf(c, 0), ChannelOf(c, 8),
            ChannelOf(c, 16));
      }
      // In 1.0 the points are a separate node that the following set picks up, so they must be
      // written before it.
      PointListStart();
      for (const Vector3D& p : points) WritePoint(p);
      WritePointListEnd();
      Fmt("\n\t\t%s { # %d.\n", kind, index);
      Put("\t\t\tcoordIndex [ ");
      faceIndices("%d, ", "-1, ");
      // A closed line goes back to its first point, as in 2.0.
      if (!surface && (o.flags & kObjClosed)) Put("0, ");
      Put("-1 ]\n\t\t\t}\n");
    } else {
      Fmt("\nShape { # Object: %d\n", index);
      Put("\n\tappearance Appearance {\n");
      material();
      Put("\t\t}\n");
      Fmt("\n\tgeometry %s { \n", kind);
      Put("\n\t\tcoord Coordinate {\n\t\t\tpoint [\n");
      for (const Vector3D& p : points) WritePoint(p);
      Put("\t\t\t\t]\n\t\t\t}\n");
      // Lines are not lit: readers draw them in their own colour or else in
      // the material's emissive colour, which is black. A line set carries
      // the colour its material gives it.
      if (!surface) ColourNode(LineColour(index));
      Put("\n\t\tcoordIndex [\n\t\t\t");
      if (triangles.empty())
        Indices(count, "%d ", (o.flags & kObjClosed) && !surface);
      else
        faceIndices("%d ", "-1 ");
      Put("\n\t\t\t]\n");
      // One colour then serves the whole polyline instead of being looked up for each point.
      if (!surface) Put("\n\t\tcolorPerVertex FALSE\n");
      if (surface) {
        // A triangle is always convex; anything larger is declared concave so that the reader
        // triangulates it. Turning solid off keeps both sides visible whichever way the outline
        // winds.
        Put(count < 4 ? "\n\t\tconvex TRUE\n" : "\n\t\tconvex FALSE\n");
        Put("\t\tsolid FALSE\n");
      }
      Put("\n\t\t}\n\n\t}\n");
    }
  }
  if (SketchShown()) Outline(index);
  return 1;
}

// Sketches the object's own nodes, without the bridges Polygon adds. For a closed object the
// modulo joins the last node to the first, so four nodes give four lines; an open one gives three.
int VrmlWriter::Outline(int index) {
  const ObjectData& o = m_.objects[index];
  const int n = o.NodeCount();
  if (n < 2) return 0;
  const int32_t colour = ModeColour(in_.gl.outlineMode, index);
  const int pairs = (o.flags & kObjClosed) ? n : n - 1;
  for (int k = 0; k < pairs; ++k) {
    const Vector3D a = m_.nodes[o.firstNode + k].position;
    const Vector3D b = m_.nodes[o.firstNode + (k + 1) % n].position;
    SketchLine(a, b, colour, index);
  }
  return 1;
}

// Used for 2.0 only, and must be called inside an open Transform because it writes that node's
// children field. Height and radius are scaled here, as the coordinates are in Convert.
void VrmlWriter::CylinderShape(const std::string& indent, int object, double length, double radius) {
  const char* i = indent.c_str();
  Fmt("\n%schildren Shape { \n", i);
  Fmt("\n%s\tappearance Appearance {\n", i);
  MaterialUse(object);
  Fmt("%s\t\t}\n", i);
  Fmt("\n%s\tgeometry Cylinder { \n", i);
  Fmt("%s\t\theight %0.5f\n", i, length * s_.scale);
  Fmt("%s\t\tradius %0.5f\n", i, radius * s_.scale);
  Fmt("%s\t\t}\n", i);
  Fmt("\n%s\t}\n", i);
}

// A VRML cylinder stands along Y, centred on its origin. The innermost rotation acts first: e
// about Z, then a about X, then a quarter turn about Z. The axis ends up along (cos e cos a, sin
// e, -cos e sin a) in file axes, up to sign, so with both angles 0 it lies along X and with e a
// quarter turn it stands upright.
void VrmlWriter::Cylinder(const Vector3D& p1, const Vector3D& p2, float radius, int object) {
  const double length = VrmlLength(p1, p2);
  const double e = AngleOfElevation(p1, p2), a = AngleInPlan(p1, p2);
  // A zero-length or zero-radius cylinder is no valid node: its ends'
  // spheres stand for it.
  if (SolidShown() && length * s_.scale > kShortestCylinder && radius * s_.scale > kShortestCylinder) {
    const Vector3D m = Convert(Vector3D(float((double(p1.x) + p2.x) / 2.0), float((double(p1.y) + p2.y) / 2.0),
                                        float((double(p1.z) + p2.z) / 2.0)));
    // TransformSeparator confines the translation and rotations to this cylinder but lets the
    // material set before it carry on.
    if (V1()) {
      Put("\n\t\tTransformSeparator {\n\t\t\tTranslation {\n");
      Fmt("\t\t\t\ttranslation %0.5f  %0.5f  %0.5f\n", double(m.x), double(m.y), double(m.z));
      Put("\t\t\t\t}\n\t\t\tRotation {\n");
      Fmt("\t\t\t\trotation 0.0 0.0 1.0  %0.5f\n", kPi / 2.0);
      Put("\t\t\t\t}\n");
      if (a != 0.0) {
        Put("\t\t\tRotation {\n");
        Fmt("\t\t\t\trotation 1.0 0.0 0.0  %0.5f\n", a);
        Put("\t\t\t\t}\n");
      }
      if (e != 0.0) {
        Put("\t\t\tRotation {\n");
        Fmt("\t\t\t\trotation 0.0 0.0 1.0  %0.5f\n", e);
        Put("\t\t\t\t}\n");
      }
      Put("\t\t\tCylinder {\n");
      Fmt("\t\t\t\theight %0.5f\n", length * s_.scale);
      Fmt("\t\t\t\tradius %0.5f\n", double(radius) * s_.scale);
      Put("\t\t\t\t}\n\t\t\t}\n");
    } else {
      Fmt("\nTransform { # Line: %d.\n", object);
      Fmt("\n\ttranslation %0.5f  %0.5f  %0.5f\n", double(m.x), double(m.y), double(m.z));
      Fmt("\trotation 0.0 0.0 1.0  %0.5f\n", kPi / 2.0);
      // Levels with a zero angle are left out. The four cases nest differently, so each closes
      // exactly the braces it opened and passes CylinderShape a matching indent.
      if (a != 0.0) {
        Put("\n\tchildren Transform { # Azimuth.\n");
        Fmt("\n\t\trotation 1.0 0.0 0.0  %0.5f\n", a);
        if (e != 0.0) {
          Put("\n\t\tchildren Transform { # Altitude.\n");
          Fmt("\n\t\t\trotation 0.0 0.0 1.0  %0.5f\n", e);
          CylinderShape("\t\t\t", object, length, radius);
          Put("\n\t\t\t}\n");
        } else {
          CylinderShape("\t\t", object, length, radius);
        }
        Put("\n\t\t}\n");
      } else if (e != 0.0) {
        Put("\n\tchildren Transform { # Altitude.\n");
        Fmt("\n\t\trotation 0.0 0.0 1.0  %0.5f\n", e);
        CylinderShape("\t\t", object, length, radius);
        Put("\n\t\t}\n");
      } else {
        CylinderShape("\t", object, length, radius);
      }
      Put("\n\t}\n");
    }
  }
  if (!SketchShown()) return;
  // The floor keeps the loop below finite when the segment angle is zero or negative; it allows at
  // most some 632 points a ring.
  const double step = std::max(double(s_.segmentAngle), 0.01);
  const int32_t colour = ModeColour(in_.gl.outlineMode, object);
  RotationClass turn{float(a), float(e)};
  std::vector<Vector3D> ring1, ring2;
  // Running slightly past a full turn lets the closing point in despite the rounding that builds
  // up in t. A step of an eighth of a turn gives nine points, the ninth on the first.
  for (double t = 0.0; t <= 2.01 * kPi; t += step) {
    const float dy = float(std::sin(t) * radius), dz = float(std::cos(t) * radius);
    // Both rings start as circles across the X axis and are turned about their own end by the same
    // angles, so equal indices face each other and can be joined by straight lines.
    ring1.push_back(turn.RotatePoint(Vector3D(p1.x, p1.y + dy, p1.z + dz), p1));
    ring2.push_back(turn.RotatePoint(Vector3D(p2.x, p2.y + dy, p2.z + dz), p2));
  }
  WriteLine(int(ring1.size()), ring1.data(), colour, object);
  for (size_t k = 0; k < ring1.size(); ++k) SketchLine(ring1[k], ring2[k], colour, object);
  WriteLine(int(ring2.size()), ring2.data(), colour, object);
}

void VrmlWriter::Sphere(const Vector3D& c, float radius, int object) {
  // Keeps the radius above zero, which a Sphere node requires.
  if (radius < 0.001f) radius = 0.001f;
  if (SolidShown()) {
    const Vector3D v = Convert(c);
    if (V1()) {
      Put("\n\t\tTransformSeparator {\n\t\t\tTranslation {\n");
      Fmt("\t\t\t\ttranslation %0.5f  %0.5f  %0.5f\n", double(v.x), double(v.y), double(v.z));
      Put("\t\t\t\t}\n\t\t\tSphere {\n");
      Fmt("\t\t\t\tradius %0.5f\n", double(radius) * s_.scale);
      Put("\t\t\t\t}\n\t\t\t}\n");
    } else {
      Fmt("\nTransform { # Object: %d.\n", object);
      Put("\n\tchildren Shape { \n\n\t\tappearance Appearance {\n");
      MaterialUse(object);
      Put("\t\t\t}\n\n\t\tgeometry Sphere { \n");
      Fmt("\t\t\tradius %0.5f\n", double(radius) * s_.scale);
      Put("\t\t\t}\n\n\t\t}\n");
      Fmt("\ttranslation %0.5f  %0.5f  %0.5f\n", double(v.x), double(v.y), double(v.z));
      Put("\n\t}\n");
    }
  }
  if (!SketchShown()) return;
  const int32_t colour = ModeColour(in_.gl.outlineMode, object);
  // With surfaces off or lines extended, a cross along the three axes marks the centre.
  if (in_.gl.surfaceMode == kGLColourOff || (in_.gl.displayFlags & kGLExtendLines)) {
    SketchLine(Vector3D(c.x - radius, c.y, c.z), Vector3D(c.x + radius, c.y, c.z), colour, object);
    SketchLine(Vector3D(c.x, c.y - radius, c.z), Vector3D(c.x, c.y + radius, c.z), colour, object);
    SketchLine(Vector3D(c.x, c.y, c.z - radius), Vector3D(c.x, c.y, c.z + radius), colour, object);
  }
  const double step = std::max(double(s_.segmentAngle), 0.01);
  // The wires lie 5% outside the radius, 105 for a radius of 100, so the solid does not hide them.
  const double m = 1.05 * radius;
  std::vector<Vector3D> points;
  // Circles through the poles. Each is a full circle covering both sides, so half a turn is
  // enough: a step of 0.5 gives seven.
  for (double u = 0.0; u < kPi; u += step) {
    RotationClass turn{float(u), 0.0f};
    points.clear();
    for (double t = 0.0; t <= 2.01 * kPi; t += step)
      points.push_back(turn.RotatePoint(
          Vector3D(c.x, float(c.y + std::sin(t) * m), float(c.z + std::cos(t) * m)), c));
    WriteLine(int(points.size()), points.data(), colour, object);
  }
  RotationClass turn{float(step), 0.0f};
  // Circles around the vertical axis, from one step below the top pole to just short of the bottom
  // one, where they would shrink to a point. A step of 0.5 gives six.
  for (double v = step; v < 0.99 * kPi; v += step) {
    points.clear();
    Vector3D p(c.x, float(c.y + std::sin(v) * m), float(c.z + std::cos(v) * m));
    for (double t = 0.0; t <= 2.01 * kPi; t += step) {
      // p is turned on from its last position by one step each time, so the rotation is set up
      // once for all circles.
      p = turn.RotatePoint(p, c);
      points.push_back(p);
    }
    WriteLine(int(points.size()), points.data(), colour, object);
  }
}

void VrmlWriter::SpotLight(const Vector3D& p, const Vector3D& target, float beam, float field) {
  // Written as a negated test so that a NaN angle also becomes 0.
  if (!(beam >= 0.0f)) beam = 0.0f;
  if (!(field >= 0.0f)) field = 0.0f;
  if (beam > field) field = beam;
  // Two zero angles become one radian, which also keeps the drop-off division below away from
  // zero.
  if (field < 1e-6f) beam = field = 1.0f;
  beam = std::min(beam, float(kPi));
  field = std::min(field, float(kPi));
  Vector3D d = ConvertDirection(target - p);
  // A spot light aimed at its own position points straight down.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) d = Vector3D(0.0f, -1.0f, 0.0f);
  const Vector3D v = Convert(p);
  if (V1()) {
    Put("\n\n\tSpotLight {\n");
    Fmt("\t\tlocation %0.3f  %0.3f  %0.3f\n", double(v.x), double(v.y), double(v.z));
    Fmt("\t\tdirection %0.3f  %0.3f  %0.3f\n", double(d.x), double(d.y), double(d.z));
    Fmt("\t\tcutOffAngle %0.1f\n", double(field));
    Fmt("\t\tdropOffRate %0.1f\n", double((field - beam) / field));
    Put("\t\t}\n");
    return;
  }
  // The reach in the file's units (metres), as the coordinates.
  const double reach = 2.0 * VrmlLength(in_.extentsMin, in_.extentsMax) * s_.scale;
  Put("\nSpotLight {\n");
  Fmt("\tradius %0.1f\n", std::max(reach, 0.1));
  Fmt("\tlocation %0.3f  %0.3f  %0.3f\n", double(v.x), double(v.y), double(v.z));
  Fmt("\tdirection %0.3f  %0.3f  %0.3f\n", double(d.x), double(d.y), double(d.z));
  // The angles are measured from the axis, so the full cone is halved: a field of 1.0 writes 0.5.
  // The limit of pi above keeps both within the quarter turn that 2.0 allows.
  Fmt("\tcutOffAngle %0.1f\n", double(field) / 2.0);
  Fmt("\tbeamWidth %0.1f\n", double(beam) / 2.0);
  Put("\tintensity 1.0\n\t}\n");
}

void VrmlWriter::PointLight(const Vector3D& p) {
  const Vector3D v = Convert(p);
  if (V1()) {
    Put("\n\n\tPointLight {\n");
    Fmt("\t\tlocation %0.3f  %0.3f  %0.3f\n", double(v.x), double(v.y), double(v.z));
    Put("\t\t}\n");
    return;
  }
  // A point light reaches much further than a spot, a hundred diagonals. The 1.0 node has no
  // radius field, so this applies to 2.0 only.
  const double reach = 100.0 * VrmlLength(in_.extentsMin, in_.extentsMax) * s_.scale;
  Put("\nPointLight {\n");
  Fmt("\tradius %0.1f\n", std::max(reach, 0.1));
  Fmt("\tlocation %0.3f  %0.3f  %0.3f\n", double(v.x), double(v.y), double(v.z));
  Put("\tintensity 1.0\n\t}\n");
}

// VRML 1.0 has no Background node. The simulated view's colour takes precedence over the sky
// setting, and a positive setting other than 2, 3 or 4 writes an empty node, leaving the reader's
// default sky.
void VrmlWriter::Background() {
  if (V1()) return;
  if (s_.Has(kVrmlSimulateOpenGL)) {
    const int32_t c = in_.gl.background;
    Put("\nBackground {\n");
    Fmt("\tskyColor [ %0.3f %0.3f %0.3f ]\n", ChannelOf(c, 0), ChannelOf(c, 8), ChannelOf(c, 16));
    Put("\t}\n");
    return;
  }
  if (s_.sky <= 0) return;
  Put("\nBackground {\n");
  if (s_.sky == 2) Put("\tskyColor [ 0.4 0.4 1.0 ]\n");
  if (s_.sky == 3) Put("\tskyColor [ 0.1 0.1 1.0 ]\n");
  if (s_.sky == 4) Put("\tskyColor [ 0.5 0.25 0.0 ]\n");
  Put("\t}\n");
}

void VrmlWriter::Sun() {
  Vector3D towards;
  in_.sun.PointTowardsSun(&towards, s_.origin.x, s_.origin.y, s_.origin.z, 1000.0f);
  // Light travels from the sun to the model, so the direction is the origin less the point towards
  // the sun. The distance of 1000 affects only the vector's length.
  const Vector3D d = ConvertDirection(s_.origin - towards);
  if (V1()) {
    Put("\n\tDirectionalLight { # Solar Position.\n");
    Fmt("\t\tdirection %0.3f  %0.3f  %0.3f\n", double(d.x), double(d.y), double(d.z));
    Put("\t\tintensity 1.0\n\t\t}\n");
    return;
  }
  Put("\nDirectionalLight { # Direct Sun.\n");
  Fmt("\tdirection %0.3f  %0.3f  %0.3f\n", double(d.x), double(d.y), double(d.z));
  Put("\tambientIntensity 0.0\n\tintensity 0.25\n\t}\n");
}

}  // namespace olx::exchange
