/*
 * Holds the layer materials and the library elements in memory and moves them to and from chunk
 * files and "elm:" text. The two lists have separate current indices but share one changed flag. A
 * load that replaces a list builds the new one in a temporary MaterialClass or vector and swaps it
 * in at the end, so an early return leaves the list in use alone. Lookups and edits go by index,
 * and the adding methods ask the host before they overwrite an entry of the same name. Messages
 * and questions go through the host, whose answer decides how an add or an import goes on.
 */
#include "libraries/material_library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/file_helpers.h"
#include "common/record_chunk.h"
#include "libraries/element_library.h"
#include "libraries/element_text.h"
#include "common/text_compare.h"

namespace {

// One step, in records, is passed to Allocate, Append and Trim alike, so creating, growing and
// shrinking the material table follow the same block size.
constexpr int kMaterialBlockStep = 16;
constexpr const char* kNotMaterialData = "Invalid file header.\nThis file does not contain material data.";

// The view points into the record itself, so it must not outlive the record or be used after the
// name is overwritten.
std::string_view RecordName(const LayerMaterialRecord& material) {
  return TextOfField(material.name, sizeof(material.name));
}

std::string_view RecordName(const ElementRecord& element) {
  return TextOfField(element.name, sizeof(element.name));
}

// Text fields of records from outside always end within their field.
void TerminateFields(ElementRecord& element) {
  element.name[sizeof(element.name) - 1] = '\0';
  element.description[sizeof(element.description) - 1] = '\0';
  for (LayerMaterialRecord& layer : element.layers) layer.name[sizeof(layer.name) - 1] = '\0';
}

// Closes the file on every way out of ImportMaterialText. unique_ptr does not call its deleter for
// a null pointer, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::int32_t HatchForMaterialGroup(std::int32_t group) {
  switch (group) {
    case MaterialGroup::kNone:
    case MaterialGroup::kAirGaps: return 0;
    case MaterialGroup::kConcrete: return 35;
    case MaterialGroup::kGlass: return 75;
    case MaterialGroup::kInsulation: return 45;
    case MaterialGroup::kMasonry: return 25;
    case MaterialGroup::kMetals: return 65;
    case MaterialGroup::kFinishes: return 85;
    case MaterialGroup::kTimbers: return 115;
    // Takes kPlastics (9) as well as any number outside the listed groups, so a group code from a
    // file always gets a hatch.
    default: return 95;
  }
}

// A null host becomes the silent one, here and in SetHost, so host_ is never null and the methods
// use it without a test.
MaterialClass::MaterialClass(LibraryHost* host) : host_(host ? host : &SilentLibraryHost()) {}

// ------------------------------------------------------------ layer list

void MaterialClass::SwapMaterials(MaterialClass& other) {
  // Exchanges the layer materials only. The elements, the changed flag and the current layer of
  // both objects stay where they are, so a caller sets changed_ itself.
  std::swap(materials_, other.materials_);
  // The current index belongs to its list and travels with it. Reading three records into a fresh
  // object leaves it at 2, because AddMaterialSlot selects each new slot, and that 2 arrives here
  // with the list.
  std::swap(currentMaterial_, other.currentMaterial_);
}

// Starts an empty list that already has a block. AddMaterialSlot and AddMaterial take a capacity
// of 0 as the sign that this has not happened yet and call it themselves.
int MaterialClass::NewLibrary() {
  Clear();
  if (!materials_.Allocate(kMaterialBlockStep)) {
    Clear();
    host_->ShowErrorMessage("Cannot create material library.", LibraryHost::kErrorMemory);
    return 0;
  }
  return 1;
}

// Frees the layer materials only; the library elements and the changed flag are not touched.
void MaterialClass::Clear() {
  materials_.Release();
}

// The pointer leads into the table, so copy the name before adding, deleting or replacing
// materials.
const char* MaterialClass::GetMaterialName(int material) const {
  return IsValidIndex(material) ? materials_[material].name : kInvalidEntryName;
}

int MaterialClass::GetMaterialGroup(int material) const {
  // An invalid index gives -1 because 0 is a real group, kNone.
  return IsValidIndex(material) ? materials_[material].group : -1;
}

int MaterialClass::GetMaterial(int material, LayerMaterialRecord& out) const {
  if (!IsValidIndex(material)) return 0;
  out = materials_[material];
  return 1;
}

int MaterialClass::SetMaterial(int material, const LayerMaterialRecord& record) {
  if (!IsValidIndex(material)) return 0;
  materials_[material] = record;
  // The caller's record is const, so the terminator is put into the stored copy. Later reads of
  // the name then stop within the field even if the caller filled it completely.
  materials_[material].name[sizeof(record.name) - 1] = '\0';
  changed_ = 1;
  return 1;
}

// Appends a slot, makes it the current material and returns its index for the caller to fill, or
// -1 after a memory message.
int MaterialClass::AddMaterialSlot() {
  if (materials_.Capacity() == 0 && !NewLibrary()) return -1;
  int slot = materials_.Append(kMaterialBlockStep);
  if (slot < 0) {
    host_->ShowErrorMessage("Cannot add new material.", LibraryHost::kErrorMemory);
    return -1;
  }
  currentMaterial_ = slot;
  // A list without library elements does not raise the flag here. Objects used only for parsing
  // have none, so filling them leaves their flag at 0; ImportMaterialText relies on this and makes
  // its own test afterwards.
  if (!elements_.empty()) changed_ = 1;
  return slot;
}

int MaterialClass::AddMaterial(LayerMaterialRecord record) {
  if (materials_.Capacity() == 0 && !NewLibrary()) return -1;
  // Terminated before the name is taken, since both the comparison and the question below use it.
  record.name[sizeof(record.name) - 1] = '\0';
  std::string_view name = RecordName(record);
  // The match is exact, unlike FindMaterial, which ignores case: "Brick" and "brick" can stand
  // side by side in the list.
  int i = materials_.FindIf([name](const LayerMaterialRecord& m) { return RecordName(m) == name; });
  if (i < 0) {
    // A new name goes to the end. A failed slot gives -1, the same result as answering No below.
    int slot = AddMaterialSlot();
    if (slot >= 0) materials_[slot] = record;
    return slot;
  }
  std::string question =
      "The material '" + std::string(name) + "' already exists\nin your library.  Replace it?";
  int answer = host_->ShowMessageDialog(question, LibraryHost::kButtonsYesNoCancel, LibraryHost::kIconQuestion);
  if (answer == LibraryHost::kResultNo) return -1;
  // Anything but Yes or No counts as Cancel. The silent host answers kResultOk (1), which is
  // neither, so without a user a duplicate is not replaced and the result is -2.
  if (answer != LibraryHost::kResultYes) return -2;
  materials_[i] = record;
  changed_ = 1;
  currentMaterial_ = i;
  return i;
}

int MaterialClass::CopyMaterial(int to, int from) {
  return materials_.Copy(to, from) ? 1 : 0;
}

int MaterialClass::DeleteMaterial(int material) {
  if (!IsValidIndex(material)) return 0;
  materials_.Remove(material);
  materials_.Trim(kMaterialBlockStep);
  // Keeps the current index inside the shortened list. With five materials and the last one (4)
  // current, deleting it leaves four and moves the index to 3; deleting the only material gives
  // -1, no current material.
  if (currentMaterial_ > materials_.Count() - 1) currentMaterial_ = materials_.Count() - 1;
  // With false, the host marks the model as modified only when it holds at least one object.
  host_->SetModelModified(false);
  return 1;
}

int MaterialClass::FindMaterial(std::string_view name) const {
  return materials_.FindIf(
      [name](const LayerMaterialRecord& m) { return EqualsIgnoringCase(RecordName(m), name); });
}

// ----------------------------------------------------------------- chunk

int MaterialClass::WriteMaterialChunk(ChunkWriter& writer) const {
  // The result is 1 whatever happens while writing; the save methods learn of a failure from the
  // saver's Commit.
  WriteRecordChunk(writer, kMaterialChunkTag, materials_.Records());
  return 1;
}

int MaterialClass::ReadMaterialChunk(ByteCursor payload, int which) {
  // Appends to the list it is called on and does not empty it first, so the loaders call it on a
  // fresh object. If a slot cannot be had, the records already appended stay, and the loaders then
  // drop that object.
  return ReadRecords<LayerMaterialRecord>(payload, which, [this](const LayerMaterialRecord& record) {
    int slot = AddMaterialSlot();
    if (slot < 0) return false;
    materials_[slot] = record;
    materials_[slot].name[sizeof(materials_[slot].name) - 1] = '\0';
    return true;
  }) ? 1 : 0;
}

// --------------------------------------------------------- material files

int MaterialClass::LoadMaterialFile(const std::string& path) {
  ChunkFileReader file;
  ChunkReadStatus status = file.Open(path);
  if (status == ChunkReadStatus::CannotOpen) {
    host_->ShowMessageDialog("Load failed! Could not open specified file.\n" + path, LibraryHost::kButtonsOk, LibraryHost::kIconStop);
    return 0;
  }
  // A file that opens but is not a library chunk file is tried as "elm:" text, replacing the list.
  // A chunk file with a different signature takes this way too and is refused there if it holds no
  // "elm:" entry.
  if (status != ChunkReadStatus::Ok || !file.SignatureIs({kLibraryFileSignature}))
    return ImportMaterialText(path, 1);

  host_->ShowStatus("Loading materials.", "Please wait...");
  // Each "MATv401" chunk renews the list, so the last one wins.
  MaterialClass parsed(host_);
  bool found = false;
  auto readMaterials = [&](const ChunkView& chunk) {
    // Each chunk gets its own object, so a chunk that fails halfway does not mix its records with
    // those of an earlier one.
    MaterialClass next(host_);
    if (!next.NewLibrary() || !next.ReadMaterialChunk(chunk.Cursor(), -1)) return ChunkAction::Invalid;
    parsed.SwapMaterials(next);
    found = true;
    return ChunkAction::Consumed;
  };
  status = file.ReadAll(readMaterials, [](std::string_view tag) { return tag == kMaterialChunkTag; });
  host_->ShowStatus("", "");
  if (status != ChunkReadStatus::Ok) {
    host_->ShowErrorMessage(path, LibraryHost::kErrorCorrupt);
    return 0;
  }
  // Without a material chunk the list in use stays; swapping regardless would replace it with the
  // empty one in `parsed`.
  if (found) SwapMaterials(parsed);
  // Materials from a separate file count as a change to the library, whereas LoadLibraryFile
  // clears the flag.
  changed_ = 1;
  return 1;
}

int MaterialClass::SaveMaterialFile(std::string& path) {
  SetFileExtension(path, "elf", 1);
  // Stands in when the host has no write-error flag, as is the default. It is declared before the
  // saver, so it outlives the saver's pointer to it.
  std::int32_t ownFlag = 0;
  std::int32_t* writeError = host_->WriteErrorFlag();
  ChunkFileSaver saver(path, writeError ? writeError : &ownFlag);
  if (!saver.Open()) {
    host_->ShowErrorMessage("Save failed! Could not create element library file.\n" + path, LibraryHost::kErrorDisk);
    return 0;
  }
  host_->ShowStatus("Saving elements", "Please wait...");
  ChunkWriter& writer = saver.Writer();
  writer.WriteSignature(kLibraryFileSignature);
  WriteMaterialChunk(writer);
  host_->ShowStatus("", "");
  // Success is decided here, not by the result of WriteMaterialChunk.
  if (!saver.Commit()) {
    host_->ShowErrorMessage("Save aborted. An error occurred saving elements.", LibraryHost::kErrorDisk);
    return 0;
  }
  return 1;
}

int MaterialClass::ImportMaterialText(const std::string& path, int replace) {
  std::string why;
  std::unique_ptr<std::FILE, FileCloser> file(OpenUserFile(path, kMaxMaterialTextFileSize, &why));
  if (!file) {
    host_->ShowMessageDialog(why.empty() ? "Load failed! Could not open specified file.\n" + path
                                         : UserFileMessage(path, why),
                             LibraryHost::kButtonsOk, LibraryHost::kIconWarning);
    return 0;
  }
  std::FILE* stream = file.get();
  host_->ShowStatus("Reading elements", " Please wait...");

  // The whole file is read before anything is stored, so that a damaged
  // line leaves the list as it was.
  std::vector<LayerMaterialRecord> read;
  std::string word;
  bool damaged = false;
  while (!damaged && ReadTextWord(stream, word)) {
    // Words other than "elm:" are passed over, so headings and remarks between the entries do no
    // harm.
    if (word != "elm:") continue;
    LayerMaterialRecord record;
    InitLayerMaterial(record);
    std::int32_t code = 0;
    if (!ReadTextFloat(stream, record.density) || !ReadTextFloat(stream, record.specificHeat) ||
        !ReadTextFloat(stream, record.conductivity) || !ReadTextFloat(stream, record.width) ||
        !ReadTextInteger(stream, code)) {
      damaged = true;
      break;
    }
    // Only the low byte of the code is kept: 265 becomes 9, kPlastics, which then gets hatch 95.
    // The hatch is derived from the stored group, not from the raw code, so the two agree.
    record.group = static_cast<std::int8_t>(code & 0xFF);
    record.hatch = HatchForMaterialGroup(record.group);
    char name[256];
    // The name is the rest of the line and may contain spaces, which is why it comes last and is
    // not read as a word.
    ReadLineOfText(stream, name, 255, true);
    CopyTextField(record.name, sizeof(record.name), name);
    read.push_back(record);
  }
  // Closed before AddMaterial can ask about duplicates, so the file is not held open while a
  // question waits for the user.
  file.reset();
  host_->ShowStatus("", "");
  // Finding no entries is refused only when replacing, where it would empty the list. When adding,
  // it is a success that changes nothing.
  if (damaged || (replace > 0 && read.empty())) {
    host_->ShowMessageDialog(kNotMaterialData, LibraryHost::kButtonsOk, LibraryHost::kIconWarning);
    return 0;
  }

  if (replace > 0) {
    // Duplicates are looked for among the materials of the file itself, since the new list starts
    // empty. For A, A, B and a No at the second A, the loop ends and the new list holds just the
    // first A; B is not added.
    MaterialClass renewed(host_);
    if (!renewed.NewLibrary()) return 0;
    for (const LayerMaterialRecord& record : read)
      if (renewed.AddMaterial(record) < 0) break;  // the user declined a duplicate
    SwapMaterials(renewed);
    // `renewed` has no elements, so its flag is set only when a duplicate was replaced. The second
    // test makes up for that with this object's own elements: a library that has them counts as
    // changed once materials were read.
    if (renewed.changed_ || (!elements_.empty() && materials_.Count() > 0)) changed_ = 1;
  } else {
    // Here the names are compared with the list in use. Declining one stops the rest, but the
    // materials added before it stay and the result is still 1.
    for (const LayerMaterialRecord& record : read)
      if (AddMaterial(record) < 0) break;
  }
  return 1;
}

// ------------------------------------------------------- library elements

const char* MaterialClass::GetLibraryElementName(int element) const {
  return IsValidLibraryElement(element) ? elements_[element].name : kInvalidEntryName;
}

int MaterialClass::GetLibraryElementType(int element) const {
  return IsValidLibraryElement(element) ? elements_[element].type : 0;
}

// The address is valid until the element list is next changed, since adding or deleting can move
// the elements.
const ElementRecord* MaterialClass::GetLibraryElement(int element) const {
  return IsValidLibraryElement(element) ? &elements_[element] : nullptr;
}

int MaterialClass::AddLibraryElement(ElementRecord record) {
  // An empty list takes elements too: after its last element was deleted
  // (or before any file was loaded) the library can still be filled.
  TerminateFields(record);
  std::string_view name = RecordName(record);
  for (int i = 0; i < GetLibraryElementCount(); ++i) {
    // Names must match exactly, including case. The overwritten element keeps its place in the
    // list, so the indices of the others do not shift.
    if (RecordName(elements_[i]) != name) continue;
    std::string question = "An element called '" + std::string(name) +
                           "' already exists in your library.\n\nOverwrite it with this one?";
    // The silent host answers OK, so without a user an element of the same name is overwritten,
    // the opposite of AddMaterial's outcome.
    if (host_->ShowMessageDialog(question, LibraryHost::kButtonsOkCancel, LibraryHost::kIconQuestion) != LibraryHost::kResultOk) return 0;
    currentElement_ = i;
    elements_[i] = record;
    changed_ = 1;
    return 1;
  }
  // A push_back that throws leaves the vector as it was, so after the message the list and the
  // current index still fit together.
  try {
    elements_.push_back(record);
  } catch (const std::bad_alloc&) {
    host_->ShowErrorMessage("Could not add element to library.", LibraryHost::kErrorMemory);
    return 0;
  } catch (const std::length_error&) {
    host_->ShowErrorMessage("Could not add element to library.", LibraryHost::kErrorMemory);
    return 0;
  }
  currentElement_ = GetLibraryElementCount() - 1;
  changed_ = 1;
  return 1;
}

int MaterialClass::DeleteLibraryElement(int element) {
  if (!IsValidLibraryElement(element)) return 0;
  elements_.erase(elements_.begin() + element);
  try {
    // Giving back spare memory is optional: the element is already gone, so a failure here does
    // not fail the deletion.
    elements_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    // the old block stays
  }
  int count = GetLibraryElementCount();
  // With three elements and the last (2) current, deleting any one leaves two and moves the index
  // to 1. Deleting the only element gives -1.
  if (currentElement_ > count - 1) currentElement_ = count - 1;
  changed_ = 1;
  return 1;
}

void MaterialClass::ClearLibraryElements() {
  // Swapping with an empty temporary frees the storage, which clear() alone would keep.
  std::vector<ElementRecord>().swap(elements_);
  currentElement_ = -1;
  changed_ = 0;
}

int MaterialClass::GetCurrentLibraryElement(ElementRecord& out) const {
  if (!IsValidLibraryElement(currentElement_)) return 0;
  // Hands out a copy; edits to it reach the library only through SetCurrentLibraryElement.
  out = elements_[currentElement_];
  return 1;
}

int MaterialClass::SetCurrentLibraryElement(ElementRecord& record) {
  if (!IsValidLibraryElement(currentElement_)) return 0;
  ElementRecord& current = elements_[currentElement_];
  // Saved first because the assignment below overwrites the whole record, mark included.
  std::int32_t mark = current.defaultMark;
  current = record;
  current.defaultMark = mark;
  TerminateFields(current);
  record.defaultMark = 0;
  return 1;
}

// ---------------------------------------------------------- library files

int MaterialClass::LoadLibraryFile(const std::string& path) {
  ChunkFileReader file;
  ChunkReadStatus status = file.Open(path);
  if (status == ChunkReadStatus::CannotOpen) {
    host_->ShowMessageDialog("Load failed! Could not open specified library file.\n" + path, LibraryHost::kButtonsOk,
                             LibraryHost::kIconStop);
    return 0;
  }
  // Model files pass as well, so their elements and materials can be taken over. Unlike
  // LoadMaterialFile, there is no second try as text.
  if (status != ChunkReadStatus::Ok || !file.SignatureIs({kLibraryFileSignature, kModelFileSignature})) {
    host_->ShowMessageDialog(kNotMaterialData, LibraryHost::kButtonsOk, LibraryHost::kIconWarning);
    return 0;
  }

  host_->ShowStatus("Scanning materials.", "Please wait...");
  // Read whole into a fresh object; an element chunk of count 0 keeps the
  // elements in use, and the last chunk of each kind wins.
  MaterialClass parsed(host_);
  bool foundElements = false, foundMaterials = false, outOfMemory = false;
  auto readChunk = [&](const ChunkView& chunk) {
    ByteCursor payload = chunk.Cursor();
    if (chunk.TagIs(kElementChunkTag)) {
      std::int32_t count = 0;
      if (!ReadRecordCount<ElementRecord>(payload, count)) return ChunkAction::Invalid;
      if (count == 0) return ChunkAction::Consumed;
      std::vector<ElementRecord> elements;
      try {
        elements.resize(static_cast<std::size_t>(count));
      } catch (const std::bad_alloc&) {
        host_->ShowErrorMessage("Could not allocate material array.", LibraryHost::kErrorMemory);
        outOfMemory = true;
        // Stop together with outOfMemory, rather than Invalid, keeps a lack of memory apart from a
        // bad file.
        return ChunkAction::Stop;
      }
      for (ElementRecord& element : elements) {
        payload.ReadRecord(element);
        TerminateFields(element);
      }
      // The elements of an earlier chunk move into the local vector and are freed with it.
      parsed.elements_.swap(elements);
      foundElements = true;
      return ChunkAction::Consumed;
    }
    if (chunk.TagIs(kMaterialChunkTag)) {
      MaterialClass next(host_);
      if (!next.NewLibrary() || !next.ReadMaterialChunk(payload, -1)) return ChunkAction::Invalid;
      parsed.SwapMaterials(next);
      foundMaterials = true;
      return ChunkAction::Consumed;
    }
    return ChunkAction::Unknown;
  };
  status = file.ReadAll(readChunk, [](std::string_view tag) {
    return tag == kElementChunkTag || tag == kMaterialChunkTag;
  });
  host_->ShowStatus("", "");
  // Must come before the status test: the memory message has been shown, and the file should not
  // be called corrupt on top of it.
  if (outOfMemory) return 0;
  if (status != ChunkReadStatus::Ok) {
    host_->ShowErrorMessage(path, LibraryHost::kErrorCorrupt);
    return 0;
  }
  // Each list is replaced only if the file supplied it, so a file with materials alone leaves the
  // elements in use.
  if (foundElements) elements_.swap(parsed.elements_);
  if (foundMaterials) SwapMaterials(parsed);
  // Selects the first element, or none, even when the elements were kept, since the earlier
  // selection is not carried over.
  currentElement_ = elements_.empty() ? -1 : 0;
  changed_ = 0;
  return 1;
}

int MaterialClass::SaveLibraryFile(std::string& path) {
  SetFileExtension(path, "lib", 1);
  std::int32_t ownFlag = 0;
  std::int32_t* writeError = host_->WriteErrorFlag();
  ChunkFileSaver saver(path, writeError ? writeError : &ownFlag);
  if (!saver.Open()) {
    host_->ShowErrorMessage("Save failed! Could not create library file.\n" + path, LibraryHost::kErrorDisk);
    return 0;
  }
  host_->ShowStatus("Saving Library", "Please wait...");
  ChunkWriter& writer = saver.Writer();
  writer.WriteSignature(kLibraryFileSignature);
  // Elements go first, then materials. LoadLibraryFile goes by the tags and does not depend on
  // this order.
  WriteRecordChunk(writer, kElementChunkTag, std::span<const ElementRecord>(elements_));
  WriteMaterialChunk(writer);
  host_->ShowStatus("", "");
  if (!saver.Commit()) {
    host_->ShowErrorMessage("Save aborted. An error occurred saving library.", LibraryHost::kErrorDisk);
    return 0;
  }
  return 1;
}

// ----------------------------------------------------------------- global

MaterialClass& GlobalMaterials() {
  // Built on the first call and without a host, so its messages go to the silent host until
  // SetHost is called.
  static MaterialClass materials;
  return materials;
}

std::string GlobalLibraryPath(const std::string& userValue, const std::string& installFolder) {
  std::string path = userValue;
  // Shorter values count as not set: "C:" has two characters and gives the default library, while
  // "a.b" is used.
  if (path.size() >= 3) return NormaliseStoredPath(path);
  return installFolder + "/" + kDefaultLibraryName + ".lib";
}

std::string ExportMaterialsFolder(const std::string& userValue, const std::string& installFolder) {
  std::string folder = userValue;
  // Any non-empty value is taken here, without the three-character minimum of GlobalLibraryPath.
  // Whether the folder exists is not checked.
  if (!folder.empty()) return NormaliseStoredPath(folder);
  return installFolder + "/Materials";
}
