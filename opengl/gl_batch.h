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

// The vertices of one material and the triangles, lines and points over
// them (indices: a strip, fan or loop shares its vertices).
struct BatchGroup {
  MaterialState material;
  std::vector<BatchVertex> vertices;
  std::vector<uint32_t> triangles, lines, points;
  bool opaque = true;  // every vertex has alpha 255
  // The vertices of the triangles (lines, points) in drawing order.
  std::vector<BatchVertex> Expand(const std::vector<uint32_t>& indices) const;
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
  // The quadrics alone (the buffers draw the rest).
  void ReplayQuadrics() const;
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

// A recording kept in the context's buffers (vertex and index buffers), so
// that each frame draws it with a few calls and no copying. Needs a current
// context for every call.
class GLBatchBuffers {
 public:
  ~GLBatchBuffers() = default;
  // Copies the recording into buffers (the old ones go); false when the
  // context has no buffers (the recording is then drawn from memory).
  bool Upload(const RecordingGLSink& recording);
  void Draw(const RecordingGLSink& recording) const;
  void Release();

 private:
  struct Group {
    unsigned vertexBuffer = 0, indexBuffer = 0;
    int triangles = 0, lines = 0, points = 0;  // index counts, in that order in the index buffer
    bool opaque = true;
    MaterialState material;
  };
  std::vector<Group> groups_;
  bool uploaded_ = false;
};
