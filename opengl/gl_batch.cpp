/*
 * Records drawing calls as indexed batches, one group per material, and plays them back.
 * RecordingGLSink gathers vertices between Begin and End, and AppendPrimitive then breaks them
 * into triangles, lines and points of the group for the current material. Replay draws the groups
 * from memory; GLBatchBuffers copies them into buffer objects and draws from there, falling back
 * on Replay when there is no upload. Quadrics are kept as calls and come last either way, so a
 * recording is still needed after its upload. Groups are drawn in the order they were created, so
 * the order of calls across materials is not kept.
 */
#include "opengl/gl_batch.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstddef>
#include <cstdint>

#include <GL/gl.h>

// Slots 0, 1 and 2 must match the order of names in ApplyMaterial. Other parameters are dropped,
// and a face that is neither front, back nor both changes nothing.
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

// Gives one vertex per index, repeating shared ones: 0, 1, 2, 0, 2, 3 makes six vertices out of
// four. The indices are not checked and must belong to this group.
std::vector<BatchVertex> BatchGroup::Expand(const std::vector<uint32_t>& indices) const {
  std::vector<BatchVertex> out;
  out.reserve(indices.size());
  for (uint32_t i : indices) out.push_back(vertices[i]);
  return out;
}

void AppendPrimitive(unsigned mode, const std::vector<BatchVertex>& v, BatchGroup& out) {
  const std::size_t n = v.size();
  // Taken before the vertices are added, so the indices point at where they will land: a quad
  // added to a group of 10 gives 10, 11, 12 and 10, 12, 13.
  const auto base = uint32_t(out.vertices.size());
  bool used = true;
  auto tri = [&](std::size_t a, std::size_t b, std::size_t c) {
    out.triangles.insert(out.triangles.end(), {base + uint32_t(a), base + uint32_t(b), base + uint32_t(c)});
  };
  auto line = [&](std::size_t a, std::size_t b) {
    out.lines.insert(out.lines.end(), {base + uint32_t(a), base + uint32_t(b)});
  };
  switch (mode) {
    case glmode::kPoints:
      for (std::size_t i = 0; i < n; ++i) out.points.push_back(base + uint32_t(i));
      break;
    case glmode::kLines:
      // The bound is written as i + 1 < n because n - 1 would wrap round for an empty list. A
      // leftover vertex is ignored, as in the loops below.
      for (std::size_t i = 0; i + 1 < n; i += 2) line(i, i + 1);
      break;
    case glmode::kLineStrip:
    case glmode::kLineLoop:
      for (std::size_t i = 0; i + 1 < n; ++i) line(i, i + 1);
      // With two vertices the closing line would only draw the same segment again.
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
      // Fans out from the first vertex, five vertices giving three triangles. For a polygon this
      // is right only when it is convex.
      for (std::size_t i = 1; i + 1 < n; ++i) tri(0, i, i + 1);
      break;
    case glmode::kTriangleStrip:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        // Every second triangle of a strip runs the other way round. Swapping its first two
        // corners keeps all facing alike: 0, 1, 2 and then 2, 1, 3.
        if (i % 2 == 0) tri(i, i + 1, i + 2);
        else tri(i + 1, i, i + 2);
      }
      break;
    case glmode::kQuadStrip:
      // The corners come in pairs, so the outline of the first quad is 0, 1, 3, 2, split into 0,
      // 1, 3 and 0, 3, 2.
      for (std::size_t i = 0; i + 3 < n; i += 2) {
        tri(i, i + 1, i + 3);
        tri(i, i + 3, i + 2);
      }
      break;
    default:
      used = false;
      break;
  }
  // An unknown mode adds neither indices nor vertices.
  if (!used) return;
  out.vertices.insert(out.vertices.end(), v.begin(), v.end());
  // A single vertex with alpha below 255 makes the whole group count as not opaque, so it is drawn
  // with blending.
  for (const BatchVertex& x : v)
    if (x.rgba[3] != 255) out.opaque = false;
}

// The starting colour, normal and material come from the caller, since drawing may use them before
// it sets its own.
void RecordingGLSink::Reset(const BatchVertex& start, const MaterialState& material) {
  state_ = start;
  material_ = material;
  inside_ = false;
  pending_.clear();
  primitives.clear();
  groups.clear();
  quadrics.clear();
}

// Vertices of a primitive that was never ended are thrown away.
void RecordingGLSink::Begin(unsigned mode) {
  mode_ = mode;
  inside_ = true;
  pending_.clear();
}

// Copies the running normal and colour into the vertex, so they must be set before it; later
// changes don't reach it.
void RecordingGLSink::Vertex(double x, double y, double z) {
  BatchVertex v = state_;
  v.x = float(x);
  v.y = float(y);
  v.z = float(z);
  pending_.push_back(v);
}

// An End without a Begin is ignored. The material is read here, so a change between Begin and End
// covers the whole primitive, whereas colour is held per vertex.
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

// Material, colour and normal are stored with the call because quadrics are played back after all
// the groups.
void RecordingGLSink::Quadric(const QuadricCall& call) { quadrics.push_back({material_, state_, call}); }

// Looks at the latest group first, as neighbouring primitives often share a material, then
// searches the rest before adding one. With oneGroup everything joins the last group and takes its
// material. The reference holds only until another group is added.
BatchGroup& RecordingGLSink::GroupFor(const MaterialState& m) {
  if (oneGroup && !groups.empty()) return groups.back();
  if (!groups.empty() && groups.back().material == m) return groups.back();
  for (BatchGroup& g : groups)
    if (g.material == m) return g;
  groups.push_back({});
  groups.back().material = m;
  return groups.back();
}

// Vertices without indices don't count, since they draw nothing.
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

// Opaque drawing needs no blending, unless smoothing makes its own alpha.
bool BlendNeeded(bool opaque) {
  return !opaque || glIsEnabled(GL_LINE_SMOOTH) || glIsEnabled(GL_POLYGON_SMOOTH) || glIsEnabled(GL_POINT_SMOOTH);
}

// With a buffer bound, base is null and the member offsets count from the start of the buffer;
// otherwise it is an address in memory. GL notes the bound buffer at these calls, so bind first.
void SetPointers(const void* base) {
  const auto stride = GLsizei(sizeof(BatchVertex));
  const char* b = static_cast<const char*>(base);
  glVertexPointer(3, GL_FLOAT, stride, b + offsetof(BatchVertex, x));
  glNormalPointer(GL_FLOAT, stride, b + offsetof(BatchVertex, nx));
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, b + offsetof(BatchVertex, rgba));
}

void DrawIndexed(GLenum mode, const std::vector<uint32_t>& indices) {
  if (!indices.empty()) glDrawElements(mode, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
}

}  // namespace

// Reads from the program's own memory, so no array or index buffer may be bound, or GL would take
// the addresses for offsets. The array settings are restored at the end, but the last material
// stays.
void RecordingGLSink::Replay() const {
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  const GLboolean blending = glIsEnabled(GL_BLEND);
  for (const BatchGroup& g : groups) {
    if (g.vertices.empty()) continue;
    ApplyMaterial(g.material);
    // Blending is switched off only if it was on, and restored after each group, so the caller's
    // setting survives.
    if (blending && !BlendNeeded(g.opaque)) glDisable(GL_BLEND);
    SetPointers(g.vertices.data());
    DrawIndexed(GL_TRIANGLES, g.triangles);
    DrawIndexed(GL_LINES, g.lines);
    DrawIndexed(GL_POINTS, g.points);
    if (blending) glEnable(GL_BLEND);
  }
  glPopClientAttrib();
  ReplayQuadrics();
}

void RecordingGLSink::ReplayQuadrics() const {
  if (quadrics.empty()) return;
  ImmediateGLSink gl;
  for (const RecordedQuadric& q : quadrics) {
    ApplyMaterial(q.material);
    // After drawing with a colour array the current colour is undefined, so colour and normal are
    // set afresh for each quadric.
    glColor4ubv(q.state.rgba);
    glNormal3f(q.state.nx, q.state.ny, q.state.nz);
    gl.Quadric(q.call);
  }
}

namespace {
// Gives null when no context is current, which the callers test for.
QOpenGLFunctions* Functions() {
  QOpenGLContext* c = QOpenGLContext::currentContext();
  return c ? c->functions() : nullptr;
}
}  // namespace

// The old buffers go first, so after a failed upload Draw uses Replay rather than outdated
// geometry. A recording of quadrics alone still succeeds, with no groups.
bool GLBatchBuffers::Upload(const RecordingGLSink& recording) {
  Release();
  QOpenGLFunctions* f = Functions();
  if (!f || !f->hasOpenGLFeature(QOpenGLFunctions::Buffers)) return false;
  for (const BatchGroup& g : recording.groups) {
    Group b;
    b.material = g.material;
    b.opaque = g.opaque;
    b.triangles = int(g.triangles.size());
    b.lines = int(g.lines.size());
    b.points = int(g.points.size());
    // Skipped before any buffer names are made, so an empty group costs nothing.
    if (g.vertices.empty() || b.triangles + b.lines + b.points == 0) continue;
    GLuint ids[2] = {0, 0};
    f->glGenBuffers(2, ids);
    b.vertexBuffer = ids[0];
    b.indexBuffer = ids[1];
    f->glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(BatchVertex)), g.vertices.data(),
                    GL_STATIC_DRAW);
    // One index buffer holds triangles, then lines, then points, and Draw relies on this order.
    // With 6 triangle and 4 line indices, the lines start at byte 24 and the points at byte 40.
    std::vector<uint32_t> all;
    all.reserve(std::size_t(b.triangles + b.lines + b.points));
    all.insert(all.end(), g.triangles.begin(), g.triangles.end());
    all.insert(all.end(), g.lines.begin(), g.lines.end());
    all.insert(all.end(), g.points.begin(), g.points.end());
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
    f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(uint32_t)), all.data(), GL_STATIC_DRAW);
    groups_.push_back(b);
  }
  // Left bound, these would turn the memory addresses used by Replay into offsets.
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  uploaded_ = true;
  return true;
}

// Pass the recording that was uploaded: the groups come from the buffers but the quadrics from the
// recording.
void GLBatchBuffers::Draw(const RecordingGLSink& recording) const {
  QOpenGLFunctions* f = Functions();
  if (!uploaded_ || !f) {
    recording.Replay();
    return;
  }
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  const GLboolean blending = glIsEnabled(GL_BLEND);
  for (const Group& g : groups_) {
    ApplyMaterial(g.material);
    if (blending && !BlendNeeded(g.opaque)) glDisable(GL_BLEND);
    f->glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    SetPointers(nullptr);
    const auto offset = [](int n) { return reinterpret_cast<const void*>(std::uintptr_t(n) * sizeof(uint32_t)); };
    if (g.triangles) glDrawElements(GL_TRIANGLES, g.triangles, GL_UNSIGNED_INT, offset(0));
    if (g.lines) glDrawElements(GL_LINES, g.lines, GL_UNSIGNED_INT, offset(g.triangles));
    if (g.points) glDrawElements(GL_POINTS, g.points, GL_UNSIGNED_INT, offset(g.triangles + g.lines));
    if (blending) glEnable(GL_BLEND);
  }
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glPopClientAttrib();
  recording.ReplayQuadrics();
}

// Buffers can be deleted only with their context current, so call this before the context goes;
// the names are forgotten in any case.
void GLBatchBuffers::Release() {
  QOpenGLFunctions* f = Functions();
  if (f)
    for (const Group& g : groups_) {
      const GLuint ids[2] = {g.vertexBuffer, g.indexBuffer};
      f->glDeleteBuffers(2, ids);
    }
  groups_.clear();
  uploaded_ = false;
}
