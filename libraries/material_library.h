#pragma once
// The user's global library: the layer materials from which constructions
// are built, and the library elements that are copied into models. Both are
// saved together in a library file ("lib"); the layer materials alone in a
// material file ("elf"), and they can be imported from "elm:" text lines.
//
//   library file:   "tev_LIB_ver4.00", chunk "LIBv401", chunk "MATv401"
//   material file:  "tev_LIB_ver4.00", chunk "MATv401"
//   "MATv401":      int32 count, count x LayerMaterialRecord (56 bytes)
//   text line:      elm: density specificHeat conductivity width group name...
//
// Files are read into a fresh object first; the lists in use change only
// when the whole file was read, and a file that cannot be read leaves them
// as they were. Files are saved atomically.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/chunk_file.h"
#include "common/record_table.h"
#include "libraries/element_record.h"
#include "libraries/library_host.h"

inline constexpr const char* kMaterialChunkTag = "MATv401";
// Largest "elm:" text file read: far more materials than any library holds.
inline constexpr std::size_t kMaxMaterialTextFileSize = 16u << 20;
// The name answered for an index that names no material or element.
inline constexpr const char* kInvalidEntryName = "[Oops]";

// Material groups, as the material editor lists them.
namespace MaterialGroup {
enum : std::int32_t {
  kNone = 0,
  kAirGaps = 1,
  kConcrete = 2,
  kGlass = 3,
  kInsulation = 4,
  kMasonry = 5,
  kMetals = 6,
  kFinishes = 7,
  kTimbers = 8,
  kPlastics = 9,
};
}  // namespace MaterialGroup

// The section hatch a material group is drawn with.
std::int32_t HatchForMaterialGroup(std::int32_t group);

class MaterialClass {
 public:
  explicit MaterialClass(LibraryHost* host = nullptr);

  void SetHost(LibraryHost* host) { host_ = host ? host : &SilentLibraryHost(); }
  LibraryHost& Host() const { return *host_; }

  // ------------------------------------------------------ layer materials
  int NewLibrary();
  void Clear();
  int IsValidIndex(int material) const { return materials_.IsValid(material) ? 1 : 0; }
  int GetMaterialCount() const { return materials_.Count(); }
  int GetCapacity() const { return materials_.Capacity(); }
  const char* GetMaterialName(int material) const;
  int GetMaterialGroup(int material) const;
  int GetMaterial(int material, LayerMaterialRecord& out) const;
  int SetMaterial(int material, const LayerMaterialRecord& record);
  int AddMaterialSlot();
  // The index of the replaced or appended material; -1 when the user
  // declines replacing a material of the same name, -2 for Cancel.
  int AddMaterial(LayerMaterialRecord record);
  int CopyMaterial(int to, int from);
  int DeleteMaterial(int material);
  // Case-insensitive search by name; -1 when none.
  int FindMaterial(std::string_view name) const;

  int CurrentMaterial() const { return currentMaterial_; }
  void SetCurrentMaterial(int material) { currentMaterial_ = material; }
  int CurrentLayer() const { return currentLayer_; }
  void SetCurrentLayer(int layer) { currentLayer_ = layer; }
  int IsChanged() const { return changed_; }
  void SetChanged(int changed) { changed_ = changed; }

  // Chunk "MATv401".
  int WriteMaterialChunk(ChunkWriter& writer) const;
  // Reads a payload: which < 0 appends every record, else only record
  // number `which`. 0, with nothing added, when the count is negative or the
  // payload is shorter than the count says.
  int ReadMaterialChunk(ByteCursor payload, int which);

  // Material files ("elf") and "elm:" text files.
  int LoadMaterialFile(const std::string& path);
  // Gives `path` the extension "elf" in place; 1, or 0 after a message.
  int SaveMaterialFile(std::string& path);
  // 1 when the file was read. With replace > 0 the materials read replace
  // the list; a file with no "elm:" line then leaves it as it was and gives
  // 0 after a message. 0 too when the file cannot be opened, or (after a
  // message, nothing added) when an "elm:" line lacks its numbers. Only a
  // regular file of at most kMaxMaterialTextFileSize is read (a pipe or a
  // device is refused with a message).
  int ImportMaterialText(const std::string& path, int replace);

  // ----------------------------------------------------- library elements
  int IsValidLibraryElement(int element) const {
    return element >= 0 && element < static_cast<int>(elements_.size()) ? 1 : 0;
  }
  int GetLibraryElementCount() const { return static_cast<int>(elements_.size()); }
  const char* GetLibraryElementName(int element) const;
  int GetLibraryElementType(int element) const;
  const ElementRecord* GetLibraryElement(int element) const;
  int AddLibraryElement(ElementRecord record);
  int DeleteLibraryElement(int element);
  void ClearLibraryElements();
  int CurrentLibraryElement() const { return currentElement_; }
  void SetCurrentLibraryElementIndex(int element) { currentElement_ = element; }
  int GetCurrentLibraryElement(ElementRecord& out) const;
  // Stores all fields but the default mark into the current library
  // element; the given record's default mark becomes 0. The changed flag is
  // not set. 1, or 0 without a current library element.
  int SetCurrentLibraryElement(ElementRecord& record);

  // Library files ("lib"; model files are accepted for reading).
  int LoadLibraryFile(const std::string& path);
  // Gives `path` the extension "lib" in place; 1, or 0 after a message.
  int SaveLibraryFile(std::string& path);

 private:
  void SwapMaterials(MaterialClass& other);

  LibraryHost* host_;
  RecordTable<LayerMaterialRecord> materials_;
  std::vector<ElementRecord> elements_;         // exactly the library elements
  int currentMaterial_ = -1;
  int changed_ = 0;
  int currentElement_ = -1;
  int currentLayer_ = -1;
};

// The one global library of the program, living for the whole run.
// The main program's LibraryHost answers WriteLayerMaterialChunk
// with GlobalMaterials().WriteMaterialChunk(writer), and gives the global
// library its host at start-up.
MaterialClass& GlobalMaterials();

// Where the global library file is: the settings value "User_MaterialLibrary"
// when it has at least 3 characters, else the default library in the
// install folder.
std::string GlobalLibraryPath(const std::string& userValue, const std::string& installFolder);
// The folder for exported material files: the settings value
// "User_ExportMaterials", by default the install folder's "Materials".
std::string ExportMaterialsFolder(const std::string& userValue, const std::string& installFolder);
