/*
 * Splits a topic into page and anchor, refuses empty, rooted or ".." pages and those not on disk,
 * then hands the rest to showPage or the desktop and records what opened.
 */
#include "app/help_service.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

#include "app/help_topics.h"
#include "commands/message_catalogue.h"

namespace olx::app {

int FileHelpService::ShowHelpTopic(const std::string& topic) {
  std::string page = topic;
  std::string anchor;
  // "menus/edit.htm#c2010" gives page "menus/edit.htm" and anchor "c2010"; a bare "#c2010" leaves
  // the page empty and is refused below.
  if (size_t hash = page.find('#'); hash != std::string::npos) {
    anchor = page.substr(hash + 1);
    page.resize(hash);
  }
  // Topics name pages inside the help set only.
  if (page.empty() || page.front() == '/' || page.find("..") != std::string::npos) {
    messages_.Show("There is no help page \"" + topic + "\".", kSetOk, kKindWarning);
    return 0;
  }
  const std::string path = helpFolder_ + "/" + page;
  // With an error code a failing lookup returns false instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    messages_.Show("The help page is not installed:\n" + path, kSetOk, kKindWarning);
    return 0;
  }
  bool ok;
  if (showPage) {
    ok = showPage(path, anchor);
  } else {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
    ok = QDesktopServices::openUrl(url);
  }
  // A failed opening leaves the last page, anchor and count as they were.
  if (!ok) return 0;
  lastPage_ = path;
  lastAnchor_ = anchor;
  ++opened_;
  return 1;
}

int FileHelpService::ShowHelpContext(int context) { return ShowHelpTopic(CommandHelpTopic(context)); }

}  // namespace olx::app
