#pragma once
// The VRML 2.0 writer's side of the grid export: the grid writes its own
// texts and hands points, arrows, lines and labels to the writer, whose
// coordinate transform (model to VRML axes, origin and scale) applies.
#include <string>

#include "common/drawing.h"
#include "common/vector3d.h"

class GridVrmlWriter {
 public:
  virtual ~GridVrmlWriter() = default;
  virtual void Text(const std::string& text) = 0;
  virtual void Point(float x, float y, float z) = 0;
  virtual void PointListEnd() = 0;
  virtual void Arrow(const Vector3D& from, const Vector3D& to, TColor colour) = 0;
  virtual void Line(int count, const Vector3D* points) = 0;
  virtual void Label(float x, float y, float z, const std::string& text, TColor colour) = 0;
  // The canvas's model extents (the legend stands at their corner).
  Vector3D modelMin;
  Vector3D modelMax;
  float markerSize = 4.0f;
};

// A writer into a text with model coordinates in metres (x, z up, -y), as a
// plain VRML 2.0 world expects.
class TextVrmlWriter : public GridVrmlWriter {
 public:
  void Text(const std::string& text) override { out += text; }
  void Point(float x, float y, float z) override;
  void PointListEnd() override;
  void Arrow(const Vector3D& from, const Vector3D& to, TColor colour) override;
  void Line(int count, const Vector3D* points) override;
  void Label(float x, float y, float z, const std::string& text, TColor colour) override;
  std::string out;
};
