/*
 * Gives a line edit number stepping by keyboard through an event filter that sees each key press
 * before the edit does. The filter reads, limits and rewrites the text by its EditStepRule, then
 * reports the new value through the callback. The rule functions supply ready-made rules for
 * InstallEditKeySteps.
 */
#include "analysis/grid/ui/edit_key_steps.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <utility>

#include "common/widgets/numeric_edit_widgets.h"

namespace {

// The filter lives as a child of its edit, so it goes with it.
class EditKeyStepFilter : public QObject {
 public:
  EditKeyStepFilter(QLineEdit* edit, const EditStepRule& rule, std::function<void(float)> changed)
      : QObject(edit), edit_(edit), rule_(rule), changed_(std::move(changed)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers m = key->modifiers();
    const SpinKeys keys{m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier)};
    float direction = 0.0f;
    switch (key->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_Up: direction = 1.0f; break;
      case Qt::Key_PageDown:
      case Qt::Key_Down: direction = -1.0f; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        if (!rule_.enterRewrites) return false;
        float v = ReadControlNumber(edit_);
        // The maximum counts only when it lies above the minimum. With the count rule (0 and 0) a
        // typed 250 stays 250, while -5 becomes 0.
        if (rule_.maximum > rule_.minimum) v = std::min(v, rule_.maximum);
        v = std::max(v, rule_.minimum);
        SetControlNumber(edit_, rule_.format, v);
        edit_->selectAll();
        if (changed_) changed_(v);
        return false;  // the dialog's default button still takes Enter
      }
      default: return false;
    }
    // The direction travels as the sign of the step: a step of 1 with Down is passed as -1.
    // Returning true afterwards keeps the key from the edit itself.
    const float v = SpinEditValue(edit_, rule_.step * direction, rule_.format, rule_.minimum, rule_.maximum, keys);
    if (changed_) changed_(v);
    return true;
  }

 private:
  QLineEdit* edit_;
  EditStepRule rule_;
  std::function<void(float)> changed_;
};

}  // namespace

EditStepRule CountEditRule() { return {1.0f, "%0.0f", 0.0f, 0.0f, true}; }
EditStepRule ValueEditRule() { return {1.0f, "%0.3f", -3.0e38f, 3.0e38f, true}; }
EditStepRule AngleEditRule() { return {1.0f, "%0.1f\xB0", -3.0e38f, 3.0e38f, true}; }

void InstallEditKeySteps(QLineEdit* edit, const EditStepRule& rule, std::function<void(float)> changed) {
  if (!edit) return;
  // The edit is the filter's parent and deletes it, so nothing is kept here.
  edit->installEventFilter(new EditKeyStepFilter(edit, rule, std::move(changed)));
}
