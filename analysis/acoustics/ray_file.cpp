/*
 * Moves a ray store between memory and disk through the chunk reader and writer. Loading checks
 * the signature, lets the reader hand over the chunks one by one, and moves the filled copy into
 * the caller's store as its last step. Saving turns the store into one payload and ends with the
 * saver's Commit.
 */
#include "analysis/acoustics/ray_file.h"

#include "common/chunk_file.h"
#include "common/file_helpers.h"

int LoadRayFile(RayManagementClass& store, const std::string& path, std::string& message) {
  ChunkFileReader file;
  if (file.Open(path) == ChunkReadStatus::CannotOpen) {
    message = "Load failed! Could not open specified file.\n" + path;
    return 0;
  }
  if (!file.SignatureIs({kRayFileSignature, kModelFileSignature})) {
    message = "Invalid file header.\nThis file does not contain ray data.";
    return 0;
  }
  // Read into a copy of the settings; the live store changes only when the
  // whole file was read.
  RayManagementClass fresh = store;
  bool found = false;
  std::string why;
  const ChunkReadStatus status = file.ReadAll(
      [&](const ChunkView& chunk) {
        if (!chunk.TagIs(kRayChunkTag)) return ChunkAction::Unknown;
        fresh.AllocateBuffers();
        if (!fresh.ReadChunkPayload(chunk.payload)) {
          // Kept outside the callback, so that the store's own reason comes before the reader's
          // error text in the message.
          why = fresh.error;
          return ChunkAction::Invalid;
        }
        found = true;
        return ChunkAction::Consumed;
      },
      [](std::string_view tag) { return tag == kRayChunkTag; });
  if (status != ChunkReadStatus::Ok) {
    message = "Load failed! The ray file is damaged.\n" + (why.empty() ? file.Error() : why);
    return 0;
  }
  // A readable file without a ray chunk ends here; going on would report success with nothing
  // loaded.
  if (!found) {
    message = "Invalid file header.\nThis file does not contain ray data.";
    return 0;
  }
  store = std::move(fresh);
  return 1;
}

int SaveRayFile(const RayManagementClass& store, std::string& path, std::string& message) {
  // Done before the saver is built, so the caller's path names the file that is written.
  SetFileExtension(path, "ray", 1);
  ChunkFileSaver saver(path);
  if (!saver.Open()) {
    message = "Save failed! Could not create ray file.\n" + path;
    return 0;
  }
  ChunkWriter& w = saver.Writer();
  w.WriteSignature(kRayFileSignature);
  const std::vector<uint8_t> payload = store.WriteChunkPayload();
  w.WriteChunk(kRayChunkTag, payload);
  if (!saver.Commit()) {
    message = "Save aborted. An error occurred saving rays.";
    return 0;
  }
  return 1;
}
