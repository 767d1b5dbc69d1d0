/*
 * Builds a small frameless dialog out of styled labels, with no push buttons or title bar. The
 * constructor lays out the texts and installs the dialog itself as event filter on the two links
 * and on both widgets of the close button. From then on mouse presses and hovering over them
 * arrive in one filter, which tells a link by its stored address and the close button by its
 * pointers. Whichever way the dialog finishes, control ends in the override that runs the owner's
 * callback.
 */
#include "app/window/about_box.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "common/widgets/web_address.h"

namespace olx::app {
namespace {

QLabel* Text(QWidget* parent, const char* name, const QString& text, int pixels, bool bold, const char* colour) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
  return label;
}

// The address travels with the label as a dynamic property, which the event filter looks for. The
// label does nothing when pressed until the caller installs that filter.
QLabel* Link(QWidget* parent, const char* name, const QString& text, const char* url) {
  QLabel* label = Text(parent, name, text, 12, false, "#000080");
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  label->setProperty("url", url);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("AboutBox");
  setWindowTitle("ORIELUX: About...");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setFixedWidth(449);
  resize(449, 332);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 18);
  layout->addWidget(Text(this, "LabelTitle", "ORIELUX", 40, true, "#204060"));
  layout->addWidget(Text(this, "LabelSubtitle", "Environmental design of buildings", 14, false, "#404040"));
  version_ = Text(this, "Label3", "VERSION 5.20", 21, true, "#404040");
  layout->addWidget(version_);
  auto* about = Text(this, "LabelAbout",
                     "A 3-D building model with sun, shading, daylight, lighting, acoustic and thermal "
                     "analyses, for architects early in design.",
                     12, false, "#000000");
  about->setWordWrap(true);
  layout->addWidget(about);
  layout->addStretch(1);
  QLabel* web = Link(this, "LabelVTRX", "orielux.example", kWebPage);
  QLabel* sales = Link(this, "LabelSales", "sales@vantrel.example", kMailAddress);
  layout->addWidget(web);
  layout->addWidget(sales);
  web->installEventFilter(this);
  sales->installEventFilter(this);

  // The close button: a grey rectangle with CLOSE on it.
  closeShape_ = new QWidget(this);
  closeShape_->setObjectName("ShapeClose");
  closeShape_->setFixedSize(129, 21);
  // This sheet has no selector, so it reaches the child label too; the label's own transparent
  // background overrides it.
  closeShape_->setStyleSheet("background: #a0a0a0;");
  closeShape_->setCursor(Qt::PointingHandCursor);
  auto* shapeLayout = new QVBoxLayout(closeShape_);
  shapeLayout->setContentsMargins(0, 0, 0, 0);
  close_ = Text(closeShape_, "LabelClose", "CLOSE", 12, true, "#000000");
  close_->setAlignment(Qt::AlignCenter);
  close_->setToolTip("Close About Box");
  close_->setCursor(Qt::PointingHandCursor);
  shapeLayout->addWidget(close_);
  layout->addWidget(closeShape_, 0, Qt::AlignRight);
  closeShape_->installEventFilter(this);
  // The label fills the shape, as the margins are 0, so the pointer is normally over the label and
  // the shape alone would miss its events.
  close_->installEventFilter(this);
}

int AboutBox::ShowCentred() {
  // The height has to be set before the move, which centres by it. An owner 1200 by 800 at (100,
  // 50) puts the box at 100 + 751 / 2 = 475 and 50 + 450 / 2 = 275.
  resize(width(), 350);
  if (QWidget* owner = parentWidget()) {
    const QRect r = owner->frameGeometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
  return exec();
}

void AboutBox::showEvent(QShowEvent* event) {
  close_->setText("CLOSE");
  QDialog::showEvent(event);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  const bool onClose = watched == close_ || watched == closeShape_;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (onClose) {
        if (isModal())
          accept();
        else
          close();
        // Consuming the press stops it from passing on to the label's parent, which has the same
        // filter and would close again.
        return true;
      }
      if (auto* label = qobject_cast<QLabel*>(watched); label && label->property("url").isValid()) {
        OpenWebAddress(label->property("url").toString(), [this](const std::string& text) {
          QMessageBox::warning(this, "ORIELUX: Warning", QString::fromStdString(text));
        });
        return true;
      }
      break;
    case QEvent::Enter:
      // Setting a style sheet replaces the old one whole, so the transparent background is given
      // again with the colour.
      if (onClose) close_->setStyleSheet("color: #ffffff; background: transparent;");
      break;
    case QEvent::Leave:
      if (onClose) close_->setStyleSheet("color: #000000; background: transparent;");
      break;
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

void AboutBox::done(int result) {
  // The base class goes first, so the box is hidden and its result set when the callback runs. An
  // empty callback is skipped.
  QDialog::done(result);
  if (closed) closed();
}

}  // namespace olx::app
