// Writer and reader of the text transfer format (see text_transfer.h).
#include "model/text_transfer.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdarg>
#include <optional>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/private_folder.h"
#include "common/random15.h"
#include "common/text_compare.h"
#include "common/text_stream.h"
#include "common/time_text.h"
#include "libraries/element_library.h"
#include "libraries/element_text.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"

namespace {

// Longest zone name in characters. ParseZone cuts a longer name to this length, and
// MakeUniqueZoneName fits stem and number together into it.
constexpr int kZoneNameMax = 39;
constexpr long kMaxTextFileSize = 512L * 1024 * 1024;
// How far (mm) a node may lie from its parent's plane, as the link checks take it.
constexpr float kOnParentPlane = 1.0f;

// ------------------------------------------------------------------ writer

struct FileWriter {
  std::FILE* f;
  // Needed only for its writeError flag, which collects the failures of the prints.
  Model3DClass& model;
  // A failed print sets writeError and nothing here clears it, so a long run of prints needs one
  // check at the end. WriteCutPasteFile clears the flag before its first line and looks at it
  // after closing the file.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    if (std::vfprintf(f, format, args) < 0) model.writeError = 1;
    va_end(args);
  }
};

// The element's quantity code on the material lines.
int QuantityCode(const LibraryClass* lib, int element, bool surface) {
  // An element the library does not hold gets the same code as one whose cost measure is neither
  // area nor length.
  if (!lib || !lib->IsValidIndex(element)) return 4;
  switch (lib->GetElementCostMeasure(element)) {
    // Cost per area counts as such only on a surface; on other objects it gets the code of cost
    // per length.
    case kCostPerArea: return surface ? 1 : 0;
    case kCostPerLength: return 0;
    default: return 4;
  }
}

// The sum of the object's edge lengths in metres (closing edge included for
// closed objects, as NextObjectNode wraps).
float Perimeter(const Model3DClass& m, int object) {
  const ObjectData& o = m.objects[object];
  double sum = 0;
  for (int n = o.firstNode; n < o.lastNode && n < m.nodes.Count(); ++n) {
    const int next = m.NextObjectNode(object, n);
    // An end node of an open object has no other node to go to, so it adds no edge.
    if (!m.IsValidNode(next) || next == n) continue;
    const Vector3D a = m.nodes[n].position, b = m.nodes[next].position;
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    sum += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // Positions are in millimetres: a closed rectangle of 4000 by 3000 sums to 14000 and gives 14.0.
  return float(sum / 1000.0);
}

// A missing element is written as kNoMaterialName, which Applier::ElementNamed turns back into -1
// on reading.
const char* ElementName(const LibraryClass* lib, int element) {
  if (!lib || !lib->IsValidIndex(element)) return kNoMaterialName;
  return lib->GetName(element);
}

// Without a library the column is written as 0, so the line keeps its layout.
float ElementProperty(const LibraryClass* lib, int element, int index) {
  return lib ? lib->GetElementProperty(element, index) : 0.0f;
}

}  // namespace

const char* ForeignImporter::KindName(Kind kind) {
  switch (kind) {
    case kDxf: return "DXF";
    case kStl: return "STL";
    case kRadiance: return "Radiance scene";
    case kSegment: return "segment";
  }
  return "";
}

// Stands in when the context brings no importer. The 0 it returns becomes the result of
// ReadTextModelFile, and the model stays as it was.
int UnsupportedImporter::Import(Model3DClass& model, Kind kind, const std::string& path, int mode) {
  (void)mode;
  model.ShowMessage(std::string("Reading ") + KindName(kind) + " files is not supported yet.\n\n" + path,
                    MessageSink::kButtonsOk, MessageSink::kIconInformation);
  return 0;
}

std::string CutPasteFilePath() {
  const std::string base = PrivateBaseFolder();
  // An empty path means there is no private folder; PasteCutPasteFile then stops before reading.
  return base.empty() ? std::string() : base + "/Orielux.tmp";
}

// Writes one zone with the keys ParseZone knows. A nonzero newFlag picks "newname:" and
// "newcolor:", which let a paste rename and recolour the zone when its name is taken. The result
// is 1 even after a failed print, so callers must look at model.writeError. Decimal points must be
// in force, as the reader accepts no decimal comma; WriteCutPasteFile sees to that with
// CNumericLocale.
int WriteZoneBlock(Model3DClass& model, std::FILE* stream, int zone, int newFlag,
                   const TextTransferContext& context) {
  const ZoneData& z = model.zones[zone];
  FileWriter w{stream, model};
  w.Print("\nZONE { \n");
  // The name may hold blanks, because the reader takes the rest of the line for it.
  w.Print("%s    %s\n", newFlag ? "\tnewname:" : "\tname:   ", z.name);
  w.Print("\tflags:      %d\n", z.flags);
  w.Print("%s   %ld %ld %ld\n", newFlag ? "\tnewcolor:" : "\tcolors:  ", long(z.color),
          long(z.reflectColor), long(z.shadowColor));
  w.Print("\tactivity:   %d %d\n", z.systemType, z.occupantActivity);
  w.Print("\thvac:       %0.4f %0.2f %0.2f %d %d %d %d\n", z.values[3], z.values[4], z.values[5],
          z.systemWeekdayStart, z.systemWeekdayStop, z.systemWeekendStart, z.systemWeekendStop);
  w.Print("\tgains:      %0.4f %0.4f %0.4f %0.4f\n", z.values[11], z.values[12], z.values[6],
          z.values[7]);
  const int32_t schedules[3] = {z.occupantSchedule, z.ventilationSchedule, z.sensibleSchedule};
  for (int i = 0; i < 3; ++i) {
    // Schedules go by name, since an index means nothing in another library. A zone without a
    // valid schedule gets no line, and the reader then sets -1.
    if (context.schedules && context.schedules->IsValidIndex(schedules[i]))
      w.Print("\tschedule%d:   %s\n", i + 1, context.schedules->GetName(schedules[i]));
  }
  w.Print("\tarea:       %0.4f %0.4f\n", z.values[1], z.values[2]);
  w.Print("\tpower:      %0.4f %0.4f\n", z.values[18], z.values[19]);
  w.Print("\tseating:    %d %d %d\n", z.occupants, z.percentageFull, z.seatingType);
  w.Print("\tvolume:     %0.4f %d %d\n", z.values[0], z.volumePrecision, z.volumeAxis);
  w.Print("\t}\n\n");
  return 1;
}

// Writes one object with its nodes. A negative zoneRef adds a "zone:" line; otherwise the line is
// left out and the reader puts the object into its current zone, the one of the ZONE block before
// it. The caller works out linkLine and groupPosition, because they count blocks in the file and
// not objects of the model. As with WriteZoneBlock, failures show only in model.writeError.
int WriteEntityBlock(Model3DClass& model, std::FILE* stream, int object, int zoneRef,
                     const std::string& linkLine, int groupPosition,
                     const TextTransferContext& context) {
  const ObjectData& o = model.objects[object];
  const LibraryClass* lib = context.elements;
  const bool surface = (o.flags & kObjSurface) != 0;
  FileWriter w{stream, model};
  w.Print("\nENTITY { \n");
  w.Print("\tflags:      %d\n", o.flags);
  if (zoneRef < 0) w.Print("\tzone:       %s\n", model.GetZoneName(o.zone, 0));
  w.Print("\tvector:     %0.3f %0.3f %0.3f \n", o.vector.x, o.vector.y, o.vector.z);
  for (int n = o.firstNode; n < o.lastNode && n < model.nodes.Count(); ++n) {
    const NodeData& node = model.nodes[n];
    // The "node:" line must follow its own "vertex:" line, as the reader gives it to the last
    // vertex read.
    w.Print("\tvertex:     %0.3f %0.3f %0.3f \n", node.position.x, node.position.y, node.position.z);
    // Links to nodes are written relative to the parent's first node, as
    // the reader adds the pasted parent's first node back.
    int32_t link = node.link;
    // With a parent whose first node is 120, a link to node 123 is written as 3. Negative links,
    // links to objects and links of an object without a parent go out unchanged.
    if (link >= 0 && !node.LinksObject() && model.IsValidObject(o.link))
      link -= model.objects[o.link].firstNode;
    w.Print("\tnode:       %d  %0.3f  %d  %d\n", node.type, node.modifier, node.flags, link);
  }
  if (groupPosition >= 0) w.Print("\tgroup:      %d\n", groupPosition);
  if (!linkLine.empty()) w.Print("%s", linkLine.c_str());
  // The type must stand before the material lines: the reader keeps the type it knows at that
  // moment with the element name, and uses it to choose a default when the name is not found.
  w.Print("\telement:    %d\n", o.type);
  const bool opening = model.IsChildOpening(object, -1) != 0;
  const float perimeter = Perimeter(model, object);
  // A surface that is not an opening reports its exposed area; openings and objects that are no
  // surfaces report the full area.
  const float area = (opening || !surface) ? o.area : o.exposed;
  // The reader keeps the name alone from this line and from the alternate line; the numbers after
  // it are skipped.
  w.Print("\tmaterial:   %s  %d  %f  %f  %f  %f  %0.0f\n", ElementName(lib, o.material),
          QuantityCode(lib, o.material, surface), perimeter, area,
          ElementProperty(lib, o.material, 8), ElementProperty(lib, o.material, 9),
          ElementProperty(lib, o.material, 26));
  // The underground part counts in full and the area that is neither exposed, underground nor
  // panel counts half. With area 20, exposed 8, underground 4 and panels 2 this gives 4 + 6 * 0.5
  // = 7.
  const float altArea =
      (surface && !opening) ? o.underground + (o.area - o.exposed - o.underground - o.panelArea) * 0.5f
                            : 0.0f;
  w.Print("\talternate:  %s  %d  %f  %f  %f  %f  %0.0f\n", ElementName(lib, o.alternate),
          QuantityCode(lib, o.alternate, surface), perimeter, altArea,
          ElementProperty(lib, o.alternate, 8), ElementProperty(lib, o.alternate, 9),
          ElementProperty(lib, o.alternate, 26));
  w.Print("\toperation:  %d  %d\n", o.startTime, o.stopTime);
  w.Print("\tattributes:\t");
  // The reader refuses the block unless it finds eight numbers here.
  for (int i = 0; i < 8; ++i) w.Print("%0.4f  ", o.Value(i));
  w.Print("\n");
  if (surface) {
    w.Print("\tcentre:     %f  %f  %f\n", o.center.x, o.center.y, o.center.z);
    w.Print("\tnormal:     %f  %f  %f\n", o.normal.x, o.normal.y, o.normal.z);
    // When a file is opened or added rather than pasted, this line makes the reader keep the
    // stored geometry instead of computing it anew.
    w.Print("\tplane:      %f  %f  %f  %f  %d\n", o.plane.a, o.plane.b, o.plane.c, o.plane.d,
            o.plane.axis);
    w.Print("\tarea_m2:    %f\n", o.area);
  } else {
    w.Print("\tradius:     %f\n", ElementProperty(lib, o.material, 8));
  }
  w.Print("\t}\n\n");
  return 1;
}

// Copies the selected objects to a file in four steps: find the zones that travel whole, plan the
// order of the blocks, number the objects in that order, then write. The numbering must be
// complete before the first block goes out, because a link or group may name an object further
// down. Returns 1 when the new file is in place and 0 when the user cancels or a step fails. The
// selection is left alone.
int WriteCutPasteFile(Model3DClass& model, const std::string& fileName,
                      const TextTransferContext& context) {
  const int zoneCount = model.zones.Count();
  const int objectCount = model.objects.Count();
  auto selected = [&](int i) { return model.objects[i].state == kSelected; };

  // Zones that travel whole: every object selected, at least two of them.
  // Counted locally: nothing is marked on the zones themselves.
  std::vector<int> selectedIn(size_t(std::max(zoneCount, 0)), 0);
  // Starts at 1 and is cleared by the first unselected object of the zone.
  std::vector<char> whole(size_t(std::max(zoneCount, 0)), 1);
  for (int i = 0; i < objectCount; ++i) {
    const int z = model.objects[i].zone;
    if (z < 0 || z >= zoneCount) continue;
    if (selected(i)) ++selectedIn[z];
    else whole[z] = 0;
  }
  bool anyWhole = false;
  for (int z = 0; z < zoneCount; ++z) {
    // Zone 0 is left out whatever is selected. A zone with a single object does not count as whole
    // either, so that object goes with a "zone:" line. An empty zone fails on the count.
    whole[z] = z > 0 && whole[z] && selectedIn[z] >= 2;
    anyWhole = anyWhole || whole[z];
  }
  if (anyWhole) {
    const int answer = model.ShowMessage(
        "You have selected all items on one or more zones.  Copy zone information as well ?",
        MessageSink::kButtonsYesNoCancel, MessageSink::kIconQuestion, MessageSink::kResultNo);
    // Cancelling here leaves the earlier cut/paste file untouched, as nothing has been created
    // yet.
    if (answer == MessageSink::kResultCancel) return 0;
    // With no zone marked whole, the objects name their zones in "zone:" lines and no ZONE block
    // is written.
    if (answer != MessageSink::kResultYes) std::fill(whole.begin(), whole.end(), 0);
  }

  // The order of the blocks: zone by zone (zones that travel whole last,
  // each after its ZONE block), children right after their parent. Planned
  // first so that link and group lines can give file positions.
  std::vector<char> emitted(size_t(objectCount), 0);
  std::vector<int> order;
  std::vector<int> zoneBefore;  // per order entry: ZONE block to write first, or -1
  // The selected children of each object, in index order.
  std::vector<std::vector<int>> childrenOf(static_cast<size_t>(objectCount));
  for (int c = 0; c < objectCount; ++c) {
    const ObjectData& o = model.objects[c];
    // The child flag counts as well as the link: an object that has a link but lacks the flag is
    // ordered by its own zone.
    if (selected(c) && (o.flags & kObjLinkedChild) && model.IsValidObject(o.link) && o.link != c)
      childrenOf[o.link].push_back(c);
  }
  // The lambda gets itself as a parameter because it cannot name itself. Marking a child before
  // going down to its own children is what ends a ring of links.
  auto emitChildren = [&](auto&& self, int parent) -> void {
    for (int c : childrenOf[parent]) {
      const ObjectData& o = model.objects[c];
      if (emitted[c]) continue;
      emitted[c] = 1;
      order.push_back(c);
      zoneBefore.push_back(-1);
      if (o.flags & kObjHasChildren) self(self, c);
    }
  };
  std::vector<std::vector<int>> selectedByZone(size_t(std::max(zoneCount, 0)));
  for (int i = 0; i < objectCount; ++i) {
    const int z = model.objects[i].zone;
    if (selected(i) && z >= 0 && z < zoneCount) selectedByZone[z].push_back(i);
  }
  for (int pass = 1; pass <= 2; ++pass) {
    for (int z = 0; z < zoneCount; ++z) {
      // Pass 1 takes the zones that do not travel whole, pass 2 the others. An object whose zone
      // name is unknown to the target falls into the reader's current zone, and a ZONE block
      // changes which one that is.
      if ((pass == 2) != bool(whole[z])) continue;
      // The ZONE block hangs on the first object written for the zone and is then cleared, so it
      // goes out once and before that object.
      int pendingZone = pass == 2 ? z : -1;
      for (int i : selectedByZone[z]) {
        const ObjectData& o = model.objects[i];
        if (emitted[i]) continue;
        if ((o.flags & kObjLinkedChild) && model.IsValidObject(o.link) && o.link != i &&
            selected(o.link))
          continue;  // follows its parent
        emitted[i] = 1;
        order.push_back(i);
        zoneBefore.push_back(pendingZone);
        pendingZone = -1;
        if (o.flags & kObjHasChildren) emitChildren(emitChildren, i);
      }
      if (pendingZone >= 0) {  // a whole zone whose objects all follow parents elsewhere
        // The entry -1 stands for a ZONE block with no object behind it. It gets no position.
        order.push_back(-1);
        zoneBefore.push_back(pendingZone);
      }
    }
  }
  // Children whose parent was selected but never written (a link that does
  // not match the parent's flags) still go.
  for (int i = 0; i < objectCount; ++i) {
    if (selected(i) && !emitted[i]) {
      emitted[i] = 1;
      order.push_back(i);
      zoneBefore.push_back(-1);
    }
  }
  // Positions count objects alone, since the reader adds them to the index of its first new
  // object. An order of 7, -1, 9 gives object 7 position 0 and object 9 position 1.
  std::vector<int> position(size_t(objectCount), -1);
  // Per group key: the position of its first copied member.
  std::vector<int> firstOfGroup(size_t(objectCount), -1);
  int written = 0;
  for (int i : order) {
    if (i < 0) continue;
    position[i] = written++;
    const int key = model.objects[i].group;
    // The positions rise along the loop, so the first member met is the one with the lowest
    // position.
    if (model.IsValidObject(key) && firstOfGroup[key] < 0) firstOfGroup[key] = position[i];
  }

  // Write beside the target and rename over it: the old file stays whole
  // until the new one is complete.
  std::string made;
  const int fd = CreateTemporaryBeside(fileName, "tmp", made);
  // Saved at once, because later calls may overwrite errno before the message is put together.
  const int createError = errno;
  std::vector<char> tempName(made.begin(), made.end());
  tempName.push_back('\0');
  // On success the stream owns the descriptor, and fclose closes both. On failure the descriptor
  // is still ours, so it is closed and the file removed below.
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!f) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(tempName.data());
    }
    model.ShowErrorMessage("Write failed!  Could not create temporary file: " +
                               SaveFailureText(fileName, fd < 0 ? createError : EIO) + ".",
                           0);
    return 0;
  }
  // Holds to the end of the function, so it covers the zone and entity writers too. The reader
  // parses numbers with from_chars, which knows no decimal comma.
  CNumericLocale cLocale;
  // Clears what an earlier save may have left, or this one would be reported as failed.
  model.writeError = 0;
  FileWriter w{f, model};
  w.Print("// ORIELUX TEMPORARY CUT/PASTE FILE\n");
  w.Print("// Created by: %s\n", context.applicationTitle.c_str());
  w.Print("// On: %s\n", GetDateTimeText(0, 0).c_str());
  w.Print("\n");
  for (size_t k = 0; k < order.size(); ++k) {
    if (zoneBefore[k] >= 0) WriteZoneBlock(model, f, zoneBefore[k], 1, context);
    const int i = order[k];
    if (i < 0) continue;
    const ObjectData& o = model.objects[i];
    std::string linkLine;
    // A link to the object itself is not written; the reader would drop it as well.
    if (model.IsValidObject(o.link) && o.link != i) {
      char text[64];
      // A parent that travels along is named by its position in the file. One that stays behind is
      // named by its index in this model, which the reader checks before it lets the parent hold
      // the object.
      if (position[o.link] >= 0)
        std::snprintf(text, sizeof(text), "\tlink:       %d\n", position[o.link]);
      else
        std::snprintf(text, sizeof(text), "\tabslink:    %d\n", o.link);
      linkLine = text;
    }
    // The group key's position; when the key itself is not copied, the
    // first copied member of the group becomes the key.
    int groupPosition = -1;
    // If the key is object 5, not copied, and members 8 and 9 have positions 0 and 1, both are
    // written with group 0.
    if (model.IsValidObject(o.group))
      groupPosition = position[o.group] >= 0 ? position[o.group] : firstOfGroup[o.group];
    // Objects of a whole zone leave the name out because the reader may rename that zone; they
    // follow the current zone instead.
    const bool zoneLine = !(o.zone >= 0 && o.zone < zoneCount && whole[o.zone]);
    WriteEntityBlock(model, f, i, zoneLine ? -1 : 0, linkLine, groupPosition, context);
  }
  // The stream's buffer must reach the system before fsync can bring it to the disk, and both must
  // happen before the rename, or a crash could leave the final name on an incomplete file.
  if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) model.writeError = 1;
  // Closing can still report a write error, so it is checked before the rename.
  if (std::fclose(f) != 0) model.writeError = 1;
  // Skipped after any error; the old file then keeps its place and the temporary one is removed.
  if (!model.writeError && ::rename(tempName.data(), fileName.c_str()) != 0) model.writeError = 1;
  if (model.writeError) {
    ::unlink(tempName.data());
    model.ShowErrorMessage("Save aborted!  An error occured whilst saving temporary file.", 0);
    return 0;
  }
  return 1;
}

// ------------------------------------------------------------------ reader

namespace {

// Word-by-word reading of the whole text in memory. Line ends are LF or
// CRLF; the last line may lack one.
class TextScanner {
 public:
  // Keeps a view and not a copy: the text must outlive the scanner.
  explicit TextScanner(std::string_view text) : text_(text) {}

  // Moves past white space, line ends included, so it may change the position even when it returns
  // false.
  bool AtEnd() {
    SkipSpace(true);
    return pos_ >= text_.size();
  }
  size_t Position() const { return pos_; }
  std::string_view Rest() const { return text_.substr(pos_); }
  void Advance(size_t n) { pos_ = std::min(text_.size(), pos_ + n); }
  size_t Size() const { return text_.size(); }

  // The next white-space separated word; false at the end.
  bool Word(std::string& word) {
    // Crosses line ends, so the numbers of a key may run on to the next line.
    SkipSpace(true);
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    word.assign(text_.substr(start, pos_ - start));
    return true;
  }
  // The rest of the line, blanks before it skipped, at most maxKeep kept.
  std::string RestOfLine(size_t maxKeep) {
    // Stops at a line end, so a key with nothing after it gives an empty string and not the line
    // below.
    SkipSpace(false);
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    size_t end = pos_;
    while (end > start && (text_[end - 1] == '\r' || text_[end - 1] == ' ' || text_[end - 1] == '\t'))
      --end;
    // Steps over the line end, so the next read starts on a fresh line.
    if (pos_ < text_.size()) ++pos_;
    // Trailing blanks are trimmed before the cut, so a name cut at maxKeep may itself end in a
    // blank.
    return std::string(text_.substr(start, std::min(end - start, maxKeep)));
  }
  void SkipLine() { (void)RestOfLine(0); }

  // Comments between and inside blocks: "#", ";" and "//" to the line's
  // end, "/*" to the word "*/". True when the word opened one.
  bool SkipComment(const std::string& word) {
    if (word.rfind("#", 0) == 0 || word.rfind(";", 0) == 0 || word.rfind("//", 0) == 0) {
      // Word stops in front of the line end, so this skips what is left of the comment's own line
      // and not the next one.
      if (pos_ > 0 && text_[pos_ - 1] != '\n') SkipLine();
      return true;
    }
    if (word == "/*") {
      std::string w;
      while (Word(w))
        if (w == "*/") break;
      return true;
    }
    return false;
  }

  bool Int(int32_t& value) {
    std::string w;
    if (!Word(w)) return false;
    const char* b = w.data();
    // from_chars refuses a leading plus sign, so it is stepped over. Word returns no empty word,
    // so looking at the first character is sound.
    if (*b == '+') ++b;
    long long v = 0;
    const auto [p, ec] = std::from_chars(b, w.data() + w.size(), v);
    // The whole word must be a number that fits 32 bits: "12a", "3.5" and 4294967295 all fail. On
    // failure the value keeps what it had.
    if (ec != std::errc() || p != w.data() + w.size() || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
  }
  bool Float(float& value) {
    std::string w;
    if (!Word(w)) return false;
    const char* b = w.data();
    if (*b == '+') ++b;
    double v = 0;
    const auto [p, ec] = std::from_chars(b, w.data() + w.size(), v);
    // from_chars also reads "inf" and "nan", which must not get into a model. The bound lies just
    // under the largest float, so the conversion below stays finite.
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v) || std::fabs(v) > 3.0e38)
      return false;
    value = float(v);
    return true;
  }
  // Stops at the first bad number; those before it are already stored.
  bool Floats(float* values, int count) {
    for (int i = 0; i < count; ++i)
      if (!Float(values[i])) return false;
    return true;
  }
  bool Vector(Vector3D& v) { return Float(v.x) && Float(v.y) && Float(v.z); }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
  void SkipSpace(bool lineEnds) {
    while (pos_ < text_.size() && IsSpace(text_[pos_]) && (lineEnds || text_[pos_] != '\n')) ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// A zone as the file gives it, kept apart so that the model is not touched while parsing can still
// fail.
struct ParsedZone {
  ZoneData record{};
  std::string name;
  bool newName = false;
  bool newColour = false;
  std::string schedules[3];
  // Tells a schedule that was not given from one with an empty name.
  bool hasSchedule[3] = {false, false, false};
};

struct ParsedNode {
  Vector3D position;
  // False for a vertex without a "node:" line; such a node keeps what AddObjectNode gave it.
  bool hasNode = false;
  int32_t type = 0;
  float modifier = 1.0f;
  int32_t flags = 0;
  int32_t link = -1;
};

// One object as read. Names and links stay as written and are looked up later, when the zones,
// elements and other objects of the file are in the model.
struct ParsedEntity {
  int32_t flags = 0;
  int32_t type = kCeiling;
  bool hasZone = false;
  std::string zoneName;
  Vector3D vector, centre, normal;
  bool hasPlane = false;
  PlaneEquation plane{};
  std::vector<ParsedNode> nodes;
  // INT32_MIN means that the line was absent; other values, negative ones too, count as given and
  // are checked in Applier::Finish.
  int32_t group = INT32_MIN, link = INT32_MIN, absLink = INT32_MIN;
  bool hasMaterial = false, hasAlternate = false;
  std::string material, alternate;
  int32_t materialType = kCeiling, alternateType = kCeiling;  // the type when the line was read
  bool hasOperation = false;
  int32_t start = 0, stop = 24;
  bool hasAttributes = false;
  float attributes[8] = {};
};

// Points into the vector of its kind. This one list keeps the order of the file across the kinds,
// which matters because a ZONE block decides where the objects after it land.
struct ParsedBlock {
  enum Kind { kZone, kEntity, kElement } kind;
  size_t index;
};

struct ParsedFile {
  std::vector<ParsedBlock> blocks;
  std::vector<ParsedZone> zones;
  std::vector<ParsedEntity> entities;
  std::vector<std::string> elementTexts;  // each ELEMENT block after its keyword
  // Words outside any block that are neither keyword nor comment. They tell a file of some other
  // sort from one that is merely empty.
  int unknownWords = 0;
};

enum class ParseResult { kOk, kIncompleteZone, kIncompleteObject, kCorrupt, kFarOff };

// Reads one ZONE block after its keyword.
ParseResult ParseZone(TextScanner& s, ParsedZone& z) {
  // Values the block leaves out keep what Reset gives them.
  z.record.Reset(0xFFFFFF);
  std::string w;
  // A text that ends here counts as cut short, while any other word than the brace counts as
  // damage. The user gets a different message for each.
  if (!s.Word(w)) return ParseResult::kIncompleteZone;
  if (w != "{") return ParseResult::kCorrupt;
  ZoneData& r = z.record;
  for (;;) {
    if (!s.Word(w)) return ParseResult::kIncompleteZone;
    if (w == "}") return ParseResult::kOk;
    bool ok = true;
    if (EqualsIgnoringCase(w, "name:") || EqualsIgnoringCase(w, "newname:")) {
      // Both keys fill the same name. This flag later decides whether a taken name leads to a new
      // zone or to the existing one.
      z.newName = EqualsIgnoringCase(w, "newname:");
      z.name = s.RestOfLine(kZoneNameMax);
    } else if (EqualsIgnoringCase(w, "flags:")) {
      ok = s.Int(r.flags);
    } else if (EqualsIgnoringCase(w, "colors:") || EqualsIgnoringCase(w, "newcolor:")) {
      z.newColour = EqualsIgnoringCase(w, "newcolor:");
      ok = s.Int(r.color) && s.Int(r.reflectColor) && s.Int(r.shadowColor);
    } else if (EqualsIgnoringCase(w, "activity:")) {
      ok = s.Int(r.systemType) && s.Int(r.occupantActivity);
    } else if (EqualsIgnoringCase(w, "hvac:")) {
      int32_t h[4] = {};
      // Reads values 3, 4 and 5 in one run, in the order WriteZoneBlock prints them.
      ok = s.Floats(&r.values[3], 3) && s.Int(h[0]) && s.Int(h[1]) && s.Int(h[2]) && s.Int(h[3]);
      // Brought into 0 to 24 before narrowing to 8 bits, where a value such as 300 would wrap to
      // 44.
      r.systemWeekdayStart = int8_t(std::clamp(h[0], 0, 24));
      r.systemWeekdayStop = int8_t(std::clamp(h[1], 0, 24));
      r.systemWeekendStart = int8_t(std::clamp(h[2], 0, 24));
      r.systemWeekendStop = int8_t(std::clamp(h[3], 0, 24));
    } else if (EqualsIgnoringCase(w, "gains:")) {
      ok = s.Float(r.values[11]) && s.Float(r.values[12]) && s.Float(r.values[6]) && s.Float(r.values[7]);
    } else if (EqualsIgnoringCase(w, "area:")) {
      ok = s.Float(r.values[1]) && s.Float(r.values[2]);
    } else if (EqualsIgnoringCase(w, "power:")) {
      ok = s.Float(r.values[18]) && s.Float(r.values[19]);
    } else if (EqualsIgnoringCase(w, "seating:")) {
      int32_t v[3] = {};
      ok = s.Int(v[0]) && s.Int(v[1]) && s.Int(v[2]);
      // The fields hold 16 bits; 70000 becomes 65535 instead of wrapping to 4464.
      r.occupants = uint16_t(std::clamp(v[0], 0, 65535));
      r.percentageFull = uint16_t(std::clamp(v[1], 0, 65535));
      r.seatingType = uint16_t(std::clamp(v[2], 0, 65535));
    } else if (EqualsIgnoringCase(w, "volume:")) {
      ok = s.Float(r.values[0]) && s.Int(r.volumePrecision) && s.Int(r.volumeAxis);
    } else if (EqualsIgnoringCase(w, "schedule1:") || EqualsIgnoringCase(w, "schedule2:") ||
               EqualsIgnoringCase(w, "schedule3:")) {
      // Character 8 of "schedule2:" is the digit, so this gives index 1.
      const int k = w[8] - '1';
      z.schedules[k] = s.RestOfLine(128);
      z.hasSchedule[k] = true;
    } else {
      // Unknown keys are no error: the key and its values are passed over word by word.
      s.SkipComment(w);
    }
    // Values missing at the end of the file: the block is cut short.
    if (!ok) return s.AtEnd() ? ParseResult::kIncompleteZone : ParseResult::kCorrupt;
  }
}

// Reads one ENTITY block after its keyword.
ParseResult ParseEntity(TextScanner& s, ParsedEntity& e) {
  std::string w;
  if (!s.Word(w)) return ParseResult::kIncompleteObject;
  if (w != "{") return ParseResult::kCorrupt;
  for (;;) {
    if (!s.Word(w)) return ParseResult::kIncompleteObject;
    if (w == "}") return ParseResult::kOk;
    bool ok = true;
    if (EqualsIgnoringCase(w, "flags:")) {
      ok = s.Int(e.flags);
    } else if (EqualsIgnoringCase(w, "element:")) {
      // A type outside 0 to 63 fails the block, before it can reach SetObjectType or the choice of
      // a default element.
      ok = s.Int(e.type) && e.type >= 0 && e.type < 64;
    } else if (EqualsIgnoringCase(w, "zone:")) {
      e.hasZone = true;
      e.zoneName = s.RestOfLine(128);
    } else if (EqualsIgnoringCase(w, "vector:")) {
      ok = s.Vector(e.vector);
    } else if (EqualsIgnoringCase(w, "centre:")) {
      ok = s.Vector(e.centre);
    } else if (EqualsIgnoringCase(w, "normal:")) {
      ok = s.Vector(e.normal);
    } else if (EqualsIgnoringCase(w, "plane:")) {
      ok = s.Float(e.plane.a) && s.Float(e.plane.b) && s.Float(e.plane.c) && s.Float(e.plane.d) &&
           s.Int(e.plane.axis);
      e.hasPlane = true;
    } else if (EqualsIgnoringCase(w, "vertex:")) {
      ParsedNode n;
      ok = s.Vector(n.position);
      // One vertex out of range ends the whole read, not just this object, with a message of its
      // own.
      if (ok && !IsModelPoint(n.position)) return ParseResult::kFarOff;
      e.nodes.push_back(n);
    } else if (EqualsIgnoringCase(w, "node:")) {
      ParsedNode dummy;
      // Before the first vertex there is no node to fill; the numbers must still be valid but are
      // then dropped.
      ParsedNode& n = e.nodes.empty() ? dummy : e.nodes.back();
      ok = s.Int(n.type) && s.Float(n.modifier) && s.Int(n.flags) && s.Int(n.link);
      n.hasNode = true;
    } else if (EqualsIgnoringCase(w, "group:")) {
      ok = s.Int(e.group);
    } else if (EqualsIgnoringCase(w, "link:")) {
      ok = s.Int(e.link);
      // "link:" and "abslink:" exclude each other, and the later line wins.
      e.absLink = INT32_MIN;
    } else if (EqualsIgnoringCase(w, "abslink:")) {
      ok = s.Int(e.absLink);
      e.link = INT32_MIN;
    } else if (EqualsIgnoringCase(w, "material:") || EqualsIgnoringCase(w, "alternate:")) {
      std::string name;
      ok = s.Word(name);
      // Quantities and properties after the name are results for other readers of the file; here
      // they are not used.
      s.SkipLine();
      if (EqualsIgnoringCase(w, "material:")) {
        e.hasMaterial = true;
        e.material = name;
        e.materialType = e.type;
      } else {
        e.hasAlternate = true;
        e.alternate = name;
        e.alternateType = e.type;
      }
    } else if (EqualsIgnoringCase(w, "operation:")) {
      ok = s.Int(e.start) && s.Int(e.stop);
      e.hasOperation = true;
    } else if (EqualsIgnoringCase(w, "attributes:")) {
      ok = s.Floats(e.attributes, 8);
      e.hasAttributes = true;
    } else if (EqualsIgnoringCase(w, "radius:") || EqualsIgnoringCase(w, "area_m2:")) {
      std::string skipped;
      // The value is passed over, but it must be there.
      ok = s.Word(skipped);
    } else {
      s.SkipComment(w);
    }
    if (!ok) return s.AtEnd() ? ParseResult::kIncompleteObject : ParseResult::kCorrupt;
  }
}

// Parses the rest of the file. Esc (between blocks) ends it early with the
// blocks read so far.
ParseResult ParseFile(Model3DClass& model, TextScanner& s, ParsedFile& out, bool& escaped) {
  std::string w;
  int words = 0;
  while (s.Word(w)) {
    ++words;
    ParseResult r = ParseResult::kOk;
    if (EqualsIgnoringCase(w, "ZONE")) {
      ParsedZone z;
      r = ParseZone(s, z);
      if (r == ParseResult::kOk) {
        out.blocks.push_back({ParsedBlock::kZone, out.zones.size()});
        out.zones.push_back(std::move(z));
      }
    } else if (EqualsIgnoringCase(w, "ENTITY")) {
      ParsedEntity e;
      r = ParseEntity(s, e);
      if (r == ParseResult::kOk) {
        out.blocks.push_back({ParsedBlock::kEntity, out.entities.size()});
        out.entities.push_back(std::move(e));
      }
    } else if (EqualsIgnoringCase(w, "ELEMENT")) {
      // The library's own block reader does the keys. It reads a stream, so
      // it gets the rest of the text as one; what it consumed is the block.
      std::string brace;
      if (!s.Word(brace)) return ParseResult::kCorrupt;
      if (brace != "{") return ParseResult::kCorrupt;
      const std::string_view rest = s.Rest();
      // Reads straight from the text without copying it. The stream is opened for reading, so the
      // cast does not lead to a write.
      std::FILE* m = rest.empty() ? nullptr : ::fmemopen(const_cast<char*>(rest.data()), rest.size(), "r");
      if (!m) return ParseResult::kCorrupt;
      ElementRecord record{};
      const int complete = ParseElementBlock(m, record);
      // The position in the stream is the number of characters the block took, which is how far
      // the scanner must move on.
      long used = std::ftell(m);
      std::fclose(m);
      if (!complete || used < 0) return ParseResult::kCorrupt;
      out.blocks.push_back({ParsedBlock::kElement, out.elementTexts.size()});
      // The opening brace was already taken as a word, so it is put back for ReadTextElement,
      // which reads this text later.
      out.elementTexts.push_back("{ " + std::string(rest.substr(0, size_t(used))));
      s.Advance(size_t(used));
    } else if (!s.SkipComment(w)) {
      // Does not stop the read: blocks after a stray word still count.
      ++out.unknownWords;
    }
    if (r != ParseResult::kOk) return r;
    // Updated once in 21 words or blocks, as a block counts as one word here. The lower bound of 1
    // guards the division.
    if (words % 21 == 0) model.SetProgress(float(s.Position()) / float(std::max<size_t>(s.Size(), 1)));
    // Looked at between blocks, so a block is taken whole or not at all. Without a view nobody can
    // cancel.
    if (model.View() && model.Feedback().Cancelled()) {
      escaped = true;
      break;
    }
  }
  return ParseResult::kOk;
}

}  // namespace

// ------------------------------------------------------------ applying

namespace {

// Only a regular file of a text model's size (never waiting on a pipe).
bool ReadWholeFile(const std::string& path, std::string& text) {
  return ReadUserFile(path, std::uintmax_t(kMaxTextFileSize), text);
}

// Searches from the end, so that of two zones with the same name the newest is found. The
// comparison minds upper and lower case.
int LastZoneNamed(const Model3DClass& m, const std::string& name) {
  for (int z = m.zones.Count() - 1; z >= 0; --z)
    if (name == m.zones[z].name) return z;
  return -1;
}

// A pale random colour: each of red, green and blue 128 to 255.
int32_t PaleColour() {
  int32_t c = 0;
  for (int i = 0; i < 3; ++i) {
    // A fraction of 0.5 gives 192. The mask keeps the value inside its own byte.
    const int v = int(128.0f + 128.0f * RandomFraction()) & 0xFF;
    c |= int32_t(v) << (8 * i);
  }
  return c;
}

// Puts the parsed blocks into the model. Zone, Entity and Element are called in file order, since
// objects depend on the zone made current before them. Then comes either Finish, once, to settle
// links, groups and geometry, or RollBack. It keeps pointers to the parsed entities, so the
// ParsedFile must outlive it and must not change meanwhile.
class Applier {
 public:
  Applier(Model3DClass& m, int mode, const TextTransferContext& c) : m_(m), mode_(mode), c_(c) {
    // These counts part old from new. They must be taken after NewModel and before the first
    // block, because links, groups and RollBack all start from them.
    baseObject_ = m.objects.Count();
    baseZone_ = m.zones.Count();
  }

  int BaseObject() const { return baseObject_; }

  bool Zone(const ParsedZone& z) {
    std::string name = z.name;
    bool renamed = false;
    // A new name is sought only in a paste, for a zone that travels as a copy and whose name is
    // taken. With "name:" the existing zone is used instead.
    if (z.newName && mode_ < 0 && m_.FindZone(name.c_str()) >= 0) {
      name = MakeUniqueZoneName(m_, name);
      renamed = true;
    }
    ZoneData record = z.record;
    // A zone new to this model keeps its own colour; a copy beside its
    // original gets a pale colour of its own.
    if (z.newColour && mode_ < 0 && (renamed || !z.newName)) record.color = PaleColour();
    const int existing = name.empty() ? -1 : LastZoneNamed(m_, name);
    // The zone's own values win; those of the file are dropped.
    if (existing >= 0) {
      m_.currentZone = existing;  // the blocks that follow land in it
      return true;
    }
    const int zone = m_.AddZone(name);
    if (zone < 0) return false;
    ZoneData& target = m_.zones[zone];
    // The parsed record holds no name of its own. The one AddZone stored is carried over, or
    // copying the record over the zone would wipe it.
    std::memcpy(record.name, target.name, sizeof(record.name));
    // Cleared so that results from the source model are not taken as calculated in this one.
    record.flags &= ~(kZoneCalcDone | kZoneVolumeDone);
    int32_t* schedules[3] = {&record.occupantSchedule, &record.ventilationSchedule,
                             &record.sensibleSchedule};
    for (int i = 0; i < 3; ++i)
      *schedules[i] = z.hasSchedule[i] && c_.schedules ? c_.schedules->FindSchedule(z.schedules[i]) : -1;
    target = record;
    return true;
  }

  // The writer names "no element" as the library names index -1; that name
  // reads back as no element (unless the library holds one so called), so a
  // copied object keeps its missing alternate instead of gaining the default.
  int ElementNamed(std::string_view name, int type) const {
    if (name == kNoMaterialName && c_.elements->FindElement(name) < 0) return -1;
    return c_.elements->FindElementOrDefault(name, type);
  }

  // Adds one object with its nodes. On failure it returns false and leaves the half-built object
  // for RollBack to remove.
  bool Entity(const ParsedEntity& e) {
    const int object = m_.AddObject(kCeiling, 0);
    if (object < 0) return false;
    // Comes before the fields below, so that the values from the file have the last word.
    m_.SetObjectType(object, e.type, 1);
    {
      ObjectData& o = m_.objects[object];
      o.zone = m_.currentZone;
      // Links and groups wait for Finish, as the object they name may come later in the file.
      o.link = -1;
      o.group = -1;
      o.flags = e.flags;
      if (e.hasZone) {
        // An unknown zone name is no error; the object stays in the current zone.
        const int z = LastZoneNamed(m_, e.zoneName);
        if (z >= 0) o.zone = z;
      }
      o.vector = e.vector;
      o.center = e.centre;
      o.normal = e.normal;
      if (e.hasPlane) o.plane = e.plane;
      if (e.hasMaterial && c_.elements) o.material = ElementNamed(e.material, e.materialType);
      if (e.hasAlternate && c_.elements) o.alternate = ElementNamed(e.alternate, e.alternateType);
      if (e.hasOperation) {
        o.startTime = uint8_t(std::clamp(e.start, 0, 24));
        o.stopTime = uint8_t(std::clamp(e.stop, 0, 24));
      }
      if (e.hasAttributes)
        for (int i = 0; i < 8; ++i) o.Value(i) = e.attributes[i];
    }
    for (size_t k = 0; k < e.nodes.size(); ++k) {
      const ParsedNode& p = e.nodes[k];
      const int node = m_.AddObjectNode(object, int(k), p.position.x, p.position.y, p.position.z);
      if (node < 0) return false;
      // Fetched anew for each node, so that no reference is held while AddObjectNode adds to the
      // list.
      NodeData& n = m_.nodes[node];
      if (p.hasNode) {
        n.type = p.type;
        n.modifier = p.modifier;
        n.flags = p.flags;
        // Links between nodes survive only when a file is opened as a new model; pasted or added
        // nodes stand on their own.
        n.link = mode_ < 1 ? -1 : p.link;
      }
      n.state = kNotSelected;
    }
    // AddObject may have made it the current object; nodes are added.
    added_.push_back({object, &e});
    return true;
  }

  bool Element(const std::string& text) {
    // Without a library there is nowhere to put the element, which does not count as a failure.
    if (!c_.elements) return true;
    std::FILE* f = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!f) return false;
    const int ok = ReadTextElement(*c_.elements, f);
    std::fclose(f);
    return ok != 0;
  }

  // Links and groups name positions in the file (or, for "abslink:",
  // objects of the model pasted into): each is checked, and a link that
  // names nothing valid is dropped with the flags that go with it.
  void Finish() {
    const int end = m_.objects.Count();
    auto isPasted = [&](int i) { return i >= baseObject_ && i < end; };
    std::vector<int> heldBy;
    for (const auto& [object, e] : added_) {
      ObjectData& o = m_.objects[object];
      if (e->group != INT32_MIN) {
        // Added in 64 bits, so a huge number in the file cannot overflow. With 40 objects before
        // the read, group 2 becomes object 42; a number past the last new object, or a negative
        // one, gives -1.
        const int64_t g = int64_t(e->group) + baseObject_;
        o.group = isPasted(int(g)) && g < end ? int32_t(g) : -1;
      }
      int parent = -1;
      if (e->link != INT32_MIN) {
        const int64_t p = int64_t(e->link) + baseObject_;
        // The range is tested on the 64-bit value before it is narrowed. An object cannot be its
        // own parent.
        if (p < end && isPasted(int(p)) && p != object) parent = int(p);
      } else if (e->absLink != INT32_MIN) {
        const int p = e->absLink;
        // Outside a fresh model only objects that were there before may be named this way, and
        // MayHold must agree.
        if (m_.IsValidObject(p) && p != object && (mode_ == 1 || p < baseObject_) && MayHold(p, object))
          parent = p;
      }
      o.link = parent;
      m_.ChildLinksChanged();
      // A parent without the child flag is not enough; the link is dropped then as well.
      if (parent >= 0 && (o.flags & kObjLinkedChild)) {
        m_.objects[parent].flags |= kObjHasChildren;
        // Only parents that were in the model before need the extra update at the end; new ones
        // get theirs in the second round.
        if (parent < baseObject_) heldBy.push_back(parent);
      } else {
        o.link = -1;
        o.flags &= ~(kObjLinkedChild | kObjHeldInPlane | kObjHeldInside);
      }
      // Node links (kept only when a model is opened): node links count
      // from the parent's first node, object links name the parent.
      for (int n = o.firstNode; n < o.lastNode; ++n) {
        NodeData& node = m_.nodes[n];
        if (node.link < 0) continue;
        if (node.LinksObject()) {
          node.link = o.link >= 0 ? o.link : -1;
        } else {
          // Relative to the parent's first node when there is a parent,
          // else as written.
          const int64_t target = int64_t(node.link) + (o.link >= 0 ? m_.objects[o.link].firstNode : 0);
          // Reverses the subtraction in WriteEntityBlock: with the parent's first node at 200, a
          // link of 3 becomes node 203. Targets out of range, or the node itself, become -1.
          node.link = target >= 0 && target < m_.nodes.Count() && target != n ? int32_t(target) : -1;
        }
        // A node of these types makes no sense without its link, so it becomes a plain editable
        // one.
        if (node.link < 0 && (node.type == kNodeLinked || node.type == kNodeConstrained || node.type == kNodeBound))
          node.type = kNodeEditable;
      }
    }
    for (const auto& [object, e] : added_) {
      // A paste computes the geometry in any case. Otherwise the stored centre, normal and plane
      // stand, unless the file gave no plane.
      if (mode_ < 0 || !e->hasPlane) m_.UpdateObjectGeometry(object);
      m_.SetObjectSelection(object, kSelected);
      m_.SetObjectState(object, kTagNeedsUpdate);
    }
    // A surface of the model that gained an opening leaves it out of its
    // area from now on.
    std::sort(heldBy.begin(), heldBy.end());
    // A parent that gained several openings is updated once.
    heldBy.erase(std::unique(heldBy.begin(), heldBy.end()), heldBy.end());
    for (int parent : heldBy) m_.UpdateObjectGeometry(parent);
  }

  // Whether the model's object `parent`, named by "abslink:", can hold the
  // pasted `child`: an opening only a surface in whose plane it lies. The
  // index names an object of the model the child was copied from; pasted
  // into another model it names some other object, which would take the
  // opening and turn it onto itself.
  bool MayHold(int parent, int child) const {
    const ObjectData& o = m_.objects[child];
    // Objects held neither in a plane nor inside accept any parent.
    if (!(o.flags & (kObjHeldInPlane | kObjHeldInside))) return true;
    const ObjectData& p = m_.objects[parent];
    if (!(p.flags & kObjSurface) || p.plane.axis < 0) return false;
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      const Vector3D& at = m_.nodes[n].position;
      // Every node must lie within 1 mm of the parent's plane; one outside is enough to refuse.
      if (!m_.IsPointOnObjectPlane(parent, at.x, at.y, at.z, kOnParentPlane)) return false;
    }
    return true;
  }

  // Takes back everything added (a failure half-way).
  void RollBack() {
    // Goes from the last object down, so that deleting one does not shift the new ones still to
    // go. Objects go before zones, and zone 0 is kept even when it counts as new.
    for (int i = m_.objects.Count() - 1; i >= baseObject_; --i) m_.DeleteObject(i);
    for (int z = m_.zones.Count() - 1; z >= baseZone_ && z >= 1; --z) m_.DeleteZone(z, 1);
    added_.clear();
  }

  int AddedCount() const { return int(added_.size()); }

 private:
  Model3DClass& m_;
  int mode_;
  const TextTransferContext& c_;
  int baseObject_ = 0;
  int baseZone_ = 0;
  std::vector<std::pair<int, const ParsedEntity*>> added_;
};

int CountSelected(const Model3DClass& m) {
  int n = 0;
  for (int i = 0; i < m.objects.Count(); ++i)
    if (m.objects[i].state == kSelected) ++n;
  return n;
}

// Sets the states alone; the selection counters are brought up to date at the end of
// ReadTextModelFile.
void ClearSelection(Model3DClass& m) {
  for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].state = kNotSelected;
  for (int n = 0; n < m.nodes.Count(); ++n) m.nodes[n].state = kNotSelected;
}

bool IsNumber(const std::string& word) {
  double v = 0;
  // A lone plus sign is left in place and so fails as a number.
  const char* b = word.data() + (word.size() > 1 && word[0] == '+' ? 1 : 0);
  const auto [p, ec] = std::from_chars(b, word.data() + word.size(), v);
  return ec == std::errc() && p == word.data() + word.size();
}

// No result means that the file is taken for a text model.
std::optional<ForeignImporter::Kind> SniffForeign(const std::string& word) {
  if (EqualsIgnoringCase(word, "SECTION")) return ForeignImporter::kDxf;
  if (EqualsIgnoringCase(word, "solid")) return ForeignImporter::kStl;
  if (EqualsIgnoringCase(word, "void") || EqualsIgnoringCase(word, "polygon")) return ForeignImporter::kRadiance;
  if (word.size() > 1 && word[0] == '!') return ForeignImporter::kRadiance;  // a scene starting with a command line
  if (EqualsIgnoringCase(word, "segment")) return ForeignImporter::kSegment;
  return std::nullopt;
}

}  // namespace

// Reads a text model in the given mode: negative pastes, 0 adds to the current model, 1 replaces
// it. The whole text is read, sniffed and parsed before the model's contents change, so a damaged
// file costs nothing. Then the blocks are applied in file order and Finish ties them together.
// Returns 1 on success and 0 otherwise; for a foreign format it returns what the importer gives.
int ReadTextModelFile(Model3DClass& model, const std::string& fileName, int mode,
                      const TextTransferContext& context) {
  std::string text;
  if (!ReadWholeFile(fileName, text)) {
    // A paste without a readable file ends without a message.
    if (mode >= 0)
      model.ShowMessage("Load failed! Could not open specified file.\n" + fileName, MessageSink::kButtonsOk,
                        MessageSink::kIconWarning);
    return 0;
  }
  TextScanner s(text);
  {
    // The first word tells a foreign format; those files go to their
    // importer before this model is touched.
    TextScanner peek(text);
    std::string first;
    // Comments and bare numbers (a DXF file starts with a group code) may
    // come before the word that tells.
    while (peek.Word(first) && (peek.SkipComment(first) || IsNumber(first))) first.clear();
    // For a text that begins with "0" and then "SECTION" the number is passed over and the file is
    // told as DXF. If nothing but comments and numbers was found, the word is empty and matches no
    // format.
    auto kind = SniffForeign(first);
    // A binary STL file need not begin with "solid": it is told by its
    // size (84 bytes of header and count, 50 a triangle), or, with bytes no
    // text holds, by its name.
    if (!kind && text.find('\0') != std::string::npos) {
      uint64_t count = 0;
      // The count is four bytes from offset 80, lowest byte first, put together byte by byte so
      // that the machine's own byte order does not matter.
      for (size_t k = 0; k < 4 && text.size() >= 84; ++k) count |= uint64_t(uint8_t(text[80 + k])) << (8 * k);
      // Twelve triangles make 84 + 600 = 684 bytes. The count is held in 64 bits, so the product
      // cannot overflow.
      const bool sized = text.size() >= 84 && text.size() == 84 + 50 * count;
      const size_t dot = fileName.rfind('.');
      if (sized || (dot != std::string::npos && EqualsIgnoringCase(fileName.substr(dot), ".stl")))
        kind = ForeignImporter::kStl;
    }
    if (kind) {
      UnsupportedImporter none;
      ForeignImporter& importer = context.importer ? *context.importer : none;
      return importer.Import(model, *kind, fileName, mode);
    }
  }
  // Must follow the test for binary STL, which may hold zero bytes too.
  if (text.find('\0') != std::string::npos) {
    model.ShowErrorMessage("The file is not a text model file.", 2);
    return 0;
  }

  model.ShowStatus(mode < 0 ? "Pasting Objects" : "Reading File", "Please wait...");
  ParsedFile parsed;
  bool escaped = false;
  const ParseResult result = ParseFile(model, s, parsed, escaped);
  model.SetProgress(-1.0f);
  // An empty file, or one of comments alone, is accepted; without blocks, only stray words make it
  // a failure. A cancelled read also gets through here, with the blocks it had.
  if (result != ParseResult::kOk || (parsed.blocks.empty() && parsed.unknownWords > 0)) {
    const char* what = result == ParseResult::kIncompleteZone     ? "An incomplete zone was encountered."
                       : result == ParseResult::kIncompleteObject ? "An incomplete object was encountered."
                       : result == ParseResult::kCorrupt          ? "A damaged block was encountered."
                       : result == ParseResult::kFarOff
                           ? "A vertex lies more than 1,000 km (1e9 mm) from the origin, beyond what a model holds."
                                                                  : "No zone, object or element was found.";
    model.ShowErrorMessage(what, 2);
    model.ShowStatus(nullptr, "");
    return 0;
  }

  // Everything parsed: now the model changes, as one undo step.
  if (mode < 0) model.StoreUndo(2012, 0);
  else if (mode == 0) model.StoreUndo(503, 0);
  if (mode == 1) {
    // A refusal ends the read before any block is applied.
    if (!model.NewModel()) {
      model.ShowStatus(nullptr, "");
      return 0;
    }
    // Done before the blocks, so that the count tested further down shows whether the file brought
    // elements of its own.
    if (context.elements) context.elements->NewLibrary();
  }
  // Leaves the new objects as the only ones selected, since Finish selects what it adds.
  if (mode < 1) ClearSelection(model);
  model.currentNode = 0;
  model.currentObject = 0;

  Applier apply(model, mode, context);
  bool ok = true;
  for (const ParsedBlock& b : parsed.blocks) {
    switch (b.kind) {
      case ParsedBlock::kZone: ok = apply.Zone(parsed.zones[b.index]); break;
      case ParsedBlock::kEntity: ok = apply.Entity(parsed.entities[b.index]); break;
      // The result is not looked at: an element that cannot be read does not undo the objects.
      case ParsedBlock::kElement: apply.Element(parsed.elementTexts[b.index]); break;
    }
    if (!ok) break;
  }
  if (!ok) {
    apply.RollBack();
    model.ShowStatus(nullptr, "");
    return 0;
  }
  // Waits for the last block, because links may point forward in the file.
  apply.Finish();
  const int added = apply.AddedCount();

  if (mode < 0) {
    if (model.View()) model.View()->Redraw(1);
    char status[64];
    std::snprintf(status, sizeof(status), "%d objects pasted.", added);
    model.ShowStatus(status, nullptr);
  } else {
    if (mode == 1) {
      if (context.elements && context.elements->GetCount() == 0 &&
          model.ShowMessage("No element or material data found in file.\nLoad default element library?",
                            MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo) == MessageSink::kResultYes) {
        // Filled on the side and then swapped in as a whole.
        LibraryClass defaults;
        for (const ElementRecord& r : DefaultElements()) {
          const int slot = defaults.AddElementSlot();
          if (slot >= 0) *defaults.GetElement(slot) = r;
        }
        context.elements->SwapElements(defaults);
      }
      // Finish selected every object it added; a model just opened starts with none selected.
      ClearSelection(model);
    }
    model.UpdateInterface(kEventModelLoaded);
    model.ShowStatus(nullptr, "");
    model.UpdateLinks(1);
  }
  // Counted afresh and not taken from the number added, as the selection may just have been
  // cleared.
  model.selectedCount = CountSelected(model);
  model.selectedNodeCount = 0;
  model.modified = 1;
  return 1;
}

int PasteCutPasteFile(Model3DClass& model, const TextTransferContext& context) {
  const std::string path = CutPasteFilePath();
  if (path.empty()) return 0;
  const int result = ReadTextModelFile(model, path, -1, context);
  // Sent only after a paste that worked.
  if (result) model.UpdateInterface(kEventDeselected);
  return result;
}

// Cuts the name at its first bracket or digit and counts up from the number found there. "Office"
// gives "Office(1)"; "Office(3)" tries "Office(3)" and then "Office(4)"; "Room2" counts on without
// brackets. Whatever follows the number is lost: "Room 2 north" leads to "Room 2" if that is free.
std::string MakeUniqueZoneName(const Model3DClass& model, const std::string& name) {
  // A digit further on than this is not seen, and a stem without one is cut here.
  const size_t scan = std::min<size_t>(name.size(), 36);
  size_t stop = scan;
  bool bracket = true;
  long number = 1;
  for (size_t i = 0; i < scan; ++i) {
    if (name[i] == '(' || std::isdigit(static_cast<unsigned char>(name[i]))) {
      stop = i;
      bracket = name[i] == '(';
      number = std::strtol(name.c_str() + i + (bracket ? 1 : 0), nullptr, 10);
      break;
    }
  }
  // No number, or 0, starts at 1. A number above 999 leaves 999 as the single try.
  if (number <= 0 || number > 999) number = number > 999 ? 999 : 1;
  const std::string stem = name.substr(0, stop);
  std::string candidate;
  for (long n = number; n <= 999; ++n) {
    char tail[16];
    // With the tail "(12)" of four characters the stem keeps at most 35, which makes 39 together.
    std::snprintf(tail, sizeof(tail), bracket ? "(%ld)" : "%ld", n);
    // The whole name must fit a zone name, or two would cut to the same.
    candidate = stem.substr(0, size_t(kZoneNameMax) - std::strlen(tail)) + tail;
    if (model.FindZone(candidate.c_str()) < 0) return candidate;
  }
  // Reached when each number up to 999 is taken; the last candidate comes back although it is in
  // use.
  return candidate;
}
