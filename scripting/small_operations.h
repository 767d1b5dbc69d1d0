#pragma once
// Small reads and writes of the shared records that the commands, queries
// and requests make: each checks the index it is given, answers a neutral
// value for one that names nothing and changes nothing beyond what it says.
#include <cstdint>
#include <string_view>

#include <QString>

#include "common/vector3d.h"

class Draw3DClass;
class LibraryClass;
class Model3DClass;
class RayBuffer;
struct LocationData;

namespace olx::scripting {

// The first point of that entry of the ray buffer; (0, 0, 0) for an entry
// the buffer does not hold.
Vector3D GetRaySource(const RayBuffer& rays, int entry);

// The model point projected into the drawing's last screen point, and an
// arrow from the canvas pen to it with the head size.
void ArrowTo3D(Draw3DClass& drawing, float x, float y, float z, float headSize);
// The text written at the projected point (screen coordinates truncated)
// with the alignment, its markup understood.
void TextAt3D(Draw3DClass& drawing, float x, float y, float z, const QString& text, int alignment);

// 1 for the element types 0..15, else 0.
int IsValidElementType(int type);
// The element's name cut to its field; 1, or 0 for an element that is not
// there.
int SetElementName(LibraryClass& library, int element, std::string_view text);
// One of the element's 38 data values; nothing for another element or index.
void SetElementData(LibraryClass& library, int element, int index, float value);

// The node's link value, the model marked modified; 1, or 0 for a node that
// is not there.
int SetNodeLink(Model3DClass& model, int node, std::int32_t value);
// The node's type; 0 for a node that is not there.
int GetNodeType(const Model3DClass& model, int node);
// The value the model keeps after its node count (the node inserted last).
int GetLastNodeValue(const Model3DClass& model);
// The zone's temperature at the hour; 0 for another zone or hour.
float GetZoneHourlyTemp(const Model3DClass& model, int zone, int hour);
// The object's extrusion or line vector; (0, 0, 0) for an object that is not
// there.
Vector3D GetObjectVector(const Model3DClass& model, int object);

// The raw rainfall slot of the hour (tenths of a millimetre); 0 for a day
// outside 0..364 or an hour outside 0..23.
int GetHourlyRainfall(const LocationData& climate, int day, int hour);

}  // namespace olx::scripting
