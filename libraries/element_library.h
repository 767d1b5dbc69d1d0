#pragma once
// The element library: the named constructions and fittings (wall types,
// windows, lights, speakers, cameras...) that the model's objects refer to by
// index, with their thermal, lighting, acoustic, cost and layer data. One
// global instance holds the model's elements; the same records travel in
// model files, library files and text blocks.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/chunk_file.h"
#include "common/record_table.h"
#include "libraries/element_record.h"
#include "libraries/library_host.h"

inline constexpr const char* kElementChunkTag = "LIBv401";
// The library file the program ships, in its install folder.
inline constexpr const char* kDefaultLibraryName = "ORIELUX z520";
inline constexpr const char* kNoMaterialName = "<<No_Material>>";

class LibraryClass {
 public:
  explicit LibraryClass(LibraryHost* host = nullptr);

  // The host that shows messages and hears about changes (never null).
  void SetHost(LibraryHost* host) { host_ = host ? host : &SilentLibraryHost(); }
  LibraryHost& Host() const { return *host_; }

  const std::string& LibraryPath() const { return libraryPath_; }
  void SetLibraryPath(std::string path) { libraryPath_ = std::move(path); }
  int CurrentIndex() const { return currentElement_; }
  void SetCurrentIndex(int element) { currentElement_ = element; }
  int GetCapacity() const { return elements_.Capacity(); }

  // Exchanges the elements (array, capacity, count, current element) with
  // another library; host and path stay. Readers parse into a fresh library
  // and swap it in only on success.
  void SwapElements(LibraryClass& other);

  // Access.
  int GetCount() const { return elements_.Count(); }
  int IsValidIndex(int element) const { return elements_.IsValid(element) ? 1 : 0; }
  const ElementRecord* GetElement(int element) const;
  ElementRecord* GetElement(int element);
  const char* GetName(int element) const;
  int GetElementType(int element) const {
    return IsValidIndex(element) ? elements_[element].type : -1;
  }
  static const char* GetTypeName(int type);
  static const char* GetBandName(int band);
  // The getters below run for every object and ray of the analyses: index
  // checks and array reads only.
  float GetElementProperty(int element, int index) const {
    if (!IsValidIndex(element) || index < 0 || index >= kElementPropertyCount) return 0.0f;
    return elements_[element].properties[index];
  }
  int SetElementProperty(int element, int index, float value);
  std::int32_t GetElementColour(int element, int which) const {
    if (!IsValidIndex(element)) return 0xFFFFFF;
    if (which == 0) return elements_[element].internalColour;
    if (which == 1) return elements_[element].externalColour;
    return 0xFFFFFF;
  }
  int GetElementCostMeasure(int element) const;
  float GetProfileValue(int element, int index) const {
    if (!IsValidIndex(element) || index < 0 || index >= kElementProfileCount) return 0.5f;
    return elements_[element].profile[index];
  }
  float GetAbsorption(int element, int band) const {
    if (!IsValidIndex(element) || band < 0 || band >= kOctaveBandCount) return 0.5f;
    float value = elements_[element].profile[band];
    return value < 0.0001f ? 0.0001f : value;
  }
  float GetDistributionValue(int element, float angle) const;

  // Search.
  int FindElement(std::string_view name) const;
  // Upper-cases `text` in place, as the search box expects.
  int FindElementByText(std::string& text, int start) const;
  int FindNextOfType(int after, int type) const;
  int GetDefaultElement(int type) const;
  int FindElementOrDefault(std::string_view name, int type) const;
  int SetDefaultElement(int element);

  // Editing.
  int NewLibrary();
  void Clear();
  int AddElementSlot();
  int AddElement(ElementRecord record, int ask);
  int DeleteElement(int element);
  int CopyElement(int to, int from);
  int GetCurrentElement(ElementRecord& out) const;
  int SetCurrentElement(const ElementRecord& record);
  int PurgeMarkedElements(int deleteFlag);
  int IsElementMarked(int element) const;

  // Chunk "LIBv401": int32 count, then count records.
  int WriteElementChunk(ChunkWriter& writer) const;
  // Reads a payload: which < 0 appends every record, else only record number
  // `which`. 0, with nothing added, when the payload is shorter than its
  // count says or the count is negative.
  int ReadElementChunk(ByteCursor payload, int which);

  // Library files ("lib", signature "tev_LIB_ver4.00"; model files are
  // accepted too).
  int LoadLibraryFile(const std::string& path, int skipExistenceCheck);
  // Gives `path` the extension "lib" in place; 1, or 0 after a message.
  int SaveLibraryFile(std::string& path);

 private:
  LibraryHost* host_;
  RecordTable<ElementRecord> elements_;
  std::string libraryPath_;
  int currentElement_ = -1;
};

// Every character that is white space or not an ASCII letter or digit
// becomes '_': element names are safe for every export format.
void CleanElementName(char* name, std::size_t size);

// The elements the program ships in its default library file.
std::vector<ElementRecord> DefaultElements();
// Its layer materials: every layer of those elements, once by name, in the
// order met, so that constructions can be built from them.
std::vector<LayerMaterialRecord> DefaultLayerMaterials();
// Writes the default library file (elements and layer materials) to the
// path, which takes the extension "lib"; 1, or 0 when it cannot be written.
int SaveDefaultLibrary(std::string& path);
