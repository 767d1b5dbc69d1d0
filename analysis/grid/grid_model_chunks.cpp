#include "analysis/grid/grid_model_chunks.h"

#include <QBuffer>

#include <new>

#include "common/chunk_file.h"

bool GridModelChunks::OwnsChunk(std::string_view tag) const { return BaseGridClass::IsGridChunkTag(std::string(tag)); }

bool GridModelChunks::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) {
  try {
    std::vector<BaseGridClass::RawChunk> raw;
    raw.reserve(chunks.size());
    for (const KeptChunk& c : chunks) raw.push_back({c.tag, c.payload});
    // Read into a copy, so that the grid changes only with the whole file.
    pending_ = std::make_unique<BaseGridClass>(grid_);
    if (!pending_->ReadModelChunks(raw)) {
      // The grid reader has told the user when the memory ran out.
      why = pending_->error == kChunksOutOfMemory ? std::string(kChunksOutOfMemory)
                                                   : "analysis grid: " + pending_->error;
      pending_.reset();
      return false;
    }
  } catch (const std::bad_alloc&) {
    pending_.reset();
    grid_.ReportOutOfMemory();
    why = kChunksOutOfMemory;
    return false;
  }
  return true;
}

void GridModelChunks::CommitChunks() {
  if (!pending_) return;
  grid_ = std::move(*pending_);
  pending_.reset();
}

std::vector<KeptChunk> GridModelChunks::ChunksToWrite() {
  std::vector<KeptChunk> out;
  for (BaseGridClass::RawChunk& c : grid_.ModelChunks()) out.push_back({std::move(c.tag), std::move(c.payload)});
  return out;
}

std::size_t GridModelChunks::OwnBytes(std::string_view tag, std::span<const std::uint8_t> payload) const {
  if (tag != kGridChunkTag) return payload.size();
  const std::size_t body = GridChunkBodySize(payload);
  return body != 0 ? body : payload.size();
}

// The node records go ahead of the settings-only block: Undo of a grid edit
// or of a combining load must bring back the results too, not zeros.
bool WriteGridUndoBlock(BaseGridClass& grid, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!grid.HasNodes()) return true;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  const std::int32_t count = std::int32_t(grid.nodes.size());
  writer.WriteBytes(&count, sizeof count);
  writer.WriteBytes(grid.nodes.data(), grid.nodes.size() * sizeof(GridNode));
  grid.WriteGridChunk(writer, 1);
  if (writer.WriteError()) return false;
  const QByteArray& bytes = buffer.data();
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool ReadGridUndoBlock(BaseGridClass& grid, const std::vector<std::uint8_t>& in) {
  if (in.empty()) return grid.Free(1) != 0;
  // Read into a copy, so that a block cut short changes nothing.
  BaseGridClass restored(grid);
  ByteCursor cursor(in);
  std::int32_t count = 0;
  if (!cursor.ReadInt32(count) || count < 0 || std::size_t(count) > cursor.Remaining() / sizeof(GridNode)) return false;
  std::vector<GridNode> values(static_cast<std::size_t>(count));
  if (!cursor.ReadBytes(values.data(), values.size() * sizeof(GridNode))) return false;
  if (!restored.ReadGridChunk(cursor, 1)) return false;
  if (cursor.AtEnd())
    restored.Free3DData();
  else if (!restored.Read3DChunk(cursor, 0))
    return false;
  if (values.size() != restored.nodes.size()) return false;
  restored.nodes.assign(values.begin(), values.end());
  grid = std::move(restored);
  return true;
}
