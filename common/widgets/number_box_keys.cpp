/*
 * Gives a line edit its stepping, tidying and sunrise or sunset keys through an event filter. At a
 * key the filter asks which family the box now belongs to, then steps or reformats the text by
 * that family's rules. The box's text is the only store of the value: it is read, changed and
 * written back each time. The two public functions that step and reformat also work without a
 * binding.
 */
#include "common/widgets/number_box_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cfloat>
#include <string>

#include "common/calendar.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

// The degree sign is the single Latin-1 byte B0, because the control texts are converted as
// Latin-1; a UTF-8 sign would show as two characters.
constexpr char kNumberBoxAngleFormat[] = "%0.1f\xB0";

struct NumberBoxFormat {
  const char* format;
  float minimum;
};

// Length and hour boxes have their own branches in the callers, so the default here serves kValue.
// A minimum of -FLT_MAX means no lower limit.
NumberBoxFormat FormatOf(NumberBoxFamily family) {
  switch (family) {
    case NumberBoxFamily::kAngle: return {kNumberBoxAngleFormat, -FLT_MAX};
    case NumberBoxFamily::kCount: return {"%0.0f", 0.0f};
    default: return {"%0.3f", -FLT_MAX};
  }
}

SpinKeys KeysOf(const QKeyEvent* key) {
  const Qt::KeyboardModifiers m = key->modifiers();
  return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)};
}

std::string HourText(double hour) {
  char text[16];
  FormatTimeText(text, sizeof text, hour, 0);
  return text;
}

// The box is the filter's parent, so the filter and its callbacks go when the box goes. Whatever
// the callbacks capture must stay valid until then.
class NumberBoxKeyFilter : public QObject {
 public:
  NumberBoxKeyFilter(QLineEdit* box, std::function<NumberBoxFamily()> family, std::function<LengthUnits()> units,
                     std::function<void(double&, double&)> sunHours)
      : QObject(box), box_(box), familyNow_(std::move(family)), units_(std::move(units)), sunHours_(std::move(sunHours)) {
    setObjectName("NumberBoxKeys");
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool press = event->type() == QEvent::KeyPress;
    if (watched != box_ || (!press && event->type() != QEvent::ShortcutOverride)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const NumberBoxFamily family_ = familyNow_();
    if (family_ == NumberBoxFamily::kNone) return false;
    // Qt asks with ShortcutOverride before it tries shortcuts; accepting it makes the key arrive
    // as an ordinary KeyPress, which the switch below handles.
    if (!press) {
      // The box keeps its step keys from the window's shortcuts.
      if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) event->accept();
      return false;
    }
    // Units are asked for at each key press, so a change of units takes effect without binding
    // again; without a callback the default units serve.
    const LengthUnits units = units_ ? units_() : LengthUnits{};
    switch (key->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        StepNumberBox(box_, family_, key->key() == Qt::Key_PageUp ? 1 : -1, KeysOf(key), units);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        ReformatNumberBox(box_, family_, units);
        return false;  // the box's Enter signal follows
      case Qt::Key_Home:
      case Qt::Key_End:
        // Without Ctrl, or outside hour boxes, Home and End keep moving the cursor. Only Ctrl is
        // tested, so Ctrl+Shift+Home also writes the sunrise.
        if (family_ != NumberBoxFamily::kHour || !(key->modifiers() & Qt::ControlModifier) || !sunHours_) return false;
        {
          double sunrise = 0.0, sunset = 0.0;
          sunHours_(sunrise, sunset);
          SetControlText(box_, HourText(key->key() == Qt::Key_Home ? sunrise : sunset));
          box_->selectAll();
        }
        return true;
      default:
        return false;
    }
  }

 private:
  QLineEdit* box_;
  std::function<NumberBoxFamily()> familyNow_;
  std::function<LengthUnits()> units_;
  std::function<void(double&, double&)> sunHours_;
};

}  // namespace

// For lengths and plain numbers only the sign of direction counts, so 3 steps like 1; the hour
// step gets direction as it is.
void StepNumberBox(QLineEdit* box, NumberBoxFamily family, int direction, SpinKeys keys, const LengthUnits& units) {
  if (!box || direction == 0 || family == NumberBoxFamily::kNone) return;
  const float d = direction > 0 ? 1.0f : -1.0f;
  switch (family) {
    case NumberBoxFamily::kLength:
      SpinLengthEdit(units, box, d, -FLT_MAX, keys);
      return;
    case NumberBoxFamily::kHour: {
      std::string text = ControlText(box);
      SpinHourEdit(text, direction, keys);
      SetControlText(box, text);
      box->selectAll();
      return;
    }
    default: {
      const NumberBoxFormat f = FormatOf(family);
      SpinEditValue(box, d, f.format, f.minimum, FLT_MAX, keys);
      return;
    }
  }
}

void ReformatNumberBox(QLineEdit* box, NumberBoxFamily family, const LengthUnits& units) {
  if (!box || family == NumberBoxFamily::kNone) return;
  switch (family) {
    case NumberBoxFamily::kLength: {
      const float mm = ReadControlLength(units, box);
      // A length that is not usable is written as 0, so the box does not keep text that gives no
      // length.
      SetControlLength(units, box, IsUsableLength(mm) ? mm : 0.0f);  // NaN fails both bounds
      break;
    }
    case NumberBoxFamily::kHour:
      SetControlText(box, HourText(ParseTimeText(ControlText(box).c_str())));
      break;
    default: {
      const NumberBoxFormat f = FormatOf(family);
      float v = ReadControlNumber(box);
      // Typed text can be below the family's minimum: -3 in a count box becomes 0 here. There is
      // no upper limit.
      if (v < f.minimum) v = f.minimum;
      SetControlNumber(box, f.format, v);
      break;
    }
  }
  box->selectAll();
}

// The fixed family becomes a callback with a constant answer, so both overloads share one binding
// path. Binding with kNone still replaces an earlier binding and leaves the keys to the box.
void BindNumberBoxKeys(QLineEdit* box, NumberBoxFamily family, std::function<LengthUnits()> units,
                       std::function<void(double&, double&)> sunHours) {
  BindNumberBoxKeys(box, [family] { return family; }, std::move(units), std::move(sunHours));
}

void BindNumberBoxKeys(QLineEdit* box, std::function<NumberBoxFamily()> familyNow, std::function<LengthUnits()> units,
                       std::function<void(double&, double&)> sunHours) {
  // With an empty family callback nothing changes: an earlier binding stays.
  if (!box || !familyNow) return;
  // Bound again (a page rebuilt): the old binding goes first.
  for (QObject* child : box->children())
    if (child->objectName() == "NumberBoxKeys") {
      // Deleting the child changes the list being walked, so the loop must end here. One match is
      // enough, since each binding removes the one before it.
      box->removeEventFilter(child);
      delete child;
      break;
    }
  box->installEventFilter(new NumberBoxKeyFilter(box, std::move(familyNow), std::move(units), std::move(sunHours)));
}
