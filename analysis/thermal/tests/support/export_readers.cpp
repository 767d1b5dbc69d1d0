/*
 * Turns the text of an exported IDF file or HTB2 file set into plain records and gathers what is
 * wrong with it as lines of text, so an empty list means the checks found nothing. For IDF,
 * ReadIdf splits the text into objects, IdfSurfaces makes polygons of the heat-transfer ones, and
 * CheckIdf starts from the reader's faults and adds the broken references. For HTB2, CheckHtb2Set
 * scans the files line by line for file names and block ends, then calls ReadHtb2Set on the same
 * base path to compare elements, constructions and masks.
 */
#include "analysis/thermal/tests/support/export_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "testing/file_contents.h"

namespace thermaltest {
namespace {

// Carriage returns count as blanks, so files with either kind of line end read alike. Text of
// blanks alone must return early, since substr throws when its start is npos.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Upper(std::string s) {
  // The cast is needed because toupper is undefined for the negative values a plain char can hold.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// True only when strtod consumes the whole text: "1.5" passes, "1.5m" does not. Empty text needs
// its own test, as strtod stops at the terminator there too.
bool Number(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

}  // namespace

// The pointers lead into this object's own list, so the IdfFile must outlive them and stay
// unchanged. Case does not matter: ReadIdf stores keywords in upper case and the argument is
// raised to match.
std::vector<const IdfObject*> IdfFile::All(const std::string& keyword) const {
  std::vector<const IdfObject*> out;
  for (const IdfObject& o : objects)
    if (o.keyword == Upper(keyword)) out.push_back(&o);
  return out;
}

// A small state machine over the characters: outside an object the next separator ends a keyword,
// inside one it ends a field, and a semicolon also closes the object. "Zone, A;" gives the keyword
// ZONE with the one field "A".
IdfFile ReadIdf(const std::string& text) {
  IdfFile idf;
  std::istringstream in(text);
  std::string line, field;
  IdfObject current;
  bool open = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto bang = line.find('!');
    // The comment is cut before the separators are looked for, so a comma or semicolon inside it
    // splits nothing.
    if (bang != std::string::npos) line.resize(bang);
    for (char c : line) {
      if (c == ',' || c == ';') {
        const std::string value = Trim(field);
        field.clear();
        if (!open) {
          if (value.empty()) {
            idf.faults.push_back("line " + std::to_string(number) + ": a separator outside an object");
            continue;
          }
          // Replacing the whole record drops the fields of the object before. The line kept is the
          // one where the separator after the keyword stands.
          current = {Upper(value), {}, number};
          open = true;
        } else {
          // Empty fields are kept too, because the readers below find values by their position.
          current.fields.push_back(value);
        }
        if (c == ';') {
          idf.objects.push_back(current);
          open = false;
        }
      } else {
        field += c;
      }
    }
    // getline drops the line end; the blank keeps words on two lines apart when a field runs over,
    // and Trim removes it otherwise.
    field += ' ';
  }
  // An object without its closing semicolon is reported here and never reaches the object list.
  if (open || !Trim(field).empty()) idf.faults.push_back("the file ends inside an object");
  return idf;
}

// Half the length of the summed cross products of neighbouring vertices, the last paired with the
// first. For a flat 2 x 3 rectangle with a corner at the origin the products add up to 12, which
// gives 6. Fewer than three vertices give 0.
double IdfSurface::Area() const {
  Vector3D sum{};
  for (std::size_t i = 0; i < vertices.size(); ++i) sum += Cross(vertices[i], vertices[(i + 1) % vertices.size()]);
  return 0.5 * std::sqrt(Dot(sum, sum));
}

std::vector<IdfSurface> IdfSurfaces(const IdfFile& idf) {
  std::vector<IdfSurface> out;
  // The count stands at index `at` and the coordinates follow in threes: with `at` = 9, vertex 0
  // takes fields 10 to 12 and vertex 1 takes 13 to 15. A count larger than the coordinates present
  // yields only the complete vertices.
  auto vertices = [](const IdfObject& o, std::size_t at, IdfSurface& s) {
    if (o.fields.size() <= at) return;
    const int n = std::atoi(o.fields[at].c_str());
    for (int i = 0; i < n && at + 1 + 3 * std::size_t(i) + 2 < o.fields.size(); ++i) {
      const std::size_t k = at + 1 + 3 * std::size_t(i);
      s.vertices.push_back({float(std::atof(o.fields[k].c_str())), float(std::atof(o.fields[k + 1].c_str())),
                            float(std::atof(o.fields[k + 2].c_str()))});
    }
  };
  for (const IdfObject* o : idf.All("SURFACE:HeatTransfer")) {
    if (o->fields.size() < 9) continue;
    IdfSurface s{o->fields[0], o->fields[1], o->fields[2], o->fields[3], o->fields[4], o->fields[5], "", {}};
    vertices(*o, 9, s);
    out.push_back(s);
  }
  for (const IdfObject* o : idf.All("SURFACE:HeatTransfer:Sub")) {
    if (o->fields.size() < 9) continue;
    // A sub-surface has no zone or outside condition here; its fourth field is the parent and its
    // fifth the target, so the order differs from the surfaces above.
    IdfSurface s{o->fields[0], o->fields[1], o->fields[2], "", "", o->fields[4], o->fields[3], {}};
    vertices(*o, 9, s);
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> CheckIdf(const IdfFile& idf) {
  std::vector<std::string> faults = idf.faults;
  const auto versions = idf.All("VERSION");
  if (versions.size() != 1 || versions[0]->fields.size() != 1 || versions[0]->fields[0] != "1.1.1")
    faults.push_back("VERSION is not one \"1.1.1\"");
  // Names are compared as written, case included, unlike the keywords.
  std::set<std::string> zones, constructions, materials, schedules, surfaces;
  for (const IdfObject* o : idf.All("ZONE"))
    if (!zones.insert(o->fields.at(0)).second) faults.push_back("zone defined twice: " + o->fields[0]);
  for (const char* k : {"MATERIAL:Regular", "MATERIAL:Air", "MATERIAL:WindowGas", "MATERIAL:WindowGlass"})
    for (const IdfObject* o : idf.All(k)) materials.insert(o->fields.at(0));
  for (const IdfObject* o : idf.All("SCHEDULE")) schedules.insert(o->fields.at(0));
  for (const IdfObject* o : idf.All("CONSTRUCTION")) {
    constructions.insert(o->fields.at(0));
    for (std::size_t i = 1; i < o->fields.size(); ++i)
      if (!materials.count(o->fields[i])) faults.push_back("construction " + o->fields[0] + " names no material " + o->fields[i]);
  }
  // A file that defines no construction at all is not faulted for the names its surfaces use; the
  // schedules are treated the same way below.
  const bool withConstructions = !idf.All("CONSTRUCTION").empty();
  // Expects three or four vertices and nothing after them: with the count at index 9, four
  // vertices make exactly 10 + 12 = 22 fields.
  auto checkVertices = [&](const IdfObject& o, std::size_t at) {
    if (o.fields.size() <= at) {
      faults.push_back(o.keyword + " " + o.fields[0] + ": no vertex count");
      return;
    }
    const int n = std::atoi(o.fields[at].c_str());
    if (n < 3 || n > 4) faults.push_back(o.keyword + " " + o.fields[0] + ": " + std::to_string(n) + " vertices");
    if (o.fields.size() != at + 1 + 3 * std::size_t(n))
      faults.push_back(o.keyword + " " + o.fields[0] + ": vertex count does not match its coordinates");
    for (std::size_t i = at + 1; i < o.fields.size(); ++i) {
      double v;
      if (!Number(o.fields[i], v)) faults.push_back(o.keyword + " " + o.fields[0] + ": coordinate " + o.fields[i]);
    }
  };
  std::vector<std::pair<std::string, std::string>> targets, parents;
  // The five kinds share one set of names, filled before any target or parent is looked up, so a
  // surface may refer to one that stands later in the file.
  for (const char* k : {"SURFACE:HeatTransfer", "SURFACE:HeatTransfer:Sub", "SURFACE:HeatTransfer:InternalMass",
                        "SURFACE:Shading:Detached:Fixed", "SURFACE:Shading:Detached:Building"})
    for (const IdfObject* o : idf.All(k))
      if (!surfaces.insert(o->fields.at(0)).second) faults.push_back("surface name used twice: " + o->fields[0]);
  for (const IdfObject* o : idf.All("SURFACE:HeatTransfer")) {
    if (!zones.count(o->fields.at(3))) faults.push_back(o->fields[0] + " names no zone " + o->fields[3]);
    if (withConstructions && !constructions.count(o->fields[2]))
      faults.push_back(o->fields[0] + " names no construction " + o->fields[2]);
    // The target field is followed up for this outside condition only; under others its content is
    // not checked.
    if (o->fields[4] == "OtherZoneSurface") targets.push_back({o->fields[0], o->fields[5]});
    checkVertices(*o, 9);
  }
  for (const IdfObject* o : idf.All("SURFACE:HeatTransfer:Sub")) {
    if (withConstructions && !constructions.count(o->fields.at(2)))
      faults.push_back(o->fields[0] + " names no construction " + o->fields[2]);
    parents.push_back({o->fields[0], o->fields[3]});
    checkVertices(*o, 9);
  }
  for (const IdfObject* o : idf.All("SURFACE:HeatTransfer:InternalMass")) {
    if (!zones.count(o->fields.at(2))) faults.push_back(o->fields[0] + " names no zone " + o->fields[2]);
    if (withConstructions && !constructions.count(o->fields[1]))
      faults.push_back(o->fields[0] + " names no construction " + o->fields[1]);
  }
  for (const char* k : {"SURFACE:Shading:Detached:Fixed", "SURFACE:Shading:Detached:Building"})
    for (const IdfObject* o : idf.All(k)) checkVertices(*o, 2);
  for (const auto& [name, target] : targets)
    if (!surfaces.count(target)) faults.push_back(name + " targets no surface " + target);
  for (const auto& [name, parent] : parents)
    if (!surfaces.count(parent)) faults.push_back(name + " has no parent " + parent);
  const bool withSchedules = !idf.All("SCHEDULE").empty();
  for (const char* k : {"INFILTRATION", "LIGHTS", "ELECTRIC EQUIPMENT", "PEOPLE"})
    for (const IdfObject* o : idf.All(k)) {
      if (!zones.count(o->fields.at(0))) faults.push_back(std::string(k) + " names no zone " + o->fields[0]);
      // PEOPLE carries its schedule one field later than the other three kinds.
      const std::string& schedule = o->fields.at(std::string(k) == "PEOPLE" ? 2 : 1);
      if (withSchedules && !schedules.count(schedule)) faults.push_back(std::string(k) + " names no schedule " + schedule);
    }
  for (const IdfObject* o : idf.All("DAYLIGHTING:DETAILED"))
    if (!zones.count(o->fields.at(0)) && o->fields[0] != "Outside") faults.push_back("daylighting names no zone " + o->fields[0]);
  return faults;
}

namespace {

// Runs from the first quote to the last, so an apostrophe inside a name survives. Fewer than two
// quotes give an empty text.
std::string Quoted(const std::string& line) {
  const auto a = line.find('\''), b = line.rfind('\'');
  return a != std::string::npos && b > a ? line.substr(a + 1, b - a - 1) : "";
}

// A missing key gives 0, the same as a written zero; blanks after the key are skipped by atof.
double After(const std::string& line, const char* key) {
  const auto at = line.find(key);
  return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + std::strlen(key));
}

}  // namespace

Htb2Set ReadHtb2Set(const std::string& base) {
  Htb2Set set;
  std::istringstream bld(olx::testing::ReadText(base + ".bld"));
  std::string line;
  while (std::getline(bld, line))
    if (line.rfind("!DEFINE SPACE", 0) == 0) set.spaces.push_back(Quoted(line));
  std::istringstream con(olx::testing::ReadText(base + ".con"));
  while (std::getline(con, line))
    if (line.rfind("!CONSTRUCTION", 0) == 0) set.constructions.push_back(Quoted(line));
  std::istringstream lay(olx::testing::ReadText(base + ".lay"));
  // At an "!END" both pointers are cleared, and they decide how a plain line is read, the mask
  // first. The element pointer is set anew after each push_back, which may move the elements; map
  // entries stay where they are.
  Htb2Element* e = nullptr;
  std::vector<double>* mask = nullptr;
  int elementNumber = 0;
  while (std::getline(lay, line)) {
    // The number comes from the comment line ahead of the element, ten characters long up to the
    // digits, and is kept until the "!ELEMENT" line uses it.
    if (line.rfind("* Element ", 0) == 0) elementNumber = std::atoi(line.c_str() + 10);
    if (line.rfind("!ELEMENT", 0) == 0) {
      set.elements.push_back({Quoted(line), elementNumber, 0, 0, 0, 0, 0, 0, ""});
      e = &set.elements.back();
    } else if (line.rfind("!MASK", 0) == 0) {
      mask = &set.masks[Quoted(line)];
    } else if (line.rfind("!END", 0) == 0) {
      if (!e && !mask) set.faults.push_back("\"!END\" without a block");
      e = nullptr;
      mask = nullptr;
    } else if (mask) {
      std::istringstream values(line);
      double v;
      while (values >> v) mask->push_back(v);
    } else if (e) {
      // Reads from the first "=" of the line, so each setting is expected on a line of its own.
      if (line.find("!CONSTRUCTION =") != std::string::npos) e->construction = int(After(line, "="));
      if (line.find("!AREA =") != std::string::npos) e->area = After(line, "=");
      if (line.find("!ORIENTATION =") != std::string::npos) e->orientation = After(line, "=");
      if (line.find("!TILT =") != std::string::npos) e->tilt = After(line, "=");
      if (line.find("!SPACE TO FIRST =") != std::string::npos) e->first = int(After(line, "="));
      if (line.find("!SPACE TO LAST =") != std::string::npos) e->last = int(After(line, "="));
      if (line.find("!SHADING =") != std::string::npos) e->shading = Quoted(line);
    }
  }
  if (e || mask) set.faults.push_back("a block of the layout is not closed");
  return set;
}

std::vector<std::string> CheckHtb2Set(const std::string& base) {
  std::vector<std::string> faults;
  namespace fs = std::filesystem;
  const std::string folder = fs::path(base).parent_path().string();
  // Names are taken relative to the folder of the base path. The library stdmat.lby is the one
  // file allowed to be absent.
  auto present = [&](const std::string& name, const char* from) {
    if (!fs::exists(folder + "/" + name) && name != "stdmat.lby")
      faults.push_back(std::string(from) + " names a missing file " + name);
  };
  for (const char* ending : {".bld", ".top", ".srv"}) {
    std::istringstream in(olx::testing::ReadText(base + ending));
    std::string line;
    while (std::getline(in, line))
      // Files the simulator writes ("!OUTPUT ...") are not part of the set.
      if (line.find("FILE") != std::string::npos && line.rfind("!OUTPUT", 0) != 0 &&
          line.find('\'') != std::string::npos)
        present(Quoted(line), ending);
  }
  {
    // In this file a line that is neither empty nor a "*" comment is, as a whole, a file name
    // without quotes.
    std::istringstream in(olx::testing::ReadText(base + ".dyl"));
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '*') present(line, ".dyl");
  }
  for (const char* ending : {".bld", ".con", ".lay"}) {
    std::string text = olx::testing::ReadText(base + ending);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.size() < 4 || text.substr(text.size() - 4) != "!EOF") faults.push_back(std::string(ending) + " does not end with !EOF");
    std::istringstream in(text);
    std::string line;
    // Blocks do not nest, so the depth may only be 0 or 1; while it is outside that range each
    // further line adds a fault.
    int open = 0;
    while (std::getline(in, line)) {
      // The quote after "!CONSTRUCTION" matters: "!CONSTRUCTION = 3" inside an element is a
      // setting and must not count as a new block.
      if (line.rfind("!DEFINE", 0) == 0 || line.rfind("!ELEMENT", 0) == 0 || line.rfind("!MASK", 0) == 0 ||
          line.rfind("!CONSTRUCTION '", 0) == 0 || line.rfind("!WINDOW =", 0) == 0)
        ++open;
      if (line.rfind("!END", 0) == 0) --open;
      if (open < 0 || open > 1) faults.push_back(std::string(ending) + ": blocks not closed by !END");
    }
    if (open != 0) faults.push_back(std::string(ending) + ": a block is left open");
  }
  const Htb2Set set = ReadHtb2Set(base);
  // Every element but a void names a construction of the .con file, from 1.
  for (const Htb2Element& e : set.elements)
    if ((e.construction < 1 || e.construction > int(set.constructions.size())) && e.name.rfind("Void", 0) != 0)
      faults.push_back(e.name + " names construction " + std::to_string(e.construction) + " not in the .con file");
  if (olx::testing::ReadText(base + ".lay").find("No_Material") != std::string::npos)
    faults.push_back(".lay names an element without a material");
  // Windows are known by the start of their name, and the shading name must match a mask read from
  // the same layout.
  for (const Htb2Element& e : set.elements)
    if (e.name.rfind("Win", 0) == 0 && !set.masks.count(e.shading)) faults.push_back(e.name + " has no mask " + e.shading);
  for (const auto& [name, values] : set.masks)
    if (values.size() != 324) faults.push_back("mask " + name + " holds " + std::to_string(values.size()) + " values");
  return faults;
}

}  // namespace thermaltest
