#include "app/help_service.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

#include "app/message_catalogue.h"

namespace olx::app {

int FileHelpService::Open(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    messages_.Show("The help page is not installed:\n" + path, kSetOk, kKindWarning);
    return 0;
  }
  bool ok = openFile ? openFile(path)
                     : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  if (!ok) return 0;
  lastPage_ = path;
  ++opened_;
  return 1;
}

int FileHelpService::ShowHelpTopic(const std::string& topic) { return Open(helpFolder_ + "/" + topic); }

int FileHelpService::ShowHelpContext(int context) {
  return Open(helpFolder_ + "/context/" + std::to_string(context) + ".htm");
}

}  // namespace olx::app
