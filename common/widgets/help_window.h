#pragma once
// A program's own help window: the HTML help set in a text browser with
// back, forward and contents, so that help needs no web browser. Links
// between pages and to anchors stay in the window; web addresses go to the
// desktop's browser; a link to a page that is not there is reported.
#include <QWidget>

#include <functional>
#include <string>

class QHideEvent;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace olx {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // `contents` is the page the Contents button opens; `title` the window's
  // caption ("ORIELUX Help"), followed by the page's own title.
  HelpWindow(std::string contents, std::string title, QWidget* parent = nullptr);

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

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void FollowLink(const QUrl& url);

  std::string contents_;
  QString title_;
  QTextBrowser* browser_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* home_ = nullptr;
};

}  // namespace olx
