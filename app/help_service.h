#pragma once
// Help pages: the program's HTML help tree in the shared data folder
// (<share>/help), opened with the desktop's browser. A page that is not
// there gets a clear message instead of an empty browser.
#include <functional>
#include <string>

#include "app/command_dispatcher.h"

namespace olx::app {

class MessageService;

class FileHelpService : public HelpService {
 public:
  FileHelpService(MessageService& messages, std::string helpFolder)
      : messages_(messages), helpFolder_(std::move(helpFolder)) {}
  int ShowHelpTopic(const std::string& topic) override;
  // Context numbers have their pages in "context/<number>.htm".
  int ShowHelpContext(int context) override;

  // Opens a local file (the desktop's default); tests replace it.
  std::function<bool(const std::string&)> openFile;
  // The number of pages opened so far (the first opening is remembered so
  // that help windows can be closed at exit).
  int OpenedCount() const { return opened_; }
  const std::string& LastPage() const { return lastPage_; }

 private:
  int Open(const std::string& path);
  MessageService& messages_;
  std::string helpFolder_;
  std::string lastPage_;
  int opened_ = 0;
};

}  // namespace olx::app
