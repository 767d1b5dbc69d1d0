#pragma once
// Copies of a model's side files (adjacencies, shading tables) on their way
// to the model's new name: each is copied to a temporary file beside its
// target and written out to the disk before the model is saved, and put in
// place only after it was, so that a full disk stops the save before
// anything is replaced and never leaves a cut or empty side file. Copies
// that are not committed are dropped with the object, their targets as
// they were.
//
//   SideFileCopies copies;
//   if (!copies.Copy(from, to, why)) ...                   // nothing saved
//   if (!SaveTheModel()) return;                            // copies dropped
//   if (!copies.Commit(why)) ...                            // model saved, say so
#include <memory>
#include <string>
#include <vector>

class AtomicFile;

class SideFileCopies {
 public:
  SideFileCopies();
  ~SideFileCopies();
  SideFileCopies(const SideFileCopies&) = delete;
  SideFileCopies& operator=(const SideFileCopies&) = delete;

  // Copies the regular file `source` (links followed) to a temporary file
  // beside `target` and syncs it to the disk. A link found under the
  // target's name is replaced by the copy, never written through. False,
  // with `why` as a sentence ending ("could not write the file (No space
  // left on device)"), when the source cannot be read or the copy written.
  bool Copy(const std::string& source, const std::string& target, std::string& why);
  // Puts every copy in place, in the order made; false (with `why` naming
  // the file) when one could not be, the rest then dropped.
  bool Commit(std::string& why);
  bool Empty() const { return files_.empty(); }

 private:
  std::vector<std::unique_ptr<AtomicFile>> files_;
};
