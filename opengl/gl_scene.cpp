/*
 * Draws a frame of the OpenGL view in fixed steps, keeping the model's surfaces and outlines as
 * recorded batches from one frame to the next. RenderScene fingerprints the model first, because
 * ObjectContext and DrawBatched compare against that value to decide whether the openings and
 * batches can be kept. Settings pass from the view record into an object context and on to the
 * drawing functions, whose output goes to the renderer's sink or into a batch recording. A stop
 * seen by the section cut or a layer sets one aborted flag, which makes the pass skip the layers
 * after it.
 */
#include "opengl/gl_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas/model_sketch.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace {

// A 64-bit hash over bytes, fast enough to run over the whole model every
// frame (a few megabytes a millisecond).
class Hash {
 public:
  // Takes eight bytes at a time, then the rest as one word. The tail fills at most the low 56
  // bits, so the length goes in the top byte: 12 bytes make one full word and a four-byte tail
  // marked with 12. An empty input still mixes one word.
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      Mix(w);
    }
    uint64_t tail = 0;
    for (; i < n; ++i) tail = (tail << 8) | p[i];
    Mix(tail ^ (uint64_t(n) << 56));
  }
  // Hashes the object's raw bytes, so a pointer inside T would count by its address and not by
  // what it points to.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  uint64_t Result() const { return h_ ^ (h_ >> 29); }

 private:
  void Mix(uint64_t w) {
    h_ ^= w * 0x9E3779B97F4A7C15ull;
    h_ = (h_ << 27 | h_ >> 37) * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull;
  }
  uint64_t h_ = 0x243F6A8885A308D3ull;
};

// The colour holds red in its low byte, so 0x0000FF gives 255, 0, 0. Alpha is rounded and clamped:
// 0.5 becomes 128 and 1.0 becomes 255.
BatchVertex ColourVertex(int32_t colour, float alpha) {
  BatchVertex v;
  v.rgba[0] = uint8_t(colour & 0xff);
  v.rgba[1] = uint8_t((colour >> 8) & 0xff);
  v.rgba[2] = uint8_t((colour >> 16) & 0xff);
  v.rgba[3] = uint8_t(std::clamp(int(alpha * 255.0f + 0.5f), 0, 255));
  return v;
}

// Runs SetMaterialColor on a throwaway recorder and reads back the material, so a batch starts
// from what that function sets and the formula is not repeated here.
MaterialState ColourMaterial(int32_t colour, float ambientFactor) {
  RecordingGLSink probe;
  probe.Reset();
  SetMaterialColor(probe, glmode::kFrontAndBack, colour, 1.0f, ambientFactor);
  return probe.CurrentMaterial();
}

}  // namespace

int32_t GLSceneHost::ModelBackground() const { return model ? model->backgroundColour : 0x151515; }
int32_t GLSceneHost::ModelForeground() const { return model ? model->baseColour : 0xFFFFFF; }

// Hashes the counts before the tables, and a table only when it has entries, since element 0 of an
// empty one must not be touched. The tables count byte for byte, so any change in an object's
// record gives new batches, even one that does not show.
uint64_t ModelDrawingFingerprint(const Model3DClass& m, const ElementProperties* elements, bool valueColours) {
  Hash h;
  h.Value(m.GetZoneCount());
  h.Value(m.GetNodeCount());
  h.Value(m.GetObjectCount());
  if (m.GetZoneCount() > 0) h.Bytes(&m.zones[0], sizeof(ZoneData) * std::size_t(m.GetZoneCount()));
  if (m.GetNodeCount() > 0) h.Bytes(&m.nodes[0], sizeof(NodeData) * std::size_t(m.GetNodeCount()));
  if (m.GetObjectCount() > 0) h.Bytes(&m.objects[0], sizeof(ObjectData) * std::size_t(m.GetObjectCount()));
  h.Value(m.gridColour);
  h.Value(m.errorColour);
  h.Value(valueColours);
  // The resulting colours are hashed, not just the channel, so a change in how values map to
  // colours is noticed even when the attributes stay the same.
  if (valueColours) {
    h.Value(m.valueChannel);
    for (int o = 0; o < m.GetObjectCount(); ++o)
      if (m.objects[o].tags & kTagValueSet) h.Value(m.GetValueColour(m.objects[o].attributes[m.valueChannel & 3]));
  }
  // The materials in use: colours, transparency and radius.
  if (elements) {
    // Marks materials already hashed, so each counts once, at its first use: objects with
    // materials 5, 2, 5 add 5 and then 2. Negative indices are skipped, and the upper limit keeps
    // one stray index from growing the list without bound.
    std::vector<int> seen;
    for (int o = 0; o < m.GetObjectCount(); ++o) {
      const int e = m.objects[o].material;
      if (e < 0 || e > 1000000) continue;
      if (std::size_t(e) >= seen.size()) seen.resize(std::size_t(e) + 1, 0);
      if (seen[std::size_t(e)]) continue;
      seen[std::size_t(e)] = 1;
      h.Value(e);
      h.Value(elements->GetElementColour(e, 0));
      h.Value(elements->GetElementColour(e, 1));
      h.Value(elements->GetElementProperty(e, kPropTransparency));
      h.Value(elements->GetElementProperty(e, kPropRadius));
    }
  }
  return h.Result();
}

// A host without a model gets this one, which its default colours read. The renderer is handed a
// callback that captures this scene, so the renderer must outlive the scene, whose destructor
// takes the callback back.
GLScene::GLScene(DrawGLClass& renderer, Model3DClass& model, GLSceneHost& host, WorkFeedback& feedback)
    : gl_(renderer), model_(model), host_(host), feedback_(feedback) {
  if (!host_.model) host_.model = &model_;
  gl_.releaseLists = [this] { ReleaseLists(); };
}

GLScene::~GLScene() {
  if (gl_.releaseLists) gl_.releaseLists = nullptr;
}

// Clearing made along with the buffers forces DrawBatched to record and upload again, even when
// the key has not changed.
void GLScene::ReleaseLists() {
  for (Batch* b : {&surfaces_, &outlines_, &fastOutlines_}) {
    b->buffers.Release();
    b->made = false;
  }
}

// Leaves the buffers in place and marks their contents as out of date. The 1 in openingsFor_
// stands for no frame, so that the next ObjectContext searches for the openings again.
void GLScene::Invalidate() {
  surfaces_.made = outlines_.made = fastOutlines_.made = false;
  openingsFor_ = 1;
}

// Copies the view's settings as they are at the call, so changes to the quadric style, sun or clip
// planes must come before it. The sink and the openings are pointers into the renderer and this
// scene, not copies.
GLObjectContext GLScene::ObjectContext() {
  GLObjectContext c;
  c.model = &model_;
  c.elements = elements ? elements : GetElementProperties();
  c.sink = &gl_.Sink();
  c.rng = &ProgramRandom();
  c.tess = &TheTessellator();
  c.stroke = gl_.StrokeStyle();
  c.displayFlags = gl_.view.displayFlags;
  c.background = gl_.view.background;
  c.foreground = gl_.view.foreground;
  c.ambientFactor = gl_.view.shadowContrast;
  c.markerSize = gl_.view.textSize;
  c.surfaceMode = gl_.view.surfaceMode;
  c.quadricStyle = gl_.quadricStyle;
  c.valueColours = model_.displayMode == kDisplayValues && (host_.ValueDisplayFlags() & 4);
  c.sectionAxis = gl_.view.sectionAxis;
  c.capPlanes.first = gl_.nearPlane;
  c.capPlanes.section = gl_.sectionPlane;
  c.capPlanes.eyeOnSunSide = gl_.shadowSideFlags[1] != 0;
  c.capPlanes.sunOnPositiveSide = gl_.shadowSideFlags[0] != 0;
  c.sun.ResetPlane();
  if (sun) c.sun.SetSun(*sun);
  // Openings are searched for once per model fingerprint and shared by the contexts that follow.
  // Before the first frame there is no fingerprint to compare with, so the context carries no
  // openings.
  if (fingerprintTaken_) {
    if (openingsFor_ != frameFingerprint_) {
      openings_ = FindOpenings(model_);
      openingsFor_ = frameFingerprint_;
    }
    c.openings = &openings_;
  }
  return c;
}

uint64_t GLScene::Fingerprint() {
  const bool values = model_.displayMode == kDisplayValues && (host_.ValueDisplayFlags() & 4);
  return ModelDrawingFingerprint(model_, elements ? elements : GetElementProperties(), values);
}

// Records the included objects when the key differs from the batch's, and otherwise replays the
// old recording. The key sees nothing of draw or include: a setting they depend on causes a new
// recording only through the model's fingerprint, settings, start colour, material or lit.
void GLScene::DrawBatched(Batch& batch, uint64_t settings, bool lit, const BatchVertex& start,
                          const MaterialState& material,
                          const std::function<void(GLObjectContext&, int)>& draw,
                          const std::function<bool(int)>& include) {
  GLObjectContext c = ObjectContext();
  const int count = model_.GetObjectCount();
  // Without batches the objects go straight to the renderer's sink, starting from the colour and
  // material the caller set there. That is why callers set both the GL state and the start values
  // passed in here.
  if (!useBatches) {
    for (int o = 0; o < count; ++o)
      if (include(o)) draw(c, o);
    return;
  }
  Hash h;
  h.Value(frameFingerprint_);
  h.Value(settings);
  h.Value(start.rgba);
  h.Value(material);
  h.Value(lit);
  const uint64_t key = h.Result();
  if (!batch.made || batch.key != key) {
    batch.recording.Reset(start, material);
    batch.recording.oneGroup = !lit;
    // From here the drawing functions write into the recording in place of the renderer, with no
    // change to their own code.
    c.sink = &batch.recording;
    // The strokes' jitter repeats from the sketch seed, batch or not.
    strokeRandom_.Seed(uint32_t(gl_.view.sketchSeed));
    c.rng = &strokeRandom_;
    for (int o = 0; o < count; ++o)
      if (include(o)) draw(c, o);
    batch.buffers.Upload(batch.recording);
    batch.key = key;
    batch.made = true;
    ++batchesMade;
  }
  // The recording is needed for the replay too, so it has to stay in the batch after the upload.
  batch.buffers.Draw(batch.recording);
}

// Without a sun the light comes from straight above. The last 0 is the w of an OpenGL light
// position, which makes it a direction and not a point.
void GLScene::DefaultSunLight() {
  Vector3D s{0.0f, 0.0f, 1.0f};
  if (sun) {
    ShadowProjector p;
    p.SetSun(*sun);
    s = p.sunVector;
  }
  gl_.SetLightPosition(s.x, s.y, s.z, 0.0f);
}

// Calls come in pairs around the surfaces. Both pass the same test, so switching off touches the
// clip plane just where switching on would have set it, and a section's own plane 0 stays in
// force.
void GLScene::GridClip(bool on) {
  int axis = 0;
  float offset = 0.0f;
  if (gl_.view.sectionAxis != 0 || !gl_.HasOption(kGLOptShowGrid) || !gl_.HasOption(kGLOptClipToGrid) ||
      !host_.GridPlane(axis, offset))
    return;
  if (!on) {
    glDisable(GL_CLIP_PLANE0);
    return;
  }
  // The model cut open towards the viewer at the grid's plane.
  const int section = axis == 1 ? 2 : axis == 2 ? 3 : 1;
  const float eye = axis == 1 ? gl_.view.eye.x : axis == 2 ? gl_.view.eye.y : gl_.view.eye.z;
  gl_.SetSectionPlane(eye > offset ? -section : section, offset);
}

// Draws the lines where the plane cuts the shown objects, then sets the clip plane for the rest of
// the pass. The order matters: lines lying in the plane would otherwise be clipped against it.
// Returns the number of cuts, and sets aborted when stopped.
int GLScene::SectionPass(bool& aborted) {
  GLViewRecord& v = gl_.view;
  const int axis = std::abs(v.sectionAxis);
  const float lo = axis == 2 ? v.extentsMin.x : axis == 3 ? v.extentsMin.y : v.extentsMin.z;
  const float hi = axis == 2 ? v.extentsMax.x : axis == 3 ? v.extentsMax.y : v.extentsMax.z;
  // The offset is a fraction of the extents along the axis: from 0 to 3000 with 0.25, the plane
  // lies at 750.
  const float g = lo + v.sectionOffset * (hi - lo);
  const int32_t colour = host_.SectionColour();
  gl_.SetMaterialColor(glmode::kFrontAndBack, colour, 1.0f);
  gl_.SetGLColor(colour, 1.0f);
  glPointSize(3.0f);
  glLineWidth(2.0f);
  // The plane is ax + by + cz + d = 0 with a unit normal along the axis, so d is the negated
  // position. Axis 2 is x, 3 is y, and other values mean z.
  PlaneEquation plane;
  plane.a = axis == 2 ? 1.0f : 0.0f;
  plane.b = axis == 3 ? 1.0f : 0.0f;
  plane.c = axis == 2 || axis == 3 ? 0.0f : 1.0f;
  plane.d = -g;
  GLObjectContext c = ObjectContext();
  int cut = 0;
  for (int o = 0; o < model_.GetObjectCount(); ++o) {
    // Polls for Esc at objects 0, 100, 200 and so on. A stop leaves the loop but not the method,
    // so the clip plane is still set for what follows.
    if (o % 100 == 0 && feedback_.Cancelled()) {
      aborted = true;
      break;
    }
    if (model_.IsZoneShown(model_.objects[o].zone)) cut += DrawObjectGLSectionCut(c, o, plane);
  }
  if (cut == 0) {
    // The plane's rectangle over the extents.
    glLineWidth(1.0f);
    const Vector3D& a = v.extentsMin;
    const Vector3D& b = v.extentsMax;
    GLSink& s = gl_.Sink();
    s.Begin(glmode::kLineLoop);
    if (axis == 2) {
      s.Vertex(g, a.y, a.z), s.Vertex(g, b.y, a.z), s.Vertex(g, b.y, b.z), s.Vertex(g, a.y, b.z);
    } else if (axis == 3) {
      s.Vertex(a.x, g, a.z), s.Vertex(b.x, g, a.z), s.Vertex(b.x, g, b.z), s.Vertex(a.x, g, b.z);
    } else {
      s.Vertex(a.x, a.y, g), s.Vertex(b.x, a.y, g), s.Vertex(b.x, b.y, g), s.Vertex(a.x, b.y, g);
    }
    s.End();
  }
  gl_.SetSectionPlane(v.sectionAxis, g);
  return cut;
}

// Reason 0 draws a quick wire view without analysis layers or legends; other reasons draw the full
// frame. Once BeginFrame succeeds, each way out goes through FinishFrame.
int GLScene::RenderScene(int reason) {
  if (busy_) return 0;  // no second pass inside the first
  GLViewRecord& v = gl_.view;
  if (gl_.HasDisplayFlag(kGLSunView) && sun) {
    v.altitude = sun->altitude;
    // Turns the sun's azimuth, clockwise from north, into the view's angle, anticlockwise from x.
    // With north at 0, a sun in the north gives pi/2 and one in the east gives 0.
    v.azimuth = 1.5707964f - sun->azimuth - sun->northAngle;
    gl_.referenceAzimuth = v.azimuth;
    gl_.PlaceEye(1.0f);
    gl_.UpdateDepthRange();
  }
  // The new colours are in the batch keys, so outlines and surfaces recorded in the old ones are
  // made again in this same frame.
  if (reason == kGLReloadColours) {
    gl_.SetOverlayColourRef(host_.CanvasDrawingColour(), 1.0f);
    v.background = host_.ModelBackground();
    v.foreground = host_.ModelForeground();
  }
  if (!gl_.BeginFrame()) return 0;
  if (gl_.HasOption(kGLOptClipToGrid)) glDisable(GL_CLIP_PLANE0);
  if (host_.BusyGuard() == kGLWindowSettingUp) {
    gl_.FinishFrame(1);
    return 1;
  }
  feedback_.ClearStop();
  // Set after the early returns, so none of them can leave the scene marked as busy.
  busy_ = true;
  bool aborted = false;
  // Puts the GL state at a known start, whatever the last frame or a layer left behind. Lighting
  // comes back on further down if shading is wanted.
  glDisable(GL_LIGHTING);
  glLineWidth(1.0f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CLIP_PLANE0);
  // Must come before the first ObjectContext of the frame, which the section cut may make. It is
  // taken once, so a model change during the pass shows in the next frame.
  frameFingerprint_ = Fingerprint();
  fingerprintTaken_ = true;

  // Ground grid and north marker.
  if (!model_.IsOption2Set(kOpt2GridHidden)) gl_.DrawGroundGrid();
  if (!model_.IsOption2Set(kOpt2NorthHidden)) {
    // The marker scales with the model: a diagonal of 15000 gives t = 200, an arrow from 200
    // behind its centre to 400 ahead, then turned by the north angle. Extents without a finite,
    // positive size draw no marker.
    const float t = gl_.Diagonal() / 75.0f;
    if (std::isfinite(t) && t > 0.0f) {
      glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
      const float north = sun ? sun->northAngle : 0.0f;
      const Vector3D b{v.extentsMin.x + t, v.extentsMin.y + t, 0.0f};
      Vector3D p1{v.extentsMin.x + t, v.extentsMin.y, 0.0f}, p2{v.extentsMin.x + t, v.extentsMin.y + 3.0f * t, 0.0f};
      RotatePoint2D(p1.x, p1.y, p1.x, p1.y, b.x, b.y, -north);
      RotatePoint2D(p2.x, p2.y, p2.x, p2.y, b.x, b.y, -north);
      gl_.DrawArrow(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, 0.3f);
      gl_.DrawAxisLetter(b.x, b.y, b.z, -1, 0.5f);
    }
  }
  // Sun paths and the horizon frame.
  if (layers.sunPaths &&
      (gl_.HasDisplayFlag(kGLDailySunPath | kGLAnnualSunPath) || host_.SunPathDataShown()))
    layers.sunPaths(gl_);
  // Section cut and clip plane.
  if (v.sectionAxis != 0) SectionPass(aborted);
  // The section cut leaves its own point size and line width behind, so both are set again here.
  glPointSize(v.lineWidth);
  glLineWidth(v.lineWidth);
  if (layers.sunLight) layers.sunLight(gl_);
  else DefaultSunLight();
  const bool full = reason != 0;
  if (full && gl_.HasDisplayFlag(kGLShade)) {
    glEnable(GL_LIGHTING);
    const GLfloat model[4] = {0.2f, 0.2f, 0.2f, 0.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model);
    const float k = v.shadowContrast;
    gl_.SetLightValue(GL_LIGHT0, GL_AMBIENT, k, k, k, 1.0f);
    gl_.SetLightValue(GL_LIGHT0, GL_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
    gl_.SetLightValue(GL_LIGHT0, GL_SPECULAR, 0.8f, 0.8f, 0.8f, 1.0f);
    // Lights back faces with the reversed normal, so a surface seen from behind is shaded as well.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
  }
  const int count = model_.GetObjectCount();
  auto all = [](int) { return true; };
  // Objects with this flag are held back until the layers and shadows are drawn, because blending
  // needs what lies behind them to be in the frame already.
  auto opaque = [this](int o) { return !(model_.objects[o].flags & kObjOpenGL); };
  auto transparent = [this](int o) { return (model_.objects[o].flags & kObjOpenGL) != 0; };
  const bool surfaces = v.surfaceMode != kGLColourOff, outlines = v.outlineMode != kGLColourOff;
  bool layersDrawn = false;

  if (!full) {
    int mode = v.outlineMode;
    // Below kGLColourMaterial, the surface mode is taken if positive, then the outline mode if
    // positive, and else 3: a surface mode of 2 gives 2, and both at 0 give 3.
    if (mode < kGLColourMaterial) mode = v.surfaceMode > 0 ? v.surfaceMode : v.outlineMode > 0 ? v.outlineMode : 3;
    gl_.SetGLColor(v.foreground, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl_.SetQuadricStyle(kGLQuadricSilhouette);
    Hash key;
    // The first value, 1, 2 or 3, tells the three kinds of batch apart even when their other
    // settings agree.
    key.Value(1);
    key.Value(mode);
    key.Value(v.foreground);
    key.Value(gl_.view.textSize);
    key.Value(v.displayFlags & (kGLShade | kGLShadeOutlines));
    DrawBatched(fastOutlines_, key.Result(), false, ColourVertex(v.foreground, 1.0f), MaterialState{},
                [mode](GLObjectContext& c, int o) { DrawObjectGLOutline(c, o, mode, false); }, all);
    if (feedback_.Cancelled()) aborted = true;
    gl_.SetQuadricStyle(kGLQuadricFill);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  } else if (!surfaces && !outlines) {
    gl_.SetGLColor(v.foreground, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLObjectContext c = ObjectContext();
    for (int o = 0; o < count; ++o) DrawObjectGL(c, o, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (feedback_.Cancelled()) aborted = true;
    // A layer that returns 0 sets aborted, and the tests below then skip the rest. A hook that is
    // not set counts as nothing to draw, not as a stop.
    if (!aborted && layers.skyPatches && host_.SunPathDataShown() && !layers.skyPatches(gl_, reason)) aborted = true;
    if (!aborted && gl_.HasOption(kGLOptShowRays) && layers.rays && !layers.rays(gl_, reason)) aborted = true;
    if (!aborted && gl_.HasOption(kGLOptShowGrid) && layers.analysisData && !layers.analysisData(gl_, reason))
      aborted = true;
    layersDrawn = true;
  } else {
    // Skipping leaves out surfaces, outlines and transparent objects, while the analysis layers
    // are still drawn.
    bool skip = false;
    if (host_.ModelGeometryHidden() && gl_.HasOption(kGLOptShowGrid) && host_.GridHoldsCfdCells()) {
      host_.ShowStatus(0, " NOTE: GEOMETRY HIDDEN...");
      skip = true;
    } else if (!host_.Animating() && count > 250) {
      host_.ShowStatus(2, " Please wait - press ESC to abort.");
    }
    if (surfaces && !skip) {
      if (outlines) {
        // Pushes the filled surfaces slightly back in depth, so that outlines along their edges
        // are not broken up by the faces they border.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
      }
      GridClip(true);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      // This is the starting colour; DrawObjectGL gets the mode and can colour each object itself.
      const int32_t colour = v.surfaceMode == kGLColourBackground ? v.background : v.foreground;
      gl_.SetGLColor(colour, 1.0f);
      gl_.SetQuadricStyle(kGLQuadricFill);
      Hash key;
      key.Value(2);
      key.Value(v.surfaceMode);
      key.Value(v.background);
      key.Value(v.foreground);
      key.Value(v.shadowContrast);
      DrawBatched(surfaces_, key.Result(), gl_.HasDisplayFlag(kGLShade), ColourVertex(colour, 1.0f), MaterialState{},
                  [mode = v.surfaceMode](GLObjectContext& c, int o) { DrawObjectGL(c, o, mode); }, opaque);
      if (outlines) {
        glPolygonOffset(0.0f, 0.0f);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthFunc(GL_LEQUAL);
      }
      // Ends the grid's cut before the outlines, which are drawn whole on both sides of the plane.
      GridClip(false);
    }
    // DrawBatched copies the quadric style into its context, so it has to be set before that call.
    gl_.SetQuadricStyle(kGLQuadricSilhouette);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const int32_t lineColour = v.outlineMode == kGLColourBackground ? v.background : v.foreground;
    gl_.SetMaterialColor(glmode::kFrontAndBack, lineColour, 1.0f);
    gl_.SetGLColor(lineColour, 1.0f);
    if (outlines && !skip) {
      const bool lit = gl_.HasDisplayFlag(kGLShadeOutlines);
      if (!lit) glDisable(GL_LIGHTING);
      const GLStrokeStyle s = gl_.StrokeStyle();
      Hash key;
      key.Value(3);
      key.Value(v.outlineMode);
      key.Value(lineColour);
      key.Value(v.shadowContrast);
      // Masked to the flags that matter for the lines, so switching shadows or a sun path keeps
      // the recorded outlines.
      key.Value(v.displayFlags & (kGLShade | kGLShadeOutlines | kGLExtendLines | kGLSketchLines | kGLSegmentLines));
      key.Value(v.sketchSeed);
      key.Value(v.textSize);
      // The stroke style counts in the sketch style alone, so changing it while plain lines are
      // shown costs no new recording.
      if (gl_.IsSketchStyle()) key.Value(s);
      DrawBatched(outlines_, key.Result(), lit && gl_.HasDisplayFlag(kGLShade), ColourVertex(lineColour, 1.0f), ColourMaterial(lineColour, v.shadowContrast),
                  [mode = v.outlineMode](GLObjectContext& c, int o) { DrawObjectGLOutline(c, o, mode, true); }, all);
      // Lighting was switched on for kGLShade only, so it is restored under the same condition.
      if (!lit && gl_.HasDisplayFlag(kGLShade)) glEnable(GL_LIGHTING);
    }
    gl_.SetQuadricStyle(kGLQuadricFill);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Repeated here because the surface step sets it just when outlines are on; the layers can
    // then draw at the depth of the surfaces they lie on.
    glDepthFunc(GL_LEQUAL);

    // Analysis layers.
    if (!aborted && layers.valueCones && model_.displayMode == kDisplayValues && (host_.ValueDisplayFlags() & 2) &&
        !layers.valueCones(gl_, reason))
      aborted = true;
    if (!aborted && layers.skyPatches && host_.SunPathDataShown() && !layers.skyPatches(gl_, reason)) aborted = true;
    if (!aborted && gl_.HasOption(kGLOptShowRays) && layers.rays && !layers.rays(gl_, reason)) aborted = true;
    if (!aborted && gl_.HasOption(kGLOptShowGrid) && layers.analysisData && !layers.analysisData(gl_, reason))
      aborted = true;
    layersDrawn = true;

    // Shadows and transparency.
    if (!aborted && gl_.HasDisplayFlag(kGLShadows) && layers.stencilShadows && !layers.stencilShadows(gl_, false))
      aborted = true;
    if (surfaces && !skip) {
      // The transparent surfaces are cut at the grid's plane like the opaque ones. They are drawn
      // directly, in the model's order and unlit, and lighting is not switched back on here.
      GridClip(true);
      if (gl_.HasDisplayFlag(kGLShade)) glDisable(GL_LIGHTING);
      const int32_t colour = v.surfaceMode == kGLColourBackground ? v.background : v.foreground;
      gl_.SetGLColor(colour, 1.0f);
      GLObjectContext c = ObjectContext();
      for (int o = 0; o < count; ++o)
        if (transparent(o)) DrawObjectGL(c, o, v.surfaceMode);
      GridClip(false);
    }
    // A second shadow pass for the windows, which has to wait until the transparent surfaces are
    // drawn.
    if (!aborted && gl_.HasDisplayFlag(kGLShadowsOnWindows) && gl_.HasDisplayFlag(kGLShadows) &&
        layers.stencilShadows && !layers.stencilShadows(gl_, true))
      aborted = true;
    if (!host_.Animating()) host_.ShowStatus(0, "");
  }
  (void)layersDrawn;
  if (full && !aborted && host_.SunPathDataShown() && layers.skyDome) layers.skyDome(gl_);
  // The section's plane goes before the legends, which it would otherwise clip.
  if (v.sectionAxis != 0) glDisable(GL_CLIP_PLANE0);
  const bool legendWanted = (model_.displayMode == kDisplayValues && (host_.ValueDisplayFlags() & 4)) ||
                            gl_.HasOption(kGLOptShowGrid) || gl_.HasOption(kGLOptShowRays);
  if (full && !aborted && !gl_.HasOption(kGLOptHideLegend) && legendWanted && layers.legends) {
    if (gl_.BeginOverlay()) {
      layers.legends(gl_);
      gl_.EndOverlay();
    }
  }
  gl_.FinishFrame(1);
  host_.PassFinished();
  // Cleared before RepaintNow, so a frame asked for from there is not refused as a nested pass.
  busy_ = false;
  // Under a remote command a stop stays requested after the pass, so it reaches beyond this frame.
  // Otherwise it is cleared and does not stop the next piece of work.
  if (aborted && model_.remoteCommand >= kRemoteCommand) feedback_.RequestStop();
  else feedback_.ClearStop();
  host_.RepaintNow();
  return aborted ? 0 : 1;
}
