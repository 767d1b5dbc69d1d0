// The DXF writer: the visible objects of the model as an ENTITIES-only ASCII
// DXF file, a layer per zone, and the day's sun path on the layer "Sunpath".
#include <algorithm>
#include <cmath>
#include "common/angles.h"
#include <cstdio>
#include <string>
#include <vector>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "exchange/dxf_faces.h"
#include "exchange/import_export.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {


// The small writers of the entities, on one open file.
class DxfOut {
 public:
  explicit DxfOut(std::FILE* f) : f_(f) {}

  void BeginDXFFile() { std::fputs("999\nORIELUX_DXF_TEV_96\n  0\nSECTION\n  2\nENTITIES\n", f_); }
  void EndDXFFile() { std::fputs("  0\nENDSEC\n  0\nEOF\n\n", f_); }
  void Layer(const std::string& layer, int colour) { std::fprintf(f_, "  8\n%s\n 62\n%d\n", layer.c_str(), colour); }
  void LayerOnly(const std::string& layer) { std::fprintf(f_, "  8\n%s\n", layer.c_str()); }
  // k is the corner number and shifts all three group codes: corner 2 goes out as 12, 22 and 32.
  void WriteDXFCoordinates(int k, const Vector3D& p) {
    std::fprintf(f_, " %d\n%f\n %d\n%f\n %d\n%f\n", 10 + k, double(p.x), 20 + k, double(p.y), 30 + k, double(p.z));
  }
  void WriteDXFPointEntity(const std::string& layer, int colour, const Vector3D& p) {
    std::fputs("  0\nPOINT\n", f_);
    Layer(layer, colour);
    WriteDXFCoordinates(0, p);
  }
  void WriteDXFLine(const std::string& layer, int colour, const Vector3D& a, const Vector3D& b) {
    std::fputs("  0\nLINE\n", f_);
    Layer(layer, colour);
    WriteDXFCoordinates(0, a);
    WriteDXFCoordinates(1, b);
  }
  void WriteDXF3DFace(const std::string& layer, int colour, const Vector3D* p) {
    std::fputs("  0\n3DFACE\n", f_);
    Layer(layer, colour);
    for (int k = 0; k < 4; ++k) WriteDXFCoordinates(k, p[k]);
  }
  // Opens a run that the caller must fill with WriteDXFVertex and end with WriteDXFSeqEnd; group
  // 66 announces the vertices that follow. The point written here is a placeholder at the origin,
  // not a corner.
  void WriteDXFPolylineHeader(const std::string& layer, int colour, int flags) {
    std::fputs("  0\nPOLYLINE\n", f_);
    Layer(layer, colour);
    std::fputs(" 66\n     1\n", f_);
    WriteDXFCoordinates(0, {});
    std::fprintf(f_, " 39\n0.0\n 70\n  %3d\n", flags);
  }
  // With flags 0 no 70 group is written, which lets the caller add its own straight after, as
  // WriteDXFObject does for plain polylines.
  void WriteDXFVertex(const std::string& layer, const Vector3D& p, int flags) {
    std::fputs("  0\nVERTEX\n", f_);
    LayerOnly(layer);
    WriteDXFCoordinates(0, p);
    if (flags > 0) std::fprintf(f_, " 70\n  %3d\n", flags);
  }
  void WriteDXFSeqEnd(const std::string& layer) {
    std::fputs("  0\nSEQEND\n", f_);
    LayerOnly(layer);
  }
  std::FILE* File() const { return f_; }

 private:
  std::FILE* f_;
};

// Picks the simplest entity that holds the object: a point, a line, one 3DFACE, a polyface, or
// else a polyline. The order of the tests matters, as each later case relies on the earlier ones
// having returned. The result is 0 when the object has no usable nodes and nothing was written.
int WriteDXFObject(DxfOut& out, const Model3DClass& m, int object, const std::string& layer, bool faces) {
  const ObjectData* o = m.GetObject(object);
  if (!o) return 0;
  const int n = o->NodeCount();
  // lastNode may equal the size of the node table, as it is one past the last node; anything
  // beyond that would read outside the table.
  if (n < 1 || o->firstNode < 0 || o->lastNode > m.nodes.Count()) return 0;
  // The zone index itself serves as the DXF colour number, so objects of one zone share a colour
  // as well as a layer.
  const int colour = o->zone;
  std::vector<Vector3D> outline;
  for (int k = 0; k < n; ++k) outline.push_back(m.nodes[o->firstNode + k].position);
  // A surface goes out wound so that its faces face where the model's
  // front does (its normal, Reversed flag included): readers take a face's
  // side from the order of its corners.
  if ((o->flags & kObjSurface) && n > 2) {
    // A negative value means the outline runs against the front normal and is turned round. At
    // exactly 0 the outline gives no side, so the Reversed flag alone decides.
    const double facing = OutlineFacing(outline.data(), n, FrontNormal(*o));
    if (facing < 0.0 || (facing == 0.0 && (o->flags & kObjReversed))) std::reverse(outline.begin(), outline.end());
  }
  auto node = [&](int k) { return outline[size_t(k)]; };
  if ((o->flags & kObjPoint) || n == 1) {
    out.WriteDXFPointEntity(layer, colour, node(0));
    return 1;
  }
  if (faces && (o->flags & kObjSurface)) {
    DxfFaceMesh mesh;
    if (n == 2) {
      // Two nodes make no face: the surface goes out as the line it is.
      out.WriteDXFLine(layer, colour, node(0), node(1));
      return 1;
    }
    if (n == 3 || (n == 4 && IsConvexOutline(outline.data(), n))) {
      // A 3DFACE has four corners here, so a triangle repeats its third: nodes 0, 1, 2, 2. A
      // concave outline of four nodes does not get this far and is triangulated below.
      const Vector3D p[4] = {node(0), node(1), node(2), node(n == 3 ? 2 : 3)};
      out.WriteDXF3DFace(layer, colour, p);
      return 1;
    }
    if (TriangulateOutline(outline.data(), n, mesh)) {
      // A polyface of the outline's triangles (a fan from the first node
      // would cover the notches of a concave outline too).
      std::FILE* f = out.File();
      // Flag 64 marks the polyline as a polyface mesh. Its vertices must all come before its
      // faces, since the faces refer to them by number.
      out.WriteDXFPolylineHeader(layer, colour, 64);
      // These two counts still belong to the POLYLINE header, so they have to be written before
      // the first vertex.
      std::fprintf(f, " 71\n  %3d\n 72\n  %3d\n", int(mesh.vertices.size()), int(mesh.faces.size()));
      for (const Vector3D& v : mesh.vertices) out.WriteDXFVertex(layer, v, 192);
      for (const auto& face : mesh.faces) {
        // A face is a VERTEX record too: 128 alone marks it, against 192 (128 + 64) for a real
        // position. Its own coordinates are unused, and the three groups after it number its
        // corners.
        out.WriteDXFVertex(layer, {}, 128);
        std::fprintf(f, " 71\n  %3d\n 72\n  %3d\n 73\n  %3d\n", face[0], face[1], face[2]);
      }
      out.WriteDXFSeqEnd(layer);
      return 1;
    }
    // An outline that covers no area: the closed polyline below.
  }
  // 8 makes a 3D polyline and 9 (8 + 1) a closed one, so the first node is not repeated at the
  // end.
  out.WriteDXFPolylineHeader(layer, colour, (o->flags & kObjClosed) ? 9 : 8);
  for (int k = 0; k < n; ++k) {
    out.WriteDXFVertex(layer, node(k), 0);
    std::fputs(" 70\n  32\n", out.File());
  }
  out.WriteDXFSeqEnd(layer);
  return 1;
}

void WriteDXFSunPath(DxfOut& out, const DxfSunPath& input) {
  const std::string layer = "Sunpath";
  // A local copy, because sunPoint below moves the hour with every call. The hour in force is kept
  // in currentHour for the last line and point.
  SunPositionClass sun = *input.sun;
  const float currentHour = sun.hour;
  sun.SetHour(sun.sunrise);
  const Vector3D c{(input.extentsMin.x + input.extentsMax.x) * 0.5f, (input.extentsMin.y + input.extentsMax.y) * 0.5f,
                   0.0f};
  const Vector3D d = input.extentsMax - input.extentsMin;
  // Three quarters of the diagonal of the extents, half as much again as the distance from centre
  // to corner: a flat model of 8 by 6 has a diagonal of 10 and gets a radius of 7.5, so the circle
  // clears it.
  const float r = 0.75f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float turn = -sun.northAngle;
  auto turned = [&](float x, float y) {
    const float dx = x - c.x, dy = y - c.y;
    return Vector3D{c.x + dx * std::cos(turn) - dy * std::sin(turn), c.y + dx * std::sin(turn) + dy * std::cos(turn),
                    0.0f};
  };
  out.WriteDXFLine(layer, 0, turned(c.x + r, c.y), turned(c.x - r, c.y));
  // The cross turns with the north angle, and this arm is longer at one end (1.2 r against r) so
  // that its direction can be told.
  out.WriteDXFLine(layer, 0, turned(c.x, c.y - r), turned(c.x, c.y + 1.2f * r));
  out.WriteDXFPolylineHeader(layer, 0, 8);
  for (int i = 0;; ++i) {
    const float t = float(i) * 7.5f * kPiF / 180.0f;
    // Steps of 7.5 degrees: i = 48 is the full turn (6.2832) and still passes, i = 49 (6.4141)
    // stops. The 49th vertex falls on the first and closes the circle, as the polyline itself is
    // not flagged closed.
    if (t > 6.3146f) break;
    out.WriteDXFVertex(layer, {c.x + r * std::cos(t), c.y + r * std::sin(t), 0.0f}, 32);
  }
  out.WriteDXFSeqEnd(layer);

  const float sunrise = sun.sunrise, sunset = sun.sunset;
  const float h0 = std::floor(RoundToStep(sunrise + 0.25f, 0.25f));
  auto sunPoint = [&](float hour) {
    sun.SetHour(hour);
    Vector3D p;
    sun.PointTowardsSun(&p, c.x, c.y, c.z, r);
    return p;
  };
  // The first pass draws the day's arc in space, the second the same points dropped to z = 0 as
  // its trace on the ground.
  for (int pass = 0; pass < 2; ++pass) {
    auto flat = [&](Vector3D p) {
      if (pass == 1) p.z = 0.0f;
      return p;
    };
    out.WriteDXFPolylineHeader(layer, 0, 8);
    out.WriteDXFVertex(layer, flat(sunPoint(sunrise)), 32);
    for (float t = h0; t < sunset; t += 0.25f) out.WriteDXFVertex(layer, flat(sunPoint(t)), 32);
    out.WriteDXFVertex(layer, flat(sunPoint(sunset)), 32);
    out.WriteDXFSeqEnd(layer);
  }
  for (float t = h0; t < sunset; t += 0.25f) {
    // Of the quarter-hour steps only the whole hours get a drop line to the ground: 9.0 passes,
    // 9.25 is too far from its floor.
    if (!IsWithinTolerance(t, std::floor(t), 0.1f)) continue;
    const Vector3D p = sunPoint(t);
    out.WriteDXFLine(layer, 0, p, {p.x, p.y, 0.0f});
  }
  const Vector3D now = sunPoint(currentHour);
  out.WriteDXFLine(layer, 0, c, now);
  out.WriteDXFPointEntity(layer, 0, now);
}

}  // namespace

int ImportExportClass::WriteDXFFile(Model3DClass& model, std::string path, const DxfSunPath* sunPath,
                                    WorkFeedback& feedback) {
  // Stands before any number is printed, since the decimal mark %f writes follows the numeric
  // locale.
  CNumericLocale cLocale;
  SetFileExtension(path, "dxf", 1);
  if (!OpenOutputFile(path, "")) {
    model.ShowErrorMessage("Could not create DXF file.\n\n" + path + "\n\n(" + OutputError() + ")", 0);
    return 0;
  }
  DxfOut out(output_);
  out.BeginDXFFile();
  feedback.Status(" Saving DXF File", " ");
  const bool faces = HasDXFOption(kDxfWriteFaces) != 0;
  const int count = model.objects.Count();
  std::vector<std::string> layers(size_t(model.zones.Count()));
  for (int z = 0; z < model.zones.Count(); ++z) {
    // The name is cleaned in a copy, leaving the model's own zone name alone. An empty name
    // becomes layer "0", the layer DXF has by default.
    char name[sizeof(ZoneData::name)];
    std::snprintf(name, sizeof(name), "%s", model.zones[z].name);
    ReplaceNonAlphanumeric(name, '_');
    layers[size_t(z)] = name[0] ? name : "0";
  }
  for (int i = 0; i < count; ++i) {
    const int zone = model.objects[i].zone;
    if (!model.IsZoneShown(zone)) continue;
    WriteDXFObject(out, model, i, layers[size_t(zone)], faces);
    ++writtenCount;
    // Progress and cancelling are looked at on objects 0, 21, 42 and so on. A cancel drops the
    // temporary file, so an earlier file at the path stays as it was.
    if (i % 21 == 0) {
      feedback.Progress(float(i + 1) / float(count));
      if (feedback.Cancelled()) {
        AbandonOutputFile();
        feedback.Progress(-1.0f);
        feedback.Status(nullptr, "");
        return 0;
      }
    }
  }
  // Has to come before EndDXFFile, as the sun path's entities belong inside the ENTITIES section
  // that call ends.
  if (sunPath && sunPath->sun) WriteDXFSunPath(out, *sunPath);
  out.EndDXFFile();
  feedback.Progress(-1.0f);
  feedback.Status(nullptr, "");
  // The output only takes the target's name here, once it has been flushed and closed without
  // error.
  if (!CloseOutputFile("")) {
    model.ShowErrorMessage("Could not write the DXF file; any file that was there before is unchanged.\n\n" + path,
                           0);
    return 0;
  }
  return 1;
}
