/*
 * Carries the drawing of one OpenGL view from taking the context to showing the picture. The
 * member drawingState_ steers it: BeginFrame and BeginSketch take the context and move it to
 * kGLScene, BeginOverlay moves it to kGLOverlay, and FinishFrame returns it to kGLIdle and lets
 * the context go. The light setters, the text calls and the ground grid look at this state before
 * they touch GL. Points, lines and solids go to Sink(), so another sink can receive them, while
 * text, camera and frame state go straight to GL. Fonts are built on the first text drawn with the
 * context held and are freed while it is current.
 */
#include "opengl/draw_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>

#include "opengl/gl_object_drawing.h"

namespace {

// Red sits in the lowest byte, then green, then blue; the top byte is ignored. For example
// 0x0080FF gives 1.0, 128/255 = 0.502 and 0.0.
void ColourFractions(int32_t colour, float out[3]) {
  out[0] = float(colour & 0xff) / 255.0f;
  out[1] = float((colour >> 8) & 0xff) / 255.0f;
  out[2] = float((colour >> 16) & 0xff) / 255.0f;
}

}  // namespace

// An empty size gives a null image before GL is touched.
QImage ReadFramebufferPixels(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGBA8888);
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // The rows GL writes must be as long as the rows of the QImage, which are aligned to 4 bytes.
  // With an alignment of 8, a picture 3 pixels wide would take 16 bytes a row instead of 12 and
  // run past the image's memory. The caller's setting is put back after the read.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  // OpenGL's rows run from the bottom; the alpha is not the picture's.
  QImage flipped = image.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
  return flipped;
}

DrawGLClass::DrawGLClass() {}

DrawGLClass::~DrawGLClass() = default;

namespace {

// The software renderer takes and frees its working memory every frame; the
// C library would hand it back to the system each time and fault it in
// again, which costs more than the frame. Freed memory is kept for reuse.
void KeepRendererMemory() {
  // The initialiser of a function-local static runs once, so calling this for each new context
  // costs nothing after the first time.
  static const bool kept = [] {
    // 512 << 20 is 512 MiB: the free top of the heap is given back only when it grows beyond that.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)kept;
}

}  // namespace

// The target stays bound even when this gives 0, so UpdateAspect still follows its size, while
// contextReady_ at 0 keeps BeginFrame, BeginOverlay and BeginSketch from drawing.
int DrawGLClass::CreateContext(GLTarget* target) {
  KeepRendererMemory();
  target_ = target;
  contextReady_ = 0;
  drawingState_ = kGLIdle;
  if (!target || !target->ContextReady() || !target->MakeCurrent()) return 0;
  InitialSettings();
  target->DoneCurrent();
  contextReady_ = 1;
  // Comes after contextReady_ is set, because panelVisible is worked out from it.
  UpdateAspect();
  return 1;
}

void DrawGLClass::InitialSettings() {
  const GLfloat ambient[4] = {0.7f, 0.7f, 0.7f, 0.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  // What the colour tracks is chosen before tracking is switched on; from then on the current
  // colour drives the ambient and diffuse material of both faces.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFrontFace(GL_CCW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

int DrawGLClass::ReleaseContext() {
  if (!target_) return 0;
  // Fonts and display lists belong to the context, so they are freed while it is current and
  // before target_ is dropped. If the context can't be made current the freeing is skipped, but
  // the target is unbound all the same.
  if (contextReady_ && target_->MakeCurrent()) {
    FreeBitmapFont();
    FreeOutlineFont();
    if (releaseLists) releaseLists();
    target_->DoneCurrent();
  }
  target_ = nullptr;
  contextReady_ = 0;
  drawingState_ = kGLIdle;
  panelVisible = false;
  panelWidth = panelHeight = 0;
  return 1;
}

int DrawGLClass::UpdateAspect() {
  if (!target_) {
    panelVisible = false;
    return 0;
  }
  panelWidth = target_->PixelWidth();
  panelHeight = target_->PixelHeight();
  panelVisible = target_->IsShown() && contextReady_;
  // A panel of 800 by 600 gives 1.333; a height of 0 gives the width itself, which avoids dividing
  // by zero.
  view.aspect = panelHeight == 0 ? float(panelWidth) : float(panelWidth) / float(panelHeight);
  return 1;
}

// Drawing state 2 is set only at the very end, so a false return leaves the state as it was. The
// order inside matters: size, context, clearing, then the camera, whose scale the stroke sizes and
// fog follow.
bool DrawGLClass::BeginFrame() {
  if (!target_ || !contextReady_) return false;
  UpdateAspect();
  // Current again also when the sketch words hold the context: the program
  // painted other windows since and made another context current, and the
  // pass would draw nowhere (the sketch staying on the screen).
  if (!target_->MakeCurrent()) return false;
  glClearDepth(1.0);
  // Must come before glClear, since it sets the clear colour; it also gives the fog the same
  // colour.
  SetBackgroundColour(view.background, 1.0f);
  glColor4fv(overlayColour);
  glClearStencil(0);
  // glClear obeys the write masks. The previous frame left alpha writing switched off, so without
  // opening the masks here the alpha would not be cleared to 1.
  glStencilMask(0xff);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The frame stays opaque: blending must not write the alpha the panel is
  // composed with (the window would show through).
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  // Seeding each frame alike makes the sketched strokes fall in the same places on every redraw;
  // without it the lines would wobble from frame to frame.
  ProgramRandom().Seed(uint32_t(view.sketchSeed));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  // Keeps the depth range at least one unit long: near 10 with far 5 becomes far 11. It has to
  // precede ApplyCamera and the fog distances below, which use the corrected value.
  if (view.farDistance < view.nearDistance + 1.0f) view.farDistance = view.nearDistance + 1.0f;
  lineScale = LineScale();
  ApplyCamera();
  // With the fixed-size flag the sketch settings are taken as they stand. Otherwise they follow
  // the view's scale: a jitter of 2 at a lineScale of 0.5 becomes 1.
  if (HasDisplayFlag(kGLFixedSketchSize)) {
    jitterSize = view.jitter;
    extensionSize = view.extension;
  } else {
    jitterSize = view.jitter * lineScale;
    extensionSize = view.extension * lineScale;
  }
  if (HasDisplayFlag(kGLShade)) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (HasDisplayFlag(kGLAntiAlias)) {
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
  } else {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
  }
  if (HasDisplayFlag(kGLFog) && view.viewMode >= kGLPerspective) {
    // The start is a fraction of the way from near to far, so near 1, far 101 and 0.5 start the
    // fog at 51. The limit of 0.99 keeps the start short of the end, as linear fog divides by the
    // distance between them.
    const float start = std::clamp(view.fogStart, 0.0f, 0.99f);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_START, view.nearDistance + (view.farDistance - view.nearDistance) * start);
    glFogf(GL_FOG_END, view.farDistance);
    glFogf(GL_FOG_DENSITY, 1.0f);
    glEnable(GL_FOG);
  } else {
    glDisable(GL_FOG);
  }
  drawingState_ = kGLScene;
  return true;
}

// When ComputeCamera fails, the viewport and matrices already in GL stay in force. On success the
// matrix mode is left at GL_MODELVIEW, which the glPushMatrix in DrawOutlineText counts on.
void DrawGLClass::ApplyCamera() {
  if (!ComputeCamera()) return;
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelView);
}

// Works inside a frame, using the context already held, or on its own from idle, when it takes the
// context itself. Each successful call pushes two matrices and needs one EndOverlay to pop them.
bool DrawGLClass::BeginOverlay() {
  if (!target_ || !contextReady_) return false;
  if (drawingState_ == kGLIdle) {
    UpdateAspect();
    if (!target_->MakeCurrent()) return false;
    glViewport(0, 0, panelWidth, panelHeight);
    SetMaterialColor(GL_FRONT_AND_BACK, view.foreground, 1.0f);
    SetGLColor(view.foreground, 1.0f);
  }
  // Kept so that an overlay may change the text size freely; EndOverlay puts the scene's size
  // back.
  rememberedTextSize_ = view.textSize;
  if (HasDisplayFlag(kGLShade)) glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel with y growing downwards from the top left corner. That flip is why
  // DrawOutlineText mirrors its glyphs in an overlay.
  glOrtho(0.0, double(panelWidth), double(panelHeight), 0.0, 0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  drawingState_ = kGLOverlay;
  return true;
}

// Leaves drawingState_ at kGLOverlay, so a following FinishFrame still flushes and releases the
// context. Depth testing comes back on without asking, since BeginFrame and BeginSketch both run
// with it enabled.
void DrawGLClass::EndOverlay() {
  if (!target_ || drawingState_ == kGLIdle) return;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  view.textSize = rememberedTextSize_;
  if (HasDisplayFlag(kGLShade)) glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
}

// From idle there is nothing to flush or release, but a swap still presents the target. Present
// runs after the context has been let go.
void DrawGLClass::FinishFrame(int swap) {
  if (!target_) return;
  if (drawingState_ != kGLIdle) {
    glFlush();
    target_->DoneCurrent();
  }
  drawingState_ = kGLIdle;
  if (swap) target_->Present();
}

bool DrawGLClass::BeginSketch() {
  if (!target_ || !contextReady_) return false;
  // Held from an earlier sketch word: current again, since the program
  // painted other windows in between (the status bar of each command) and
  // made another context current; drawn without it, nothing would show.
  if (drawingState_ != kGLIdle) return target_->MakeCurrent();
  UpdateAspect();
  if (!target_->MakeCurrent()) return false;
  // A former pass may have left the stencil test or clip planes on, SetSectionPlane for one
  // enables plane 0, and they would cut the sketch.
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_CLIP_PLANE1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_DEPTH_TEST);
  // BeginFrame uses GL_LESS; here equal depths pass too, so a stroke lying exactly on a surface
  // already drawn still shows.
  glDepthFunc(GL_LEQUAL);
  ApplyCamera();
  lineScale = LineScale();
  drawingState_ = kGLScene;
  return true;
}

// Unlike FinishFrame this keeps the context and the drawing state, so the next sketch word can go
// on at once.
void DrawGLClass::ShowSketch() {
  if (!target_ || drawingState_ == kGLIdle) return;
  glFlush();
  target_->Present();
}

// The alpha argument is not used: the clear colour is always opaque. Fog takes the same colour so
// that distant parts fade into the background.
void DrawGLClass::SetBackgroundColour(int32_t colour, float /*alpha*/) {
  view.background = colour;
  float c[3];
  ColourFractions(colour, c);
  fogColour[0] = c[0];
  fogColour[1] = c[1];
  fogColour[2] = c[2];
  fogColour[3] = 0.0f;
  if (drawingState_ != kGLIdle || (target_ && contextReady_)) glClearColor(c[0], c[1], c[2], 1.0f);
}

void DrawGLClass::SetAmbientLight(float r, float g, float b, float a) {
  ambientLight[0] = r;
  ambientLight[1] = g;
  ambientLight[2] = b;
  ambientLight[3] = a;
  if (drawingState_ != kGLIdle) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientLight);
}

// GL transforms the position by the model-view matrix in force at the call, so a light fixed in
// the model must be set after ApplyCamera. With w at 0 it is a direction, not a place.
void DrawGLClass::SetLightPosition(float x, float y, float z, float w) {
  lightPosition[0] = x;
  lightPosition[1] = y;
  lightPosition[2] = z;
  lightPosition[3] = w;
  if (drawingState_ != kGLIdle) glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
}

// Nothing is stored here, so a value given while idle is lost, unlike the ambient light and the
// position, whose fields keep it.
void DrawGLClass::SetLightValue(unsigned light, unsigned parameter, float a, float b, float c, float d) {
  const GLfloat v[4] = {a, b, c, d};
  if (drawingState_ != kGLIdle) glLightfv(light, parameter, v);
}

void DrawGLClass::SetOverlayColour(float r, float g, float b, float a) {
  overlayColour[0] = r;
  overlayColour[1] = g;
  overlayColour[2] = b;
  overlayColour[3] = a;
}

void DrawGLClass::SetOverlayColourRef(int32_t colour, float alpha) {
  float c[3];
  ColourFractions(colour, c);
  SetOverlayColour(c[0], c[1], c[2], alpha);
}

void DrawGLClass::SetGLColor(int32_t colour, float alpha) {
  float c[3];
  ColourFractions(colour, c);
  if (drawingState_ != kGLIdle) glColor4f(c[0], c[1], c[2], alpha);
}

// The leading :: picks the free function, as in the primitives below; the plain name would find
// this member instead. The material goes through Sink(), so a recording sink receives it too.
void DrawGLClass::SetMaterialColor(unsigned face, int32_t colour, float alpha) {
  ::SetMaterialColor(Sink(), face, colour, alpha, view.shadowContrast);
}

// The sign of the axis chooses the side that is kept. Axis 2 with coordinate 5 gives x - 5 >= 0
// and keeps x from 5 up; axis -2 gives -x + 5 >= 0 and keeps x up to 5. Zero and numbers beyond 3
// either way are ignored. GL takes the plane through the current model-view matrix, so the camera
// must be applied first.
void DrawGLClass::SetSectionPlane(int axis, float coordinate) {
  const int a = std::abs(axis);
  if (a < 1 || a > 3) return;
  const double sign = axis > 0 ? 1.0 : -1.0;
  double eq[4] = {0.0, 0.0, 0.0, axis > 0 ? -double(coordinate) : double(coordinate)};
  const int index = a == 1 ? 2 : a == 2 ? 0 : 1;  // 1 z, 2 x, 3 y
  eq[index] = sign;
  sectionPlane = PlaneEquation{};
  sectionPlane.a = float(eq[0]);
  sectionPlane.b = float(eq[1]);
  sectionPlane.c = float(eq[2]);
  // The stored plane lies one unit further into the kept side than the clip plane: for axis 2 at 5
  // it passes through x = 6, for axis -2 through x = 4.
  sectionPlane.d = float(axis > 0 ? -double(coordinate) - 1.0 : double(coordinate) - 1.0);
  if (drawingState_ != kGLIdle) {
    glClipPlane(GL_CLIP_PLANE0, eq);
    glEnable(GL_CLIP_PLANE0);
  }
}

// --- Primitives.

GLStrokeStyle DrawGLClass::StrokeStyle() const {
  GLStrokeStyle s;
  s.displayFlags = view.displayFlags;
  s.strokeCount = view.strokeCount;
  s.segmentLength = view.segmentLength;
  // These are the sizes BeginFrame worked out, already scaled where needed, not the raw view
  // settings.
  s.jitterSize = jitterSize;
  s.extensionSize = extensionSize;
  s.markerSize = view.textSize * lineScale;
  return s;
}

// Begin, Vertex and End go to whichever sink is set, so the same call can draw at once or be
// recorded.
void DrawGLClass::DrawPoint(float x, float y, float z) {
  Sink().Begin(glmode::kPoints);
  Sink().Vertex(x, y, z);
  Sink().End();
}

void DrawGLClass::DrawLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  Sink().Begin(glmode::kLines);
  Sink().Vertex(x1, y1, z1);
  Sink().Vertex(x2, y2, z2);
  Sink().End();
}

void DrawGLClass::DrawSegmentedLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  ::DrawSegmentedLine(Sink(), ProgramRandom(), StrokeStyle(), {x1, y1, z1}, {x2, y2, z2});
}

// Gives one vertex only, so the caller must have opened a primitive on the sink. It uses the
// generator that BeginFrame seeds, so adding or reordering jittered drawing can change the strokes
// that follow.
void DrawGLClass::JitterVertex(float x, float y, float z) {
  const Vector3D p = JitterPoint(ProgramRandom(), StrokeStyle(), {x, y, z});
  Sink().Vertex(p.x, p.y, p.z);
}

void DrawGLClass::DrawSketchLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  ::DrawSketchLine(Sink(), ProgramRandom(), StrokeStyle(), {x1, y1, z1}, {x2, y2, z2});
}

void DrawGLClass::DrawArrow(float x1, float y1, float z1, float x2, float y2, float z2, float headFactor) {
  ::DrawArrow(Sink(), StrokeStyle(), {x1, y1, z1}, {x2, y2, z2}, headFactor, view.viewMode, view.altitude);
}

void DrawGLClass::DrawCrossMarker(float x, float y, float z, float size) {
  ::DrawCrossMarker(Sink(), ProgramRandom(), StrokeStyle(), {x, y, z}, size);
}

// A sphere of 4 slices and 2 stacks is two four-sided pyramids base to base. Its radius follows
// the text size: factor 2 at size 3 gives 6.
void DrawGLClass::DrawDiamond(float x, float y, float z, float /*ignored*/, float factor) {
  ::DrawSphere(Sink(), {x, y, z}, factor * view.textSize, 4, 2, quadricStyle);
}

void DrawGLClass::DrawSphere(float x, float y, float z, float radius, int slices, int stacks) {
  ::DrawSphere(Sink(), {x, y, z}, radius, slices, stacks, quadricStyle);
}

void DrawGLClass::DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, float radius, int slices,
                               int startCode, int endFlag) {
  ::DrawCylinder(Sink(), {x1, y1, z1}, {x2, y2, z2}, radius, slices, startCode, endFlag, quadricStyle);
}

void DrawGLClass::DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, float radius, int slices,
                           int baseFlag) {
  ::DrawCone(Sink(), {x1, y1, z1}, {x2, y2, z2}, radius, slices, baseFlag, quadricStyle);
}

void DrawGLClass::DrawAxisLetter(float x, float y, float z, int kind, float factor) {
  ::DrawAxisLetter(Sink(), {x, y, z}, kind, factor * view.textSize);
}

void DrawGLClass::DrawGroundGrid() {
  if (drawingState_ == kGLIdle) return;
  // Every pattern bit covers two pixels, so the lines show two pixels off, two on. The stipple is
  // switched off again afterwards, or later lines would be dashed too.
  glLineStipple(2, 0xAAAA);
  glEnable(GL_LINE_STIPPLE);
  glColor4fv(overlayColour);
  DrawGroundGridLines(Sink(), view.extentsMin, view.extentsMax, view.gridStep);
  glDisable(GL_LINE_STIPPLE);
}

// --- Fonts.

void DrawGLClass::SetFont(const std::string& face, int height) {
  // The old fonts can be freed only with the context current. When idle it is borrowed for that
  // and given back; inside a frame it must stay held.
  if (drawingState_ != kGLIdle || (target_ && contextReady_ && target_->MakeCurrent())) {
    fonts_.FreeBitmap();
    fonts_.FreeOutline();
    if (drawingState_ == kGLIdle) target_->DoneCurrent();
  }
  // An empty or one-character name keeps the present face, while the height is taken in either
  // case.
  if (face.size() > 1) fontFace = face.substr(0, 31);
  fontHeight = height;
}

int DrawGLClass::BuildBitmapFont(const std::string& face) {
  if (drawingState_ == kGLIdle) return 0;
  return fonts_.BuildBitmap(face, fontHeight);
}

int DrawGLClass::BuildOutlineFont(const std::string& face) {
  if (drawingState_ == kGLIdle) return 0;
  return fonts_.BuildOutline(face);
}

void DrawGLClass::FreeBitmapFont() { fonts_.FreeBitmap(); }
void DrawGLClass::FreeOutlineFont() { fonts_.FreeOutline(); }

// A base other than 0 means the display lists exist, so the font is built once and again only
// after it was freed.
bool DrawGLClass::EnsureBitmapFont() { return fonts_.bitmapBase || BuildBitmapFont(fontFace); }
bool DrawGLClass::EnsureOutlineFont() { return fonts_.outlineBase || BuildOutlineFont(fontFace); }

// The width serves only the alignment: 40 moves centred text 20 to the left and right-aligned text
// 40. Right wins if both bits are set. Raising adds half the font height, 4.5 for a height of -9.
// GL fixes the colour of the text at glRasterPos, so it must be set before this call.
void DrawGLClass::DrawText(float x, float y, float z, const char* text, float width) {
  if (drawingState_ == kGLIdle || !EnsureBitmapFont()) return;
  const std::string t = FontText(text);
  if (textAlignment & kGLAlignRight) x -= width;
  else if (textAlignment & kGLAlignCentre) x -= width / 2.0f;
  if (textAlignment & kGLAlignRaised) z += float(std::abs(fontHeight)) / 2.0f;
  glRasterPos3f(x, y, z);
  fonts_.CallBitmap(t);
}

namespace {
// A size within 0.001 of zero asks for the default. With height -9 and text size 2 that is 9 * 2 *
// 0.25 = 4.5 in a scene, and 9 in an overlay or while idle.
float DefaultTextSize(float size, int state, int fontHeight, float textSize) {
  if (std::fabs(size) > 0.001f) return size;
  return state == kGLScene ? float(std::abs(fontHeight)) * textSize * 0.25f : float(std::abs(fontHeight));
}
}  // namespace

float DrawGLClass::GetOutlineTextWidth(const char* text, float angle, float size) {
  // Entry 33 is character 32 + 33 = 65, the letter A; an advance of 0 there means the table has
  // not been filled yet.
  if (fonts_.metrics[33].cellIncX == 0.0f) {
    // The metrics need no context: worked out from the Qt font.
    const QFont font = OutlineQtFont(fontFace);
    for (int i = 0; i < 96; ++i) fonts_.metrics[std::size_t(i)] = OutlineGlyphMetrics(font, 32 + i);
  }
  size = DefaultTextSize(size, drawingState_, fontHeight, view.textSize);
  float w = size * fonts_.OutlineWidth(FontText(text));
  // Outside a scene, slanted text is measured by its horizontal extent: at 60 degrees the width
  // halves.
  if (drawingState_ != kGLScene && angle != 0.0f) w *= std::cos(angle * 3.14159265f / 180.0f);
  return w;
}

void DrawGLClass::DrawOutlineText(float x, float y, float z, const char* text, float angle, float size) {
  if (drawingState_ == kGLIdle || !EnsureOutlineFont()) return;
  const std::string t = FontText(text);
  float w = fonts_.OutlineWidth(t);
  size = DefaultTextSize(size, drawingState_, fontHeight, view.textSize);
  const bool scene = drawingState_ == kGLScene;
  glPushMatrix();
  glTranslatef(x, y, z);
  // Scaling comes before the shifts below, so those are in units of the glyph size: the 0.5 raises
  // the text by half its size. In an overlay y is mirrored, because the axis runs down and the
  // letters would stand on their heads.
  if (scene) glScalef(size, size, size);
  else glScalef(size, -size, size);
  if (!scene && angle != 0.0f) w *= std::cos(angle * 3.14159265f / 180.0f);
  if (textAlignment & (kGLAlignRight | kGLAlignCentre)) glTranslatef(-w / 2.0f, 0.0f, 0.0f);
  if (textAlignment & kGLAlignRaised) glTranslatef(0.0f, 0.0f, 0.5f);
  // Except in plan, scene text is tipped up by 90 degrees, so the letters' own y axis points along
  // the model's z and the angle turns them about the vertical. In plan and in overlays the text
  // lies flat and turns about z.
  if (scene && view.viewMode != kGLPlan) {
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    if (angle != 0.0f) glRotatef(angle, 0.0f, 1.0f, 0.0f);
  } else if (angle != 0.0f) {
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
  }
  fonts_.CallOutline(t);
  glPopMatrix();
}

QImage DrawGLClass::GrabImage() {
  if (!target_ || !contextReady_) return {};
  return target_->ReadPixels();
}
