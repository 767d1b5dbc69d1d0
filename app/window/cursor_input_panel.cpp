#include "app/window/cursor_input_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "common/evaluator.h"

namespace olx::app {

namespace {
const char* const kEditNames[3] = {"EditX", "EditY", "EditZ"};
const char* const kLockNames[3] = {"CheckBoxX", "CheckBoxY", "CheckBoxZ"};
const char* const kLabelNames[3] = {"LabelX", "LabelY", "LabelZ"};
const char* const kCaptions[3] = {"dX", "dY", "dZ"};
}  // namespace

CursorInputPanel::CursorInputPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("PanelCursor");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(2);
  for (int k = 0; k < 3; ++k) {
    labels[k] = new QLabel(kCaptions[k]);
    labels[k]->setObjectName(kLabelNames[k]);
    edits[k] = new QLineEdit;
    edits[k]->setObjectName(kEditNames[k]);
    edits[k]->setMaximumWidth(80);
    edits[k]->installEventFilter(this);
    locks[k] = new QCheckBox;
    locks[k]->setObjectName(kLockNames[k]);
    locks[k]->setTristate(true);
    locks[k]->setToolTip("Lock this value");
    layout->addWidget(labels[k]);
    layout->addWidget(edits[k]);
    layout->addWidget(locks[k]);
    connect(edits[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
      // Only what the user typed, and only a number, is taken.
      if (!flags.typedValue) return;
      const std::string plain = text.toLatin1().toStdString();
      if (plain.empty() || !typed) return;
      ExpressionEvaluator check;
      check.EvaluateText(plain);
      if (check.GetError() != ExpressionEvaluator::kNoError && ReadBoxNumber(plain) == 0.0f) return;
      typed(k);
    });
  }
}

int CursorInputPanel::LockState(int axis) const {
  if (axis < 0 || axis > 2) return kUnchecked;
  switch (locks[axis]->checkState()) {
    case Qt::Checked: return kChecked;
    case Qt::PartiallyChecked: return kGrey;
    default: return kUnchecked;
  }
}

std::string CursorInputPanel::Text(int axis) const {
  if (axis < 0 || axis > 2) return {};
  return edits[axis]->text().toLatin1().toStdString();
}

void CursorInputPanel::SetText(int axis, const std::string& text) {
  if (axis < 0 || axis > 2) return;
  edits[axis]->setText(QString::fromLatin1(text.c_str()));
}

void CursorInputPanel::SetCaptions(const std::string captions[3]) {
  for (int k = 0; k < 3; ++k) labels[k]->setText(QString::fromLatin1(captions[k].c_str()));
}

void CursorInputPanel::FocusBox(int axis) {
  if (axis < 0 || axis > 2) return;
  QLineEdit* edit = edits[axis];
  if (edit->isVisible()) {
    edit->setFocus();
    edit->selectAll();
    return;
  }
  // Shown by the same event (the panel takes the date and time's place):
  // the bar lays it out first, then the box takes the keys.
  QTimer::singleShot(0, edit, [edit] {
    if (!edit->isVisible()) return;
    edit->setFocus();
    edit->selectAll();
  });
}

int CursorInputPanel::FocusedBox() const {
  for (int k = 0; k < 3; ++k)
    if (edits[k]->hasFocus()) return k;
  return 0;
}

void CursorInputPanel::ReleaseGreyLocks() {
  for (QCheckBox* lock : locks)
    if (lock->checkState() == Qt::PartiallyChecked) lock->setCheckState(Qt::Unchecked);
}

bool CursorInputPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    for (int k = 0; k < 3; ++k)
      if (watched == edits[k]) return KeyPress(k, static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

bool CursorInputPanel::KeyPress(int axis, QKeyEvent* key) {
  const int code = key->key();
  if (code == Qt::Key_Escape) return false;
  if (code == Qt::Key_Return || code == Qt::Key_Enter) {
    if (apply) apply();
    flags.typedValue = 1;
    return true;
  }
  if (code == Qt::Key_PageUp || code == Qt::Key_PageDown) {
    // A stepped value counts as typed: its lock box greys as for a digit.
    if (locks[axis]->checkState() != Qt::Checked) locks[axis]->setCheckState(Qt::PartiallyChecked);
    flags.typedValue = 1;
    if (pageStep) pageStep(axis, code == Qt::Key_PageUp ? 1 : -1);
    return true;
  }
  if (code == Qt::Key_Tab || code == Qt::Key_Backtab) {
    if (key->modifiers() & Qt::ControlModifier) return false;  // the window's Ctrl+Tab
    // Tab and Shift+Tab go round the three boxes; the typed values stay
    // (the boxes stop following the mouse until it moves on).
    flags.followMouse = 0;
    const bool back = code == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    for (int step = 1; step <= 3; ++step) {
      const int next = (axis + (back ? 3 - step : step)) % 3;
      if (next == axis || !edits[next]->isVisible() || !edits[next]->isEnabled()) continue;
      FocusBox(next);
      return true;
    }
    return true;
  }
  const QString text = key->text();
  if (text.isEmpty()) return false;  // arrows, Home, End: the box's own
  const QChar ch = text.at(0);
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  if (ctrl && ch.isLetter()) return false;  // Ctrl+A, Ctrl+C ...: the box's own keys
  if (ch.isLetter() || ch.isSpace()) {
    // A letter gives the typed number up; it may be a single-key command.
    locks[axis]->setCheckState(Qt::Unchecked);
    edits[axis]->clear();
    flags.typedValue = 1;
    if (singleKey && ch.isLetter()) singleKey(key);
    return true;
  }
  if (!ctrl && locks[axis]->checkState() != Qt::Checked) locks[axis]->setCheckState(Qt::PartiallyChecked);
  flags.typedValue = 1;
  return false;  // the box takes the character
}

}  // namespace olx::app
