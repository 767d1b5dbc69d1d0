#include "common/widgets/help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace olx {

HelpWindow::HelpWindow(std::string contents, std::string title, QWidget* parent)
    : QWidget(parent, Qt::Window), contents_(std::move(contents)), title_(QString::fromStdString(title)) {
  setObjectName("HelpWindow");
  setWindowTitle(title_);
  resize(760, 560);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* name, const char* text, const char* tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    bar->addWidget(b);
    return b;
  };
  home_ = button("ButtonHelpContents", "Contents", "The contents of the help");
  back_ = button("ButtonHelpBack", "< Back", "The page shown before");
  forward_ = button("ButtonHelpForward", "Forward >", "The page shown after");
  bar->addStretch(1);
  layout->addLayout(bar);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  // Links are followed here so that a missing page is reported and web
  // addresses leave for the browser.
  browser_->setOpenLinks(false);
  layout->addWidget(browser_, 1);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(home_, &QToolButton::clicked, this, [this] { ShowPage(contents_, ""); });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url); });
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? title_ : title_ + " - " + title);
  });
}

bool HelpWindow::ShowPage(const std::string& path, const std::string& anchor) {
  const QString file = QString::fromStdString(path);
  if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
    if (report) report("The help page is not installed:\n" + path);
    return false;
  }
  QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  browser_->setSource(url);
  // Opened by the Help button of a modal dialog, the help would sit behind
  // it and take no input (neither scrolled nor closed): it is then modal
  // itself, above the dialog, until it is closed.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != this) {
    hide();
    setWindowModality(Qt::ApplicationModal);
  }
  show();
  raise();
  activateWindow();
  return true;
}

void HelpWindow::hideEvent(QHideEvent* event) {
  // Closed (not minimised), it is an ordinary window again for help opened
  // from a window.
  if (!event->spontaneous() && windowModality() != Qt::NonModal) setWindowModality(Qt::NonModal);
  QWidget::hideEvent(event);
}

void HelpWindow::FollowLink(const QUrl& link) {
  if (!link.scheme().isEmpty() && !link.isLocalFile()) {
    QDesktopServices::openUrl(link);  // a web page or mail address
    return;
  }
  QUrl target = browser_->source().resolved(link);
  if (link.toString().startsWith('#')) {
    browser_->scrollToAnchor(link.fragment());
    return;
  }
  ShowPage(target.toLocalFile().toStdString(), target.fragment().toStdString());
}

std::string HelpWindow::CurrentPage() const { return browser_->source().toLocalFile().toStdString(); }

std::string HelpWindow::CurrentAnchor() const { return browser_->source().fragment().toStdString(); }

}  // namespace olx
