#include "app/window/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/widgets/dialog_owner.h"
#include "common/widgets/window_place_widget.h"

namespace olx::app {

QStyle::StandardPixmap MessageIconPixmap(int kind) {
  static const QStyle::StandardPixmap kIcons[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
                                                  QStyle::SP_MessageBoxQuestion};
  // The form's three images leave a warning with the information picture; a
  // warning (the exclamation kind) is shown as one.
  if (kind == kKindWarning) return QStyle::SP_MessageBoxWarning;
  return kIcons[MessageIconImage(kind)];
}

int MessageDialogPresenter::Present(const std::string& title, const std::string& text,
                                    const ButtonLayout& buttons, int kind) {
  return ShowForm(title, text, buttons, kind, nullptr);
}

int MessageDialogPresenter::PresentWithDontShow(const std::string& title, const std::string& text,
                                                const ButtonLayout& buttons, int kind, bool& checked) {
  checked = false;
  return ShowForm(title, text, buttons, kind, &checked);
}

int MessageDialogPresenter::ShowForm(const std::string& title, const std::string& text,
                                     const ButtonLayout& buttons, int kind, bool* checked) {
  QWidget* const parent = DialogOwner(parent_);
  QDialog dialog(parent);
  dialog.setObjectName("MessageForm");
  dialog.setWindowTitle(QString::fromLatin1(title.c_str()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setObjectName("ImageIcon");
  icon->setPixmap(dialog.style()->standardIcon(MessageIconPixmap(kind)).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon);
  auto* memo = new QLabel(QString::fromUtf8(text.c_str()));
  memo->setObjectName("MemoMessage");
  memo->setWordWrap(true);
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  memo->setMinimumWidth(320);
  row->addWidget(memo, 1);
  layout->addLayout(row);
  QCheckBox* dontShow = nullptr;
  if (checked) {
    dontShow = new QCheckBox(QString::fromLatin1(kDontShowAgainCaption));
    dontShow->setObjectName("CheckBoxDontShow");
    layout->addWidget(dontShow);
  }
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  int result = buttons.escapeResult;
  QPushButton* answersEnter = nullptr;
  for (int i = 0; i < 3; ++i) {
    const MessageButton& b = buttons.buttons[i];
    if (!b.caption[0]) continue;
    auto* button = new QPushButton(QString::fromLatin1(b.caption));
    button->setObjectName(QString("Button%1").arg(i + 1));
    button->setProperty("result", b.result);
    if (i == buttons.defaultButton) {
      button->setDefault(true);
      answersEnter = button;
    }
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, r = b.result] {
      result = r;
      dialog.done(r);
    });
    buttonRow->addWidget(button);
  }
  layout->addLayout(buttonRow);
  // Focused only once in the dialog: Enter presses the focused button, and a
  // button focused before it had a parent left the focus to the first one.
  if (answersEnter) answersEnter->setFocus();
  dialog.adjustSize();
  if (parent) CentreControlOn(parent, &dialog);
  QApplication::alert(parent);
  // Closing the box may leave the keyboard with no window, or with its
  // parent when that is the main window and the user was working in another
  // window of the program: the window that was active gets it back.
  const QPointer<QWidget> before = QApplication::activeWindow();
  dialog.exec();
  if (dontShow) *checked = dontShow->isChecked();
  if (before && before->isVisible()) {
    before->raise();
    before->activateWindow();
  }
  return result;
}

}  // namespace olx::app
