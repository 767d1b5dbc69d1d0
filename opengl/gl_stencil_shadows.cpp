/*
 * Decides which objects cast and how dark their shadows are, then runs the stencil passes as one
 * sequence of OpenGL state changes. Draw first works out on which side of the section and near
 * planes the sun lies and hands that on in the object context. A pass then prepares the state,
 * counts volumes into the stencil buffer and blends one rectangle through it. The order matters,
 * since the rectangle relies on the colour mask, culling and clip planes as the counting leaves
 * them.
 */
#include "opengl/gl_stencil_shadows.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "analysis/solar/shadow_projection.h"
#include "common/sun_position.h"
#include "libraries/building_physics.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_object_drawing.h"
#include "opengl/gl_scene.h"

bool CastsShadow(const Model3DClass& m, int object, bool windowsPass, int32_t viewFlags, int32_t canvasShadowFlags,
                 bool anySelected) {
  if (!m.IsValidObject(object)) return false;
  const ObjectData& o = m.objects[object];
  const int zone = o.zone;
  // A zone index out of range counts as a zone without flags, so such an object can still cast.
  const int32_t zoneFlags = zone >= 0 && zone < m.GetZoneCount() ? m.zones[zone].flags : 0;
  if (zoneFlags & kZoneOff) return false;
  if (((o.flags & kObjOpenGL) != 0) != windowsPass) return false;
  const bool hidden = (zoneFlags & kZoneHidden) != 0;
  if (viewFlags & kGLCanvasShadowSettings) {
    if ((canvasShadowFlags & kShadeSelectedOnly) && anySelected && o.state != kSelected) return false;
    if (hidden && !(canvasShadowFlags & kShadeHiddenCast)) return false;
    return true;
  }
  return !hidden;
}

GLShadowShade StencilShadowShade(int32_t viewFlags, float contrast, int32_t background, int32_t shadowColour) {
  // Contrast 0 gives an alpha of 0.9 and contrast 1 gives 0.1. With shadows on windows, contrast
  // 0.5 gives 0.5 * 0.5 = 0.25 here, and Draw halves that again to 0.125 for the windows pass.
  float darkness = 0.9f - contrast * 0.8f;
  if (viewFlags & kGLShadowsOnWindows) darkness *= 0.5f;
  GLShadowShade s;
  if (viewFlags & kGLCanvasShadowSettings) {
    s.rgba[0] = float(shadowColour & 0xff) / 255.0f;
    s.rgba[1] = float((shadowColour >> 8) & 0xff) / 255.0f;
    s.rgba[2] = float((shadowColour >> 16) & 0xff) / 255.0f;
  } else if (ColourLuminance(background) < kGLDarkBackground) {
    // On a dark background black would not show: grey shadows.
    s.rgba[0] = s.rgba[1] = s.rgba[2] = 0.5f;
  }
  s.rgba[3] = darkness;
  return s;
}

GLStencilShadows::GLStencilShadows(DrawGLClass& renderer, GLScene& scene, Model3DClass& model,
                                   WorkFeedback& feedback)
    : gl_(renderer), scene_(scene), model_(model), feedback_(feedback) {}

// Blends the current colour wherever the stencil count is not 0, so the caller sets glColor first.
// The rectangle overshoots the 0..1 view by 0.1 on each side to leave no uncovered edge, and its
// depth of about 0.01 puts it in front of nearly the whole scene for the depth test.
void GLStencilShadows::ShadeStencilledArea() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glStencilFunc(GL_NOTEQUAL, 0, 0xFFFFFFFFu);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, 1.0, 0.0, 1.0, -0.01, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_TRIANGLE_STRIP);
  glVertex3f(-0.1f, 1.1f, 0.0f);
  glVertex3f(-0.1f, -0.1f, 0.0f);
  glVertex3f(1.1f, 1.1f, 0.0f);
  glVertex3f(1.1f, -0.1f, 0.0f);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
}

int GLStencilShadows::Draw(bool windowsFlag) {
  // Written as a negated >= so that an altitude that is not a number also skips the pass.
  if (busy_ || !sun || !(sun->altitude >= kGLLowestShadowSun)) return 1;
  busy_ = true;
  volumesDrawn = 0;
  volumeDraws = 0;
  GLViewRecord& v = gl_.view;
  const int n = model_.GetObjectCount();
  gl_.shadowColour[0] = float(model_.shadowColour & 0xff) / 255.0f;
  gl_.shadowColour[1] = float((model_.shadowColour >> 8) & 0xff) / 255.0f;
  gl_.shadowColour[2] = float((model_.shadowColour >> 16) & 0xff) / 255.0f;

  // Which side of the section plane and of the near plane the sun lies on
  // (the sun point far away along its rays, in double precision).
  ShadowProjector projector;
  projector.SetSun(*sun);
  const Vector3D& s = projector.sunVector;
  const double far = 1e9;
  const double sunPoint[3] = {double(v.target.x) + far * s.x, double(v.target.y) + far * s.y, far * s.z};
  const int axis = v.sectionAxis;
  // Axis 2 or -2 reads the sun's x, 3 or -3 its y, other values its z. The flag is 1 when the axis
  // sign matches the sun's side: with the sun at positive x, axis 2 gives 1 and axis -2 gives 0.
  const int along = std::abs(axis) == 2 ? 0 : std::abs(axis) == 3 ? 1 : 2;
  gl_.shadowSideFlags[0] = axis == 0 ? 0 : ((axis > 0) == (sunPoint[along] > 0.0)) ? 1 : 0;
  const PlaneEquation& np = gl_.nearPlane;
  const double eyeValue = double(np.a) * v.eye.x + double(np.b) * v.eye.y + double(np.c) * v.eye.z + np.d;
  const double sunValue = double(np.a) * sunPoint[0] + double(np.b) * sunPoint[1] + double(np.c) * sunPoint[2] + np.d;
  // A clearly negative product means that eye and sun lie on opposite sides of the near plane. A
  // sun almost in the plane counts as the eye's side.
  gl_.shadowSideFlags[1] = eyeValue * sunValue < -0.1 ? 0 : 1;

  if (status) status(2, " Generating shadows - press ESC to abort.");
  const int32_t canvasFlags = canvasShadowFlags ? canvasShadowFlags() : 0;
  bool anySelected = false;
  for (int i = 0; i < n && !anySelected; ++i) anySelected = model_.objects[i].state == kSelected;

  glDisable(GL_LIGHTING);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  // Lighting is switched off and culling on before this push, so the pop brings back exactly that
  // state; culling is then switched off separately at the end.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_STENCIL_BUFFER_BIT |
               GL_CURRENT_BIT);
  GLObjectContext c = scene_.ObjectContext();
  c.sectionAxis = axis;
  c.capPlanes.eyeOnSunSide = gl_.shadowSideFlags[1] != 0;
  c.capPlanes.sunOnPositiveSide = gl_.shadowSideFlags[0] != 0;
  bool aborted = false;
  auto setUp = [](bool clear) {
    // The volumes are tested against the scene's depth but must not write depth or colour, or they
    // would hide the surfaces they are meant to shade.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
    if (clear) glClear(GL_STENCIL_BUFFER_BIT);
  };
  // The volumes of one pass, counted up by their front faces and down by
  // their back faces.
  auto volumes = [&](bool windowsPass) {
    const double groundClip[4] = {0.0, 0.0, 1.0, -1.0};  // keep z at or above 1 mm
    // OpenGL transforms the plane by the modelview matrix current at this call, so the view's
    // matrix must be loaded for z to mean model height.
    glClipPlane(GL_CLIP_PLANE1, groundClip);
    glEnable(GL_CLIP_PLANE1);
    for (int face = 0; face < 2 && !aborted; ++face) {
      glFrontFace(face == 0 ? GL_CCW : GL_CW);
      // A surface inside one volume has the front face before it and the back face behind it, so
      // the count stays 1; beyond the volume it is +1 - 1 = 0. All front faces go first because
      // GL_DECR stops at 0 and an early decrement would be lost.
      glStencilOp(GL_KEEP, GL_KEEP, face == 0 ? GL_INCR : GL_DECR);
      for (int i = 0; i < n; ++i) {
        if (i % 100 == 0 && feedback_.Cancelled()) {
          aborted = true;
          break;
        }
        if (!CastsShadow(model_, i, windowsPass, v.displayFlags, canvasFlags, anySelected)) continue;
        DrawObjectGLShadowVolume(c, i, 0, 0);
        // Counted on the front-face round alone: three casters in one complete pass give
        // volumesDrawn 3 and volumeDraws 6.
        if (face == 0) ++volumesDrawn;
        ++volumeDraws;
      }
    }
    // The back-face round leaves the winding at GL_CW, which would cull the shading rectangle. The
    // clip planes go off as well, since they could cut it.
    glDisable(GL_CULL_FACE);
    if (axis != 0) glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  };
  const GLShadowShade shade = StencilShadowShade(v.displayFlags, v.shadowContrast, v.background, model_.shadowColour);

  setUp(true);
  volumes(false);
  glColor4f(shade.rgba[0], shade.rgba[1], shade.rgba[2], shade.rgba[3]);
  ShadeStencilledArea();
  if (windowsFlag && !aborted) {
    // The counts of the first pass stay: what opaque objects shade is shaded again, at half the alpha.
    glCullFace(GL_BACK);
    // Culling and the section plane were switched off for the rectangle, and the window volumes
    // need both again.
    glEnable(GL_CULL_FACE);
    setUp(false);
    if (axis != 0) glEnable(GL_CLIP_PLANE0);
    volumes(true);
    glColor4f(shade.rgba[0], shade.rgba[1], shade.rgba[2], shade.rgba[3] * 0.5f);
    ShadeStencilledArea();
  }
  glPopAttrib();
  if (axis != 0) glEnable(GL_CLIP_PLANE0);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  // Clearing the display flag keeps the next redraw from starting the stopped pass again; the
  // callback follows, so it sees the flag already off.
  if (aborted) {
    gl_.SetDisplayFlag(kGLShadows, false);
    if (switchedOff) switchedOff();
  }
  if (status) status(0, "");
  busy_ = false;
  return aborted ? 0 : 1;
}
