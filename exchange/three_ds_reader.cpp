// The 3DS reader: the chunk file of a 3-D scene into zones of triangles,
// elements made from its materials, and its lights and cameras. Every chunk
// length, count and index is checked against what the file holds.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace {

// Names are kept to 79 characters however long they are in the file.
constexpr size_t kNameLength = 79;

// ReadColour fills it either from floats taken as they are or from bytes divided by 255, so byte
// 51 gives 0.2. Float components are not clamped to 0..1.
struct Colour {
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

struct Material {
  std::string name;
  Colour ambient, diffuse, specular;
  float shininess = 0.0f;  // percent
  // A whole-number percentage in the file is kept here as a fraction: 50 becomes 0.5.
  float transparency = 0.0f;
};

// One mesh as read, before any object is made. faceMaterial runs parallel to faces, and an empty
// entry means that no material group named the face. Face indices are stored unchecked;
// ConvertMesh tests them against vertices once both lists are in.
struct Mesh {
  std::vector<Vector3D> vertices;
  std::vector<std::array<uint16_t, 3>> faces;
  std::vector<std::string> faceMaterial;
};

// Walks the nested chunks from the outside in: Run finds the editor part, Editor hands out
// materials and named objects, and these read their own sub-chunks. Each walk steps from one
// chunk's end to the next and cannot leave its parent, because ChunkAt tests every length. Objects
// and elements are made during the walk, not after it.
class ThreeDsReader {
 public:
  ThreeDsReader(ImportExportClass& io, const std::vector<uint8_t>& data) : io_(io), d_(data) {}
  // 1 read, 0 after a message.
  int Run();

 private:
  // A chunk: its id, the start of its data and its end.
  struct Chunk {
    uint16_t id = 0;
    // Both are offsets from the start of the whole file, not from the parent chunk.
    size_t data = 0, end = 0;
  };
  bool ChunkAt(size_t at, size_t parentEnd, Chunk& c);
  bool U16(size_t& at, size_t end, uint16_t& v);
  bool F32(size_t& at, size_t end, float& v);
  bool Point(size_t& at, size_t end, Vector3D& v);
  std::string Name(size_t& at, size_t end);
  bool ReadColour(const Chunk& parent, Colour& out);
  bool ReadPercent(const Chunk& parent, float& out);
  void Editor(const Chunk& c);
  void MaterialChunk(const Chunk& c);
  void NamedObject(const Chunk& c);
  void MeshChunk(const Chunk& c, Mesh& mesh);
  void ConvertMesh(const std::string& name, Mesh& mesh);
  void Light(const Chunk& c, const std::string& name, size_t at);
  void Camera(const Chunk& c, const std::string& name, size_t at);
  int ZoneNamed(const std::string& name);
  bool Stop();
  void Damaged(const std::string& what);

  ImportExportClass& io_;
  // Only a reference: the caller's bytes must outlive the reader.
  const std::vector<uint8_t>& d_;
  // The two flags differ in the outcome. damaged_ makes Run show fault_ and return 0; stopped_ (a
  // cancel, a bad colour or an object that could not be started) ends the walk early, but Run
  // still returns 1 and what was made stays.
  bool damaged_ = false;
  bool stopped_ = false;
  std::string fault_;
};

// Reads the six-byte header, a 16-bit id and a 32-bit length that counts the header too. Fewer
// than six bytes left is the normal end of a walk and returns false without a fault; only a bad
// length marks the file as damaged.
bool ThreeDsReader::ChunkAt(size_t at, size_t parentEnd, Chunk& c) {
  if (at + 6 > parentEnd) return false;
  uint32_t length;
  std::memcpy(&c.id, &d_[at], 2);
  std::memcpy(&length, &d_[at + 2], 4);
  // A length under 6 would put the end inside the header, and a length of 0 would make the walking
  // loops repeat the same chunk for ever. Comparing with parentEnd - at, not at + length with
  // parentEnd, leaves no sum that could overflow.
  if (length < 6 || length > parentEnd - at) {
    Damaged("a chunk runs past the end of the part that holds it");
    return false;
  }
  c.data = at + 6;
  c.end = at + length;
  return true;
}

bool ThreeDsReader::U16(size_t& at, size_t end, uint16_t& v) {
  if (at + 2 > end) return false;
  // memcpy because the value may lie at an odd offset. The bytes are taken in the machine's own
  // order, which must therefore be little-endian like the file's.
  std::memcpy(&v, &d_[at], 2);
  at += 2;
  return true;
}

bool ThreeDsReader::F32(size_t& at, size_t end, float& v) {
  if (at + 4 > end) return false;
  std::memcpy(&v, &d_[at], 4);
  at += 4;
  return true;
}

// Reads x, y and z in file order and stops at the first that does not fit, so a false result can
// leave v partly filled and the position moved on.
bool ThreeDsReader::Point(size_t& at, size_t end, Vector3D& v) {
  return F32(at, end, v.x) && F32(at, end, v.y) && F32(at, end, v.z);
}

// Steps over the whole name even when only its first part is kept, since the caller goes on
// reading at the position left here. A name without a NUL ends with its chunk.
std::string ThreeDsReader::Name(size_t& at, size_t end) {
  std::string name;
  while (at < end && d_[at] != 0) {
    if (name.size() < kNameLength) name.push_back(char(d_[at]));
    ++at;
  }
  if (at < end) ++at;  // the NUL
  return name;
}

void ThreeDsReader::Damaged(const std::string& what) {
  // The first fault is kept, as later ones may only follow from it.
  if (!damaged_) fault_ = what;
  damaged_ = true;
}

// Once true it stays true. The cancel state is asked for only while nothing else has ended the
// walk.
bool ThreeDsReader::Stop() {
  if (damaged_ || stopped_) return true;
  if (io_.Feedback() && io_.Feedback()->Cancelled()) stopped_ = true;
  return stopped_;
}

// The colour is the first part of its chunk: three floats (0x0010, or the
// linear 0x0013) or three bytes (0x0011, or the linear 0x0012). Anything
// else there is said and ends the walk; the colour keeps its value and what
// was converted stays.
bool ThreeDsReader::ReadColour(const Chunk& parent, Colour& out) {
  Chunk c;
  if (ChunkAt(parent.data, parent.end, c)) {
    size_t p = c.data;
    if (c.id == 0x0010 || c.id == 0x0013) {
      Colour k;
      if (F32(p, c.end, k.r) && F32(p, c.end, k.g) && F32(p, c.end, k.b)) {
        out = k;
        return true;
      }
    } else if ((c.id == 0x0011 || c.id == 0x0012) && p + 3 <= c.end) {
      out = {d_[p] / 255.0f, d_[p + 1] / 255.0f, d_[p + 2] / 255.0f};
      return true;
    }
  }
  // Damage found by ChunkAt is reported once, by Run, so no second message is shown here.
  if (damaged_) return false;
  io_.Show3DSError("Error parsing colour");
  stopped_ = true;
  return false;
}

// Takes the first percentage sub-chunk and passes over others. The 16-bit form is signed and
// scaled, 25 giving 0.25, while the float form is passed on as it stands. Without either, out is
// not touched and the caller's default holds.
bool ThreeDsReader::ReadPercent(const Chunk& parent, float& out) {
  Chunk c;
  for (size_t at = parent.data; ChunkAt(at, parent.end, c); at = c.end) {
    size_t p = c.data;
    if (c.id == 0x0030) {
      uint16_t v;
      if (!U16(p, c.end, v)) return false;
      out = float(int16_t(v)) * 0.01f;
      return true;
    }
    if (c.id == 0x0031) return F32(p, c.end, out);
  }
  return false;
}

void ThreeDsReader::MaterialChunk(const Chunk& m) {
  Material mat;
  Chunk c;
  for (size_t at = m.data; ChunkAt(at, m.end, c); at = c.end) {
    size_t p = c.data;
    switch (c.id) {
      case 0xA000: mat.name = ImportExportClass::CleanupName(Name(p, c.end)); break;
      case 0xA010: ReadColour(c, mat.ambient); break;
      case 0xA020: ReadColour(c, mat.diffuse); break;
      case 0xA030: ReadColour(c, mat.specular); break;
      case 0xA040: {
        float f = 0.0f;
        // Back to percent here, and to the element's scale below: a stored 50 becomes 0.5, then
        // 50, then 50 * 0.0025 = 0.125.
        if (ReadPercent(c, f)) mat.shininess = f * 100.0f;
        break;
      }
      case 0xA050: ReadPercent(c, mat.transparency); break;
      default: break;
    }
    // Only the loop is left: after a bad colour the material is still made from what has been read
    // so far. Damage, tested below, makes none.
    if (stopped_) break;
  }
  if (damaged_) return;
  // A float from the file can be infinite or not a number; such a value becomes 0 before it
  // reaches the library.
  auto sane = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  io_.AddElementFromColour(mat.name.c_str(), mat.ambient.r, mat.ambient.g, mat.ambient.b, 0.0f,
                           sane(mat.shininess) * 0.0025f, sane(mat.transparency));
}

// Fills the mesh from its vertex and face lists, which may come in either order. Each count is
// compared with the bytes left before anything is resized, so the point and index reads that
// follow cannot run short and their results need no test.
void ThreeDsReader::MeshChunk(const Chunk& m, Mesh& mesh) {
  Chunk c;
  for (size_t at = m.data; ChunkAt(at, m.end, c); at = c.end) {
    size_t p = c.data;
    uint16_t count = 0;
    if (c.id == 0x4110) {
      // A vertex takes three floats, 12 bytes: a count of 10 needs 120 bytes after the count
      // itself.
      if (!U16(p, c.end, count) || size_t(count) * 12 > c.end - p) {
        Damaged("a vertex list holds fewer vertices than its count");
        return;
      }
      mesh.vertices.resize(count);
      for (Vector3D& v : mesh.vertices) Point(p, c.end, v);
    } else if (c.id == 0x4120) {
      // A face takes four 16-bit words, 8 bytes: three vertex indices and a flag word, which is
      // read only to step past it.
      if (!U16(p, c.end, count) || size_t(count) * 8 > c.end - p) {
        Damaged("a face list holds fewer faces than its count");
        return;
      }
      mesh.faces.resize(count);
      mesh.faceMaterial.assign(count, std::string());
      for (auto& f : mesh.faces) {
        uint16_t flags = 0;
        U16(p, c.end, f[0]);
        U16(p, c.end, f[1]);
        U16(p, c.end, f[2]);
        U16(p, c.end, flags);
      }
      Chunk g;
      // The material groups are sub-chunks that begin right after the last face, where p now
      // stands. A face listed in two groups keeps the name from the later one.
      for (size_t q = p; ChunkAt(q, c.end, g); q = g.end) {
        if (g.id != 0x4130) continue;
        size_t r = g.data;
        const std::string name = ImportExportClass::CleanupName(Name(r, g.end));
        uint16_t n = 0;
        if (!U16(r, g.end, n) || size_t(n) * 2 > g.end - r) {
          Damaged("a material group names more faces than it holds");
          return;
        }
        for (uint16_t i = 0; i < n; ++i) {
          uint16_t face = 0;
          U16(r, g.end, face);
          if (face < mesh.faceMaterial.size()) mesh.faceMaterial[face] = name;  // others are ignored
        }
      }
    }
    if (damaged_) return;
  }
}

int ThreeDsReader::ZoneNamed(const std::string& name) {
  Model3DClass& m = *io_.Model();
  // Looked up at each import: a zone of that name from an earlier one is
  // used, a missing one made. Not only for the first light or camera of a
  // run: a scene read into a model opened later keeps its lights and
  // cameras together too, instead of leaving them in whichever zone is
  // current.
  int zone = m.FindZone(name.c_str());
  if (zone < 0) {
    // currentZone is put back after AddZone, so making a shared zone for a light or camera does
    // not change which zone is current.
    const int kept = m.currentZone;
    std::string copy = name;
    zone = m.AddZone(copy);
    m.currentZone = kept;
  }
  return zone;
}

// Makes one closed wall surface per triangle in a new zone, then groups the triangles under the
// first one. Unlike ZoneNamed, it does not put the previous currentZone back. If the zone cannot
// be added, the mesh is left out and the walk goes on.
void ThreeDsReader::ConvertMesh(const std::string& name, Mesh& mesh) {
  Model3DClass& m = *io_.Model();
  std::string zoneName = "3DS_" + name;
  if (m.AddZone(zoneName) < 0) return;
  const float s = io_.ImportScale();
  int head = -1;
  std::vector<int> made;
  made.reserve(mesh.faces.size());
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const auto& f = mesh.faces[i];
    // A face naming a vertex the mesh does not hold is not imported.
    if (f[0] >= mesh.vertices.size() || f[1] >= mesh.vertices.size() || f[2] >= mesh.vertices.size()) continue;
    // The conditional yields a new string, and the reference keeps it alive for this pass of the
    // loop, so the c_str() below stays valid.
    const std::string& material = mesh.faceMaterial[i].empty() ? std::string("Default") : mesh.faceMaterial[i];
    if (!io_.StartObject(kWall, kObjSurface | kObjClosed, material.c_str())) {
      stopped_ = true;
      return;
    }
    for (int k = 0; k < 3; ++k) {
      const Vector3D& v = mesh.vertices[f[k]];
      io_.AddNode(v.x * s, v.y * s, v.z * s, 0.0f);
    }
    // Noted before FinishCurrentObject, and recorded only if that succeeds; a triangle it refuses
    // is not grouped.
    const int object = io_.currentObject;
    if (!io_.FinishCurrentObject()) continue;
    made.push_back(object);
    // Object 0 can be a member of the group but is not taken as its head.
    if (head < 0 && object > 0) head = object;
    // Cancel is polled after every 21 triangles made. Leaving by break still groups those already
    // there.
    if (made.size() % 21 == 0 && Stop()) break;
  }
  if (head >= 0)
    for (int object : made) m.SetObjectGroup(object, head);
}

void ThreeDsReader::Light(const Chunk& c, const std::string& name, size_t at) {
  Model3DClass& m = *io_.Model();
  Vector3D position, target;
  if (!Point(at, c.end, position)) {
    Damaged("a light has no position");
    return;
  }
  // The position is followed by the light's colour chunk, read as a
  // material's colours are: one of another kind is said and ends the walk
  // (the light keeps white and is made, as a material is).
  Colour colour{1.0f, 1.0f, 1.0f};
  // The light's own chunk starts with a position, so a stand-alone Chunk starting just after it
  // lets ReadColour find the colour as the first part.
  ReadColour(Chunk{c.id, at, c.end}, colour);
  bool spot = false, off = false;
  float hotspot = 0.0f, falloff = 0.0f;
  Chunk s;
  size_t p = at;
  // Steps over the colour chunk already read; the loop then looks only at what follows it.
  if (ChunkAt(p, c.end, s)) p = s.end;
  for (; !stopped_ && ChunkAt(p, c.end, s); p = s.end) {
    size_t q = s.data;
    if (s.id == 0x4610) {
      // A spotlight part too short for its target leaves the light a point light.
      spot = Point(q, s.end, target);
      F32(q, s.end, hotspot);
      F32(q, s.end, falloff);
    } else if (s.id == 0x4620) {
      off = true;
    }
  }
  if (damaged_ || off) return;
  // The falloff must be settled first, as the hotspot's default depends on it: falloff 40 without
  // a hotspot gives 28, and with neither present they become 180 and 126.
  if (!std::isfinite(falloff) || falloff <= 0.0f) falloff = 180.0f;
  if (!std::isfinite(hotspot) || hotspot <= 0.0f) hotspot = 0.7f * falloff;
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementLight;
  std::snprintf(e.name, sizeof(e.name), "3DS_%s", name.c_str());
  e.internalColour = e.externalColour = ImportExportClass::PackColour(colour.r, colour.g, colour.b);
  const float values[5] = {1000.0f, 100.0f, spot ? hotspot : 45.0f, spot ? falloff : 60.0f, 600.0f};
  for (int i = 0; i < 5; ++i) e.properties[i] = values[i];
  if (spot)
    for (int i = 0; i < 24; ++i) e.profile[i] = 0.98f;
  else
    for (float& v : e.profile) v = 1.0f;
  // Without a library, or when the element is not added, this is -1, and the light is still made
  // but no material is set on it.
  const int element = io_.Library() ? io_.Library()->AddElement(e, 0) : -1;
  const int zone = ZoneNamed(spot ? "3DS_Spotlights" : "3DS_OmniLights");
  if (!io_.StartObject(kLight, spot ? kObjLine : kObjPoint, nullptr)) return;
  const int object = io_.currentObject;
  if (zone >= 0) m.objects[object].zone = zone;
  if (element >= 0) m.SetObjectMaterial(object, element, 1);
  const float k = io_.ImportScale();
  io_.AddNode(position.x * k, position.y * k, position.z * k, 0.0f);
  // A spotlight is a line from its position to its target and needs the second node; a point light
  // has one.
  if (spot) io_.AddNode(target.x * k, target.y * k, target.z * k, 0.0f);
  io_.FinishCurrentObject();
}

void ThreeDsReader::Camera(const Chunk& c, const std::string& name, size_t at) {
  Model3DClass& m = *io_.Model();
  Vector3D position, target;
  float bank = 0.0f, lens = 0.0f;
  // Eight floats in this order, 32 bytes in all. The bank angle has to be read to reach the lens
  // behind it.
  if (!Point(at, c.end, position) || !Point(at, c.end, target) || !F32(at, c.end, bank) || !F32(at, c.end, lens)) {
    Damaged("a camera chunk is shorter than a camera");
    return;
  }
  const float fov = ImportExportClass::LensToFieldOfView(lens);
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementCamera;
  std::snprintf(e.name, sizeof(e.name), "3DS_%s", name.c_str());
  e.internalColour = e.externalColour = 0xFFFFFF;
  e.properties[0] = e.properties[1] = 0.0f;
  e.properties[3] = e.properties[4] = fov;
  e.properties[5] = 1.0f;
  e.properties[6] = 0.0f;
  for (int i = 0; i < 24; ++i) e.profile[i] = 0.5f;
  const int element = io_.Library() ? io_.Library()->AddElement(e, 0) : -1;
  const int zone = ZoneNamed("3DS_Cameras");
  if (!io_.StartObject(kCamera, kObjLine, nullptr)) return;
  const int object = io_.currentObject;
  if (zone >= 0) m.objects[object].zone = zone;
  if (element >= 0) m.SetObjectMaterial(object, element, 1);
  const float k = io_.ImportScale();
  io_.AddNode(position.x * k, position.y * k, position.z * k, 0.0f);
  io_.AddNode(target.x * k, target.y * k, target.z * k, 0.0f);
  io_.FinishCurrentObject();
}

void ThreeDsReader::NamedObject(const Chunk& o) {
  // After Name, at stands just past the NUL, where the sub-chunks begin.
  size_t at = o.data;
  const std::string name = ImportExportClass::CleanupName(Name(at, o.end));
  Mesh mesh;
  bool hasMesh = false;
  Chunk c;
  for (size_t p = at; ChunkAt(p, o.end, c); p = c.end) {
    if (c.id == 0x4100) {
      MeshChunk(c, mesh);
      hasMesh = true;
    } else if (c.id == 0x4600) {
      Light(c, name, c.data);
    } else if (c.id == 0x4700) {
      Camera(c, name, c.data);
    }
    if (damaged_) return;
  }
  // Conversion waits until the object's sub-chunks have been walked, because the faces can be
  // checked only against the complete vertex list.
  if (hasMesh && !mesh.faces.empty()) ConvertMesh(name, mesh);
}

void ThreeDsReader::Editor(const Chunk& e) {
  Chunk c;
  for (size_t at = e.data; ChunkAt(at, e.end, c); at = c.end) {
    if (c.id == 0xAFFF) MaterialChunk(c);
    else if (c.id == 0x4000) NamedObject(c);
    // c.end is an offset in the whole file, so the quotient rises towards 1 as the walk proceeds.
    if (io_.Feedback()) io_.Feedback()->Progress(float(c.end) / float(d_.size()));
    if (io_.Model()) io_.Model()->UpdateInterface(kEventObjectCounts);
    if (Stop()) return;
  }
}

int ThreeDsReader::Run() {
  Chunk main;
  // The id is tested before ChunkAt so that a file of another kind gets its own message and is not
  // called damaged. The size test must come first, as memcpy reads two bytes.
  if (d_.size() < 6 || (std::memcpy(&main.id, d_.data(), 2), main.id != 0x4D4D)) {
    io_.Show3DSError("Error: Input file is not .3DS format");
    return 0;
  }
  if (!ChunkAt(0, d_.size(), main)) {
    io_.Show3DSError("The 3DS file is damaged: " + fault_ + ".  Nothing was imported.");
    return 0;
  }
  Chunk c;
  for (size_t at = main.data; !Stop() && ChunkAt(at, main.end, c); at = c.end)
    if (c.id == 0x3D3D) Editor(c);
  if (damaged_) {
    io_.Show3DSError("The 3DS file is damaged: " + fault_ + ".  Nothing was imported.");
    return 0;
  }
  return 1;
}

}  // namespace

// Interpolates linearly between the two table lenses around the given one. For 42.5 the first
// larger lens is 50, so the result is 63 + 7.5 * (46 - 63) / 15 = 54.5 degrees. Lenses are held to
// 15..1000; an infinite or invalid one counts as 15 and gives 115.
float ImportExportClass::LensToFieldOfView(float lens) {
  static const float kLens[13] = {15, 17, 24, 35, 50, 85, 100, 135, 200, 500, 625, 800, 1000};
  static const float kFov[13] = {115, 102, 84, 63, 46, 28, 24, 18, 12, 5, 4, 3.125f, 2.5f};
  if (!std::isfinite(lens) || lens < 15.0f) lens = 15.0f;
  if (lens > 1000.0f) lens = 1000.0f;
  // The starting value serves a lens of exactly 1000, for which no larger entry exists: the last
  // interval is used and gives 2.5.
  int a = 12;
  for (int i = 0; i < 13; ++i)
    if (kLens[i] > lens) {
      a = i;
      break;
    }
  if (a < 1) a = 1;
  return kFov[a - 1] + (lens - kLens[a - 1]) * (kFov[a] - kFov[a - 1]) / (kLens[a] - kLens[a - 1]);
}

int ImportExportClass::Read3DSFile(const std::string& path) {
  if (!model_) return 0;
  const std::string problem = UserFileMessage(path);
  if (!problem.empty()) {
    Show3DSError(problem);
    return 0;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Show3DSError("Cannot open specified 3DS file!\n\n" + path);
    return 0;
  }
  // The whole file is held in memory because the walk works by offsets. The vector lives until Run
  // has returned, as the reader only refers to it.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Show3DSError("Cannot read the 3DS file.\n\n" + path);
    return 0;
  }
  model_->ShowStatus(" Processing 3DS file", " Please wait...");
  ThreeDsReader reader(*this, data);
  return reader.Run();
}
