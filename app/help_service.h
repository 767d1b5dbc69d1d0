#pragma once
// Help pages: the program's HTML help set in the shared data folder
// (<share>/help). A topic is a page path under it, maybe with an anchor
// ("menus/file.htm#c1011"); a command number's context help opens the row
// of the menu page that lists it. A page that is not there gets a clear
// message instead of an empty window.
#include <functional>
#include <string>

#include "commands/command_dispatcher.h"

namespace olx::app {

class MessageService;

class FileHelpService : public HelpService {
 public:
  FileHelpService(MessageService& messages, std::string helpFolder)
      : messages_(messages), helpFolder_(std::move(helpFolder)) {}
  int ShowHelpTopic(const std::string& topic) override;
  int ShowHelpContext(int context) override;

  // Shows a page at an anchor ("" for its top): the program's help window.
  // Without it the desktop's browser opens the page.
  std::function<bool(const std::string& path, const std::string& anchor)> showPage;
  // The number of pages opened so far.
  int OpenedCount() const { return opened_; }
  // The last page shown (its path) and its anchor.
  const std::string& LastPage() const { return lastPage_; }
  const std::string& LastAnchor() const { return lastAnchor_; }
  const std::string& Folder() const { return helpFolder_; }

 private:
  MessageService& messages_;
  std::string helpFolder_;
  std::string lastPage_;
  std::string lastAnchor_;
  int opened_ = 0;
};

}  // namespace olx::app
