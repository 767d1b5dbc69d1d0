#pragma once
// The drawing primitives of the OpenGL view as free functions over a sink:
// sketch strokes (jittered, segmented, overshooting), arrows, markers, the
// stroke letters, the dotted ground grid and the quadric shapes. The
// renderer calls them with its own state; the tests call them with a
// recording sink and a seeded generator, without a context.
#include <vector>

#include "common/random15.h"
#include "common/vector3d.h"
#include "opengl/gl_sink.h"

// The sketch settings of one frame.
struct GLStrokeStyle {
  int32_t displayFlags = 0;   // 8 extend, 16 sketch, 32 segment
  int strokeCount = 1;
  float segmentLength = 1000.0f;
  float jitterSize = 50.0f;     // this frame's, model units
  float extensionSize = 50.0f;  // this frame's, model units
  float markerSize = 100.0f;    // text and marker size x line scale
};

// A vertex moved by (random - 0.5) x jitter on each axis with the sketch
// flag (x, y, z drawn in that order); exact otherwise.
Vector3D JitterPoint(Random15& rng, const GLStrokeStyle& style, const Vector3D& p);
// One stroke: a strip of jittered vertices, split into segments of the
// segment length (at least 100) with the segment flag.
void DrawSegmentedLine(GLSink& sink, Random15& rng, const GLStrokeStyle& style, const Vector3D& p1,
                       const Vector3D& p2);
// The stroke's vertices without drawing them (the same generator draws).
std::vector<Vector3D> SegmentedStroke(Random15& rng, const GLStrokeStyle& style, const Vector3D& p1,
                                      const Vector3D& p2);
// An edge in the sketch style: overshooting ends (flag 8; at most a fifth
// of the length each), repeated strokes (flag 16); a plain line otherwise.
void DrawSketchLine(GLSink& sink, Random15& rng, const GLStrokeStyle& style, const Vector3D& p1,
                    const Vector3D& p2);
// The ends of an edge after the overshoot of flag 8 (unchanged without it).
void ExtendedEnds(const GLStrokeStyle& style, Vector3D& p1, Vector3D& p2);
// Three crossing strokes; a size below 0.001 takes the frame's marker size
// (its extension size with flag 8). Repeated and jittered with flag 16.
void DrawCrossMarker(GLSink& sink, Random15& rng, const GLStrokeStyle& style, const Vector3D& p, float size);
// Shaft and a two-barb head at p2; head size h = factor x marker size.
// The barbs lie across in plan or up and down by the view (Part rules).
void DrawArrow(GLSink& sink, const GLStrokeStyle& style, const Vector3D& p1, const Vector3D& p2, float headFactor,
               int viewMode, float altitude);
// The stroke letters N (kind < 0, in plan), X (1), Y (2) and Z (others),
// half-size s, centred on the point.
void DrawAxisLetter(GLSink& sink, const Vector3D& p, int kind, float halfSize);
// The ground grid's lines at height minimum z (stipple is the caller's).
void DrawGroundGridLines(GLSink& sink, const Vector3D& min, const Vector3D& max, const Vector3D& step);

// Quadric shapes (radius below 0.999 draws no tube; see the Part's rules).
void DrawSphere(GLSink& sink, const Vector3D& p, float radius, int slices, int stacks, int style);
void DrawCylinder(GLSink& sink, const Vector3D& p1, const Vector3D& p2, float radius, int slices, int startCode,
                  int endFlag, int style);
void DrawCone(GLSink& sink, const Vector3D& p1, const Vector3D& p2, float radius, int slices, int baseFlag,
              int style);
