#pragma once
// The window tests' own writer of a version-3 zone model (".zon"): the old
// layout's little-endian fields at fixed offsets of fixed-size records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/vector3d.h"
#include "testing/test_folder.h"

namespace olx::app::test_support::old_zon {

// The test's own writer of the old layout: little-endian fields at fixed
// offsets of fixed-size records; bytes the old program did not use hold a
// filler.
class OldRecord {
 public:
  explicit OldRecord(size_t size, uint8_t filler = 0xAB) : bytes_(size, filler) {}
  OldRecord& I32(size_t at, int32_t v) { return Put(at, &v, 4); }
  OldRecord& I16(size_t at, int16_t v) { return Put(at, &v, 2); }
  OldRecord& U8(size_t at, uint8_t v) { return Put(at, &v, 1); }
  OldRecord& F32(size_t at, float v) { return Put(at, &v, 4); }
  OldRecord& Text(size_t at, const std::string& text, size_t field) {
    std::vector<uint8_t> f(field, 0);
    std::memcpy(f.data(), text.data(), std::min(text.size(), field));
    return Put(at, f.data(), field);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  OldRecord& Put(size_t at, const void* v, size_t n) {
    std::memcpy(bytes_.data() + at, v, n);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& b) {
  out.insert(out.end(), b.begin(), b.end());
}

// Zone record, 491 bytes: name, flags, then the thermal values.
inline std::vector<uint8_t> Zone(const std::string& name, int32_t flags) {
  OldRecord r(491);
  r.Text(0, name, 40).I32(40, flags);
  r.F32(45, 0.8f).F32(49, 25).F32(53, 19).U8(57, 22).U8(58, 23).U8(59, 7).U8(60, 8);
  r.F32(61, 6.5f).F32(65, 4.5f).F32(69, 0.7f).F32(73, 0.3f).F32(81, 120).F32(85, 40);
  r.F32(301, 55).F32(305, 33).F32(357, 100).I32(361, 2).I32(365, 1);
  r.I16(469, 12).I16(471, 75).I16(473, 3);
  return r.Bytes();
}

// Object record, 150 bytes: type, flags, zone, node range, group, link,
// plane (axis, a, b, d, c), elements.
inline std::vector<uint8_t> Object(int32_t type, int32_t first, int32_t last, int32_t axis, float a, float b,
                                   float c) {
  OldRecord r(150);
  r.I32(0, type).I32(4, 12).I32(14, 1).I32(18, first).I32(22, last).I32(26, -1).I32(30, -1);
  r.I32(34, axis).F32(38, a).F32(42, b).F32(46, 0).F32(50, c);
  r.F32(54, 0).F32(58, 0).F32(62, 2400).F32(66, 500).F32(70, 0).F32(74, 1200).F32(78, 3.5f);
  r.I32(82, 1).I32(86, 0).F32(98, 2.5f).F32(106, 7.9f).F32(110, 18.5f);
  return r.Bytes();
}

// Node record, 30 bytes.
inline std::vector<uint8_t> Node(float x, float y, float z) {
  OldRecord r(30);
  r.I32(0, 0).I32(4, 0).I32(10, -1).F32(14, 1.5f).F32(18, x).F32(22, y).F32(26, z);
  return r.Bytes();
}

// Element record, 280 bytes.
inline std::vector<uint8_t> Element(int32_t type, const std::string& name) {
  OldRecord r(280);
  r.I32(0, type).Text(4, name, 64);
  for (int i = 0; i < 24; ++i) r.F32(68 + 4 * i, 1.0f + float(i));
  r.I32(228, 0x112233).I32(232, 0x445566).I32(252, 2).I32(260, 1);
  return r.Bytes();
}

inline void Chunk(std::vector<uint8_t>& file, const char* tag, const std::vector<uint8_t>& payload) {
  OldRecord header(12, 0);
  header.Text(0, tag, 8).I32(8, 0);  // the old chunks left their length 0
  Append(file, header.Bytes());
  Append(file, payload);
}

// The view chunk, 88 bytes: model maximum and minimum, grid step, snap
// step, then the view kind, tilt and azimuth (radians).
inline std::vector<uint8_t> View(int32_t kind, float tilt, float azimuth, float grid, float snap) {
  OldRecord r(88);
  r.F32(4, 4000).F32(8, 3000).F32(12, 2700).F32(16, 0).F32(20, 0).F32(24, 0);
  r.F32(28, grid).F32(32, grid).F32(36, grid).F32(40, snap);
  r.I32(56, kind).F32(60, tilt).F32(64, azimuth);
  return r.Bytes();
}

// "Office": a floor and a wall of four nodes each, with two elements; with
// `view` (88 bytes) a view chunk after them.
inline std::string WriteOfficeZon(const std::string& name, const std::vector<uint8_t>& view = {}) {
  std::vector<uint8_t> file = OldRecord(16, 0).Text(0, "ORIELUX_ver3.00", 16).Bytes();
  std::vector<uint8_t> library = OldRecord(4).I32(0, 2).Bytes();
  Append(library, Element(4, "Brick Wall"));
  Append(library, Element(6, "Single Glazing"));
  Chunk(file, "LIBv300", library);
  OldRecord header(252);
  header.I32(0, 3).I32(4, 2).I32(8, 2).I32(12, 2).I32(16, 9).I32(20, 8);
  header.F32(56, 0.25f).F32(60, 6.0f).F32(64, 18.0f).I32(92, 2);
  header.I32(204, 1).I32(208, 0).I32(212, 0).I32(216, -1);
  std::vector<uint8_t> zones = header.Bytes();
  Append(zones, Zone("Outside", 0));
  Append(zones, Zone("Office", 0x100 | 0x8000 | 2));
  Append(zones, Zone("spare", 0));
  Append(zones, Object(2, 0, 4, 0, 0, 0, 1));
  Append(zones, Object(4, 4, 8, 2, 0, 1, 0));
  for (const Vector3D& p : {Vector3D(0, 0, 0), Vector3D(4000, 0, 0), Vector3D(4000, 3000, 0), Vector3D(0, 3000, 0),
                            Vector3D(0, 0, 0), Vector3D(4000, 0, 0), Vector3D(4000, 0, 2700), Vector3D(0, 0, 2700),
                            Vector3D(9, 9, 9)})
    Append(zones, Node(p.x, p.y, p.z));
  Chunk(file, "ZONv30x", zones);
  if (!view.empty()) Chunk(file, "C3Dv300", view);
  const std::string path = olx::testing::TestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return path;
}

}  // namespace olx::app::test_support::old_zon
