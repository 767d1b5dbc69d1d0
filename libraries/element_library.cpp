/*
 * Keeps a growing table of element records with one current element, and loads it from and saves
 * it to chunk files. Records enter through AddElement, SetCurrentElement or ReadElementChunk,
 * which clean their names before searches rely on them. Indexes are the handles between methods,
 * with -1 for none, and a deletion shifts the later ones. Messages, progress and change notices go
 * to the host. Loading parses into a separate library and swaps the records in at the end, so a
 * failed load leaves the table as it was.
 */
#include "libraries/element_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "common/file_helpers.h"
#include "common/geometry.h"
#include "common/record_chunk.h"
#include "libraries/building_physics.h"
#include "common/text_compare.h"

namespace {

// Capacity grows by this many records at a time.
constexpr int kBlockStep = 16;

// The cast matters: toupper is undefined for negative values, which a plain char above 127 can
// have.
int UpperChar(char c) { return std::toupper(static_cast<unsigned char>(c)); }

// The view points into the record itself, so it must not outlive a change to that record.
std::string_view NameOf(const ElementRecord& element) {
  return TextOfField(element.name, sizeof(element.name));
}

}  // namespace

// The terminator goes in first because the replacement gets no size and has to find the end by
// itself. Size 0 returns early, as size - 1 would wrap around.
void CleanElementName(char* name, std::size_t size) {
  if (size == 0) return;
  name[size - 1] = '\0';
  ReplaceNonAlphanumeric(name, '_');
}

// A null host becomes the silent one, so the other methods call host_ without a check. The host is
// borrowed and must outlive the library.
LibraryClass::LibraryClass(LibraryHost* host)
    : host_(host ? host : &SilentLibraryHost()),
      libraryPath_(std::string(kDefaultLibraryName) + ".lib") {}

// Host and path stay where they are, so a library parsed with a temporary host can hand over its
// records.
void LibraryClass::SwapElements(LibraryClass& other) {
  std::swap(elements_, other.elements_);
  std::swap(currentElement_, other.currentElement_);
}

// ---------------------------------------------------------------- access

const ElementRecord* LibraryClass::GetElement(int element) const {
  return IsValidIndex(element) ? &elements_[element] : nullptr;
}

ElementRecord* LibraryClass::GetElement(int element) {
  return IsValidIndex(element) ? &elements_[element] : nullptr;
}

const char* LibraryClass::GetName(int element) const {
  return IsValidIndex(element) ? elements_[element].name : kNoMaterialName;
}

// The order of the names must match the type constants, since the type is the index.
const char* LibraryClass::GetTypeName(int type) {
  static const char* const names[kElementTypeCount] = {
      "Void",  "Roof",  "Floor",    "Ceiling",   "Wall", "Partition",       "Window", "Panel",
      "Door",  "Point", "Speaker",  "Light",     "Appliance", "Line", "Solar Collector", "Camera"};
  return type >= 0 && type < kElementTypeCount ? names[type] : "<<Varies>>";
}

const char* LibraryClass::GetBandName(int band) { return OctaveBandName(band); }

// Does not tell the host about the change, unlike SetCurrentElement.
int LibraryClass::SetElementProperty(int element, int index, float value) {
  if (!IsValidIndex(element) || index < 0 || index >= kElementPropertyCount) return 0;
  elements_[element].properties[index] = value;
  return 1;
}

int LibraryClass::GetElementCostMeasure(int element) const {
  return IsValidIndex(element) ? elements_[element].costMeasure : -1;
}

// Takes radians and spreads half a turn over 18 steps of 10 degrees. For 45 degrees p is 4.5, so
// the result lies halfway between values 4 and 5, times the candela. The sign of the angle is
// dropped.
float LibraryClass::GetDistributionValue(int element, float angle) const {
  double p = std::fabs(static_cast<double>(angle)) / std::numbers::pi * 18.0;
  // Beyond any real angle the index would not fit an int; such angles read
  // outside the profile and give its neutral value.
  int i = p < 1000.0 ? static_cast<int>(std::floor(p)) : 1000;
  float y0 = GetProfileValue(element, i);
  // At exactly 180 degrees i is 18 and has no successor, so the last value is used twice.
  float y1 = GetProfileValue(element, i + 1 < kDistributionValueCount ? i + 1 : 18);
  return InterpolateLinear(static_cast<float>(p), static_cast<float>(i), static_cast<float>(i + 1), y0,
                     y1) *
         GetElementProperty(element, ElementProp::kCandela);
}

// ---------------------------------------------------------------- search

int LibraryClass::FindElement(std::string_view name) const {
  // Ignores case, while AddElement matches exactly, so two stored names may differ in case alone.
  return elements_.FindIf([name](const ElementRecord& e) { return EqualsIgnoringCase(NameOf(e), name); });
}

// Upper-cases the caller's text in place. A start outside the table means 0, and the search does
// not wrap round.
int LibraryClass::FindElementByText(std::string& text, int start) const {
  if (start >= elements_.Count() || start < 0) start = 0;
  for (char& c : text) c = static_cast<char>(UpperChar(c));
  for (int i = start; i < elements_.Count(); ++i) {
    std::string name(NameOf(elements_[i]));
    for (char& c : name) c = static_cast<char>(UpperChar(c));
    if (name.find(text) != std::string::npos) return i;
  }
  return -1;
}

// Start with -1 and pass each result back in to visit all elements of a type; a negative type
// matches any. Returns -1 at the end.
int LibraryClass::FindNextOfType(int after, int type) const {
  if (elements_.Count() <= 0 || after >= elements_.Count()) return -1;
  for (int i = after < 0 ? 0 : after + 1; i < elements_.Count(); ++i)
    if (type < 0 || elements_[i].type == type) return i;
  return -1;
}

// Tries the marked element of the type, then the first of that type, then element 0, and gives -1
// for an empty table. Negative marks do not count as default.
int LibraryClass::GetDefaultElement(int type) const {
  if (type < 0 || type > 16) type = kElementWall;
  int first = -1;
  for (int i = 0; i < elements_.Count(); ++i) {
    if (elements_[i].type != type) continue;
    if (elements_[i].defaultMark > 0) return i;
    if (first < 0) first = i;
  }
  if (first >= 0) return first;
  return elements_.Count() > 0 ? 0 : -1;
}

int LibraryClass::FindElementOrDefault(std::string_view name, int type) const {
  int found = FindElement(name);
  return found >= 0 ? found : GetDefaultElement(type);
}

// Clears the whole type before setting the mark, so that one element at most carries it.
int LibraryClass::SetDefaultElement(int element) {
  if (!IsValidIndex(element)) return 0;
  int type = elements_[element].type;
  for (int i = 0; i < elements_.Count(); ++i)
    if (elements_[i].type == type) elements_[i].defaultMark = 0;
  elements_[element].defaultMark = 1;
  return 1;
}

// ---------------------------------------------------------------- editing

int LibraryClass::NewLibrary() {
  Clear();
  if (!elements_.Allocate(kBlockStep)) {
    Clear();
    host_->ShowErrorMessage("Could not create element library.", LibraryHost::kErrorMemory);
    return 0;
  }
  return 1;
}

void LibraryClass::Clear() {
  elements_.Release();
  currentElement_ = -1;
}

// Returns a slot for the caller to fill and makes it current, or -1 after reporting the failure.
int LibraryClass::AddElementSlot() {
  if (elements_.Capacity() == 0 && !NewLibrary()) return -1;
  int slot = elements_.Append(kBlockStep);
  if (slot < 0) {
    host_->ShowErrorMessage("Could not add library element.", LibraryHost::kErrorMemory);
    return -1;
  }
  currentElement_ = slot;
  host_->SetModelModified(false);
  return slot;
}

// Works on its own copy, so the caller's record keeps its name. Cleaning comes before the search:
// "Clay Roof" must find a stored "Clay_Roof". Returns the index, or -1 if there is no memory or
// the user declines.
int LibraryClass::AddElement(ElementRecord record, int ask) {
  // Names are cleaned on the way in, so that every stored name keeps to
  // letters, digits and '_' whichever way the record came.
  CleanElementName(record.name, sizeof(record.name));
  std::string_view name = NameOf(record);
  int i = elements_.FindIf([name](const ElementRecord& e) { return NameOf(e) == name; });
  if (i < 0) {
    int slot = AddElementSlot();
    if (slot >= 0) elements_[slot] = record;
    return slot;
  }
  if (ask) {
    std::string question =
        "The element '" + std::string(name) + "' already exists in this model.\n\nReplace it?";
    if (host_->ShowMessageDialog(question, LibraryHost::kButtonsOkCancel, LibraryHost::kIconQuestion) != LibraryHost::kResultOk) return -1;
  }
  elements_[i] = record;
  return i;
}

int LibraryClass::CopyElement(int to, int from) {
  if (!elements_.Copy(to, from)) return 0;
  CleanElementName(elements_[to].name, sizeof(elements_[to].name));
  return 1;
}

int LibraryClass::DeleteElement(int element) {
  if (!IsValidIndex(element)) return 0;
  elements_.Remove(element);
  // The records that moved down get clean names, as a copy gives them.
  for (int i = element; i < elements_.Count(); ++i)
    CleanElementName(elements_[i].name, sizeof(elements_[i].name));
  elements_.Trim(kBlockStep);
  host_->SetModelModified(false);
  // Deleting the last remaining element gives -1, the value for no current element.
  if (currentElement_ > elements_.Count() - 1) currentElement_ = elements_.Count() - 1;
  return 1;
}

int LibraryClass::GetCurrentElement(ElementRecord& out) const {
  if (!IsValidIndex(currentElement_)) return 0;
  out = elements_[currentElement_];
  return 1;
}

// Returns 1 if the type stayed the same, 2 if it changed and 0 without a current element.
int LibraryClass::SetCurrentElement(const ElementRecord& record) {
  if (!IsValidIndex(currentElement_)) return 0;
  ElementRecord& current = elements_[currentElement_];
  int result = current.type == record.type ? 1 : 2;
  std::int32_t mark = current.defaultMark;
  current = record;
  current.defaultMark = mark;
  CleanElementName(current.name, sizeof(current.name));
  current.description[sizeof(current.description) - 1] = '\0';
  // Must follow the assignment, because SetDefaultElement reads the type from the stored record.
  // Without a positive mark coming in, the old mark is kept.
  if (record.defaultMark > 0) SetDefaultElement(currentElement_);
  host_->SetModelModified(true);
  return result;
}

// Runs backwards, so a deletion moves down just the records already visited. Without the flag
// nothing is deleted: a mark lowered by 999 gets its former value back.
int LibraryClass::PurgeMarkedElements(int deleteFlag) {
  int deleted = 0;
  for (int i = elements_.Count() - 1; i >= 0; --i) {
    if (elements_[i].defaultMark < kElementPendingRemoval) {
      if (deleteFlag) {
        if (DeleteElement(i)) ++deleted;
      } else {
        elements_[i].defaultMark += 999;
      }
    }
  }
  return deleted;
}

int LibraryClass::IsElementMarked(int element) const {
  return IsValidIndex(element) && elements_[element].defaultMark < kElementPendingRemoval ? 1 : 0;
}

// ---------------------------------------------------------------- chunk

int LibraryClass::WriteElementChunk(ChunkWriter& writer) const {
  WriteRecordChunk(writer, kElementChunkTag, elements_.Records());
  return 1;
}

// Appends to what the table holds. A negative which reads all records, otherwise one is picked.
int LibraryClass::ReadElementChunk(ByteCursor payload, int which) {
  auto clean = [](ElementRecord& element) {
    CleanElementName(element.name, sizeof(element.name));
    element.description[sizeof(element.description) - 1] = '\0';
    for (LayerMaterialRecord& layer : element.layers) layer.name[sizeof(layer.name) - 1] = '\0';
    // The layer count indexes the layers: never beyond the eight there are.
    element.layerCount = std::clamp(element.layerCount, 0, kElementLayerCount);
  };
  auto addOne = [this, &clean](const ElementRecord& record) {
    int slot = AddElementSlot();
    if (slot < 0) return false;
    elements_[slot] = record;
    clean(elements_[slot]);
    return true;
  };
  std::int32_t count = 0;
  // Counting moves this copy along, while payload stays at its start for the ReadRecords
  // fallbacks.
  ByteCursor records = payload;
  if (which >= 0 || !ReadRecordCount<ElementRecord>(records, count) || count == 0)
    return ReadRecords<ElementRecord>(payload, which, addOne) ? 1 : 0;
  // The whole chunk at once: the table grows once to the capacity that
  // adding the records one at a time would give it (the capacity is seen in
  // files and the editor); an empty table takes a block that is written over
  // rather than cleared first. Each record is copied from the payload and
  // cleaned while it is at hand, the records past them left zero.
  if (elements_.Capacity() == 0 && !NewLibrary()) return 0;
  const int from = elements_.Count();
  int capacity = elements_.Capacity();
  // From an empty table with capacity 16, 15 records fit (16 - 14 = 2), but the 16th has 16 - 15 =
  // 1 and raises it to 32.
  for (int k = from; k < from + count; ++k)
    if (capacity - k < 2) capacity += kBlockStep;
  // Overwriting is allowed just for an empty table; otherwise Resize has to keep the earlier
  // records.
  const bool sized = capacity == elements_.Capacity() ||
                     (from == 0 ? elements_.AllocateForOverwrite(capacity) : elements_.Resize(capacity));
  if (!sized) return ReadRecords<ElementRecord>(payload, which, addOne) ? 1 : 0;  // a block at a time, as far as it goes
  const std::uint8_t* source = records.Rest().data();
  for (int k = 0; k < count; ++k) {
    ElementRecord& element = elements_[from + k];
    // Copied bytewise, since the payload need not be aligned for the record type.
    std::memcpy(static_cast<void*>(&element), source + sizeof(ElementRecord) * size_t(k), sizeof(ElementRecord));
    clean(element);
  }
  elements_.SetCount(from + count);
  elements_.Zero(from + count, capacity);
  // The last record becomes current, as it would when added one by one.
  currentElement_ = from + count - 1;
  host_->SetModelModified(false);
  return 1;
}

// ---------------------------------------------------------------- files

int LibraryClass::LoadLibraryFile(const std::string& path, int skipExistenceCheck) {
  std::string located = path;
  if (!skipExistenceCheck) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(located, error)) return 0;
  }
  if (!host_->LocateFile(located, "lib")) return 0;

  ChunkFileReader file;
  ChunkReadStatus status = file.Open(located);
  if (status == ChunkReadStatus::CannotOpen) {
    host_->ShowMessageDialog("Load failed! Could not open material library file.\n" + located,
                             LibraryHost::kButtonsOk, LibraryHost::kIconStop);
    return 0;
  }
  if (status != ChunkReadStatus::Ok ||
      !file.SignatureIs({kLibraryFileSignature, kModelFileSignature})) {
    host_->ShowMessageDialog("Invalid file header.\nThis file does not contain material data.",
                             LibraryHost::kButtonsOk, LibraryHost::kIconWarning);
    return 0;
  }

  host_->ShowStatus("Loading Materials", "Please wait...");
  // Each "LIBv401" chunk replaces what came before, so the last one wins; the
  // library in use changes only when the whole file was read.
  // A library too large for memory says so, once, and is not called corrupt.
  MemoryMessageRelay memory(*host_);
  LibraryClass parsed(&memory);
  bool found = false;
  auto readElements = [&](const ChunkView& chunk) {
    // A fresh library for each chunk makes it replace the previous one, where reading into parsed
    // would append.
    LibraryClass next(&memory);
    if (!next.NewLibrary() || !next.ReadElementChunk(chunk.Cursor(), -1)) return ChunkAction::Invalid;
    parsed.SwapElements(next);
    found = true;
    return ChunkAction::Consumed;
  };
  status = file.ReadAll(readElements, [](std::string_view tag) { return tag == kElementChunkTag; });
  host_->ShowStatus("", "");
  if (status != ChunkReadStatus::Ok) {
    if (file.OutOfMemory())
      host_->ShowErrorMessage("Could not add library element.", LibraryHost::kErrorMemory);
    else if (!memory.Shown())
      host_->ShowErrorMessage(located, LibraryHost::kErrorCorrupt);
    return 0;
  }
  // The former records go to parsed and are released with it on return.
  if (found) SwapElements(parsed);
  host_->UpdateInterface(LibraryHost::kModelLoaded);
  return 1;
}

// Changes the caller's path to carry the extension. The host's error flag is used if there is one,
// else a local one.
int LibraryClass::SaveLibraryFile(std::string& path) {
  SetFileExtension(path, "lib", 1);
  std::int32_t* writeError = host_->WriteErrorFlag();
  std::int32_t ownFlag = 0;
  ChunkFileSaver saver(path, writeError ? writeError : &ownFlag);
  // A folder of that name can never become the file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec) || !saver.Open()) {
    host_->ShowErrorMessage("Save failed! Could not create library file.\n" + path, LibraryHost::kErrorDisk);
    return 0;
  }
  host_->ShowStatus("Saving Materials", "Please wait...");
  ChunkWriter& writer = saver.Writer();
  writer.WriteSignature(kLibraryFileSignature);
  WriteElementChunk(writer);
  host_->WriteLayerMaterialChunk(writer);
  host_->ShowStatus("", "");
  // Problems while writing surface here, as the chunk writes above are not checked one by one.
  if (!saver.Commit()) {
    host_->ShowErrorMessage("Save aborted. An error occurred saving materials.", LibraryHost::kErrorDisk);
    return 0;
  }
  return 1;
}
