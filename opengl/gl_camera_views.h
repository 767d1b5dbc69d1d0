#pragma once
// Camera views of the OpenGL view: the camera objects of the model (element
// type Camera, eye at node 0, target at node 1) become tabs under the view,
// and each camera's element keeps a copy of the whole view's settings in a
// block of its 1,072-byte record (the bytes a construction's layers use in
// other element types), so the view travels with the model and library
// files. The tab names count cameras that share an element in a map of
// their own: the elements of the user's library are never used as scratch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libraries/element_record.h"
#include "opengl/gl_view_record.h"

class Model3DClass;

// The zone of the cameras made from the view.
inline constexpr const char* kGLViewsZone = "OpenGL Views";
// The mark of a stored view block.
inline constexpr float kGLStoredViewMarker = 12488.0f;
inline constexpr std::size_t kGLStoredViewOffset = 612;

// The stored view block, bytes 612 to 791 of an element record (all 32-bit,
// little-endian floats).
struct GLStoredViewBlock {
  float marker;
  float viewMode;
  float displayFlags;
  float outlineMode;
  float surfaceMode;
  float strokeCount;
  float sketchSeed;
  float segmentLength;
  float jitter;
  float extension;
  float lineWidth;
  float unused[13];
  float gridStep[3];
  float extentsMax[3];
  float extentsMin[3];
  float nearDistance;
  float farDistance;
  float fieldOfView;
  float textSize;
  float fitFactor;
  float viewDistance;
  float shadowContrast;
  float altitude;
  float azimuth;
  float fogStart;
  float sectionAxis;
  float sectionOffset;
};
static_assert(sizeof(GLStoredViewBlock) == 180);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, viewMode) == 616);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, lineWidth) == 652);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, gridStep) == 708);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, extentsMax) == 720);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, extentsMin) == 732);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, nearDistance) == 744);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, fieldOfView) == 752);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, altitude) == 772);
static_assert(kGLStoredViewOffset + offsetof(GLStoredViewBlock, sectionOffset) == 788);
static_assert(kGLStoredViewOffset + sizeof(GLStoredViewBlock) <= offsetof(ElementRecord, internalColour));
static_assert(offsetof(ElementRecord, internalColour) == 1060);
static_assert(offsetof(ElementRecord, externalColour) == 1064);
static_assert(offsetof(ElementRecord, layerCount) == 1068);

// Writes the view into the element: the block, the foreground as colour 0,
// the background as colour 1, no layers.
void WriteStoredView(ElementRecord& element, const GLViewRecord& view);
// Reads a stored block over the goal: false (goal untouched) without the
// marker. Values that are not finite keep the goal's; a section axis beyond
// 3 becomes 0, a line width below 0.001 becomes 1; counts and modes are
// held to their ranges.
bool ReadStoredView(const ElementRecord& element, GLViewRecord& goal);

struct GLCameraTab {
  std::string text;
  int object = -1;  // -1: the model's own view
};
// The tabs: " Model " and one for every camera on a shown zone or on
// "OpenGL Views", named after its element, with " [n]" when several share it.
std::vector<GLCameraTab> BuildCameraTabs(const Model3DClass& model,
                                         const std::function<std::string(int element)>& elementName);
