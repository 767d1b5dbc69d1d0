/*
 * Turns the names of library elements and model zones into identifiers and file names for the
 * export. The constructor cleans the names and settles clashes once, in index order, and stores
 * the results in tables. The accessors then look an index up there and give a fixed word when it
 * is out of range. Since the first holder of a name keeps it, the order of elements and zones
 * decides who gets a number.
 */
#include "exchange/radiance_names.h"

#include <cctype>
#include <cstdio>

#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

std::string CleanRadianceName(const std::string& name, const std::string& fallback) {
  std::string out = name;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 128 up are not letters here, whatever the locale says.
    if (u >= 128 || !std::isalnum(u)) c = '_';
  }
  // A name made of blanks does not get the fallback: " " becomes "_".
  return out.empty() ? fallback : out;
}

namespace {

// `base`, or base_2, base_3, ... when it is taken (compared without letter
// case, as file systems and readers may).
std::string Distinct(std::string base, std::unordered_set<std::string>& taken) {
  auto key = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string name = base;
  // With "Glass" taken, "glass" becomes "glass_2": the keys are compared in lower case, but the
  // returned name keeps its own letters.
  for (int k = 2; taken.count(key(name)); ++k) name = base + "_" + std::to_string(k);
  taken.insert(key(name));
  return name;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

RadianceNames::RadianceNames(const Model3DClass& model, const LibraryClass* library, bool shortNames)
    : shortNames_(shortNames) {
  // These words count as taken from the start, so an element called "Void" is written as "Void_2".
  std::unordered_set<std::string> taken{"void", "sky_mat", "ground_glow", "skyfunc"};
  const int elements = library ? library->GetCount() : 0;
  modifiers_.resize(size_t(elements));
  for (int e = 0; e < elements; ++e) {
    const char* name = library->GetName(e);
    std::string cleaned = CleanRadianceName(name ? name : "", "element" + std::to_string(e));
    // "<name>_dist" is the luminaire's own modifier: keep clear of it.
    modifiers_[size_t(e)] = Distinct(cleaned, taken);
  }
  std::unordered_set<std::string> stems{"mats", "sky"};
  std::unordered_set<std::string> substitutes;
  const int zones = model.GetZoneCount();
  stems_.resize(size_t(zones));
  substitutes_.resize(size_t(zones));
  for (int z = 0; z < zones; ++z) {
    const std::string name = model.zones[z].name;
    char number[16];
    std::snprintf(number, sizeof(number), "zone%02d", z + 1);
    // The cut to 59 characters comes before Distinct; a cut afterwards could drop the number and
    // make two long names equal again.
    stems_[size_t(z)] =
        shortNames ? std::string(number) : Distinct(Lower(CleanRadianceName(name, number)).substr(0, 59), stems);
    // "#Hall 1" gives "#Hall_1"; a lone '#' is not stripped and ends as "#_".
    const std::string rest = name.size() > 1 && name[0] == '#' ? name.substr(1) : name;
    substitutes_[size_t(z)] = "#" + Distinct(CleanRadianceName(rest, number).substr(0, 58), substitutes);
  }
}

const std::string& RadianceNames::Modifier(int element) const {
  static const std::string kVoid = "void";
  return element >= 0 && size_t(element) < modifiers_.size() ? modifiers_[size_t(element)] : kVoid;
}

std::string RadianceNames::DataFile(int element) const {
  if (shortNames_) {
    char name[32];
    std::snprintf(name, sizeof(name), "light%03d.dat", element);
    return name;
  }
  return Modifier(element) + ".dat";
}

const std::string& RadianceNames::ZoneStem(int zone) const {
  static const std::string kNone = "zone";
  return zone >= 0 && size_t(zone) < stems_.size() ? stems_[size_t(zone)] : kNone;
}

std::string RadianceNames::SubstituteFile(int zone) const {
  return zone >= 0 && size_t(zone) < substitutes_.size() ? substitutes_[size_t(zone)] + ".rad" : "#zone.rad";
}

}  // namespace olx::exchange
