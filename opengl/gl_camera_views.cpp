/*
 * Carries a view's settings to and from a fixed byte range inside an element record, and turns the
 * model's camera objects into tab entries. Reading checks the marker first and then takes the
 * fields one by one over a goal the caller has already filled, so a value that is not finite
 * leaves what the goal held. The tab list takes two passes over the objects, the first counting
 * and the second naming.
 */
#include "opengl/gl_camera_views.h"

#include <cmath>
#include <cstring>
#include <map>

#include "model/model3d.h"

namespace {

void Take(float stored, float& into) {
  if (std::isfinite(stored)) into = stored;
}
// Rounds before clamping: with a range of 0 to 3, a stored 2.6 becomes 3 and a stored 7 also
// becomes 3.
void TakeInt(float stored, int32_t& into, int32_t low, int32_t high) {
  if (std::isfinite(stored)) into = int32_t(std::clamp(std::lround(stored), long(low), long(high)));
}
// Taken whole or not at all: one coordinate that is not finite keeps all three of the goal's, so
// old and new coordinates do not mix.
void TakeVector(const float* stored, Vector3D& into) {
  if (std::isfinite(stored[0]) && std::isfinite(stored[1]) && std::isfinite(stored[2]))
    into = {stored[0], stored[1], stored[2]};
}

}  // namespace

void WriteStoredView(ElementRecord& element, const GLViewRecord& v) {
  GLStoredViewBlock b;
  // Loads the record's present block first, so that the unused floats go back as they were.
  std::memcpy(&b, reinterpret_cast<const unsigned char*>(&element) + kGLStoredViewOffset, sizeof b);
  b.marker = kGLStoredViewMarker;
  b.viewMode = float(v.viewMode);
  b.displayFlags = float(v.displayFlags);
  b.outlineMode = float(v.outlineMode);
  b.surfaceMode = float(v.surfaceMode);
  b.strokeCount = float(v.strokeCount);
  b.sketchSeed = float(uint32_t(v.sketchSeed));
  b.segmentLength = v.segmentLength;
  b.jitter = v.jitter;
  b.extension = v.extension;
  b.lineWidth = v.lineWidth;
  const Vector3D* vectors[3] = {&v.gridStep, &v.extentsMax, &v.extentsMin};
  float* into[3] = {b.gridStep, b.extentsMax, b.extentsMin};
  for (int i = 0; i < 3; ++i) {
    into[i][0] = vectors[i]->x;
    into[i][1] = vectors[i]->y;
    into[i][2] = vectors[i]->z;
  }
  b.nearDistance = v.nearDistance;
  b.farDistance = v.farDistance;
  b.fieldOfView = v.fieldOfView;
  b.textSize = v.textSize;
  b.fitFactor = v.fitFactor;
  b.viewDistance = v.viewDistance;
  b.shadowContrast = v.shadowContrast;
  b.altitude = v.altitude;
  b.azimuth = v.azimuth;
  b.fogStart = v.fogStart;
  b.sectionAxis = float(v.sectionAxis);
  b.sectionOffset = v.sectionOffset;
  std::memcpy(reinterpret_cast<unsigned char*>(&element) + kGLStoredViewOffset, &b, sizeof b);
  element.internalColour = v.foreground;
  element.externalColour = v.background;
  element.layerCount = 0;
}

bool ReadStoredView(const ElementRecord& element, GLViewRecord& goal) {
  GLStoredViewBlock b;
  std::memcpy(&b, reinterpret_cast<const unsigned char*>(&element) + kGLStoredViewOffset, sizeof b);
  if (b.marker != kGLStoredViewMarker) return false;
  TakeInt(b.viewMode, goal.viewMode, 0, 3);
  if (std::isfinite(b.displayFlags)) goal.displayFlags = int32_t(std::lround(std::clamp(b.displayFlags, 0.0f, 65535.0f)));
  TakeInt(b.outlineMode, goal.outlineMode, 0, 4);
  TakeInt(b.surfaceMode, goal.surfaceMode, 0, 4);
  TakeInt(b.strokeCount, goal.strokeCount, 1, 10);
  if (std::isfinite(b.sketchSeed) && b.sketchSeed >= 0.0f && b.sketchSeed < 4294967296.0f)
    goal.sketchSeed = int32_t(uint32_t(b.sketchSeed));
  Take(b.segmentLength, goal.segmentLength);
  Take(b.jitter, goal.jitter);
  Take(b.extension, goal.extension);
  Take(b.lineWidth, goal.lineWidth);
  // The negated test also catches a NaN that the goal already held.
  if (!(goal.lineWidth >= 0.001f)) goal.lineWidth = 1.0f;
  goal.lineWidth = std::min(goal.lineWidth, 10.0f);
  TakeVector(b.gridStep, goal.gridStep);
  TakeVector(b.extentsMax, goal.extentsMax);
  TakeVector(b.extentsMin, goal.extentsMin);
  Take(b.nearDistance, goal.nearDistance);
  Take(b.farDistance, goal.farDistance);
  Take(b.fieldOfView, goal.fieldOfView);
  goal.fieldOfView = std::clamp(goal.fieldOfView, 0.01f, 160.0f);
  Take(b.textSize, goal.textSize);
  Take(b.fitFactor, goal.fitFactor);
  Take(b.viewDistance, goal.viewDistance);
  Take(b.shadowContrast, goal.shadowContrast);
  goal.shadowContrast = std::clamp(goal.shadowContrast, 0.0f, 1.0f);
  Take(b.altitude, goal.altitude);
  // The limit lies about 0.0001 short of a right angle, which keeps the view just off the
  // vertical.
  goal.altitude = std::clamp(goal.altitude, -1.5706964f, 1.5706964f);
  Take(b.azimuth, goal.azimuth);
  Take(b.fogStart, goal.fogStart);
  // The wide range lets an unknown axis be dropped instead of moved to a neighbour: 7 stays 7 here
  // and becomes 0 below, where a clamp to 3 would have picked axis 3.
  TakeInt(b.sectionAxis, goal.sectionAxis, -99, 99);
  if (std::abs(goal.sectionAxis) > 3) goal.sectionAxis = 0;
  Take(b.sectionOffset, goal.sectionOffset);
  goal.sectionOffset = std::clamp(goal.sectionOffset, 0.0f, 1.0f);
  return true;
}

std::vector<GLCameraTab> BuildCameraTabs(const Model3DClass& m,
                                         const std::function<std::string(int element)>& elementName) {
  std::vector<GLCameraTab> tabs{{" Model ", -1}};
  const int viewsZone = m.FindZone(kGLViewsZone);
  auto shown = [&](const ObjectData& o) {
    return o.type == kCamera && (o.zone == viewsZone || m.IsZoneShown(o.zone));
  };
  // How many cameras share each element, and how many have been named so far.
  std::map<int, int> sharing, named;
  // Counting ahead lets the first camera of a shared element carry its number too: cameras with
  // elements 5, 8, 5 end in [1], nothing and [2].
  for (int i = 0; i < m.GetObjectCount(); ++i)
    if (shown(m.objects[i])) ++sharing[m.objects[i].material];
  for (int i = 0; i < m.GetObjectCount(); ++i) {
    const ObjectData& o = m.objects[i];
    if (!shown(o)) continue;
    const int n = ++named[o.material];
    std::string text = elementName ? elementName(o.material) : std::string();
    if (text.empty()) text = "Camera";
    if (sharing[o.material] > 1) text += " [" + std::to_string(n) + "]";
    tabs.push_back({text, i});
  }
  return tabs;
}
