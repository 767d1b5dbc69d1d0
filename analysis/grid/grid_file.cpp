// The grid file (".grd") and the grid chunks of grid and model files:
// "GRDv402" the grid, "G3Dv520" (older "G3Dv402") the volume, "GHTv520" the
// node offsets. Every reader checks each count against the bytes it holds
// before it allocates, reads into fresh arrays and changes the grid only
// when the whole body was sound.
#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include <unistd.h>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "common/chunk_file.h"
#include "common/file_helpers.h"
#include "model/model_file.h"
#include "model/model_interface.h"

namespace {

constexpr size_t kGridFixedBytes = 528 + 4 + 6;  // header, plane position, three counts

// The stored length of a grid chunk: its body and the six bytes every
// writer of the format adds (readers take the body by its contents).
int32_t StoredGridLength(size_t nodeCount, size_t lineCount) {
  return int32_t(nodeCount * sizeof(GridNode) + lineCount * sizeof(GridLine) + kGridFixedBytes + kGridLengthSurplus);
}
// The most a grid file can usefully hold (the largest grid with its lines,
// volume and offsets): what is read of a file that cannot be mapped.
constexpr qint64 kMaxGridFileCopy = kMaxGridNodes * qint64(sizeof(GridNode) + 4) +
                                    kMaxVolumeCells * qint64(sizeof(GridCell3D)) + (qint64(3) << 20);

// The header word that carries the volume mode beside the shown flag.
int32_t EncodedShownWord(const BaseGridClass& g) {
  if (g.volumeMode == kVolumeCells) return g.header.shownInViews ? 16385 : 16384;
  if (g.volumeMode == kVolumeSlice) return g.header.shownInViews ? 4097 : 4096;
  return g.header.shownInViews;
}

void AppendSuffix(char* name, const char* suffix) {
  std::string text(TextOfField(name, 64));
  text += suffix;
  CopyTextField(name, 64, text);
}

// The parts of a grid chunk body, read and checked.
struct GridBody {
  GridHeader header;
  float planePosition = 0.0f;
  std::vector<GridNode> nodes;
  uint16_t counts[3] = {0, 0, 0};
  std::vector<GridLine> lines[3];
};

bool ReadBody(ByteCursor& in, int settingsOnly, GridBody& body, std::string& error) {
  if (!in.ReadRecord(body.header) || !in.ReadFloat(body.planePosition)) {
    error = "grid header cut short";
    return false;
  }
  const GridHeader& h = body.header;
  if (h.cols < 1 || h.rows < 1 || int64_t(h.cols) * h.rows > kMaxGridNodes) {
    error = "grid size out of range";
    return false;
  }
  const size_t count = size_t(h.cols) * size_t(h.rows);
  if (!settingsOnly) {
    if (in.Remaining() < count * sizeof(GridNode)) {
      error = "grid nodes cut short";
      return false;
    }
    body.nodes.resize(count);
    in.ReadBytes(body.nodes.data(), count * sizeof(GridNode));
  } else {
    body.nodes.assign(count, GridNode{});
  }
  for (uint16_t& c : body.counts) in.ReadUInt16(c);
  if (in.Failed()) {
    error = "grid line counts cut short";
    return false;
  }
  const size_t lineCount = size_t(body.counts[0]) + body.counts[1] + body.counts[2];
  if (in.Remaining() < lineCount * sizeof(GridLine)) {
    error = "grid lines cut short";
    return false;
  }
  for (int a = 0; a < 3; ++a) {
    if (body.counts[a] < 1) {
      error = "an axis without grid lines";
      return false;
    }
    body.lines[a].resize(body.counts[a]);
    in.ReadBytes(body.lines[a].data(), body.lines[a].size() * sizeof(GridLine));
  }
  // The node columns and rows must be the plane's line counts, or the lines
  // would be indexed past their ends.
  const int axis = h.planeAxis;
  const int cols = axis == kPlaneYZ ? body.counts[1] : body.counts[0];
  const int rows = axis == kPlaneYZ || axis == kPlaneXZ ? body.counts[2] : body.counts[1];
  if (cols != h.cols || rows != h.rows) {
    error = "grid size does not match its grid lines";
    return false;
  }
  return true;
}

// The reader's error once the user has been told the memory ran out: the
// file is not called corrupt after that.
constexpr const char* kOutOfMemory = kChunksOutOfMemory;

// ReadBody, with a grid too large for the memory left told to the user
// rather than thrown past the program.
bool ReadBodyInMemory(ByteCursor& in, int settingsOnly, GridBody& body, std::string& error, GridHooks& h) {
  try {
    return ReadBody(in, settingsOnly, body, error);
  } catch (const std::bad_alloc&) {
    body = GridBody{};
    error = kOutOfMemory;
    h.Message(OutOfMemoryText("Could not allocate memory for analysis grid."), GridHooks::kOk, GridHooks::kIconStop);
    return false;
  }
}

}  // namespace

void BaseGridClass::ReportOutOfMemory() const {
  Hooks().Message(OutOfMemoryText("Could not allocate memory for analysis grid."), GridHooks::kOk,
                  GridHooks::kIconStop);
}

bool BaseGridClass::IsGridChunkTag(const std::string& tag) {
  return tag == kGridChunkTag || tag == kVolumeChunkTag || tag == kOldVolumeChunkTag || tag == kOffsetChunkTag;
}

namespace {

// Writes `bytes` in blocks of 64 MiB, asking `stop` between them: false
// when it said stop.
bool WriteInBlocks(ChunkWriter& w, const void* data, size_t bytes, const std::function<bool()>& stop) {
  constexpr size_t kBlock = size_t(64) << 20;
  const auto* at = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < bytes; done += kBlock) {
    if (stop && done > 0 && stop()) return false;
    w.WriteBytes(at + done, std::min(kBlock, bytes - done));
  }
  return true;
}

}  // namespace

int BaseGridClass::WriteGridChunk(ChunkWriter& w, int settingsOnly, const std::function<bool()>& stop) {
  if (!HasNodes()) return 0;
  const size_t lineCount = size_t(nx) + ny + nz;
  if (!settingsOnly)
    w.WriteChunkHeader(kGridChunkTag, StoredGridLength(nodes.size(), lineCount));
  GridHeader stored = header;
  stored.shownInViews = EncodedShownWord(*this);
  w.WriteRecord(stored);
  w.WriteFloat(planePosition);
  if (!settingsOnly && !WriteInBlocks(w, nodes.data(), nodes.size() * sizeof(GridNode), stop)) return -1;
  w.WriteUInt16(nx);
  w.WriteUInt16(ny);
  w.WriteUInt16(nz);
  w.WriteBytes(linesX.data(), linesX.size() * sizeof(GridLine));
  w.WriteBytes(linesY.data(), linesY.size() * sizeof(GridLine));
  w.WriteBytes(linesZ.data(), linesZ.size() * sizeof(GridLine));
  if (cellCount != 0 && !cells.empty()) {
    if (!settingsOnly) w.WriteChunkHeader(kVolumeChunkTag, int32_t(cells.size() * sizeof(GridCell3D) + 4));
    w.WriteInt32(cellCount);
    if (!WriteInBlocks(w, cells.data(), cells.size() * sizeof(GridCell3D), stop)) return -1;
  }
  if (!settingsOnly && offsetsOn && !offsets.empty()) WriteOffsetChunk(w, 0);
  return 1;
}

int BaseGridClass::WriteOffsetChunk(ChunkWriter& w, int noTag) const {
  if (offsets.empty()) return 0;
  if (!noTag) w.WriteChunkHeader(kOffsetChunkTag, int32_t(offsets.size() * 4 + 12));
  w.WriteInt32(header.cols);
  w.WriteInt32(header.rows);
  w.WriteInt32(offsetsOn);
  w.WriteBytes(offsets.data(), offsets.size() * 4);
  return 1;
}

int BaseGridClass::ReadGridChunk(ByteCursor& in, int settingsOnly) {
  GridBody body;
  if (!ReadBodyInMemory(in, settingsOnly, body, error, Hooks())) return 0;
  if (HasNodes()) Free(0);
  header = body.header;
  planePosition = body.planePosition;
  nodes = std::move(body.nodes);
  if (body.counts[0] != nx || body.counts[1] != ny || body.counts[2] != nz) Free3DData();
  nx = body.counts[0];
  ny = body.counts[1];
  nz = body.counts[2];
  linesX = std::move(body.lines[0]);
  linesY = std::move(body.lines[1]);
  linesZ = std::move(body.lines[2]);
  if (!settingsOnly) resultsPresent = 1;
  return 1;
}

int BaseGridClass::Read3DChunk(ByteCursor& in, int oldLayout) {
  int32_t stored = 0;
  if (!in.ReadInt32(stored)) {
    error = "volume cut short";
    return 0;
  }
  const int64_t n = int64_t(nx) * ny * nz;
  if (stored < 0 || stored > n) {
    Hooks().Message(OutOfMemoryText("Size of 3D data does not match 2D grid."), GridHooks::kOk, GridHooks::kIconStop);
    error = "volume larger than the grid";
    Free3DData();
    return 0;
  }
  // The chunk holds a record for every cell of the grid's lines.
  if (n > kMaxVolumeCells || in.Remaining() < size_t(n) * sizeof(GridCell3D)) {
    error = "volume cut short";
    return 0;
  }
  GridCellArray fresh;
  try {
    fresh.resize(size_t(n));
  } catch (const std::bad_alloc&) {
    Hooks().Message(OutOfMemoryText("Could not load 3D data grid."), GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  }
  // Cells beyond the stored count are zero.
  std::memset(static_cast<void*>(fresh.data() + stored), 0, size_t(n - stored) * sizeof(GridCell3D));
  if (!oldLayout) {
    in.ReadBytes(fresh.data(), size_t(stored) * sizeof(GridCell3D));
  } else {
    for (int32_t i = 0; i < stored; ++i) {
      uint8_t raw[28];
      in.ReadBytes(raw, 28);
      GridCell3D& c = fresh[size_t(i)];
      c = GridCell3D{};
      std::memcpy(&c.value[0], raw, 4);
      std::memcpy(&c.value[1], raw + 8, 4);
      c.value[2] = c.value[1];
      std::memcpy(c.vector, raw + 12, 12);
      c.cellFlags = int8_t(raw[24]);
    }
  }
  in.Skip(size_t(n - stored) * sizeof(GridCell3D));
  cells = std::move(fresh);
  cellCount = stored;
  volumeMode = kVolumePresent;
  currentSlice = -1;
  if (header.shownInViews > 16383) {
    volumeMode = kVolumeCells;
    header.shownInViews -= 16384;
  } else if (header.shownInViews > 4095) {
    volumeMode = kVolumeSlice;
    header.shownInViews -= 4096;
  }
  return 1;
}

int BaseGridClass::ReadOffsetChunk(ByteCursor& in) {
  offsets.clear();
  int32_t cols = 0, rows = 0, on = 0;
  in.ReadInt32(cols);
  in.ReadInt32(rows);
  in.ReadInt32(on);
  if (in.Failed() || cols < 0 || rows < 0 || int64_t(cols) * rows > kMaxGridNodes ||
      in.Remaining() < size_t(cols) * size_t(rows) * 4) {
    error = "offsets cut short";
    offsetsOn = 0;
    return 0;
  }
  std::vector<float> fresh;
  try {
    fresh.resize(size_t(cols) * size_t(rows));
  } catch (const std::bad_alloc&) {
    Hooks().Message(OutOfMemoryText("Could not initialise offset grid."), GridHooks::kOk, GridHooks::kIconStop);
    error = kOutOfMemory;
    offsetsOn = 0;
    return 0;
  }
  in.ReadBytes(fresh.data(), fresh.size() * 4);
  offsetsOn = on;
  if (cols == header.cols && rows == header.rows) {
    offsets = std::move(fresh);
    return 1;
  }
  offsetsOn = 0;
  return 0;
}

namespace {

// The chunks of a grid or model file held in memory, walked by the grid's
// rules: the grid chunk is taken by its contents (its stored length may be
// six bytes longer than its body), the others by their length.
struct GridFileWalker {
  std::span<const uint8_t> bytes;
  std::vector<uint8_t> copy;  // when the file cannot be mapped
  bool mapped = false;
  size_t at = kSignatureSize;

  // Reads ahead the pages of the next `bytes` bytes of a mapped file (at
  // most what is left of it).
  void Prefetch(size_t bytes) const {
    if (mapped && at < this->bytes.size())
      PrefetchMappedRange(this->bytes.data() + at, std::min(bytes, this->bytes.size() - at));
  }

  // The next chunk's tag and the bytes from its body on; false at the end.
  bool Next(std::string& tag, int32_t& length, ByteCursor& body) {
    if (bytes.size() < at + kChunkTagSize) return false;
    tag = std::string(TextOfField(reinterpret_cast<const char*>(&bytes[at]), kChunkTagSize));
    if (bytes.size() < at + kChunkHeaderSize) return false;
    std::memcpy(&length, &bytes[at + kChunkTagSize], 4);
    body = ByteCursor(bytes.subspan(at + kChunkHeaderSize));
    return true;
  }
};

}  // namespace

int BaseGridClass::LoadFile(std::string path, int mode) {
  if (!std::filesystem::path(path).has_extension()) path += ".grd";
  error.clear();
  GridHooks& h = Hooks();
  auto cannotOpen = [&](const std::string& why) {
    h.ClearStatus();
    h.Message(why.empty() ? FormatErrorMessage(path, 8) : UserFileMessage(path, why), GridHooks::kOk,
              GridHooks::kIconStop);
    return 0;
  };
  // A file that was opened but does not hold a sound grid.
  auto failed = [&]() {
    h.ClearStatus();
    if (error == kOutOfMemory) return 0;  // said already
    h.Message("ERROR: Load failed!  " + FormatErrorMessage(path, 2), GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  };
  // Only a regular file: a pipe would hold the program at the open.
  const int fd = OpenFileForRead(path.c_str());
  QFile file;
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const std::string why = UserFileProblem(path);
    if (fd >= 0) ::close(fd);
    return cannotOpen(why);
  }
  // The file is mapped, not copied: a volume goes from the file's pages
  // straight into the grid's cells, and only the pages of the chunks read
  // are ever touched (a file far longer than its grid costs no memory).
  GridFileWalker walk;
  if (file.size() > 0) {
    const uchar* mapped = file.map(0, file.size());
    if (mapped) {
      walk.bytes = std::span<const uint8_t>(mapped, size_t(file.size()));
      walk.mapped = true;
    } else {
      // Without a mapping only what a grid and its volume can fill is read.
      const qint64 most = std::min<qint64>(file.size(), kMaxGridFileCopy);
      try {
        walk.copy.resize(size_t(most));
      } catch (const std::bad_alloc&) {
        h.Message(OutOfMemoryText("Could not allocate memory for analysis grid."), GridHooks::kOk,
                  GridHooks::kIconStop);
        return 0;
      }
      if (file.read(reinterpret_cast<char*>(walk.copy.data()), most) != most) return cannotOpen({});
      walk.bytes = walk.copy;
    }
  }
  const std::string signature =
      walk.bytes.size() >= kSignatureSize ? std::string(TextOfField(reinterpret_cast<const char*>(walk.bytes.data()), kSignatureSize)) : std::string();
  if (signature != kModelFileSignature && signature != kGridFileSignature) {
    h.Message("ERROR: Invalid file header. This does not appear to be a recognised ORIELUX model file.\n\n" + path,
              GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  }
  h.Status("Loading Grid", "Please wait...");
  // A sound file that holds no grid (a model saved without one): the grid
  // keeps what it holds, and the user hears why nothing was loaded.
  auto noGrid = [&]() {
    h.ClearStatus();
    h.Message("ERROR: Load failed!  " + path + "\n\nThe file holds no analysis grid; the grid was left as it was.",
              GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  };
  // Set when the chunks end in a way no sound file does.
  bool cutShort = false;

  bool loaded = false;
  if (mode == kLoadReplace) {
    // Read into a copy; the grid is replaced only by a sound file with a
    // grid. The copy starts without the volume, which it takes over at the
    // end unless the file brought its own (or other counts).
    GridCellArray keptCells = std::move(cells);
    std::optional<BaseGridClass> copy;
    try {
      copy.emplace(*this);
    } catch (const std::bad_alloc&) {
      cells = std::move(keptCells);
      h.Message(OutOfMemoryText("Could not allocate memory for analysis grid."), GridHooks::kOk,
                GridHooks::kIconStop);
      return 0;
    }
    BaseGridClass& fresh = *copy;
    cells = std::move(keptCells);
    if (!fresh.CanFree()) return failed();
    fresh.Free(0);
    bool volumeRead = false;
    std::string tag;
    int32_t length = 0;
    ByteCursor body;
    bool sawGrid = false;
    while (walk.Next(tag, length, body)) {
      if (length < 0) {
        cutShort = true;
        break;
      }
      size_t used = size_t(length);
      if (tag == kGridChunkTag) {
        walk.Prefetch(kChunkHeaderSize + GridChunkBodySize(body.Rest()));
        const size_t start = body.Position();
        if (!fresh.ReadGridChunk(body, 0)) {
          error = fresh.error;
          return failed();
        }
        used = body.Position() - start;
        sawGrid = true;
      } else if (tag == kVolumeChunkTag || tag == kOldVolumeChunkTag) {
        walk.Prefetch(kChunkHeaderSize + std::min(size_t(length), 4 + size_t(fresh.nx) * fresh.ny * fresh.nz * sizeof(GridCell3D)));
        ByteCursor part = body.Take(size_t(length));
        if (body.Failed()) {
          cutShort = true;
          break;
        }
        volumeRead = true;
        if (!fresh.Read3DChunk(part, tag == kOldVolumeChunkTag) && fresh.error == "volume cut short") {
          error = fresh.error;
          return failed();
        }
      } else if (tag == kOffsetChunkTag) {
        ByteCursor part = body.Take(size_t(length));
        if (body.Failed()) {
          cutShort = true;
          break;
        }
        fresh.ReadOffsetChunk(part);
      } else if (length == 0) {
        break;
      }
      walk.at += kChunkHeaderSize + used;
      if (walk.at > walk.bytes.size()) {
        cutShort = true;
        break;
      }
    }
    if (!sawGrid) {
      error = "no grid in the file";
      return cutShort ? failed() : noGrid();
    }
    if (!volumeRead && fresh.cellCount != 0 && fresh.nx == nx && fresh.ny == ny && fresh.nz == nz)
      fresh.cells = std::move(cells);
    if (fresh.cells.empty()) fresh.cellCount = 0, fresh.volumeMode = kVolumeNone;
    if (fresh.volumeMode == kVolumeNone && fresh.header.shownInViews > 4095)
      fresh.header.shownInViews &= ~int32_t(16384 | 4096);
    *this = std::move(fresh);
    loaded = true;
  } else {
    std::string tag;
    int32_t length = 0;
    ByteCursor body;
    while (walk.Next(tag, length, body)) {
      if (length < 0) {
        cutShort = true;
        break;
      }
      size_t used = size_t(length);
      if (tag == kGridChunkTag) {
        walk.Prefetch(kChunkHeaderSize + GridChunkBodySize(body.Rest()));
        const size_t start = body.Position();
        const int r = CombineGridChunk(body, mode);
        if (r < 0) {
          h.ClearStatus();
          return 0;
        }
        if (r == 0) return failed();  // error set by the chunk
        used = body.Position() - start;
        loaded = true;
      } else if (length == 0) {
        break;
      }
      walk.at += kChunkHeaderSize + used;
      if (walk.at > walk.bytes.size()) {
        cutShort = true;
        break;
      }
    }
  }
  if (!loaded) return cutShort ? failed() : noGrid();
  h.ModelModified();
  h.ClearStatus();
  h.InfoChanged();
  Legend().Invalidate();
  resultsPresent = 1;
  if (mode == kLoadIntoSlice) StoreSliceIn3D(currentSlice, 1);
  return 1;
}

// One stored grid combined into this one: 1 done, 0 corrupt, -1 the user
// declined the size question.
int BaseGridClass::CombineGridChunk(ByteCursor& in, int mode) {
  GridBody body;
  if (!ReadBodyInMemory(in, 0, body, error, Hooks())) return 0;
  if (body.nodes.size() != nodes.size() && ConfirmGridChange(*this, 292) != GridHooks::kAnswerOk) return -1;
  const size_t n = std::min(body.nodes.size(), nodes.size());
  for (size_t i = 0; i < n; ++i) {
    GridNode& g = nodes[i];
    const GridNode& s = body.nodes[i];
    for (int c = 0; c < 5; ++c) {
      switch (mode) {
        case kLoadSubtract: g.value[c] -= s.value[c]; break;
        case kLoadAdd: g.value[c] += s.value[c]; break;
        case kLoadDivide:
          if (std::fabs(s.value[c]) > 1e-9f) g.value[c] /= s.value[c];
          break;
        case kLoadPercentage:
          if (std::fabs(s.value[c]) > 1e-9f) g.value[c] = g.value[c] / s.value[c] * 100.0f;
          break;
        case kLoadIntoSlice: g.value[c] = s.value[c]; break;
        default: break;
      }
    }
    for (int k = 0; k < 3; ++k) {
      if (mode == kLoadSubtract) g.vector[k] -= s.vector[k];
      else if (mode == kLoadAdd) g.vector[k] += s.vector[k];
      else if (mode == kLoadIntoSlice) g.vector[k] = s.vector[k];
    }
  }
  const char* suffix = mode == kLoadSubtract ? " [-]" : mode == kLoadAdd ? " [+]" : mode == kLoadDivide ? " [/]"
                       : mode == kLoadPercentage ? " [%]" : nullptr;
  for (int c = 0; c < 5; ++c) {
    if (suffix) AppendSuffix(header.channelName[c], suffix);
    else if (mode == kLoadIntoSlice) std::memcpy(header.channelName[c], body.header.channelName[c], 64);
    if (mode == kLoadDivide || mode == kLoadPercentage || mode == kLoadIntoSlice) CopyTextField(header.channelUnits[c], 16, "%");
  }
  return 1;
}

namespace {

int SaveFailed(GridHooks& h, const std::string& path) {
  h.ClearStatus();
  h.Message("Save failed!  Could not create the specified file.\n" + path, GridHooks::kOk, GridHooks::kIconStop);
  return 0;
}

}  // namespace

int BaseGridClass::WriteGridFile(const std::string& path) {
  GridHooks& h = Hooks();
  ChunkFileSaver saver(path);
  if (!saver.Open()) return SaveFailed(h, path);
  h.Status("Saving Grid", "Please wait...");
  saver.Writer().WriteSignature(kGridFileSignature);
  // Esc between blocks of a large grid leaves the file as it was.
  if (WriteGridChunk(saver.Writer(), 0, [&h] { return h.CheckEscape() != 0; }) < 0) {
    h.ClearStatus();
    return 0;
  }
  if (!saver.Commit()) return SaveFailed(h, path);
  h.ClearStatus();
  return 1;
}

int BaseGridClass::SaveToFile(const std::string& path) {
  if (!HasNodes()) return 0;
  GridHooks& h = Hooks();
  ChunkFileSaver saver(path);
  if (!saver.Open()) return SaveFailed(h, path);
  h.Status("Saving Grid", "Please wait...");
  ChunkWriter& w = saver.Writer();
  w.WriteSignature(kGridFileSignature);
  w.WriteChunkHeader(kGridChunkTag, StoredGridLength(nodes.size(), size_t(nx) + ny + nz));
  w.WriteRecord(header);
  w.WriteFloat(planePosition);
  w.WriteBytes(nodes.data(), nodes.size() * sizeof(GridNode));
  w.WriteUInt16(nx);
  w.WriteUInt16(ny);
  w.WriteUInt16(nz);
  for (int a = 0; a < 3; ++a) w.WriteBytes(Lines(a).data(), Lines(a).size() * sizeof(GridLine));
  if (offsetsOn && !offsets.empty()) WriteOffsetChunk(w, 0);
  if (!saver.Commit()) return SaveFailed(h, path);
  h.ClearStatus();
  return 1;
}

namespace {

// The chunks of a block written by the chunk writer: each by its stored
// length, the grid chunk by its contents. False when a length is negative or
// runs past the block.
bool SplitGridChunks(std::span<const uint8_t> block, std::vector<BaseGridClass::RawChunk>& out) {
  size_t at = 0;
  while (at + kChunkHeaderSize <= block.size()) {
    int32_t length = 0;
    std::memcpy(&length, block.data() + at + kChunkTagSize, 4);
    BaseGridClass::RawChunk c;
    c.tag = std::string(TextOfField(reinterpret_cast<const char*>(block.data() + at), kChunkTagSize));
    const size_t left = block.size() - at - kChunkHeaderSize;
    // The grid chunk's stored length may pass the end by its six bytes.
    const size_t slack = c.tag == kGridChunkTag ? kGridLengthSurplus : 0;
    if (length < 0 || size_t(length) > left + slack) return false;
    std::span<const uint8_t> payload = block.subspan(at + kChunkHeaderSize, std::min(size_t(length), left));
    if (c.tag == kGridChunkTag) {
      const size_t body = GridChunkBodySize(payload);
      if (body == 0 && size_t(length) > left) return false;
      if (body != 0) payload = payload.first(body);
    }
    c.payload.assign(payload.begin(), payload.end());
    at += kChunkHeaderSize + payload.size();
    out.push_back(std::move(c));
  }
  return true;
}

}  // namespace

std::vector<BaseGridClass::RawChunk> BaseGridClass::ModelChunks() {
  std::vector<RawChunk> out;
  SplitGridChunks(SettingsBlock(), out);
  return out;
}

int BaseGridClass::ReadModelChunks(const std::vector<RawChunk>& chunks) {
  BaseGridClass fresh(*this);
  fresh.Free(1);
  fresh.header = DefaultGridHeader();
  bool sawGrid = false;
  for (const RawChunk& c : chunks) {
    ByteCursor in(c.payload);
    if (c.tag == kGridChunkTag) {
      if (!fresh.ReadGridChunk(in, 0)) {
        error = fresh.error;
        return 0;
      }
      sawGrid = true;
    } else if (c.tag == kVolumeChunkTag || c.tag == kOldVolumeChunkTag) {
      if (!sawGrid || (!fresh.Read3DChunk(in, c.tag == kOldVolumeChunkTag) && fresh.error == "volume cut short")) {
        error = sawGrid ? fresh.error : "volume before the grid";
        return 0;
      }
    } else if (c.tag == kOffsetChunkTag) {
      fresh.ReadOffsetChunk(in);
    }
  }
  if (!sawGrid) {
    fresh.nodes.clear();
    fresh.nx = 20, fresh.ny = 16, fresh.nz = 16;
    fresh.linesX.clear(), fresh.linesY.clear(), fresh.linesZ.clear();
    fresh.planePosition = 600.0f;
    fresh.resultsPresent = 0;
    if (fresh.Resize(-1, -1, -1) != 1) return 0;
  }
  if (fresh.volumeMode == kVolumeNone && fresh.header.shownInViews > 4095)
    fresh.header.shownInViews &= ~int32_t(16384 | 4096);
  *this = std::move(fresh);
  Legend().Invalidate();
  return 1;
}

std::vector<uint8_t> BaseGridClass::SettingsBlock() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter w(buffer);
  WriteGridChunk(w, 0);
  buffer.close();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  return std::vector<uint8_t>(data, data + bytes.size());
}

int BaseGridClass::RestoreSettingsBlock(std::span<const uint8_t> block) {
  std::vector<RawChunk> chunks;
  if (!SplitGridChunks(block, chunks) || chunks.empty()) return 0;
  return ReadModelChunks(chunks);
}
