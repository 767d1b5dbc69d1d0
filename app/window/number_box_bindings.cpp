#include "app/window/number_box_bindings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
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
    {"EditSolarSpacing", NumberBoxFamily::kLength}, {"EditRayAnimation", NumberBoxFamily::kLength},
    {"EditProfileStep", NumberBoxFamily::kCount},   {"EditSolarBounces", NumberBoxFamily::kCount},
    {"EditProfileStart", NumberBoxFamily::kHour},   {"EditProfileStop", NumberBoxFamily::kHour},
    // EditRayBounces and EditRayCutOff step through their own page, which
    // also reads the new value at each step. The Transform page and the
    // linear array bind their own boxes.
};

int BindNumberBoxesNow(QWidget& window, const std::function<LengthUnits()>& units) {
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
  // The ray generation box holds an angular step, a number of rays or a
  // surface precision (a length) by the generation mode its label names.
  auto* rays = window.findChild<QLineEdit*>("EditRayAngle");
  QPointer<const QLabel> label = window.findChild<QLabel*>("LabelRayInc");
  if (rays && label) {
    BindNumberBoxKeys(rays, [label] {
      const QString caption = label ? label->text() : QString();
      if (caption.startsWith("Number")) return NumberBoxFamily::kCount;
      if (caption.startsWith("Surface")) return NumberBoxFamily::kLength;
      return NumberBoxFamily::kAngle;
    }, units);
    ++bound;
  }
  return bound;
}

}  // namespace

int BindWindowNumberBoxes(QWidget& window, std::function<LengthUnits()> units) {
  // Pages placed later in the window's construction are bound once the
  // event loop runs (a box bound twice keeps one binding).
  QTimer::singleShot(0, &window, [&window, units] { BindNumberBoxesNow(window, units); });
  return BindNumberBoxesNow(window, units);
}

}  // namespace olx::app
