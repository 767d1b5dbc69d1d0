#include "opengl/gl_batch.h"

#include <GL/gl.h>

void MaterialState::Set(unsigned face, unsigned parameter, const float rgba[4]) {
  int slot = -1;
  if (parameter == glmode::kAmbient) slot = 0;
  else if (parameter == glmode::kDiffuse) slot = 1;
  else if (parameter == glmode::kSpecular) slot = 2;
  if (slot < 0) return;
  const std::array<float, 4> v{rgba[0], rgba[1], rgba[2], rgba[3]};
  if (face == glmode::kFront || face == glmode::kFrontAndBack) front[std::size_t(slot)] = v;
  if (face == glmode::kBack || face == glmode::kFrontAndBack) back[std::size_t(slot)] = v;
}

void AppendPrimitive(unsigned mode, const std::vector<BatchVertex>& v, BatchGroup& out) {
  const std::size_t n = v.size();
  auto tri = [&](std::size_t a, std::size_t b, std::size_t c) {
    out.triangles.push_back(v[a]);
    out.triangles.push_back(v[b]);
    out.triangles.push_back(v[c]);
  };
  auto line = [&](std::size_t a, std::size_t b) {
    out.lines.push_back(v[a]);
    out.lines.push_back(v[b]);
  };
  switch (mode) {
    case glmode::kPoints:
      out.points.insert(out.points.end(), v.begin(), v.end());
      break;
    case glmode::kLines:
      for (std::size_t i = 0; i + 1 < n; i += 2) line(i, i + 1);
      break;
    case glmode::kLineStrip:
    case glmode::kLineLoop:
      for (std::size_t i = 0; i + 1 < n; ++i) line(i, i + 1);
      if (mode == glmode::kLineLoop && n > 2) line(n - 1, 0);
      break;
    case glmode::kTriangles:
      for (std::size_t i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
      break;
    case glmode::kQuads:
      for (std::size_t i = 0; i + 3 < n; i += 4) {
        tri(i, i + 1, i + 2);
        tri(i, i + 2, i + 3);
      }
      break;
    case glmode::kTriangleFan:
    case glmode::kPolygon:
      for (std::size_t i = 1; i + 1 < n; ++i) tri(0, i, i + 1);
      break;
    case glmode::kTriangleStrip:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (i % 2 == 0) tri(i, i + 1, i + 2);
        else tri(i + 1, i, i + 2);
      }
      break;
    case glmode::kQuadStrip:
      for (std::size_t i = 0; i + 3 < n; i += 2) {
        tri(i, i + 1, i + 3);
        tri(i, i + 3, i + 2);
      }
      break;
    default:
      break;
  }
}

void RecordingGLSink::Reset(const BatchVertex& start, const MaterialState& material) {
  state_ = start;
  material_ = material;
  inside_ = false;
  pending_.clear();
  primitives.clear();
  groups.clear();
  quadrics.clear();
}

void RecordingGLSink::Begin(unsigned mode) {
  mode_ = mode;
  inside_ = true;
  pending_.clear();
}

void RecordingGLSink::Vertex(double x, double y, double z) {
  BatchVertex v = state_;
  v.x = float(x);
  v.y = float(y);
  v.z = float(z);
  pending_.push_back(v);
}

void RecordingGLSink::End() {
  if (!inside_) return;
  inside_ = false;
  if (keepPrimitives) primitives.push_back({mode_, pending_, material_});
  AppendPrimitive(mode_, pending_, GroupFor(material_));
  pending_.clear();
}

void RecordingGLSink::Normal(float x, float y, float z) {
  state_.nx = x;
  state_.ny = y;
  state_.nz = z;
}

void RecordingGLSink::Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  state_.rgba[0] = r;
  state_.rgba[1] = g;
  state_.rgba[2] = b;
  state_.rgba[3] = a;
}

void RecordingGLSink::Material(unsigned face, unsigned parameter, const float rgba[4]) {
  material_.Set(face, parameter, rgba);
}

void RecordingGLSink::Quadric(const QuadricCall& call) { quadrics.push_back({material_, state_, call}); }

BatchGroup& RecordingGLSink::GroupFor(const MaterialState& m) {
  if (oneGroup && !groups.empty()) return groups.back();
  if (!groups.empty() && groups.back().material == m) return groups.back();
  for (BatchGroup& g : groups)
    if (g.material == m) return g;
  groups.push_back({});
  groups.back().material = m;
  return groups.back();
}

bool RecordingGLSink::Empty() const {
  for (const BatchGroup& g : groups)
    if (!g.triangles.empty() || !g.lines.empty() || !g.points.empty()) return false;
  return quadrics.empty();
}

std::size_t RecordingGLSink::TriangleCount() const {
  std::size_t n = 0;
  for (const BatchGroup& g : groups) n += g.triangles.size() / 3;
  return n;
}

std::size_t RecordingGLSink::LineCount() const {
  std::size_t n = 0;
  for (const BatchGroup& g : groups) n += g.lines.size() / 2;
  return n;
}

namespace {

void ApplyMaterial(const MaterialState& m) {
  const GLenum names[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
  for (int i = 0; i < 3; ++i) {
    glMaterialfv(GL_FRONT, names[i], m.front[std::size_t(i)].data());
    glMaterialfv(GL_BACK, names[i], m.back[std::size_t(i)].data());
  }
}

void DrawArray(GLenum mode, const std::vector<BatchVertex>& v) {
  if (v.empty()) return;
  const auto stride = GLsizei(sizeof(BatchVertex));
  glVertexPointer(3, GL_FLOAT, stride, &v[0].x);
  glNormalPointer(GL_FLOAT, stride, &v[0].nx);
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v[0].rgba[0]);
  glDrawArrays(mode, 0, GLsizei(v.size()));
}

}  // namespace

void RecordingGLSink::Replay() const {
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (const BatchGroup& g : groups) {
    ApplyMaterial(g.material);
    DrawArray(GL_TRIANGLES, g.triangles);
    DrawArray(GL_LINES, g.lines);
    DrawArray(GL_POINTS, g.points);
  }
  glPopClientAttrib();
  if (quadrics.empty()) return;
  ImmediateGLSink gl;
  for (const RecordedQuadric& q : quadrics) {
    ApplyMaterial(q.material);
    glColor4ubv(q.state.rgba);
    glNormal3f(q.state.nx, q.state.ny, q.state.nz);
    gl.Quadric(q.call);
  }
}
