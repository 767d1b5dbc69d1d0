/*
 * Stateless helpers that work directly on the model, library, climate, ray buffer or drawing the
 * caller passes in. Record lookups test the index, or the pointer it yields, before touching the
 * record, so a bad one ends in a zero result or no write. The two drawing helpers project a model
 * point and store it as the last screen point before they draw.
 */
#include "scripting/small_operations.h"

#include "common/draw3d.h"
#include "common/drawing.h"
#include "common/location_data.h"
#include "libraries/element_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "scripting/command_text.h"

namespace olx::scripting {

Vector3D GetRaySource(const RayBuffer& rays, int entry) {
  // The sign is tested before the cast, so only 0 and up is compared with the size; with 3
  // entries, 3 is already refused.
  if (entry < 0 || std::size_t(entry) >= rays.entries.size()) return Vector3D();
  return rays.entries[std::size_t(entry)].directionPoint;
}

void ArrowTo3D(Draw3DClass& drawing, float x, float y, float z, float headSize) {
  float screen[2];
  drawing.ModelToScreen(screen, x, y, z);
  drawing.lastScreenPoint = {screen[0], screen[1]};
  drawing.ArrowTo(screen[0], screen[1], headSize);
}

void TextAt3D(Draw3DClass& drawing, float x, float y, float z, const QString& text, int alignment) {
  float screen[2];
  drawing.ModelToScreen(screen, x, y, z);
  drawing.lastScreenPoint = {screen[0], screen[1]};
  // The cast drops the fraction, 10.9 giving 10, while lastScreenPoint keeps it.
  DrawMarkupText(drawing.Canvas(), int(screen[0]), int(screen[1]), text, alignment);
}

int IsValidElementType(int type) { return type >= 0 && type <= 15 ? 1 : 0; }

int SetElementName(LibraryClass& library, int element, std::string_view text) {
  ElementRecord* e = library.GetElement(element);
  if (!e) return 0;
  // The last byte stays a terminator: a field of 8 holds 7 characters, and a shorter name clears
  // the rest.
  CopyToField(e->name, sizeof e->name, text);
  return 1;
}

void SetElementData(LibraryClass& library, int element, int index, float value) {
  ElementRecord* e = library.GetElement(element);
  if (e && index >= 0 && index < kElementProfileCount) e->profile[index] = value;
}

int SetNodeLink(Model3DClass& model, int node, std::int32_t value) {
  if (!model.IsValidNode(node)) return 0;
  model.nodes[node].link = value;
  // Set even when the link already had this value; the value itself is not checked.
  model.modified = 1;
  return 1;
}

int GetNodeType(const Model3DClass& model, int node) { return model.IsValidNode(node) ? model.nodes[node].type : 0; }

int GetLastNodeValue(const Model3DClass& model) { return model.lastInsertedNode; }

float GetZoneHourlyTemp(const Model3DClass& model, int zone, int hour) {
  const ZoneData* z = model.GetZone(zone);
  return z && hour >= 0 && hour < 24 ? z->temperature[hour] : 0.0f;
}

Vector3D GetObjectVector(const Model3DClass& model, int object) {
  const ObjectData* o = model.GetObject(object);
  return o ? o->vector : Vector3D();
}

int GetHourlyRainfall(const LocationData& climate, int day, int hour) {
  // Below 0 is refused too: such a number never wraps to a real hour.
  if (day < 0 || day > 364 || hour < 0 || hour > 23) return 0;
  const HourRecord* r = climate.Hour(day, hour);
  return r ? r->slot[kSlotRainfall] : 0;
}

}  // namespace olx::scripting
