/*
 * Shows a column of export target buttons in a scroll area, with one shared box for the text, link
 * and action buttons of the open target. A click goes through ClickTarget, which fills the box
 * from the target table and has ClickExportTarget update state_; LayOut then places everything
 * from that state. The page runs no export itself: it hands the command numbers in state_ to run_
 * and the link's address to openLink_.
 */
#include "app/window/export_manager_page.h"

#include <algorithm>

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kButtonHeight = 28;
constexpr int kBoxHeight = 190;
}  // namespace

ExportManagerPage::ExportManagerPage(std::function<int(int, int)> run, std::function<void(const QString&)> openLink,
                                     QWidget* parent)
    : QScrollArea(parent), run_(std::move(run)), openLink_(std::move(openLink)) {
  setObjectName("ScrollBoxExport");
  // The scroll area must not size the column itself, because LayOut gives it the viewport's width
  // and the computed height.
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column_ = new QWidget(this);
  column_->setObjectName("TabSheetExport");
  for (int t = 0; t < kExportTargetCount; ++t) {
    buttons_[t] = new QPushButton(kExportTargets[t].caption, column_);
    buttons_[t]->setObjectName(QString("ButtonExport%1").arg(t));
    buttons_[t]->setToolTip(kExportTargets[t].hint);
    connect(buttons_[t], &QPushButton::clicked, this, [this, t] { ClickTarget(t); });
  }
  box_ = new QGroupBox(column_);
  box_->setObjectName("GroupBoxExport");
  box_->hide();
  auto* v = new QVBoxLayout(box_);
  text_ = new QLabel(box_);
  text_->setObjectName("LabelExportText");
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  v->addWidget(text_, 1);
  link_ = new QLabel(box_);
  link_->setObjectName("LabelExportWebsite");
  link_->setCursor(Qt::PointingHandCursor);
  link_->setTextFormat(Qt::PlainText);
  {
    QFont f = link_->font();
    f.setUnderline(true);
    link_->setFont(f);
    QPalette p = link_->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Link));
    link_->setPalette(p);
  }
  // A QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
  link_->installEventFilter(this);
  v->addWidget(link_);
  auto* h = new QHBoxLayout;
  export_ = new QToolButton(box_);
  export_->setObjectName("SpeedButtonExport");
  export_->setText("E&xport Model Data...");
  export_->setToolTip("Export to selected output file.");
  file_ = new QToolButton(box_);
  file_->setObjectName("SpeedButtonExportFile");
  file_->setText("...");
  file_->setToolTip("Change output file.");
  h->addWidget(export_, 1);
  h->addWidget(file_);
  v->addLayout(h);
  connect(export_, &QToolButton::clicked, this, [this] {
    // The command is read from state_ at the time of the click, so one button serves whichever
    // target is open; 0 or less runs nothing.
    if (state_.exportCommand > 0 && run_) run_(state_.exportCommand, 0);
  });
  connect(file_, &QToolButton::clicked, this, [this] {
    if (state_.fileCommand > 0 && run_) run_(state_.fileCommand, 0);
  });
  setWidget(column_);
  LayOut();
}

void ExportManagerPage::ClickTarget(int target) {
  if (target >= 0 && target < kExportTargetCount) {
    const ExportTarget& t = kExportTargets[target];
    text_->setText(QString::fromUtf8(t.description));
    link_->setText(QString::fromUtf8(t.linkCaption));
    // Without a known address the link is greyed and its hint says so.
    link_->setToolTip(*t.address ? QString::fromUtf8(t.address)
                                 : QString("No web address is known for %1.").arg(QString::fromUtf8(t.caption)));
    link_->setEnabled(*t.address != '\0');
  }
  // The state has to change before LayOut, which decides from it where the buttons go and whether
  // the box shows.
  ClickExportTarget(state_, target);
  verticalScrollBar()->setValue(0);
  LayOut();
}

void ExportManagerPage::LayOut() {
  const int w = viewport()->width();
  const ExportLayout l = LayOutExportPage(state_, kButtonHeight, kBoxHeight);
  for (int t = 0; t < kExportTargetCount; ++t) buttons_[t]->setGeometry(0, l.buttonTop[t], w, kButtonHeight);
  box_->setVisible(l.boxVisible);
  if (l.boxVisible) {
    // A viewport 200 wide gives a box 196 wide with 2 free on either side; the lower bound of 10
    // keeps the width positive in a very narrow page.
    box_->setGeometry(2, l.boxTop, std::max(w - 4, 10), kBoxHeight);
    box_->raise();
  }
  column_->resize(w, l.height);
}

void ExportManagerPage::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // The column does not follow the viewport by itself. This also runs when the vertical scroll bar
  // appears or goes and so changes the viewport's width.
  LayOut();
}

// The link opens only the addresses of the target table, never a text from
// outside.
bool ExportManagerPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_ && event->type() == QEvent::MouseButtonRelease && link_->isEnabled() &&
      state_.openTarget >= 0 && openLink_) {
    // The address is looked up from the open target at the time of the click; openTarget serves as
    // an index here, hence the test against 0 above.
    const char* address = kExportTargets[state_.openTarget].address;
    if (*address) openLink_(QString::fromUtf8(address));
    return true;
  }
  return QScrollArea::eventFilter(watched, event);
}
