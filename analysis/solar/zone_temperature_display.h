#pragma once
// Zone temperatures over the model view: the floors of the shown thermal
// zones filled in the colour of the zone's air temperature at the current
// time (interpolated between the hours of the last daily calculation), and
// a key of 2-degree bands at the top right of the canvas.
#include "common/drawing.h"

class Draw3DClass;
class Model3DClass;
struct ZoneData;

// Blue at 10 degrees and below, red near 19.5, yellow from about 29.
TColor ZoneTemperatureColour(float celsius);
// Whether the zone holds a calculated day: one never calculated holds 0 in
// every hour, which is no room at 0 degrees.
bool ZoneHoldsTemperatures(const ZoneData& zone);
// The zone's temperature at the decimal hour (after 23:00 towards hour 0).
float ZoneTemperatureAt(const Model3DClass& model, int zone, float hour);
// Fills the floors of the zones that hold a day and draws the key; the
// number of floors filled.
int DrawZoneTemperatures(Model3DClass& model, Draw3DClass& d, float hour);
