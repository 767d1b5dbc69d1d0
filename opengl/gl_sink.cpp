/*
 * Passes each sink call straight on to OpenGL's immediate mode, and draws GLU shapes inside a
 * pushed matrix so that their placement does not reach later drawing.
 */
#include "opengl/gl_sink.h"

#include <GL/gl.h>
#include <GL/glu.h>

void ImmediateGLSink::Begin(unsigned mode) { glBegin(mode); }
void ImmediateGLSink::Vertex(double x, double y, double z) { glVertex3d(x, y, z); }
void ImmediateGLSink::End() { glEnd(); }
void ImmediateGLSink::Normal(float x, float y, float z) { glNormal3f(x, y, z); }
void ImmediateGLSink::Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { glColor4ub(r, g, b, a); }
void ImmediateGLSink::Material(unsigned face, unsigned parameter, const float rgba[4]) {
  glMaterialfv(face, parameter, rgba);
}

void ImmediateGLSink::Quadric(const QuadricCall& c) {
  // One quadric serves all later calls and is freed by the destructor; if GLU cannot make one, the
  // shape is skipped.
  if (!quadric_) quadric_ = gluNewQuadric();
  auto* q = static_cast<GLUquadric*>(quadric_);
  if (!q) return;
  gluQuadricOrientation(q, GLU_OUTSIDE);
  gluQuadricNormals(q, GLU_FLAT);
  gluQuadricDrawStyle(q, GLenum(c.style ? c.style : GLU_FILL));
  glPushMatrix();
  glTranslatef(c.x, c.y, c.z);
  // The calls act on the shape in reverse order: lift, turnY, turnZ, then the translation. With
  // turnY 90 and turnZ 0, a lift of 5 moves a disk 5 along x.
  if (c.turnZ != 0.0f) glRotatef(c.turnZ, 0.0f, 0.0f, 1.0f);
  if (c.turnY != 0.0f) glRotatef(c.turnY, 0.0f, 1.0f, 0.0f);
  if (c.lift != 0.0f) glTranslatef(0.0f, 0.0f, c.lift);
  switch (c.kind) {
    case QuadricCall::kSphere: gluSphere(q, c.baseRadius, c.slices, c.stacks); break;
    case QuadricCall::kCylinder: gluCylinder(q, c.baseRadius, c.topRadius, c.height, c.slices, c.stacks); break;
    case QuadricCall::kDisk: gluDisk(q, 0.0, c.baseRadius, c.slices, 1); break;
  }
  glPopMatrix();
}

ImmediateGLSink::~ImmediateGLSink() {
  if (quadric_) gluDeleteQuadric(static_cast<GLUquadric*>(quadric_));
}
