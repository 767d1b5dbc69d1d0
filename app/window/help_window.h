#pragma once
// The program's own help window: the HTML help set in a text browser with
// back, forward and contents, so that help needs no web browser. Links
// between pages and to anchors stay in the window; web addresses go to the
// desktop's browser; a link to a page that is not there is reported.
#include <QWidget>

#include <functional>
#include <string>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace olx::app {

class HelpWindow : public QWidget {
 public:
  // `contents` is the page the Contents button opens.
  HelpWindow(std::string contents, QWidget* parent = nullptr);

  // Shows a page (a file path) at an anchor ("" for the top) and brings the
  // window up: false when the page cannot be read.
  bool ShowPage(const std::string& path, const std::string& anchor);

  // Says that a linked page is missing (the program's message box).
  std::function<void(const std::string&)> report;

  QTextBrowser* Browser() const { return browser_; }
  QToolButton* BackButton() const { return back_; }
  QToolButton* ForwardButton() const { return forward_; }
  // The page shown (its local path) and the anchor it was opened at.
  std::string CurrentPage() const;
  std::string CurrentAnchor() const;

 private:
  void FollowLink(const QUrl& url);

  std::string contents_;
  QTextBrowser* browser_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* home_ = nullptr;
};

}  // namespace olx::app
