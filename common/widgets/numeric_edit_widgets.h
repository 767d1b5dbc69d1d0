#pragma once
// Numeric and length edit boxes: the thin Qt glue over common/numeric_edit.h
// and common/length_units.h. Texts cross the Qt boundary as Latin-1, so the
// degree sign is one byte.
#include <Qt>

#include <functional>
#include <string>

#include "common/length_units.h"
#include "common/numeric_edit.h"

class QLineEdit;
class QWidget;

// The text of a line edit, combo box, label or button; empty for other widgets.
std::string ControlText(const QWidget* control);
// Sets that text and repaints the control at once; false for other widgets.
bool SetControlText(QWidget* control, const std::string& text);

// The modifier keys of a key or mouse event as spin keys (Ctrl, Shift, Alt).
SpinKeys SpinKeysOf(Qt::KeyboardModifiers modifiers);
// The modifier keys held now.
SpinKeys CurrentSpinKeys();

float ReadControlNumber(const QWidget* control);
long ReadControlInteger(const QWidget* control);
void SetControlNumber(QWidget* control, const char* format, float value);
void SetControlNumberText(QWidget* control, const char* format, float value);
int ControlHasNumericText(const QWidget* control);
// Steps the edit's value (see SpinStepValue), writes it back with the format,
// selects the text and returns the new value.
float SpinEditValue(QLineEdit* edit, float step, const char* format, float minimum, float maximum);
float SpinEditValue(QLineEdit* edit, float step, const char* format, float minimum, float maximum,
                    SpinKeys keys);

void SetControlLength(const LengthUnits& units, QWidget* control, float millimetres);
float ReadControlLength(const LengthUnits& units, const QWidget* control);
// Steps the length shown in the edit (see SpinLengthValue). beforeChange, when
// given, is told of the edit as a typed '+' would be, before the text changes.
float SpinLengthEdit(const LengthUnits& units, QLineEdit* edit, float factor, float minimum,
                     const std::function<void(char)>& beforeChange = {});
float SpinLengthEdit(const LengthUnits& units, QLineEdit* edit, float factor, float minimum,
                     SpinKeys keys, const std::function<void(char)>& beforeChange = {});
