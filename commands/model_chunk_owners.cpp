/*
 * Passes the model file's chunk calls on to the added owners, in the order they were added. A tag
 * belongs to the first owner that claims it, and reading, committing and writing go through the
 * same list.
 */
#include "commands/model_chunk_owners.h"

#include <algorithm>

namespace olx::app {

// Null and repeated owners are ignored, so the loops below need no null check and call each owner
// once.
void ModelChunkOwners::Add(ModelChunkOwner* owner) {
  if (owner && std::find(owners_.begin(), owners_.end(), owner) == owners_.end()) owners_.push_back(owner);
}

void ModelChunkOwners::Remove(ModelChunkOwner* owner) { std::erase(owners_, owner); }

ModelChunkOwner* ModelChunkOwners::OwnerOf(std::string_view tag) const {
  for (ModelChunkOwner* o : owners_)
    if (o->OwnsChunk(tag)) return o;
  return nullptr;
}

bool ModelChunkOwners::OwnsChunk(std::string_view tag) const { return OwnerOf(tag) != nullptr; }

bool ModelChunkOwners::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) {
  // Every owner hears of the file, those without chunks in it too (they
  // then go back to their defaults when it is committed).
  for (ModelChunkOwner* o : owners_) {
    std::vector<KeptChunk> own;
    // A chunk that nobody claims has a null owner, so it matches none of them and is handed to no
    // one.
    for (const KeptChunk& c : chunks)
      if (OwnerOf(c.tag) == o) own.push_back(c);
    // The first refusal ends the round: later owners are not asked, and nothing is committed here.
    if (!o->PrepareChunks(own, why)) return false;
  }
  return true;
}

void ModelChunkOwners::CommitChunks() {
  for (ModelChunkOwner* o : owners_) o->CommitChunks();
}

std::vector<KeptChunk> ModelChunkOwners::ChunksToWrite() {
  std::vector<KeptChunk> all;
  for (ModelChunkOwner* o : owners_) {
    std::vector<KeptChunk> own = o->ChunksToWrite();
    all.insert(all.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return all;
}

std::size_t ModelChunkOwners::OwnBytes(std::string_view tag, std::span<const std::uint8_t> payload) const {
  ModelChunkOwner* o = OwnerOf(tag);
  return o ? o->OwnBytes(tag, payload) : payload.size();
}

}  // namespace olx::app
