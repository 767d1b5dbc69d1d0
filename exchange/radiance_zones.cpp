// The Radiance zone geometry: polygons with their openings bridged in,
// luminaires, spheres, rings, cylinders, light markers and appliance
// substitutions.
#include <cmath>
#include "common/angles.h"
#include <cstdio>
#include <filesystem>

#include "common/file_helpers.h"
#include "common/geometry.h"
#include "exchange/import_export.h"
#include "exchange/radiance_writer.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

namespace {

// The area vector of a loop of nodes (Newell): its direction tells the
// loop's winding.
Vector3D LoopAreaVector(const Model3DClass& m, int first, int last) {
  double x = 0, y = 0, z = 0;
  for (int k = first; k < last; ++k) {
    const Vector3D& a = m.nodes[k].position;
    const Vector3D& b = m.nodes[k + 1 < last ? k + 1 : first].position;
    x += (double(a.y) - b.y) * (double(a.z) + b.z);
    y += (double(a.z) - b.z) * (double(a.x) + b.x);
    z += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  return {float(x), float(y), float(z)};
}

}  // namespace

void RadianceWriter::PrimitiveHeader(const std::string& modifier, const char* type, const std::string& prefix,
                                     int number) {
  Put(FormatInCLocale("\n\n%s %s %s%05d\n0\n0\n", modifier.c_str(), type, prefix.c_str(), number));
  ++io_.writtenCount;
}

std::string RadianceWriter::VertexText(const Vector3D& p) const {
  const double s = double(s_.scale);
  return FormatInCLocale(" \t%0.5f  %0.5f  %0.5f\n", p.x * s, p.y * s, p.z * s);
}

void RadianceWriter::Vertex(const Vector3D& p) {
  Put(VertexText(p));
}

void RadianceWriter::BuildOpenings() {
  if (indexed_) return;
  indexed_ = true;
  const int n = model_.objects.Count();
  openings_.assign(size_t(n), {});
  zoneObjects_.assign(size_t(std::max(model_.GetZoneCount(), 0)), {});
  for (int j = 0; j < n; ++j) {
    const ObjectData& o = model_.objects[j];
    if (o.zone >= 0 && o.zone < int(zoneObjects_.size())) zoneObjects_[size_t(o.zone)].push_back(j);
    if (o.link >= 0 && o.link < n && model_.IsChildOpening(j, o.link)) openings_[size_t(o.link)].push_back(j);
  }
}

int RadianceWriter::WriteZone(int zone, const std::string& prefix) {
  BuildOpenings();
  if (zone < 0 || zone >= int(zoneObjects_.size())) return 0;
  const int before = io_.writtenCount;
  const int nodeCount = model_.nodes.Count();
  for (int i : zoneObjects_[size_t(zone)]) {
    const ObjectData& o = model_.objects[i];
    if (o.type == kVoid) continue;
    if (o.firstNode < 0 || o.lastNode > nodeCount || o.NodeCount() < 1) continue;
    auto node = [&](int k) { return model_.nodes[o.firstNode + k].position; };
    const std::string& modifier = names_.Modifier(o.material);
    const bool planar = o.flags & kObjSurface;
    if (planar && o.type != kLight && (o.flags & kObjHasChildren)) {
      const std::vector<int>& holes = openings_[size_t(i)];
      int count = o.NodeCount() + 1;
      for (int j : holes) count += model_.objects[j].NodeCount() + 2;
      if (!io_.OutputFile()) continue;
      PrimitiveHeader(modifier, "polygon", prefix, i);
      Put(FormatInCLocale("%d\n", 3 * count));
      // A Reversed parent runs its nodes backwards, as any Reversed surface
      // does, so that the polygon faces where the model's normal points.
      const int parentCount = o.NodeCount();
      const bool reversed = o.flags & kObjReversed;
      auto outline = [&](int k) { return node(reversed ? parentCount - 1 - k : k); };
      for (int k = 0; k < parentCount; ++k) Vertex(outline(k));
      // Each opening is bridged in from the outline's last node and back,
      // wound against the outline so that it cuts a hole (its area
      // subtracts from the polygon's).
      Vector3D outer = LoopAreaVector(model_, o.firstNode, o.lastNode);
      if (reversed) outer = outer * -1.0f;
      for (int j : holes) {
        const ObjectData& h = model_.objects[j];
        const Vector3D inner = LoopAreaVector(model_, h.firstNode, h.lastNode);
        const bool reverse = double(outer.x) * inner.x + double(outer.y) * inner.y + double(outer.z) * inner.z > 0.0;
        const int n = h.NodeCount();
        for (int k = 0; k < n; ++k) Vertex(model_.nodes[h.firstNode + (reverse ? n - 1 - k : k)].position);
        Vertex(model_.nodes[h.firstNode + (reverse ? n - 1 : 0)].position);
        Vertex(outline(parentCount - 1));
      }
      Vertex(outline(0));
      continue;
    }
    if (planar && o.type == kLight) {
      // With the lights turned off a light has no modifier: it is left out.
      if (o.NodeCount() < 3 || s_.lightMode == 0) continue;
      Vector3D aim;
      model_.GetObjectNormalPoint(i, aim, 1000.0f);
      const Vector3D c = model_.objects[i].center;
      WriteLuminaireModifiers(o.material, o.area, AngleInPlan(c, aim), AngleOfElevation(c, aim), 0, i);
      if (!io_.OutputFile()) continue;
      PrimitiveHeader(modifier, "polygon", prefix, i);
      Put(FormatInCLocale("%d\n", 3 * o.NodeCount()));
      const bool reversed = o.flags & kObjReversed;
      for (int k = 0; k < o.NodeCount(); ++k) Vertex(node(reversed ? o.NodeCount() - 1 - k : k));
      continue;
    }
    WriteObject(i, prefix);
  }
  return io_.writtenCount - before;
}

int RadianceWriter::WriteObject(int index, const std::string& prefix) {
  const ObjectData& o = model_.objects[index];
  const int n = o.NodeCount();
  if (n < 1 || !io_.OutputFile()) return 0;
  const ElementRecord* el = Element(o.material);
  const std::string& modifier = names_.Modifier(o.material);
  const double s = double(s_.scale);
  const float r = el ? el->properties[8] : 0.0f;
  const bool light = o.type == kLight;
  // Lights turned off: no modifier is written for them, so neither is their
  // geometry (a primitive naming a missing modifier stops oconv).
  if (light && s_.lightMode == 0) return 0;
  auto node = [&](int k) { return model_.nodes[o.firstNode + k].position; };
  auto radiusLine = [&](const char* format) { Put(FormatInCLocale(format, double(r) * s)); };

  // A line or polyline whose nodes are all at one spot as written (a light
  // drawn with its two nodes together) has no length for a tube: a cylinder
  // there has no axis, which oconv cannot orient and rtrace refuses as a
  // light source. It is written as an object of one node is, a sphere of
  // its radius.
  bool oneSpot = n == 1;
  if (!oneSpot && !(o.flags & kObjLine) && !((o.flags & kObjSurface) && n > 2)) {
    const std::string first = VertexText(node(0));
    oneSpot = true;
    for (int k = 1; k < n && oneSpot; ++k) oneSpot = VertexText(node(k)) == first;
  }
  if (oneSpot) {
    if (r <= 0.5f) {
      if (light) Warn(3010, index);
      return 0;
    }
    if (light) {
      const float rs = float(double(r) * s);
      WriteLuminaireModifiers(o.material, float(4.0 * kPi * rs * rs), 0.0f, float(-kPi / 2), 1, index);
    }
    PrimitiveHeader(modifier, "sphere", prefix, index);
    const Vector3D p = node(0);
    Put(FormatInCLocale("4\n \t%0.5f %0.5f %0.5f\n \t%0.5f\n", p.x * s, p.y * s, p.z * s, double(r) * s));
    return 1;
  }
  if (o.flags & kObjLine) {
    const Vector3D a = node(0), b = node(1);
    const float azimuth = AngleInPlan(a, b), altitude = AngleOfElevation(a, b);
    if (light && (s_.lightMode == 1 || s_.lightMode == 2)) {
      if (r <= 0.5f) {
        Warn(3010, index);
        return 1;
      }
      const float rs = float(double(r) * s);
      if (s_.lightMode == 2) {
        WriteLuminaireModifiers(o.material, float(4.0 * kPi * rs * rs), azimuth, altitude, 1, index);
        PrimitiveHeader(modifier, "sphere", prefix, index);
        Put(FormatInCLocale("4\n \t%0.5f %0.5f %0.5f\n\t%0.5f\n", a.x * s, a.y * s, a.z * s, double(rs)));
      } else {
        WriteLuminaireModifiers(o.material, float(kPi * rs * rs), azimuth, altitude, 0, index);
        PrimitiveHeader(modifier, "ring", prefix, index);
        Put("8\n");
        Vertex(a);
        Vector3D d = b - a;
        const double len = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
        const double k = len > 0 ? 1.0 / len : 0.0;
        Put(FormatInCLocale(" \t%0.5f  %0.5f  %0.5f\n", d.x * k, d.y * k, len > 0 ? d.z * k : -1.0));
        Put(FormatInCLocale(" \t0.0  %0.3f\n", double(rs)));
      }
      return 1;
    }
    if (light && s_.lightMode == 3) {
      // A marker triangle that the run-control tool swaps for a luminaire.
      PrimitiveHeader("#LightMarker: \n" + modifier, "polygon", prefix, index);
      Put("9\n");
      // replmarks reads a marker's axes from its edges: the longest is the
      // hypotenuse, the second longest the fitting's x, the third its y, and
      // their shared corner its origin; z = x cross y is the fitting's up,
      // against which a fitting made by ies2rad shines. Drawn for a light
      // aimed along +x (x to the left of the aim, y down), then turned as
      // the light is aimed: z points back along the aim. Legs of 150 and
      // 100 mm leave no doubt which is which.
      RotationClass turn;
      turn.SetAngles(azimuth, altitude);
      for (const Vector3D off : {Vector3D{0, 0, 0}, Vector3D{0, 150, 0}, Vector3D{0, 0, -100}})
        Vertex(turn.RotatePoint(a + off, a));
      return 1;
    }
    if (light) return 0;
    if (o.type == kAppliance && (s_.flags & olx::app::kRadMaterialFiles) && el) {
      const std::string stem = CleanRadianceName(el->name, "appliance");
      const std::string oct = stem + ".oct", rad = stem + ".rad";
      if (FileExists((std::filesystem::path(folder_) / oct).string())) {
        Put(FormatInCLocale("\n\nvoid instance %s%05d\n", prefix.c_str(), index));
        Put(FormatInCLocale("9 %s -ry %f -rz %f -t %f %f %f\n0\n0\n", oct.c_str(), -double(altitude) * kDegreesPerRadian,
                   double(azimuth) * kDegreesPerRadian, a.x * s, a.y * s, a.z * s));
        ++io_.writtenCount;
        return 1;
      }
      if (FileExists((std::filesystem::path(folder_) / rad).string())) {
        Put(FormatInCLocale("\n\n!xform -e -ry %g -rz %g -t %0.4f %0.4f %0.4f \"%s\"\n", -double(altitude) * kDegreesPerRadian,
                   double(azimuth) * kDegreesPerRadian, a.x * s, a.y * s, a.z * s, rad.c_str()));
        ++io_.writtenCount;
        return 1;
      }
    }
    return 0;
  }
  if ((o.flags & kObjSurface) && n > 2) {
    PrimitiveHeader(modifier, "polygon", prefix, index);
    Put(FormatInCLocale("%d\n", 3 * n));
    const bool reversed = o.flags & kObjReversed;
    for (int k = 0; k < n; ++k) Vertex(node(reversed ? n - 1 - k : k));
    return 1;
  }
  // Lines and polylines become tubes of the element's radius.
  if (r <= 0.1f) return 0;
  if (r <= 0.5f) {
    if (!light) return 0;
    Warn(3010, index);
    return 1;
  }
  if (light) WriteLuminaireModifiers(o.material, o.area, 0.0f, float(-kPi / 2), 1, index);
  auto sphere = [&](int k) {
    PrimitiveHeader(modifier, "sphere", prefix, index);
    Put("4\n");
    Vertex(node(k));
    radiusLine(" \t%0.3f\n");
  };
  auto cylinder = [&](int a, int b) {
    if (VertexText(node(a)) == VertexText(node(b))) return;  // two nodes together: no axis
    PrimitiveHeader(modifier, "cylinder", prefix, index);
    Put("7\n");
    Vertex(node(a));
    Vertex(node(b));
    radiusLine(" \t%0.3f\n");
  };
  for (int i = 0; i + 1 < n; ++i) {
    if (i > 0) sphere(i);
    cylinder(i, i + 1);
  }
  if (o.flags & kObjClosed) {
    sphere(n - 1);
    cylinder(n - 1, 0);
    sphere(0);
  }
  return 1;
}

}  // namespace olx::exchange
