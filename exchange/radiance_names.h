#pragma once
// The names a Radiance export writes: element modifiers, zone stems and the
// file names made from them, cleaned in copies (the library and the model
// keep their own names) and made distinct when two clean alike.
#include <string>
#include <unordered_set>
#include <vector>

class LibraryClass;
class Model3DClass;

namespace olx::exchange {

// Every white space and every character that is not an ASCII letter or digit
// becomes '_'; an empty result becomes `fallback`.
std::string CleanRadianceName(const std::string& name, const std::string& fallback);

class RadianceNames {
 public:
  // `shortNames`: zone stems "zone%02d" and data files "light%03d.dat".
  RadianceNames(const Model3DClass& model, const LibraryClass* library, bool shortNames);
  // The modifier of element e ("void" for one the library lacks).
  const std::string& Modifier(int element) const;
  // The luminaire distribution file of element e.
  std::string DataFile(int element) const;
  // The zone's stem: identifier prefix and, with ".rad", its file name.
  const std::string& ZoneStem(int zone) const;
  // A "#zone" substitution file name: '#' then the cleaned rest.
  std::string SubstituteFile(int zone) const;

 private:
  std::vector<std::string> modifiers_;
  std::vector<std::string> stems_;
  std::vector<std::string> substitutes_;
  bool shortNames_;
};

}  // namespace olx::exchange
