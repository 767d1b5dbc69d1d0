#include "app/window/number_box_bindings.h"

#include <QLineEdit>
#include <QWidget>

#include "common/sun_position.h"
#include "common/widgets/number_box_keys.h"

namespace olx::app {

namespace {

struct WindowNumberBox {
  const char* name;
  NumberBoxFamily family;
};

const WindowNumberBox kWindowNumberBoxes[] = {
    {"EditSolarSpacing", NumberBoxFamily::kLength},  {"EditRayAnimation", NumberBoxFamily::kLength},
    {"EditArrayX", NumberBoxFamily::kLength},        {"EditArrayY", NumberBoxFamily::kLength},
    {"EditArrayZ", NumberBoxFamily::kLength},        {"EditRayAngle", NumberBoxFamily::kAngle},
    {"EditOri1", NumberBoxFamily::kAngle},           {"EditOri2", NumberBoxFamily::kAngle},
    {"EditPolarRotation", NumberBoxFamily::kAngle},  {"EditProfileStep", NumberBoxFamily::kCount},
    {"EditSolarBounces", NumberBoxFamily::kCount},   {"EditRayBounces", NumberBoxFamily::kCount},
    {"EditTransformNo", NumberBoxFamily::kCount},    {"EditPolarNumber", NumberBoxFamily::kCount},
    {"EditNumberX", NumberBoxFamily::kCount},        {"EditNumberY", NumberBoxFamily::kCount},
    {"EditNumberZ", NumberBoxFamily::kCount},        {"EditRayCutOff", NumberBoxFamily::kValue},
    {"EditProfileStart", NumberBoxFamily::kHour},    {"EditProfileStop", NumberBoxFamily::kHour},
};

}  // namespace

int BindWindowNumberBoxes(QWidget& window, std::function<LengthUnits()> units) {
  int bound = 0;
  for (const WindowNumberBox& b : kWindowNumberBoxes) {
    for (QLineEdit* box : window.findChildren<QLineEdit*>(b.name)) {
      // The profile boxes step the time in the box only; the sun stays.
      BindNumberBoxKeys(box, b.family, units, [](double& sunrise, double& sunset) {
        sunrise = SunPosition.sunrise;
        sunset = SunPosition.sunset;
      });
      ++bound;
    }
  }
  return bound;
}

}  // namespace olx::app
