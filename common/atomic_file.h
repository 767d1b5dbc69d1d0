#pragma once
// The one way the suite saves a file: everything goes to a temporary file in
// the target's folder, which replaces the target only when every write, the
// flush of what is still buffered, the sync to the disk and the close all
// succeeded. Any failure removes the temporary file and leaves the old file
// as it was, so a full disk or a removed medium never leaves a cut or empty
// file behind, and the caller can tell the user.
//
//   AtomicFile file(path);
//   if (!file.Open()) ... file.Error()              // cannot create
//   file.write(...) / ChunkWriter writer(file) ...   // a QIODevice
//   if (!file.Commit()) ... file.Error()             // old file kept
//
// Writes are buffered here (a chunk writer writes field by field); a write
// the disk refuses, whenever it happens, makes the file failed for good.
// Seeking back (to fill in a length) is allowed.
#include <QIODevice>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class AtomicFile : public QIODevice {
 public:
  // What a link found at the target's name means: the file the user keeps
  // elsewhere and saves through it (a model opened through a link), or
  // something the save must not write through (a file that follows
  // another to a name of its own, where anyone who may write in the folder
  // could have planted a link): then the link itself is replaced.
  enum class LinkAtTarget { kSaveThrough, kReplace };

  explicit AtomicFile(std::string path, LinkAtTarget link = LinkAtTarget::kSaveThrough);
  ~AtomicFile() override;  // without Commit() the target stays untouched
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& Path() const { return path_; }
  // Creates the temporary file; false (Error() says why) when it cannot.
  bool Open();
  // Writes what is still buffered and syncs the temporary file to the
  // disk, without putting it in place: a full disk shows now, before
  // another file saved with this one is replaced. False (Error() says why)
  // after any failure; Commit then refuses.
  bool WriteOut();
  // Writes, flushes, syncs and closes the temporary file, then renames it
  // over the target; false and the target unchanged after any failure.
  bool Commit();
  // Drops the temporary file; the target stays as it was.
  void Discard();
  // Marks the save failed (a writer found something it cannot store).
  void SetFailed(const std::string& why);
  bool Failed() const { return !error_.empty(); }
  // Why the save failed: "" while it has not.
  const std::string& Error() const { return error_; }

  bool isSequential() const override { return false; }
  bool seek(qint64 position) override;
  qint64 size() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool FlushBuffer();
  bool Fail(const char* step, int error);

  std::string path_;       // the target (links followed unless they are replaced)
  std::string temporary_;  // "" when none is open
  int fd_ = -1;
  std::vector<char> buffer_;
  qint64 bufferStart_ = 0;  // file offset of buffer_[0]
  qint64 fileSize_ = 0;
  std::string error_;
};

// A new, empty file of a short unique hidden name in the folder of
// `target`, for writing (".olx" and 12 random letters, then "." and
// `suffix`: some 25 characters whatever the target is called, so that a
// target of the longest name a folder allows can still be saved beside it).
// Made by this process only (never an existing file or link), with the
// permissions a new file gets. Its descriptor, with `made` set to its path;
// -1 with errno set when none can be made (EACCES or EROFS: a folder that
// may not be written).
int CreateTemporaryBeside(const std::string& target, const char* suffix, std::string& made);

// Why a file could not be saved in its place, in the user's words, for an
// errno of creating or replacing it ("the folder ... is read-only", "the
// disk is full", ...).
std::string SaveFailureText(const std::string& target, int error);

// Saves `bytes` as the whole file through AtomicFile; false (and `error`
// set when given) after any failure, the old file kept.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A file of a set saved together.
struct FileToSave {
  std::string path;
  std::string_view bytes;
};

// Saves a set of files whole or not at all, for exports of many files: every
// file is written to its temporary file, then one sync pass puts them all on
// the disk at once (one sync per disk rather than one per file, which is what
// makes hundreds of files quick), and only then are they renamed over their
// targets. A failure before the renames leaves every target as it was and no
// temporary file; a rename that fails puts back the files already replaced
// (or removes those that were new). False with `error` (naming the file when
// one is to blame) and `failed` (its index, else the set's size) when given.
bool SaveFilesAtomically(const std::vector<FileToSave>& files, std::string* error = nullptr,
                         std::size_t* failed = nullptr);

// For tests: the next save of this process fails at the given step as a
// full or failing disk would make it fail (the write with ENOSPC, the sync
// and the close with EIO, the rename with EXDEV). One save only.
enum class SaveFault { kNone, kWrite, kSync, kClose, kRename };
void InjectSaveFault(SaveFault fault);
