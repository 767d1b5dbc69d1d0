#pragma once
// One camera of the OpenGL view with its display settings (42 words; camera
// objects keep a copy of it, so the layout is binding), and the two flag
// words of the view: the display flags of a view record and the options of
// the renderer.
#include <cstddef>
#include <cstdint>

#include "common/vector3d.h"

// Display flags of a view record.
enum GLDisplayFlag : int32_t {
  kGLShade = 1,               // lighting by the sun
  kGLAntiAlias = 2,           // smooth lines, points and polygons
  kGLExtendLines = 8,         // overshoot line ends
  kGLSketchLines = 16,        // repeated jittered strokes
  kGLSegmentLines = 32,
  kGLFixedSketchSize = 64,    // sketch sizes in model units whatever the zoom
  kGLShadowsOnWindows = 128,
  kGLSunView = 256,
  kGLShadeOutlines = 512,
  kGLFog = 1024,
  kGLDailySunPath = 2048,
  kGLAnnualSunPath = 4096,
  kGLWindowsCastShadows = 8192,
  kGLCanvasShadowSettings = 0x4000,
  kGLShadows = 0x8000,
};

// Options of the renderer (default 40: animated transitions and automatic
// depth range).
enum GLOption : int32_t {
  kGLOptFullInteractive = 1,
  kGLOptContinuousDrag = 2,
  kGLOptAnimated = 8,
  kGLOptPromptSave = 16,
  kGLOptAutoDepth = 32,
  kGLOptAlways3DFont = 128,
  kGLOptHideLegend = 256,
  kGLOptLegendVariant = 512,
  kGLOptShowGrid = 1024,
  kGLOptShowRays = 2048,
  kGLOptGridCubes = 4096,
  kGLOptClipToGrid = 8192,
  kGLOptGridSlices = 0x4000,
  kGLOptNoRescaleOnFit = 0x8000,
};
inline constexpr int32_t kGLDefaultOptions = kGLOptAnimated | kGLOptAutoDepth;

// View modes: plan, the two elevations, perspective orbit.
enum GLViewMode : int32_t { kGLPlan = 0, kGLSide = 1, kGLFront = 2, kGLPerspective = 3 };

// Colour modes of surfaces and outlines.
enum GLColourMode : int32_t {
  kGLColourOff = 0,
  kGLColourBackground = 1,
  kGLColourForeground = 2,
  kGLColourMaterial = 3,
  kGLColourZone = 4,
};

struct GLViewRecord {
  int32_t viewMode = kGLPerspective;
  Vector3D eye{0.0f, 0.0f, 0.0f};
  Vector3D gridStep{1000.0f, 1000.0f, 1000.0f};
  Vector3D target{8000.0f, 5000.0f, 1500.0f};
  Vector3D extentsMax{16000.0f, 10000.0f, 3000.0f};
  Vector3D extentsMin{0.0f, 0.0f, 0.0f};
  float fogStart = 0.5f;        // fraction 0..0.99 of the depth range
  float nearDistance = 1.0f;
  float farDistance = 10000.0f;
  float aspect = 1.0f;          // panel width / height
  float fieldOfView = 45.0f;    // vertical, degrees, 0.01..160
  float textSize = 100.0f;      // 3-D text, markers and keyboard steps
  float fitFactor = 0.95f;
  float viewDistance = 0.0f;
  float snapStep = 100.0f;
  int32_t depthMarker = 0;      // negative: recompute the depth range after a transition
  float altitude = 0.5235988f;  // radians
  float azimuth = 0.5235988f;
  int32_t displayFlags = 0;
  int32_t strokeCount = 1;
  int32_t outlineMode = kGLColourBackground;
  int32_t surfaceMode = kGLColourMaterial;
  int32_t sketchSeed = 26513;
  int32_t background = 0x151515;
  int32_t foreground = 0xFFFFFF;
  float lineWidth = 1.0f;
  float segmentLength = 1000.0f;
  float jitter = 50.0f;
  float extension = 50.0f;
  float shadowContrast = 0.5f;
  float sectionOffset = 0.5f;
  int32_t sectionAxis = 0;      // 0 none; 1 z, 2 x, 3 y; the sign picks the kept side
};
static_assert(sizeof(GLViewRecord) == 42 * 4);
static_assert(offsetof(GLViewRecord, eye) == 4);
static_assert(offsetof(GLViewRecord, extentsMin) == 52);
static_assert(offsetof(GLViewRecord, fogStart) == 64);
static_assert(offsetof(GLViewRecord, depthMarker) == 100);
static_assert(offsetof(GLViewRecord, displayFlags) == 112);
static_assert(offsetof(GLViewRecord, background) == 132);
static_assert(offsetof(GLViewRecord, sectionAxis) == 164);

// The defaults above.
inline void InitViewRecord(GLViewRecord& record) { record = GLViewRecord{}; }
