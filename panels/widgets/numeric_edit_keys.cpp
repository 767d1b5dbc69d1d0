#include "panels/widgets/numeric_edit_keys.h"

#include <QLineEdit>
#include <QVariant>

#include "common/length_units.h"
#include "common/widgets/number_box_keys.h"

namespace {

constexpr const char* kFamilyProperty = "numericEditKeys";

// The shared number-box family of a panel family, asked at each key so that
// an entry may change family; none for plain typing.
bool BoxFamilyOf(const QLineEdit* edit, NumberBoxFamily& family) {
  switch (static_cast<NumericEditKeys>(edit->property(kFamilyProperty).toInt())) {
    case NumericEditKeys::kDistance: family = NumberBoxFamily::kLength; return true;
    case NumericEditKeys::kAngle: family = NumberBoxFamily::kAngle; return true;
    case NumericEditKeys::kValue: family = NumberBoxFamily::kValue; return true;
    case NumericEditKeys::kCount: family = NumberBoxFamily::kCount; return true;
    default: return false;
  }
}

}  // namespace

void SetNumericEditKeys(QLineEdit* edit, NumericEditKeys family) {
  if (!edit) return;
  if (!edit->property(kFamilyProperty).isValid()) {
    BindNumberBoxKeys(
        edit,
        [edit] {
          NumberBoxFamily f = NumberBoxFamily::kValue;
          return BoxFamilyOf(edit, f) ? f : NumberBoxFamily::kNone;
        },
        [] { return GlobalLengthUnits; });
  }
  edit->setProperty(kFamilyProperty, static_cast<int>(family));
}
