#pragma once
// Where the drawing of the OpenGL view goes: straight to OpenGL (the
// immediate sink), or into a recording that the scene keeps as batches
// between frames and that the tests read without a context. The object
// drawing, the primitives and the tessellator emit through a sink; the
// renderer decides which one.
#include <cstdint>

// OpenGL's primitive modes and material names, spelled out so that a sink
// can be used without <GL/gl.h>.
namespace glmode {
constexpr unsigned kPoints = 0x0000, kLines = 0x0001, kLineLoop = 0x0002, kLineStrip = 0x0003,
                   kTriangles = 0x0004, kTriangleStrip = 0x0005, kTriangleFan = 0x0006, kQuads = 0x0007,
                   kQuadStrip = 0x0008, kPolygon = 0x0009;
constexpr unsigned kFront = 0x0404, kBack = 0x0405, kFrontAndBack = 0x0408;
constexpr unsigned kAmbient = 0x1200, kDiffuse = 0x1201, kSpecular = 0x1202;
}  // namespace glmode

// One GLU quadric shape in its own frame: translated to the point, turned
// about z and then about y (degrees), and for a disk at the far end of a
// tube moved along z by `lift` first.
struct QuadricCall {
  enum Kind : int { kSphere, kCylinder, kDisk } kind = kSphere;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float turnZ = 0.0f, turnY = 0.0f;
  float lift = 0.0f;
  float baseRadius = 0.0f, topRadius = 0.0f, height = 0.0f;
  int slices = 8, stacks = 1;
  int style = 0;  // the GLU draw style at the time (fill or silhouette)
};

class GLSink {
 public:
  virtual ~GLSink() = default;
  virtual void Begin(unsigned mode) = 0;
  virtual void Vertex(double x, double y, double z) = 0;
  virtual void End() = 0;
  virtual void Normal(float x, float y, float z) = 0;
  virtual void Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
  // glMaterialfv of one face (front, back or both) and one parameter.
  virtual void Material(unsigned face, unsigned parameter, const float rgba[4]) = 0;
  virtual void Quadric(const QuadricCall& call) = 0;
};

// Straight to OpenGL (a context must be current).
class ImmediateGLSink : public GLSink {
 public:
  void Begin(unsigned mode) override;
  void Vertex(double x, double y, double z) override;
  void End() override;
  void Normal(float x, float y, float z) override;
  void Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
  void Material(unsigned face, unsigned parameter, const float rgba[4]) override;
  void Quadric(const QuadricCall& call) override;
  ~ImmediateGLSink() override;

 private:
  void* quadric_ = nullptr;  // the GLU quadric, made on first use
};
