#pragma once
// Readers of our own for the files the thermal exports write for programs
// that cannot be had here (EnergyPlus 1.1.1, HTB2): they take a file apart
// by its published grammar, so a test can check the grammar and get back
// zones, surfaces, vertices, areas, constructions and adjacencies.
#include <map>
#include <string>
#include <vector>

#include "common/vector3d.h"

namespace thermaltest {

// --- IDF: objects of comma-separated fields ending in ";", "!" comments.
struct IdfObject {
  std::string keyword;  // upper case
  std::vector<std::string> fields;
  int line = 0;
};

struct IdfFile {
  std::vector<IdfObject> objects;
  std::vector<std::string> faults;  // grammar faults found while reading
  std::vector<const IdfObject*> All(const std::string& keyword) const;
};

IdfFile ReadIdf(const std::string& text);

// A heat-transfer surface as read back.
struct IdfSurface {
  std::string name, type, construction, zone, outside, target, parent;
  std::vector<Vector3D> vertices;  // metres
  double Area() const;
};
std::vector<IdfSurface> IdfSurfaces(const IdfFile& idf);

// The grammar and cross-reference checks: version "1.1.1", unique surface
// names, every zone, construction, parent and target named defined, vertex
// counts matching the vertices, materials of every construction defined.
std::vector<std::string> CheckIdf(const IdfFile& idf);

// --- HTB2: "!DEFINE" and "!ELEMENT" blocks closed by "!END", "!EOF" ends.
struct Htb2Element {
  std::string name;
  int number = 0, construction = 0, first = 0, last = 0;
  double area = 0, orientation = 0, tilt = 0;
  std::string shading;
};
struct Htb2Set {
  std::vector<std::string> spaces;  // space names in order
  std::vector<Htb2Element> elements;
  std::map<std::string, std::vector<double>> masks;  // 324 values each
  std::vector<std::string> constructions;
  std::vector<std::string> faults;
};
// Reads the set of base path `base` (its .bld, .con, .lay when present).
Htb2Set ReadHtb2Set(const std::string& base);
// The set's references: files named in .bld, .top, .srv and .dyl present,
// blocks closed, "!EOF" ends, every element but a void naming a
// construction of the .con file (none "<<No_Material>>").
std::vector<std::string> CheckHtb2Set(const std::string& base);

}  // namespace thermaltest
