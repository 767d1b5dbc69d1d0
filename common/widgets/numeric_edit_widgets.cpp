/*
 * Moves text, numbers and lengths between Qt controls and the toolkit-free number code. Reads and
 * writes pass through ControlText and SetControlText, which find the kind of control at run time
 * and convert to and from Latin-1. The spin functions read the box, compute the stepped value,
 * write it back and select it. Lengths are passed in millimetres, while the box shows them in the
 * units given.
 */
#include "common/widgets/numeric_edit_widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// Characters outside Latin-1 do not survive this conversion, so these helpers suit numbers and
// short labels, not file names.
std::string FromQt(const QString& text) { return text.toLatin1().toStdString(); }
QString ToQt(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

}  // namespace

std::string ControlText(const QWidget* control) {
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return FromQt(edit->text());
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return FromQt(combo->currentText());
  if (auto* label = qobject_cast<const QLabel*>(control)) return FromQt(label->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return FromQt(button->text());
  return {};
}

bool SetControlText(QWidget* control, const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(ToQt(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // A combo box that is not editable can only select an item with this very text; with no such
    // item its selection stays, and the result is still true.
    if (combo->isEditable()) combo->setEditText(ToQt(text));
    else combo->setCurrentText(ToQt(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(ToQt(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(ToQt(text));
  } else {
    return false;
  }
  // repaint() draws at once instead of waiting for the event loop, so the new text shows even
  // during long work.
  control->repaint();
  return true;
}

SpinKeys SpinKeysOf(Qt::KeyboardModifiers modifiers) {
  // Alt too: the date and time steps take it to the ends of the year and to
  // sunrise or sunset.
  return {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

// Asks the window system for the keys held at this moment, not those of the last event handled. A
// caller that has an event should pass its modifiers through SpinKeysOf instead.
SpinKeys CurrentSpinKeys() { return SpinKeysOf(QGuiApplication::queryKeyboardModifiers()); }

float ReadControlNumber(const QWidget* control) { return EvaluateNumber(ControlText(control)); }

long ReadControlInteger(const QWidget* control) { return LeadingInteger(ControlText(control)); }

void SetControlNumber(QWidget* control, const char* format, float value) {
  SetControlText(control, FormatValue(format, value));
}

void SetControlNumberText(QWidget* control, const char* format, float value) {
  SetControlNumber(control, format, value);
}

int ControlHasNumericText(const QWidget* control) { return HasNumericText(ControlText(control)); }

float SpinEditValue(QLineEdit* edit, float step, const char* format, float minimum, float maximum) {
  return SpinEditValue(edit, step, format, minimum, maximum, CurrentSpinKeys());
}

// The edit must not be null. The returned value is not rounded to the format, but the text is:
// 2.346 written with "%0.1f" shows 2.3, and the next step starts from 2.3.
float SpinEditValue(QLineEdit* edit, float step, const char* format, float minimum, float maximum,
                    SpinKeys keys) {
  const float value = SpinStepValue(ReadControlNumber(edit), step, keys, minimum, maximum);
  SetControlNumber(edit, format, value);
  edit->selectAll();
  edit->repaint();
  return value;
}

void SetControlLength(const LengthUnits& units, QWidget* control, float millimetres) {
  SetControlText(control, FormatLengthText(units, millimetres));
}

float ReadControlLength(const LengthUnits& units, const QWidget* control) {
  return ParseLengthText(units, ControlText(control));
}

float SpinLengthEdit(const LengthUnits& units, QLineEdit* edit, float factor, float minimum,
                     const std::function<void(char)>& beforeChange) {
  return SpinLengthEdit(units, edit, factor, minimum, CurrentSpinKeys(), beforeChange);
}

// The edit must not be null. The new length is computed before beforeChange runs, so text which
// that callback writes is overwritten and does not alter the result. The callback gets '+' for
// steps down as well.
float SpinLengthEdit(const LengthUnits& units, QLineEdit* edit, float factor, float minimum,
                     SpinKeys keys, const std::function<void(char)>& beforeChange) {
  const float length =
      SpinLengthValue(units, ReadControlLength(units, edit), factor, minimum, keys);
  if (beforeChange) beforeChange('+');
  SetControlLength(units, edit, length);
  edit->selectAll();
  edit->repaint();
  return length;
}
