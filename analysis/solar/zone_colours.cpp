/*
 * Picks a zone's own colour or the model's default, which an invalid zone also gets. The
 * replacement of an own colour is written through a reference into the zone record, so asking for
 * a colour can change the model.
 */
#include "analysis/solar/zone_colours.h"

#include "model/model3d.h"

namespace {

bool HasOwnColours(const Model3DClass& model, int zone) {
  return model.IsValidZone(zone) && (model.zones[zone].flags & kZoneHighlighted);
}

}  // namespace

TColor ZoneShadowColour(Model3DClass& model, int zone) {
  if (!HasOwnColours(model, zone)) return TColor(model.shadowColour);
  int32_t& own = model.zones[zone].shadowColor;
  if (own == model.backgroundColour) own = model.shadowColour;
  return TColor(own);
}

TColor ZoneReflectionColour(Model3DClass& model, int zone) {
  if (!HasOwnColours(model, zone)) return TColor(model.sunPatchColour);
  int32_t& own = model.zones[zone].reflectColor;
  if (own == model.backgroundColour) own = 0xFFFFFF;
  return TColor(own);
}
