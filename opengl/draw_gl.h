#pragma once
// The renderer of the OpenGL view: the camera (GLCamera) plus the context
// of the view's target, the frame protocol (begin, scene, overlay, finish),
// the lights and colours, the drawing primitives, the two display-list
// fonts and the picture of the view. One renderer serves the window; the
// window's scene pass, the object drawing and the opengl. commands all use
// it. Every operation does nothing (or gives 0) while no target is bound.
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/random15.h"
#include "opengl/gl_camera.h"
#include "opengl/gl_fonts.h"
#include "opengl/gl_primitives.h"
#include "opengl/gl_sink.h"
#include "opengl/gl_target.h"

// Drawing states: idle (no context current), inside an overlay, inside a
// 3-D frame (or holding the context for sketching).
enum GLDrawingState : int { kGLIdle = 0, kGLOverlay = 1, kGLScene = 2 };
// Text alignment bits.
enum GLTextAlign : int { kGLAlignRight = 2, kGLAlignCentre = 4, kGLAlignRaised = 8 };
// GLU quadric draw styles.
enum GLQuadricStyle : int { kGLQuadricFill = 100012, kGLQuadricSilhouette = 100013 };

class DrawGLClass : public GLCamera {
 public:
  DrawGLClass();
  ~DrawGLClass() override;

  // --- Context.
  // Binds the target and, once its context exists, sets the initial GL
  // state in it (called from the target's initialisation). 1 on success;
  // 0 when the target has no context (the view draws nothing until a
  // successful reset).
  int CreateContext(GLTarget* target);
  // Frees the fonts and the scene's lists in the context, unbinds the
  // target: 0 when none was bound.
  int ReleaseContext();
  GLTarget* Target() const { return target_; }
  int ContextReady() const { return contextReady_; }
  // Follows the target's size and visibility (the panel was resized/shown).
  int UpdateAspect();
  int GetViewWidth() const { return target_ ? target_->PixelWidth() : 0; }
  int GetViewHeight() const { return target_ ? target_->PixelHeight() : 0; }

  // --- Frames. BeginFrame and BeginOverlay return false (drawing nothing)
  // without a target or context.
  bool BeginFrame();
  void ApplyCamera();
  bool BeginOverlay();
  void EndOverlay();
  // Flushes, shows the frame (swap != 0) and releases the context.
  void FinishFrame(int swap);
  // Takes the context for the sketch commands: current, drawing state 2,
  // the camera applied, nothing cleared (drawing goes over the last frame).
  bool BeginSketch();
  // Shows what the sketch drew so far (flushes and repaints the panel).
  void ShowSketch();
  int DrawingState() const { return drawingState_; }

  // --- Colours and lights.
  void SetBackgroundColour(int32_t colour, float alpha);
  void SetForegroundColour(int32_t colour) { view.foreground = colour; }
  void SetAmbientLight(float r, float g, float b, float a);
  void SetLightPosition(float x, float y, float z, float w);
  void SetLightValue(unsigned light, unsigned parameter, float a, float b, float c, float d);
  void SetOverlayColour(float r, float g, float b, float a);
  void SetOverlayColourRef(int32_t colour, float alpha);
  void SetGLColor(int32_t colour, float alpha);
  void SetMaterialColor(unsigned face, int32_t colour, float alpha);
  void SetQuadricStyle(int style) { quadricStyle = style; }
  void SetSectionPlane(int axis, float coordinate);

  // --- Primitives (model units inside a frame, pixels inside an overlay).
  void DrawPoint(float x, float y, float z);
  void DrawLine(float x1, float y1, float z1, float x2, float y2, float z2);
  void DrawSegmentedLine(float x1, float y1, float z1, float x2, float y2, float z2);
  void JitterVertex(float x, float y, float z);
  void DrawSketchLine(float x1, float y1, float z1, float x2, float y2, float z2);
  void DrawArrow(float x1, float y1, float z1, float x2, float y2, float z2, float headFactor);
  void DrawCrossMarker(float x, float y, float z, float size);
  void DrawDiamond(float x, float y, float z, float ignored, float factor);
  void DrawSphere(float x, float y, float z, float radius, int slices, int stacks);
  void DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, float radius, int slices,
                    int startCode, int endFlag);
  void DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, float radius, int slices, int baseFlag);
  void DrawAxisLetter(float x, float y, float z, int kind, float factor);
  void DrawGroundGrid();
  // Text in the bitmap font (width for the alignment) and the outline font.
  void DrawText(float x, float y, float z, const char* text, float width);
  void DrawOutlineText(float x, float y, float z, const char* text, float angle, float size);
  float GetOutlineTextWidth(const char* text, float angle, float size);
  int BuildBitmapFont(const std::string& face);
  int BuildOutlineFont(const std::string& face);
  void FreeBitmapFont();
  void FreeOutlineFont();
  // Sets the font face (at most 31 characters) and height; the fonts are
  // built again on the next text.
  void SetFont(const std::string& face, int height);

  // The sketch settings of this frame.
  GLStrokeStyle StrokeStyle() const;
  // Where primitives go (the immediate sink by default).
  GLSink& Sink() { return *sink_; }
  void SetSink(GLSink* sink) { sink_ = sink ? sink : &immediate_; }

  // --- The picture of the view: the framebuffer's pixels (null without a
  // context).
  QImage GrabImage();

  // The redraw of the view: runs the window's scene pass with the reason.
  int Redraw(int reason) override { return renderScene ? renderScene(reason) : 0; }
  std::function<int(int reason)> renderScene;
  // Frees what the scene keeps in the context (its display lists); called
  // with the context current when the context goes.
  std::function<void()> releaseLists;

  // --- Fields of the frame.
  float lightPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float overlayColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  float shadowColour[3] = {0.0f, 0.0f, 0.0f};
  float fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float ambientLight[4] = {0.7f, 0.7f, 0.7f, 1.0f};
  float jitterSize = 1.0f;
  float extensionSize = 1.0f;
  float lineScale = 1.0f;
  int shadowSideFlags[2] = {0, 0};
  int textAlignment = 0;
  int fontHeight = -9;
  std::string fontFace = "Arial";
  int quadricStyle = kGLQuadricFill;
  int32_t sketchColour = 0xFFFFFF;   // the opengl. sketch pen (set.opengl.colo's second colour)
  int32_t sketchColour2 = 0x0000FF;  // set.opengl.colo's first colour
  const GLFontSet& Fonts() const { return fonts_; }

 private:
  void InitialSettings();
  bool EnsureBitmapFont();
  bool EnsureOutlineFont();

  GLTarget* target_ = nullptr;
  int contextReady_ = 0;
  int drawingState_ = kGLIdle;
  float rememberedTextSize_ = 0.0f;
  ImmediateGLSink immediate_;
  GLSink* sink_ = &immediate_;
  GLFontSet fonts_;
};

// Reads the bound framebuffer's pixels (width x height) into an image the
// right way up; a context must be current.
QImage ReadFramebufferPixels(int width, int height);
