#pragma once
// A recording sink: what the drawing would send to OpenGL, kept as batches
// of triangles, lines and points grouped by the material in force (the
// colour of each vertex stays with it), plus the quadric shapes in order.
// The scene keeps such recordings between frames and replays each batch
// with one draw call; the tests read them without a context.
#include <array>
#include <cstdint>
#include <vector>

#include "opengl/gl_sink.h"

struct BatchVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float nx = 0.0f, ny = 0.0f, nz = 1.0f;
  uint8_t rgba[4] = {255, 255, 255, 255};
};

// Ambient, diffuse and specular of the front and the back face.
struct MaterialState {
  std::array<std::array<float, 4>, 3> front{{{0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
  std::array<std::array<float, 4>, 3> back = front;
  bool operator==(const MaterialState& o) const { return front == o.front && back == o.back; }
  void Set(unsigned face, unsigned parameter, const float rgba[4]);
};

struct BatchGroup {
  MaterialState material;
  std::vector<BatchVertex> triangles, lines, points;
};

struct RecordedQuadric {
  MaterialState material;
  BatchVertex state;  // colour and normal in force
  QuadricCall call;
};

// One Begin ... End as it came (kept for tests when asked).
struct RecordedPrimitive {
  unsigned mode = 0;
  std::vector<BatchVertex> vertices;
  MaterialState material;
};

class RecordingGLSink : public GLSink {
 public:
  // Starts afresh with the colour and material in force at the start.
  void Reset(const BatchVertex& start = {}, const MaterialState& material = {});
  void Begin(unsigned mode) override;
  void Vertex(double x, double y, double z) override;
  void End() override;
  void Normal(float x, float y, float z) override;
  void Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
  void Material(unsigned face, unsigned parameter, const float rgba[4]) override;
  void Quadric(const QuadricCall& call) override;

  // Draws the recording with OpenGL (a context must be current): each
  // group with one draw call per primitive kind, then the quadrics.
  void Replay() const;
  bool Empty() const;
  std::size_t TriangleCount() const;
  std::size_t LineCount() const;

  bool keepPrimitives = false;
  // Unlit drawing: the material does not matter, so everything goes into one
  // group and keeps its order (coincident edges keep the colour of the first).
  bool oneGroup = false;
  std::vector<RecordedPrimitive> primitives;
  std::vector<BatchGroup> groups;
  std::vector<RecordedQuadric> quadrics;
  const MaterialState& CurrentMaterial() const { return material_; }
  const BatchVertex& CurrentState() const { return state_; }

 private:
  BatchGroup& GroupFor(const MaterialState& m);
  BatchVertex state_;
  MaterialState material_;
  unsigned mode_ = 0;
  bool inside_ = false;
  std::vector<BatchVertex> pending_;
};

// Splits a primitive of the given mode into triangles, lines or points
// (appended to the matching list); unknown modes add nothing.
void AppendPrimitive(unsigned mode, const std::vector<BatchVertex>& v, BatchGroup& out);
