// DXF blocks: the BLOCKS section kept as groups, and each INSERT placed by
// replaying its block's entities under the reference's transform (scale,
// rotation, position, OCS, column and row copies), nested references
// within. Before a reference is expanded, what it expands to is worked out
// once per block, so that a block placing itself, nesting without end or a
// drawing that multiplies into more than a model can hold is refused before
// anything is built; what a block's first copy made bounds its other copies
// ahead. A reference to a block the file does not have is left out and
// counted.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

#include "common/angles.h"
#include "common/work_feedback.h"
#include "exchange/dxf_reader.h"
#include "exchange/import_export.h"
#include "model/model3d.h"

namespace {

// Counts saturate here (far above every limit, far below overflow).
constexpr int64_t kHuge = int64_t(1) << 50;

int64_t Times(int64_t a, int64_t b) {
  if (a <= 0 || b <= 0) return 0;
  if (a > kHuge / b) return kHuge;
  return std::min(a * b, kHuge);
}

int64_t Plus(int64_t a, int64_t b) { return std::min(a + b, kHuge); }

std::string BlockKey(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string LimitsPassed() {
  return "The DXF file would make more than " + ImportExportClass::GroupedDigits(kDxfMostNodes) + " nodes or " + ImportExportClass::GroupedDigits(kDxfMostObjects) +
         " objects in all (its block references build their blocks again for every copy), more than a model can "
         "hold.";
}

int CopyCount(const std::string& text) {
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return v < 1 ? 1 : v > 1000000 ? 1000000 : int(v);
}

}  // namespace

int DxfReader::FindBlock(const std::string& name) const {
  const auto it = blockIndex_.find(BlockKey(name));
  return it == blockIndex_.end() ? -1 : it->second;
}

void DxfReader::Fail(const std::string& text) {
  if (failed_) return;
  failed_ = true;
  failure_ = text;
}

bool DxfReader::WithinLimits(int64_t nodes, int64_t objects) {
  if (failed_) return false;
  const Model3DClass& m = *io.Model();
  if (Plus(m.nodes.Count() - nodesBefore_, nodes) <= kDxfMostNodes &&
      Plus(m.objects.Count() - objectsBefore_, objects) <= kDxfMostObjects)
    return true;
  Fail(LimitsPassed());
  return false;
}

bool DxfReader::Forecast() {
  struct Reference {
    std::string block;
    int64_t copies = 1;
  };
  struct Part {
    int64_t points = 0;
    std::vector<Reference> references;
  };
  std::unordered_map<std::string, Part> blocks;  // upper-case names; a name's first definition
  Part top;
  Part* part = nullptr;  // where the entity being read counts: a block, the entities, or nowhere
  bool inBlocks = false, header = false, inInsert = false;  // header: a BLOCK record's own groups
  std::string pendingName;
  Part pending;
  Reference reference;
  int columns = 1, rows = 1;
  auto endInsert = [&] {
    if (inInsert && part) part->references.push_back({BlockKey(reference.block), Times(columns, rows)});
    inInsert = false;
  };
  auto endBlock = [&] {
    if (part == &pending) {
      if (!pendingName.empty()) blocks.emplace(BlockKey(pendingName), std::move(pending));
      pending = Part();
    }
    part = nullptr;
  };
  long groups = 0;
  bool sectionNext = false;
  while (ReadDXFGroup()) {
    if (++groups % 65536 == 0 && io.Feedback() && io.Feedback()->Cancelled()) {
      escaped_ = true;
      break;
    }
    const int code = group.code;
    const std::string& v = group.value;
    if (code == 0) {
      endInsert();
      header = false;
      if (v == "SECTION") {
        sectionNext = true;
      } else if (v == "ENDSEC") {
        endBlock();
        inBlocks = false;
      } else if (v == "EOF") {
        break;
      } else if (inBlocks && v == "BLOCK") {
        endBlock();
        part = &pending;
        pendingName.clear();
        header = true;
      } else if (inBlocks && v == "ENDBLK") {
        endBlock();
      } else {
        if (v == "INSERT") {
          inInsert = true;
          reference = Reference();
          columns = rows = 1;
        }
      }
      continue;
    }
    if (sectionNext && code == 2) {
      sectionNext = false;
      inBlocks = v == "BLOCKS";
      part = v == "ENTITIES" ? &top : nullptr;
      continue;
    }
    if (header) {
      if (code == 2) pendingName = v;
    } else if (inInsert) {
      if (code == 2) reference.block = v;
      if (code == 70) columns = CopyCount(v);
      if (code == 71) rows = CopyCount(v);
    } else if (code == 10 && part) {
      ++part->points;
    }
  }
  endInsert();
  endBlock();
  std::rewind(file_);
  line_ = 0;
  damaged_ = ended_ = false;
  group = DXFGroup();
  if (escaped_) return true;

  // Each block's points and references, its references' included (a block
  // placing itself counts for nothing here: the reading refuses it).
  struct Sum {
    int64_t points = 0, references = 0;
  };
  std::unordered_map<std::string, Sum> worked;
  std::unordered_map<std::string, bool> working;
  std::function<Sum(const Part&, int)> total = [&](const Part& p, int depth) -> Sum {
    Sum sum{p.points, 0};
    for (const Reference& r : p.references) {
      const auto it = blocks.find(r.block);
      if (it == blocks.end() || working[r.block] || depth > kDxfMostBlockNesting) continue;
      auto done = worked.find(r.block);
      if (done == worked.end()) {
        working[r.block] = true;
        done = worked.emplace(r.block, total(it->second, depth + 1)).first;
        working[r.block] = false;
      }
      sum.points = Plus(sum.points, Times(r.copies, done->second.points));
      sum.references = Plus(sum.references, Times(r.copies, Plus(1, done->second.references)));
    }
    return sum;
  };
  // Too many references are refused by the reading, before it builds
  // anything, with their own message.
  const Sum all = total(top, 0);
  if (all.points <= kDxfMostNodes || all.references > kDxfMostInserts) return true;
  Fail(LimitsPassed());
  return false;
}

void DxfReader::ReadBlocksSection() {
  ReadDXFGroup();
  long groups = 0;
  while (group.code >= 0 && !damaged_) {
    if (group.code != 0) {
      ReadDXFGroup();
      continue;
    }
    if (group.value == "ENDSEC") {
      ReadDXFGroup();
      return;
    }
    if (group.value == "EOF") return;
    const bool block = group.value == "BLOCK";
    ReadDXFEntity();  // a BLOCK record, or something between blocks
    if (!block) continue;
    DxfBlock b;
    b.name = entity.name;
    b.base = entity.points[0];
    b.flags = entity.ints[0];
    b.first = stored_.size();
    while (group.code >= 0 && !(group.code == 0 && (group.value == "ENDBLK" || group.value == "ENDSEC" ||
                                                     group.value == "EOF" || group.value == "BLOCK"))) {
      stored_.push_back({group.code, uint32_t(group.value.size()), storedValues_.size()});
      storedValues_ += group.value;
      ReadDXFGroup();
      if (++groups % 65536 == 0 && io.Feedback() && io.Feedback()->Cancelled()) {
        escaped_ = true;
        return;
      }
    }
    b.end = stored_.size();
    // A name defined twice keeps its first definition.
    if (!b.name.empty()) blockIndex_.emplace(BlockKey(b.name), int(blocks_.size()));
    blocks_.push_back(std::move(b));
    if (group.code == 0 && group.value == "ENDBLK") ReadDXFEntity();
  }
}

DxfReader::Scan DxfReader::ScanBlock(int index, int depth, std::string& missing, bool leaveOutMissing) {
  DxfBlock& b = blocks_[size_t(index)];
  const std::string nested = "The blocks of the DXF file are nested more than " +
                             std::to_string(kDxfMostBlockNesting) + " levels deep (a block placing a block that "
                             "places a block, and so on).";
  if (b.state == DxfBlock::State::kScanning) {
    Fail("The block \"" + b.name + "\" of the DXF file places itself (through its INSERT entities), so it would "
         "never end.");
    return Scan::kFailed;
  }
  if (b.state == DxfBlock::State::kNotScanned) {
    if (depth > kDxfMostBlockNesting) {
      Fail(nested);
      return Scan::kFailed;
    }
    b.state = DxfBlock::State::kScanning;
    int64_t entities = 0, inserts = 0;
    int below = 0;
    size_t i = b.first;
    while (i < b.end) {
      if (stored_[i].code != 0) {
        ++i;
        continue;
      }
      const std::string type = storedValues_.substr(stored_[i].offset, stored_[i].length);
      const bool insert = type == "INSERT";
      std::string name;
      int columns = 1, rows = 1;
      size_t j = i + 1;
      for (; j < b.end && stored_[j].code != 0; ++j) {
        if (!insert) continue;
        const std::string value = storedValues_.substr(stored_[j].offset, stored_[j].length);
        if (stored_[j].code == 2) name = value;
        if (stored_[j].code == 70) columns = CopyCount(value);
        if (stored_[j].code == 71) rows = CopyCount(value);
      }
      i = j;
      if (!insert) {
        if (type != "ATTDEF") entities = Plus(entities, 1);
        continue;
      }
      const int child = FindBlock(name);
      if (child < 0 && leaveOutMissing) continue;
      if (child < 0) {
        missing = name;
        b.state = DxfBlock::State::kNotScanned;
        return Scan::kMissing;
      }
      const Scan s = ScanBlock(child, depth + 1, missing, leaveOutMissing);
      if (s != Scan::kOk) {
        if (s == Scan::kMissing) b.state = DxfBlock::State::kNotScanned;
        return s;
      }
      const DxfBlock& c = blocks_[size_t(child)];
      const int64_t copies = Times(columns, rows);
      entities = Plus(entities, Times(copies, c.entities));
      inserts = Plus(inserts, Times(copies, Plus(1, c.inserts)));
      below = std::max(below, c.depth);
    }
    b.entities = entities;
    b.inserts = inserts;
    b.depth = below + 1;
    b.state = DxfBlock::State::kScanned;
  }
  if (depth - 1 + b.depth > kDxfMostBlockNesting) {
    Fail(nested);
    return Scan::kFailed;
  }
  return Scan::kOk;
}

void DxfReader::InsertBlock() {
  DxfInsert ins;
  ins.block = entity.name;
  ins.layer = entity.layer;
  ins.colour = entity.colour;
  ins.point = entity.points[0];
  ins.extrusion = entity.extrusion;
  for (int k = 0; k < 3; ++k) ins.scale[k] = (entity.realsRead >> (1 + k)) & 1 ? double(entity.reals[1 + k]) : 1.0;
  ins.rotation = double(entity.angles[0]) * kRadiansPerDegree;
  ins.columns = std::clamp(entity.ints[0], 1, 1000000);
  ins.rows = std::clamp(entity.ints[1], 1, 1000000);
  ins.columnSpacing = double(entity.reals[4]) * io.ImportScale();
  ins.rowSpacing = double(entity.reals[5]) * io.ImportScale();
  ExpandInsert(ins, false);
}

bool DxfReader::ExpandInsert(const DxfInsert& ins, bool deferred) {
  const int index = FindBlock(ins.block);
  std::string missing = ins.block;
  Scan scan = index < 0 ? Scan::kMissing : Scan::kOk;
  // A reference in the entities is worked out whole (nested ones with it).
  // Once every block is read, references to blocks the file does not have
  // are left out (and counted), the rest of the drawing kept.
  const bool allRead = deferred || inBlock_;
  if (scan == Scan::kOk && !inBlock_) scan = ScanBlock(index, 1, missing, allRead);
  if (scan == Scan::kFailed) return false;
  if (scan == Scan::kMissing) {
    // The blocks may come after the entities: looked for again at the end.
    if (!allRead) {
      deferred_.push_back(ins);
      return true;
    }
    ++skipped_["INSERT of the missing block \"" + ins.block + "\""];
    return true;
  }
  const DxfBlock& block = blocks_[size_t(index)];
  if (!inBlock_) {
    const int64_t copies = Times(ins.columns, ins.rows);
    inserted_ = Plus(inserted_, Times(copies, Plus(1, block.inserts)));
    insertedEntities_ = Plus(insertedEntities_, Times(copies, block.entities));
    if (inserted_ > kDxfMostInserts || insertedEntities_ > kDxfMostInsertedEntities) {
      Fail("The block references (INSERT) of the DXF file place more than " + ImportExportClass::GroupedDigits(kDxfMostInserts) +
           " blocks or " + ImportExportClass::GroupedDigits(kDxfMostInsertedEntities) + " entities in all, more than a model can hold.");
      return false;
    }
  }
  if (block.External()) {
    ++skipped_["INSERT of an external reference"];
    return true;
  }
  DxfTransform ocs;
  if (!ObjectCoordinateSystem(DxfPoint(ins.extrusion), ocs)) {
    ++skipped_["INSERT without an extrusion direction"];
    return true;
  }
  // World = outer placement, OCS, position, rotation, the copy's offset in
  // the rotated frame, scale, and the block's base point at the origin.
  const DxfTransform frame =
      place_ * ocs * DxfTransform::Translation(DxfPoint(ins.point)) * DxfTransform::RotationZ(ins.rotation);
  const DxfTransform unit = DxfTransform::Scaling(ins.scale[0], ins.scale[1], ins.scale[2]) *
                            DxfTransform::Translation(DxfPoint(block.base) * -1.0);
  // What the copies will make, once one copy of the block was built: a
  // drawing that repeats a large block past the limits is refused before
  // it is built.
  const Model3DClass& m = *io.Model();
  const int64_t copies = Times(ins.columns, ins.rows);
  for (int r = 0; r < ins.rows; ++r)
    for (int c = 0; c < ins.columns; ++c) {
      DxfBlock& b = blocks_[size_t(index)];
      if (b.nodesPerCopy >= 0) {
        const int64_t left = copies - (int64_t(r) * ins.columns + c);
        if (!WithinLimits(Times(left, b.nodesPerCopy), Times(left, b.objectsPerCopy))) return false;
      }
      const int nodes = m.nodes.Count(), objects = m.objects.Count();
      const DxfPoint offset(c * ins.columnSpacing, r * ins.rowSpacing, 0.0);
      PlayBlock(index, frame * DxfTransform::Translation(offset) * unit, ins.layer, ins.colour);
      if (failed_ || escaped_) return !failed_;
      if (blocks_[size_t(index)].nodesPerCopy < 0) {
        blocks_[size_t(index)].nodesPerCopy = std::max(0, m.nodes.Count() - nodes);
        blocks_[size_t(index)].objectsPerCopy = std::max(0, m.objects.Count() - objects);
      }
    }
  return true;
}

void DxfReader::PlayBlock(int index, const DxfTransform& place, const std::string& layer, int32_t colour) {
  const DxfBlock& block = blocks_[size_t(index)];
  // What the reading outside the block was at.
  const bool wasReplaying = replaying_, wasInBlock = inBlock_;
  const size_t at = replayAt_, end = replayEnd_;
  const DXFGroup outer = group;
  const DxfTransform outerPlace = place_;
  const std::string outerLayer = blockLayer_;
  const int32_t outerColour = blockColour_;

  replaying_ = true;
  replayAt_ = block.first;
  replayEnd_ = block.end;
  place_ = place;
  blockLayer_ = layer;
  blockColour_ = colour;
  inBlock_ = true;
  ReadDXFGroup();
  while (group.code >= 0 && !failed_ && !escaped_) {
    if (group.code != 0) {
      ReadDXFGroup();
      continue;
    }
    ReadDXFEntity();
    if (entity.typeName == "ATTDEF") continue;  // the prompts of attributes: never drawn
    // Layer "0" and colour 0 (by block) take the reference's.
    if (entity.layer.empty() || entity.layer == "0") entity.layer = blockLayer_;
    if (entity.colour == 0) entity.colour = blockColour_;
    MakeRoom();
    ConvertEntity();
    WithinLimits();
    if (declined_ || (io.Feedback() && io.Feedback()->Cancelled())) escaped_ = true;
  }
  if (polyline.kind) EndDXFPolyline();

  replaying_ = wasReplaying;
  inBlock_ = wasInBlock;
  replayAt_ = at;
  replayEnd_ = end;
  group = outer;
  place_ = outerPlace;
  blockLayer_ = outerLayer;
  blockColour_ = outerColour;
}
