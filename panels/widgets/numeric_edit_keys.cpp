#include "panels/widgets/numeric_edit_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

#include <cfloat>

#include "common/length_units.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

constexpr const char* kFamilyProperty = "numericEditKeys";

NumericEditKeys FamilyOf(const QObject* edit) {
  return static_cast<NumericEditKeys>(edit->property(kFamilyProperty).toInt());
}

const char* FormatOf(NumericEditKeys family) {
  switch (family) {
    case NumericEditKeys::kAngle: return "%0.1f\xB0";
    case NumericEditKeys::kCount: return "%0.0f";
    default: return "%0.3f";
  }
}

float MinimumOf(NumericEditKeys family) { return family == NumericEditKeys::kCount ? 0.0f : -FLT_MAX; }

// One filter for every number box of the panels; the family is the box's own.
class NumericEditKeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const NumericEditKeys family = edit ? FamilyOf(edit) : NumericEditKeys::kNone;
    if (family == NumericEditKeys::kNone) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!press) {
      // The box keeps its keys from the window's shortcuts.
      if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) event->accept();
      return false;
    }
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      const float direction = key == Qt::Key_PageUp ? 1.0f : -1.0f;
      if (family == NumericEditKeys::kDistance)
        SpinLengthEdit(GlobalLengthUnits, edit, direction, -FLT_MAX, CurrentSpinKeys());
      else
        SpinEditValue(edit, direction, FormatOf(family), MinimumOf(family), FLT_MAX, CurrentSpinKeys());
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (family == NumericEditKeys::kDistance) {
        const float mm = ReadControlLength(GlobalLengthUnits, edit);
        if (IsUsableLength(mm)) SetControlLength(GlobalLengthUnits, edit, mm);
      } else {
        float v = ReadControlNumber(edit);
        if (v < MinimumOf(family)) v = MinimumOf(family);
        SetControlNumber(edit, FormatOf(family), v);
      }
      edit->selectAll();
    }
    return false;
  }
};

}  // namespace

void SetNumericEditKeys(QLineEdit* edit, NumericEditKeys family) {
  if (!edit) return;
  if (!edit->property(kFamilyProperty).isValid()) edit->installEventFilter(new NumericEditKeyFilter(edit));
  edit->setProperty(kFamilyProperty, static_cast<int>(family));
}
