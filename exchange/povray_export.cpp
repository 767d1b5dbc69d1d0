// The POV-Ray scene writer and its options record.
#include "exchange/povray_export.h"
#include "common/angles.h"
#include "common/checked_fields.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/geometry.h"
#include "common/numeric_edit.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/radiance_names.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

namespace {
}  // namespace

// The record is built on the first call and lives until the program ends, so a change made through
// the returned reference is seen by each later caller.
PovRayExportSettings& ThePovRaySettings() {
  static PovRayExportSettings settings;
  return settings;
}

// The field order is the one ParsePovRayData reads back: flags, sky type, action, width, height,
// scale, gamma. The settings chunk uses a different order, so the two forms can't share an index.
std::string FormatPovRayData(const PovRayExportSettings& s) {
  return FormatInCLocale("%d %d %d %d %d %f %f", s.flags, s.skyType, s.action, s.imageWidth, s.imageHeight,
                         double(s.scale), double(s.gamma));
}

// All or nothing: `s` is written only after the seven values have passed their ranges, and a false
// return leaves it as it was. Values the text doesn't reach are seeded from `s` and checked too.
bool ParsePovRayData(const std::string& text, PovRayExportSettings& s) {
  if (text.size() <= 2) return false;
  CNumericLocale cLocale;
  // The fields as far as they go: a shorter text sets the leading values and
  // leaves the others as they were.
  double v[7] = {double(s.flags),      double(s.skyType), double(s.action), double(s.imageWidth),
                 double(s.imageHeight), double(s.scale),   double(s.gamma)};
  int read = 0;
  const char* p = text.c_str();
  for (; read < 7; ++read) {
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    // strtod leaves `end` at `p` when it finds no number, which ends the loop. "3 1 x" therefore
    // sets flags 3 and sky type 1 and keeps the other five.
    if (end == p) break;
    v[read] = x;
    p = end;
  }
  if (read == 0) return false;
  auto in = [](double x, double lo, double hi) { return std::isfinite(x) && x >= lo && x <= hi; };
  // The test is made on the doubles because converting one that is out of range to int32_t is
  // undefined. The limits are those of ReadPovRaySettingsChunk and need to change together with
  // them; 63 admits the six lowest flag bits.
  if (!in(v[0], 0, 63) || !in(v[1], 0, 3) || !in(v[2], 0, 1) || !in(v[3], 1, 100000) || !in(v[4], 1, 100000) ||
      !in(v[5], 1e-9, 1e9) || !in(v[6], 0.01, 100))
    return false;
  // The casts drop any fraction, so a text value of 2.9 becomes 2.
  s.flags = int32_t(v[0]);
  s.skyType = int32_t(v[1]);
  s.action = int32_t(v[2]);
  s.imageWidth = int32_t(v[3]);
  s.imageHeight = int32_t(v[4]);
  s.scale = float(v[5]);
  s.gamma = float(v[6]);
  return true;
}

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian as in memory");

// Byte layout: width 0, height 4, action 8, sky type 12, flags 16, gamma 20, scale 24, spare 28 to
// 47. The five ints fill the first 20 bytes, and the copies need kPovRayChunkSize to be at least
// 48.
std::vector<uint8_t> PovRaySettingsChunk(const PovRayExportSettings& s) {
  std::vector<uint8_t> out(kPovRayChunkSize, 0);
  const int32_t ints[5] = {s.imageWidth, s.imageHeight, s.action, s.skyType, s.flags};
  std::memcpy(out.data(), ints, sizeof(ints));
  std::memcpy(out.data() + 20, &s.gamma, 4);
  std::memcpy(out.data() + 24, &s.scale, 4);
  std::memcpy(out.data() + 28, s.spare, 20);
  return out;
}

// The offsets mirror PovRaySettingsChunk. The spare bytes are read back as well, so a chunk that
// is read and saved again keeps them. `why` may be null when the caller doesn't want the refusal
// text.
void ReadPovRaySettingsChunk(std::span<const uint8_t> payload, PovRayExportSettings& s, std::string* why) {
  CheckedFields f(payload, kPovRayChunkSize);
  f.Int(0, s.imageWidth, 1, 100000, "image width");
  f.Int(4, s.imageHeight, 1, 100000, "image height");
  f.Int(8, s.action, 0, 1, "action");
  f.Int(12, s.skyType, 0, 3, "sky type");
  f.Int(16, s.flags, 0, 63, "flags");
  f.Float(20, s.gamma, 0.01f, 100.0f, "gamma");
  f.Float(24, s.scale, 1e-9f, 1e9f, "scale");
  f.Bytes(28, s.spare, 20);
  if (why) *why = f.Refused();
}

std::string PovRayPathValue(const std::string& path) {
  // povray parses an option's value itself and stops at a blank or one of
  // its separators (";", "=", "'", "#" ...), failing the whole run: any
  // path but a plain one goes in double quotes.
  const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
    // The cast matters: isalnum is undefined for a negative char, which the bytes of a non-ASCII
    // name can be. Such a byte, a blank, a colon or a backslash can lead to quoting.
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,~", c) != nullptr;
  });
  // all_of is true for an empty path, so emptiness is tested separately and gives a pair of
  // quotes. "/tmp/a.pov" stays as it is, while "/tmp/a b.pov" is quoted.
  return plain && !path.empty() ? path : "\"" + path + "\"";
}

// Each option is one element of the list, for example "+W800", "+H600" and "+I/tmp/a.pov". A
// display value other than the two tested adds no display option, which leaves that choice to
// POV-Ray's own settings.
std::vector<std::string> PovRayRenderArguments(const PovRayExportSettings& s, const std::string& scene,
                                               PovRayDisplay display) {
  std::vector<std::string> args = {"+W" + std::to_string(s.imageWidth), "+H" + std::to_string(s.imageHeight),
                                   "+I" + PovRayPathValue(scene)};
  // +D turns the preview window on and +P holds it open when the picture is done; the minus forms
  // turn both off, so the run ends by itself.
  if (display == PovRayDisplay::kShowAndWait) args.insert(args.end(), {"+D", "+P"});
  if (display == PovRayDisplay::kWriteAndEnd) args.insert(args.end(), {"-D", "-P"});
  return args;
}

namespace {

// Writes the parts of one scene into the output file open in `io_`. IndexChildren has to run
// before Object or ZoneObjects, and SetDeclared before Object, so that geometry refers to names
// only when Materials has declared them. The model, settings and inputs are held by reference and
// must outlive the writer.
class PovWriter {
 public:
  // Fixes the identifiers once, so Materials and Object agree on them: names_[e] belongs to
  // library element e and prefixes_[z] to zone z.
  PovWriter(ImportExportClass& io, Model3DClass& model, PovRayExportSettings& s, const PovRayExportInputs& in)
      : io_(io), m_(model), s_(s), in_(in) {
    std::unordered_set<std::string> taken;
    const int elements = in.library ? in.library->GetCount() : 0;
    for (int e = 0; e < elements; ++e) {
      std::string name = CleanRadianceName(in.library->GetName(e) ? in.library->GetName(e) : "",
                                           "element" + std::to_string(e));
      // POV-Ray identifiers may not start with a digit.
      if (std::isdigit(static_cast<unsigned char>(name[0]))) name = "E" + name;
      std::string unique = name;
      // Candidates are tested against suffixed names too. After "Glass" and "Glass_2", another
      // "Glass" finds both taken and becomes "Glass_3". A repeated identifier would redeclare the
      // earlier material for all objects that use it.
      for (int k = 2; taken.count(unique); ++k) unique = name + "_" + std::to_string(k);
      taken.insert(unique);
      names_.push_back(unique);
    }
    for (int z = 0; z < model.GetZoneCount(); ++z) {
      std::string p = CleanRadianceName(model.zones[z].name, "zone");
      // The prefix appears only in the scene's comments (see Header), so two zones may share one.
      for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
      prefixes_.push_back(p);
    }
  }
  // Write errors aren't looked at here; CloseOutputFile reports them at the end by returning 0.
  void Put(const std::string& t) {
    if (std::FILE* f = io_.OutputFile()) std::fwrite(t.data(), 1, t.size(), f);
  }
  // The fallback is static so that the returned reference stays valid. It covers a negative index,
  // an index past the library and a run without a library.
  const std::string& Name(int e) const {
    static const std::string kNone = "White";
    return e >= 0 && e < int(names_.size()) ? names_[size_t(e)] : kNone;
  }
  // Swaps y and z: the model has z up, POV-Ray has y up and a left-handed system. (1, 2, 3) at
  // scale 2 becomes "< 2.00000, 6.00000, 4.00000 >". Directions go through here as well, with a
  // scale of 1.
  std::string Triple(const Vector3D& p, double scale) const {
    return FormatInCLocale("< %0.5f, %0.5f, %0.5f >", p.x * scale, p.z * scale, p.y * scale);
  }
  // A null or empty suffix means ",\n", so the last point of a list has to pass a suffix of its
  // own without the comma.
  void Point(const Vector3D& p, const char* word, const char* suffix) {
    const double k = double(s_.scale);
    if (word && *word) Put(FormatInCLocale("\t%s %s", word, Triple(p, k).c_str()));
    else Put("\t" + Triple(p, k));
    Put(suffix && *suffix ? suffix : ",\n");
  }
  // Opens a primitive's brace, which Texture or the caller's last text closes. The number is the
  // object's index in the model: object 12 of zone "Main" gives "// main00012.". A tube opens
  // several primitives under one number, so writtenCount counts primitives, not objects.
  void Header(const char* type, int zone, int number) {
    const std::string& prefix = zone >= 0 && zone < int(prefixes_.size()) ? prefixes_[size_t(zone)] : "zone";
    Put(FormatInCLocale("\n\n// %s%05d. \n%s { \n", prefix.c_str(), number, type));
    ++io_.writtenCount;
  }
  void Number(const char* format, double v) { Put("\t" + FormatInCLocale(format, v) + " \n"); }
  // Without the material declarations the names are not declared: plain
  // white stands in so that the scene still parses.
  void Texture(int e) {
    // The second brace closes the primitive opened by Header, so this has to be the last thing
    // written for it.
    Put(declared_ ? "\ttexture { " + Name(e) + " } \n\t} \n" : std::string("\ttexture { pigment { rgb 1 } } \n\t} \n"));
  }
  // The name fits after "color" because Materials declares a light element as a bare rgb value,
  // not as a texture.
  std::string LightColour(int e) const { return declared_ ? Name(e) : std::string("rgb 1"); }
  void SetDeclared(bool on) { declared_ = on; }

  // Writes only the lines inside a camera block; the caller opens and closes the braces.
  void Camera(const std::string& indent, const Vector3D& eye, const Vector3D& target, double angle) {
    Put(FormatInCLocale("%sangle %0.2f\n", indent.c_str(), angle));
    Put(indent + "location " + Triple(eye, s_.scale) + " \n");
    Put(indent + "look_at " + Triple(target, s_.scale) + " \n");
  }

  // Declares a View_n for each camera line in a shown zone: the first node is the eye, the second
  // the target. A camera in a group moves along the other objects of that group instead. If none
  // of those has two nodes it declares nothing, and the caller then supplies the current view.
  void Cameras() {
    const int count = m_.objects.Count();
    for (int i = 0; i < count; ++i) {
      const ObjectData& o = m_.objects[i];
      if (o.type != kCamera || !(o.flags & kObjLine) || o.NodeCount() < 2 || !m_.IsZoneShown(o.zone)) continue;
      const ElementRecord* el = in_.library ? in_.library->GetElement(o.material) : nullptr;
      // What a property index means depends on the element's type: index 3 is a view angle here, a
      // spotlight angle in Object and the filter amount in Materials.
      const double angle = el ? el->properties[3] : 45.0;
      const Vector3D eye = m_.nodes[o.firstNode].position, target = m_.nodes[o.firstNode + 1].position;
      if (o.group <= 0) {
        Put("\n// Camera.\n");
        Put(FormatInCLocale("#declare View_%d = \ncamera { \n", ++s_.viewCount));
        Camera("\t", eye, target, angle);
        Put("\t} \n");
        continue;
      }
      for (int j = 0; j < count; ++j) {
        const ObjectData& path = m_.objects[j];
        if (j == i || path.group != o.group || path.NodeCount() < 2) continue;
        // The clock runs from 0 to 1 over an animation. With five nodes and clock 0.25, Frame is
        // int(1 + 4 * 0.25 + 0.5) = 2, the second node.
        Put("\n#declare Start = 1.0\n");
        Put(FormatInCLocale("#declare End = %d.0\n", path.NodeCount()));
        // POV-Ray's clock is single precision: the frame is rounded to the
        // node it stands for, or the middle frames match no case.
        Put("#declare Frame = int(Start+(End-Start)*clock+0.5)\n\n#switch (Frame)\n");
        // One number serves the whole path: the cases all declare the same View_n, since only the
        // case of the current frame is parsed.
        ++s_.viewCount;
        for (int k = 0; k < path.NodeCount(); ++k) {
          Put(FormatInCLocale("\t#case (%d)\n", k + 1));
          Put(FormatInCLocale("\t\t#declare View_%d = camera { \n", s_.viewCount));
          Camera("\t\t\t", m_.nodes[path.firstNode + k].position, target, angle);
          Put("\t\t\t} \n\t#break\n");
        }
        Put("#end\n");
      }
    }
  }

  // The first pass marks the elements used by objects in shown zones and the second declares just
  // those. Object draws from the same zones, so a library element it refers to has been declared.
  void Materials() {
    const int elements = in_.library ? in_.library->GetCount() : 0;
    std::vector<char> used(size_t(std::max(elements, 0)), 0);
    for (int i = 0; i < m_.objects.Count(); ++i) {
      const ObjectData& o = m_.objects[i];
      if (o.material >= 0 && o.material < elements && m_.IsZoneShown(o.zone)) used[size_t(o.material)] = 1;
    }
    for (int e = 0; e < elements; ++e) {
      if (!used[size_t(e)]) continue;
      const ElementRecord& el = *in_.library->GetElement(e);
      // A black light is declared white; the element keeps its colour.
      const int32_t colour = el.type == kLight && el.externalColour == 0 ? -1 : el.externalColour;
      // Red is the low byte, then green, then blue: 0x0080FF gives 1.00000, 0.50196, 0.00000. The
      // -1 set for a black light has all bits set, so the masks yield 255 three times.
      const double r = double(colour & 0xFF) / 255.0, g = double((colour >> 8) & 0xFF) / 255.0,
                   b = double((colour >> 16) & 0xFF) / 255.0;
      if (el.type == kLight) {
        Put("\n// Light.\n#declare " + Name(e) + " = ");
        Put(FormatInCLocale("rgb < %0.5f, %0.5f, %0.5f > \n\n", r, g, b));
        continue;
      }
      const double t = el.properties[3], spec = el.properties[14], rough = el.properties[16];
      Put("\n// Material.\n#declare " + Name(e) + " = \ntexture { \n\n\tpigment {\n");
      // At 0.09 or less the pigment is written opaque, without a filter value. The finish changes
      // only above 0.2, so 0.15 gives a filtering colour that still has the full 0.6 diffuse.
      if (t > 0.09) Put(FormatInCLocale("\t\tcolor rgbf < %0.5f, %0.5f, %0.5f, %0.5f >\n", r, g, b, t));
      else Put(FormatInCLocale("\t\tcolor rgb < %0.5f, %0.5f, %0.5f >\n", r, g, b));
      Put("\t\t}\n\n\tfinish {\n");
      Put(FormatInCLocale("\t\tambient %0.5f\n\t\tdiffuse %0.5f\n", t > 0.2 ? 0.1 : 0.2, t > 0.2 ? 0.1 : 0.6));
      // POV-Ray uses the reciprocal of roughness as the highlight's exponent, so the floor of
      // 0.0005 keeps a zero from reaching it. Specular falls as roughness rises, and property 14
      // drives the reflection.
      Put(FormatInCLocale("\t\tspecular %0.5f\n\t\troughness %0.5f\n\t\treflection %0.5f\n", 1.0 - rough,
                          std::max(rough, 0.0005), spec));
      Put("\t\t}\n\n\t}\n");
    }
  }

  // The order of the tests decides the shape: surface with openings, light, camera or speaker
  // (nothing), single point, plain surface, then line. Points and lines have no thickness of their
  // own and are written only with a radius above 0 and the model's element detail on.
  void Object(int i) {
    const ObjectData& o = m_.objects[i];
    const int n = o.NodeCount();
    // lastNode is one past the object's last node, so it may equal the node count but not exceed
    // it.
    if (n < 1 || o.firstNode < 0 || o.lastNode > m_.nodes.Count()) return;
    auto node = [&](int k) { return m_.nodes[o.firstNode + k].position; };
    const ElementRecord* el = in_.library ? in_.library->GetElement(o.material) : nullptr;
    if ((o.flags & kObjSurface) && (o.flags & kObjHasChildren) && o.type != kLight) {
      std::vector<int> holes;
      for (int j : children_[size_t(i)]) holes.push_back(j);
      // POV-Ray reads exactly this many points, so the count has to match the loops below. A wall
      // of 4 nodes with one 4-node opening needs 4 + 1 for the outline, 4 + 1 for the hole and 1
      // at the end, which is 11.
      int count = n + 1;
      for (int j : holes) count += m_.objects[j].NodeCount() + 1;
      if (!holes.empty()) count += 1;
      Header("polygon", o.zone, i);
      Number("%0.0f,", count);
      for (int k = 0; k < n; ++k) Point(node(k), "", ",\n");
      if (!holes.empty()) {
        Point(node(0), "", ",\n");
        for (int j : holes) {
          const ObjectData& h = m_.objects[j];
          for (int k = h.firstNode; k < h.lastNode; ++k) Point(m_.nodes[k].position, "", ",\n");
          Point(m_.nodes[h.firstNode].position, "", ",\n");
        }
      }
      Point(node(0), "", " \n");
      Texture(o.material);
      return;
    }
    if (o.type == kLight) {
      // One node makes a point light and a line of two or more a spotlight from the first node
      // towards the second. Other lights write nothing.
      if (n == 1) {
        Header("light_source", o.zone, i);
        Point(node(0), "", ",\n");
        Put("\tcolor " + LightColour(o.material) + "\n\t}\n");
      } else if (o.flags & kObjLine) {
        // Spot angles are stored in degrees, as POV-Ray reads them.
        const double a = el ? el->properties[2] : 30.0, b = el ? el->properties[3] : 30.0;
        Header("light_source", o.zone, i);
        Point(node(0), "", "\n");
        Put("\tcolor " + LightColour(o.material) + "\n\tspotlight\n");
        Point(node(1), "point_at", "\n");
        // The falloff is never smaller than the radius: stored angles of 40 and 30 give 40 for
        // both.
        Put(FormatInCLocale("\tradius %0.1f\n\tfalloff %0.1f\n\ttightness %0.0f\n\t}\n", a, std::max(a, b), 10.0));
      }
      return;
    }
    if (o.type == kCamera || o.type == kSpeaker) return;
    const double radius = el ? el->properties[8] : 0.0;
    // The sizes written are scaled like the points, while the test for having a radius uses the
    // unscaled value.
    const double r = radius * s_.scale;
    const bool round = radius > 0.0 && m_.elementDetail > 0;
    if (n == 1) {
      if (!round) return;
      Header("sphere", o.zone, i);
      Point(node(0), " ", ",\n");
      Number("%0.5f", r);
      Texture(o.material);
      return;
    }
    if (o.flags & kObjSurface) {
      if (n < 3) return;  // two points make no polygon POV-Ray accepts
      Header("polygon", o.zone, i);
      // One more than the nodes, because the first point is repeated to close the outline: a
      // triangle announces 4.
      Put(FormatInCLocale("\t%d, \n", n + 1));
      for (int k = 0; k < n; ++k) Point(node(k), "", ",\n");
      Point(node(0), "", " \n");
      Texture(o.material);
      return;
    }
    if (!round) return;
    auto sphere = [&](int k) {
      Header("sphere", o.zone, i);
      Point(node(k), " ", ",\n");
      Number("%0.5f", r);
      Texture(o.material);
    };
    auto cylinder = [&](int a, int b) {
      Header("cylinder", o.zone, i);
      Point(node(a), "", ",\n");
      Point(node(b), "", ",\n");
      Number("%0.5f", r);
      Texture(o.material);
    };
    // Spheres fill the joints between cylinders. An open line of 4 nodes gives 3 cylinders and 2
    // spheres, its ends left flat. A closed one gets the cylinder back to node 0 and the two
    // missing spheres, 4 of each.
    for (int k = 0; k + 1 < n; ++k) {
      if (k > 0) sphere(k);
      cylinder(k, k + 1);
    }
    if (o.flags & kObjClosed) {
      sphere(n - 1);
      cylinder(n - 1, 0);
      sphere(0);
    }
  }

  // The sun's place, 1000 km (unscaled) from the origin, in model axes.
  Vector3D SunPoint() const {
    RotationClass turn;
    // Turns a compass azimuth in radians into an angle from the x axis: an azimuth of pi/2 with no
    // north offset gives 0, leaving the point on the x axis apart from the altitude.
    turn.SetAngles(float(kPi / 2 - in_.sun.azimuth - double(in_.sun.northAngle)), in_.sun.altitude);
    return turn.RotatePoint({1000000.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  }

  // The current model view: a perspective whose field keeps the whole
  // window in the picture (POV-Ray's angle is the whole field across; the
  // picture's own shape comes from "right"), or an orthographic camera.
  void ViewCamera() {
    const double aspect = s_.imageHeight > 0 ? double(s_.imageWidth) / double(s_.imageHeight) : 4.0 / 3.0;
    const double k = double(s_.scale);
    if (in_.viewParallel) {
      double w = in_.viewWidth, h = in_.viewHeight;
      // Written as a negated comparison so that a NaN size also falls back to 1000.
      if (!(w > 0.0) || !(h > 0.0)) w = h = 1000.0;
      // The picture holds the whole window, each axis at the window's scale.
      const double window = in_.viewAspect > 0.0f ? double(in_.viewAspect) : w / h;
      // Only one side grows, so nothing of the window is cut off. A 1000 by 1000 window in a 1600
      // by 800 picture (aspect 2) becomes 2000 wide and stays 1000 high.
      if (window < aspect) w *= aspect / window;
      else h *= window / aspect;
      const Vector3D d = Unit(in_.viewDirection, {0, 1, 0}), r = Unit(in_.viewRight, {1, 0, 0}),
                     u = Unit(in_.viewUp, {0, 0, 1});
      const Vector3D at = in_.viewTarget - d * std::max(in_.viewDepth, 1.0f);
      Put("\torthographic\n");
      Put("\tlocation " + Triple(at, k) + " \n");
      // The direction is a pure unit vector and isn't scaled. The lengths of right and up set the
      // size an orthographic camera sees, so they take the scene's scale.
      Put("\tdirection " + Triple(d, 1.0) + " \n");
      Put("\tright " + Triple(r * float(w), k) + " \n");
      Put("\tup " + Triple(u * float(h), k) + " \n");
      return;
    }
    // Dividing by 360 instead of 180 gives half the angle in radians. The clamp keeps the tangent
    // finite, as it has no bound towards 180 degrees.
    const double across = std::tan(std::clamp(double(in_.viewAngle), 0.1, 179.0) * kPi / 360.0);
    const double up = in_.viewUpAngle > 0.0f ? std::tan(std::clamp(double(in_.viewUpAngle), 0.1, 179.0) * kPi / 360.0)
                                             : across / aspect;
    // Takes the wider of the two demands. With 60 degrees both ways and aspect 4/3, across is
    // 0.577 but up * aspect is 0.770, so the angle becomes about 75.2 degrees. Without an up angle
    // the two are equal.
    const double angle = std::clamp(2.0 * std::atan(std::max(across, up * aspect)) * 180.0 / kPi, 0.1, 179.0);
    Put(FormatInCLocale("\tright x*%0.5f\n", aspect));
    // POV-Ray applies camera words in order, so sky has to come before the look_at that Camera
    // writes, or it wouldn't affect the camera's tilt.
    Put("\tsky " + Triple(Unit(in_.viewUp, {0, 0, 1}), 1.0) + " \n");
    Camera("\t", in_.viewEye, in_.viewTarget, angle);
  }

  // Without the sky (which has its sun) one light: the sun when the site is
  // known and the sun stands above the horizon, else a light at the eye.
  void DefaultLight() {
    Put("\n// Default Light. \n");
    // The sun has to stand more than 2 degrees (about 0.035 radians) up; at 1.5 degrees the light
    // at the eye is used.
    if (in_.siteKnown && in_.sun.altitude > 2.0f * float(kPi) / 180.0f) {
      const Vector3D sun = SunPoint();
      // The axes are swapped by hand because Triple would apply the scale. With "parallel" only
      // the direction to the origin counts, not the distance.
      Put(FormatInCLocale("light_source { <%0.5f, %0.5f, %0.5f>  rgb <1, 1, 1> parallel point_at <0, 0, 0> } \n\n",
                          double(sun.x), double(sun.z), double(sun.y)));
      return;
    }
    // A parallel view is drawn from a point behind the target, so the light goes where ViewCamera
    // puts that camera.
    Vector3D eye = in_.viewEye;
    if (in_.viewParallel)
      eye = in_.viewTarget - Unit(in_.viewDirection, {0, 1, 0}) * std::max(in_.viewDepth, 1.0f);
    Put("light_source { " + Triple(eye, s_.scale) + "  rgb <1, 1, 1> } \n\n");
  }

  // Returns `otherwise` for a zero, tiny or non-finite vector, so callers get a usable axis. The
  // squares are summed in double, where those of large floats can't overflow.
  static Vector3D Unit(const Vector3D& v, const Vector3D& otherwise) {
    const double n = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(n > 1e-12) || !std::isfinite(n)) return otherwise;
    return {float(v.x / n), float(v.y / n), float(v.z / n)};
  }

  // The sun's light is written for every sky type, without the site and altitude tests of
  // DefaultLight. An unknown sky type leaves only this light.
  void Sky() {
    Put("\n// Sky Definition. \n");
    const Vector3D sun = SunPoint();
    Put(FormatInCLocale("light_source { <%0.5f, %0.5f, %0.5f>  rgb <1, .95, .85> * 0.5 } \n\n", double(sun.x),
                        double(sun.z), double(sun.y)));
    switch (s_.skyType) {
      case 0:
        Put("sky_sphere { \n    pigment { rgb < 0.196078, 0.6, 0.8 > } \n    } \n\n");
        break;
      case 1:
        // After the scale and shift, height y on the unit sphere reads the map at (y + 1) / 10.
        // The horizon is at 0.1 and the zenith at 0.2, so the sky darkens only slightly from blue
        // towards black.
        Put("sky_sphere { \n    pigment { \n        gradient y \n        color_map { \n"
            "            [0 color rgb < 0.196078, 0.60, 0.8 > ] \n"
            "            [1 color rgb < 0.0, 0.0, 0.0 > ] \n            } \n        scale 10 \n"
            "        translate -1 \n        } \n    } \n\n");
        break;
      case 2: {
        Put("sky_sphere { \n    pigment { rgb <0.258, 0.258, 0.435> } \n");
        const char* turbulence[3] = {"1.5", "0.6", "0.8"};
        const char* bounds[3][3] = {{"0.0, 0.5", "0.5, 0.7", "0.7, 1.0"},
                                    {"0.0, 0.4", "0.4, 0.7", "0.7, 1.0"},
                                    {"0.0, 0.4", "0.4, 0.6", "0.6, 1.0"}};
        const char* from[3] = {"rgbf<.75, .75, .75, 0>", "rgbf<.9, .9, .9, .9>", "rgbf<1, 1, 1, 1>"};
        const char* to[3] = {"rgbf<.9, .9, .9, .9>", "rgbf<1, 1, 1, 1>", "rgbf<1, 1, 1, 1>"};
        // Three cloud layers lie over the plain blue pigment. Each has its own turbulence and
        // bounds but shares the colours in `from` and `to`. The bounds run from 0.0 to 1.0 without
        // gaps, so each noise value finds a colour.
        for (int c = 0; c < 3; ++c) {
          Put(std::string("    pigment { \n        bozo \n        turbulence ") + turbulence[c] +
              " \n        octaves 10 \n        omega .5 \n        lambda 2.5 \n        color_map { \n");
          for (int k = 0; k < 3; ++k)
            Put(std::string("            [") + bounds[c][k] + " color " + from[k] + " \n                      color " +
                to[k] + " ] \n");
          Put("            } \n        scale <1, 0.3, 10> \n        } \n");
        }
        Put("    } \n\n");
        break;
      }
      case 3:
        // The named colours, such as DustyRose and Clear, come from the colors.inc that
        // WritePovRayFile includes at the top of the scene.
        Put("sky_sphere { \n    pigment { \n        wrinkles \n        turbulence 0.3 \n        omega 0.707 \n"
            "        octaves 5 \n        color_map { \n            [0.0 color DustyRose * 2.5] \n"
            "            [0.2 color Orange ] \n            [0.8 color SlateBlue * 0.25] \n"
            "            [1.0 color SkyBlue] \n        \t} \n        scale <0.5, 0.1, 1000> \n    \t} \n\t} \n \n"
            "// The Sun's halo. \n#declare SunGlow = \ntexture { \n\tpigment { colour Clear } \n  } \n \n"
            "#declare Sun = \nunion { \n    sphere { 0, 1 \n        hollow \n        no_shadow \n"
            "        texture { SunGlow } \n        scale 0.75 \n        scale <3, 3, 3> \n"
            "        translate <0, 0.05, 0> \n    \t} \n    sphere { 0, 0.1 \n        no_shadow \n        hollow \n"
            "        pigment { Orange filter 0.5} \n        finish { ambient 0.75 } \n    \t} \n"
            "    scale <1, 0.8, 1> \n    translate <2.5, -0.25, 15> \n\t} \n \n"
            "default { finish { diffuse 1 ambient 0.1 } } \n \nobject { Sun } \n \n");
        break;
      default:
        break;
    }
  }

  // Builds both indexes in one pass, so that Object needn't search the whole model for each
  // surface's openings. An object whose zone is out of range enters no zone list and so isn't
  // written.
  void IndexChildren() {
    const int n = m_.objects.Count();
    children_.assign(size_t(n), {});
    zoneObjects_.assign(size_t(std::max(m_.GetZoneCount(), 0)), {});
    for (int j = 0; j < n; ++j) {
      const ObjectData& o = m_.objects[j];
      if (o.zone >= 0 && o.zone < int(zoneObjects_.size())) zoneObjects_[size_t(o.zone)].push_back(j);
      if (o.link >= 0 && o.link < n && m_.IsChildOpening(j, o.link)) children_[size_t(o.link)].push_back(j);
    }
  }
  const std::vector<int>& ZoneObjects(int z) const { return zoneObjects_[size_t(z)]; }

 private:
  ImportExportClass& io_;
  Model3DClass& m_;
  PovRayExportSettings& s_;
  const PovRayExportInputs& in_;
  std::vector<std::string> names_, prefixes_;
  std::vector<std::vector<int>> children_, zoneObjects_;
  bool declared_ = true;
};

}  // namespace

// Returns 1 when the file is in place, else 0: after a message when it can't be created or
// written, silently when cancelled. `path` gets the "pov" extension, and s.viewCount is left at
// the number of views declared.
int WritePovRayFile(ImportExportClass& io, Model3DClass& model, PovRayExportSettings& s,
                    const PovRayExportInputs& in, const std::string& path, WorkFeedback& feedback,
                    std::string* written) {
  CNumericLocale cLocale;
  std::string target = path;
  SetFileExtension(target, "pov", 1);
  feedback.Status(" Saving POVRay File", "");
  if (!io.OpenOutputFile(target, "//\n// ORIELUX -> POVRay (TEV '98)\n//\n")) {
    feedback.Status(nullptr, "");
    model.ShowErrorMessage("Could not create POV file.\n\n" + target + "\n\n(" + io.OutputError() + ")", 0);
    return 0;
  }
  io.writtenCount = 0;
  PovWriter w(io, model, s, in);
  w.IndexChildren();
  w.Put(FormatInCLocale("\n#version %0.1f", 3.0));
  w.Put("\n#include \"colors.inc\"");
  w.Put(FormatInCLocale(
      "\nglobal_settings { \n\tambient_light rgb < 0.1, 0.1, 0.1 > \n\tassumed_gamma %0.1f \n\t} ", double(s.gamma)));
  w.Put("\n\n//\n// Camera Declarations.\n// ----------------------------\n//");
  // Cameras and the current view both count on from here, so the numbers restart at View_1 for
  // each file.
  s.viewCount = 0;
  if (s.flags & kPovCameraViews) w.Cameras();
  // Guarantees that at least one view exists, since the scene needs a camera. The current view,
  // when written, is the active one: after two model cameras it is View_3.
  if ((s.flags & kPovCurrentView) || s.viewCount == 0) {
    w.Put(FormatInCLocale("\n// Camera.\n#declare View_%d = \ncamera { \n", ++s.viewCount));
    w.ViewCamera();
    w.Put("\t} \n");
    w.Put(FormatInCLocale("\ncamera { View_%d } \n", s.viewCount));
  } else {
    w.Put("\ncamera { View_1 } \n");
  }
  w.Put("\n\n//\n// Material Declarations.\n// ----------------------------\n//");
  // Has to agree with the Materials call below, or the geometry would refer to undeclared names.
  w.SetDeclared(s.flags & kPovMaterials);
  if (s.flags & kPovMaterials) w.Materials();
  w.Put("\n\n//\n// Model Geometry.\n// ----------------------------\n//");
  const int zones = model.GetZoneCount();
  for (int z = 0; z < zones; ++z) {
    if (model.IsZoneShown(z))
      for (int i : w.ZoneObjects(z))
        if (model.objects[i].type != kVoid) w.Object(i);
    model.SetProgress(float(z + 1) / float(zones));
    // Checked once after each zone, so a large zone is finished first. Abandoning the output
    // removes the temporary file and leaves a file already at the target as it was.
    if (feedback.Cancelled()) {
      io.AbandonOutputFile();
      feedback.Status(nullptr, "");
      model.SetProgress(-1.0f);
      return 0;
    }
  }
  if (s.flags & kPovGround)
    w.Put("\n// Ground. \nplane { \n    <0, 1, 0>, -1 \n    pigment { rgb < 0.36, 0.25, 0.2 > } \n    } \n\n");
  if (s.flags & kPovSky) w.Sky();
  else w.DefaultLight();
  model.SetProgress(-1.0f);
  feedback.Status(nullptr, "");
  // Write failures from anywhere in the scene come to light here, before the new file replaces the
  // old one.
  if (!io.CloseOutputFile("\n\n")) {
    model.ShowErrorMessage("Could not write the POV file; any file that was there before is unchanged.\n\n" + target,
                           0);
    return 0;
  }
  // Set only on success, and to the path with its final extension, which may differ from `path`.
  if (written) *written = target;
  return 1;
}

}  // namespace olx::exchange
