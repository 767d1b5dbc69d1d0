/*
 * Routes each read, write or options request to the first registered handler that claims the file
 * code, so the order of Add calls decides who wins. Handler ids only grow, so a removed id is not
 * handed out again. Foreign text imports bypass the handler list and go to the single importer
 * that was set.
 */
#include "commands/file_types.h"

#include <algorithm>

namespace olx::app {

int ForeignFileRegistry::Add(ForeignFileHandlers handlers) {
  handlers_.emplace_back(next_, std::move(handlers));
  return next_++;
}

void ForeignFileRegistry::Remove(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

const ForeignFileHandlers* ForeignFileRegistry::Find(int code, bool import) const {
  for (const auto& [id, h] : handlers_)
    if (h.handles && h.handles(code, import)) return &h;
  // The pointer refers into the vector, so it must not be kept across Add or Remove.
  return nullptr;
}

bool ForeignFileRegistry::Has(int code, bool import) const { return Find(code, import) != nullptr; }

int ForeignFileRegistry::Read(int code, const std::string& path, int mode) const {
  const ForeignFileHandlers* h = Find(code, true);
  return h && h->read ? h->read(code, path, mode) : 0;
}

int ForeignFileRegistry::Write(int code, const std::string& path) const {
  const ForeignFileHandlers* h = Find(code, false);
  return h && h->write ? h->write(code, path) : 0;
}

int ForeignFileRegistry::Options(int code, int browserFlag) const {
  // Does not use Find: a handler without an options dialog is skipped, so the dialog may come from
  // a later handler than the one that writes the file.
  for (const auto& [id, h] : handlers_)
    if (h.handles && h.options && (h.handles(code, false) || h.handles(code, true))) return h.options(code, browserFlag);
  return 1;
}

int ForeignFileRegistry::ImportOptions(int code, const std::string& path) const {
  const ForeignFileHandlers* h = Find(code, true);
  if (h && h->importOptions) return h->importOptions(code, path);
  return Options(code, 0);
}

int ForeignFileRegistry::Import(Model3DClass& model, Kind kind, const std::string& path, int mode) {
  if (text_) return text_->Import(model, kind, path, mode);
  UnsupportedImporter none;
  return none.Import(model, kind, path, mode);
}

}  // namespace olx::app
