/*
 * Moves the acoustic particles frame by frame and draws their trails, labels and legend.
 * AnimateRaysInGLView blocks until the run ends, changing the distance in the ray store and
 * reaching the view through hooks, where an empty hook is mostly just skipped. The drawing
 * functions read the same store, so its running flag both keeps the loop going and hides the
 * labels. The trail function also moves the particle it draws.
 */
#include "opengl/gl_ray_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_legends.h"

namespace {

void RayColourGL(DrawGLClass& gl, TColor c) { gl.SetGLColor(int32_t(c), 1.0f); }

}  // namespace

int AnimateRaysInGLView(RayManagementClass& s, bool saveFrames, int direction, GLRayAnimationHooks& h) {
  std::string base;
  // Asked before anything changes, so a cancelled name leaves the store as it was; a missing name
  // hook counts as cancelled.
  if (saveFrames && !(h.chooseFramesName && h.chooseFramesName(base))) return 0;
  if (s.GetCount() == 0 || (h.ctrlHeld && h.ctrlHeld())) {
    if (h.generate) h.generate();
  }
  if (s.displayMode < kRaysParticles) {
    if (h.redraw) h.redraw();
    return 0;
  }
  // A run that had reached the last hundredth of the longest path starts over.
  if (s.animationDistance > 0.99f * s.results.longestPath) {
    RewindAnimation(s);
    if (h.redraw) h.redraw();
  }
  if (!(s.results.longestPath >= 0.01f)) s.results.longestPath = 0.01f;
  // The minimum step keeps the loop moving; with a step of zero the distance would never reach
  // either end.
  if (!(s.animationStep >= 0.01f)) s.animationStep = 0.01f;
  // Backwards with the particles at the source: the run starts from the far
  // end, so they travel back instead of jumping there in a single frame.
  if (direction > 0 && !(s.animationDistance > 0.0f)) s.animationDistance = s.results.longestPath;
  if (h.showStep) h.showStep(s.animationStep);
  float end = s.results.longestPath;
  if (h.interaction) h.interaction(kGLRayAnimationState);
  float step = s.animationStep;
  bool aborted = false;
  s.running = 1;
  if (direction != 0) {
    step = -step;  // the run starts backwards
    // Back and forth swings between the source and the place where the particles stood, if that is
    // beyond 1% of the longest path. Standing at 300 of 1000, they turn at 300; standing at 5,
    // they use the full 1000.
    if (direction < 0 && s.animationDistance > 0.01f * s.results.longestPath) end = s.animationDistance;
  }
  int frame = 0;
  bool saving = saveFrames;
  // The flag lives in the store, so a hook that clears it also ends the run.
  while (!aborted && s.running == 1) {
    s.animationDistance += step;
    if (s.animationDistance > end) {
      if (direction < 0) {
        step = -step;
        // Takes back the step that overshot: with an end of 300 and a step of 7, 301 returns to
        // 294.
        s.animationDistance += step;
      } else {
        s.animationDistance = 0.0f;
        // The loop body still finishes, so the resting position is drawn once, with labels because
        // the flag is already cleared.
        s.running = 0;
      }
      saving = false;  // one pass of frames
    } else if (s.animationDistance < 0.0f) {
      if (direction < 0) {
        step = -step;
        s.animationDistance += step;
      } else {
        s.animationDistance = end;
        s.running = 0;
      }
      saving = false;
    }
    // The particles where the run leaves them, also after a pass of frames.
    SetAnimationDistance(s, s.animationDistance);
    if (h.redraw) h.redraw();
    if (s.results.longestPath > 1e-6f && h.slider) h.slider(s.animationDistance / s.results.longestPath);
    // Comes after the redraw so that the file shows the new positions. The frame that turns back
    // or finishes is not saved, as saving was switched off above.
    if (saving && h.saveFrame) h.saveFrame(AnimationFrameName(base, frame++));
    if (h.escape && h.escape()) aborted = true;
    // The run waits while a mouse button is held in the view.
    for (int wait = 0; !aborted && h.dragging && h.dragging() && wait < 100000; ++wait)
      if (h.escape && h.escape()) aborted = true;
  }
  s.lastDrawnDistance = s.animationDistance;
  if (h.interaction) h.interaction(0);
  // Cleared before the last redraw, because DrawRayLabelGL draws nothing during a run; after Esc
  // this brings the labels back.
  s.running = 0;
  if (aborted && h.redraw) h.redraw();
  return 1;
}

int DrawRayTrailGL(RayManagementClass& s, DrawGLClass& gl, int ray, float d) {
  if (!s.IsValidRay(ray)) return 0;
  RayRecord& r = s.Ray(ray);
  float trail = 4.0f * gl.view.textSize;
  // Near the source the trail is cut to the distance travelled: with a text size of 100 it is 400
  // long, so a particle at 250 trails from 0 and one at 1000 from 600.
  if (!(d >= trail)) trail = d;
  const float start = std::max(0.0f, d - trail);
  if (!(start <= r.pathLength) || r.lastNode < 0) return 0;
  // The particle is placed twice: first at the trail's start, to copy its position and segment,
  // then at its real distance. That order matters, because r refers to the stored record and the
  // arrow and label below read the later position.
  if (!PlaceParticle(s, ray, start)) return 0;
  const bool depth = (s.flags & kRayReflectionDepth) != 0;
  RayColourGL(gl, RayParticleColour(s, r));
  Vector3D from = r.Particle();
  const int first = r.segment;
  const bool travels = PlaceParticle(s, ray, d) != 0;
  // A particle that no longer travels can still show its trail; it is dropped here only if hiding
  // is on and its level is below the cut-off.
  if (!travels && (s.flags & kRayHideBelowLevel) && r.level < s.results.cutOffLevel) return 0;
  // The nodes the particle passed between the trail's start and now.
  const int passed = std::min(r.segment, r.lastNode + 1);
  for (int j = first; j < passed; ++j) {
    const RayNode& n = s.Node(r.firstNode + j);
    if (depth) RayColourGL(gl, ReflectionDepthColour(j));
    gl.DrawLine(from.x, from.y, from.z, n.x, n.y, n.z);
    from = n.Position();
  }
  // Sets the particle's colour again, as the depth colours may have replaced it and its record has
  // moved on since the first call.
  RayColourGL(gl, RayParticleColour(s, r));
  gl.DrawArrow(from.x, from.y, from.z, r.x, r.y, r.z, 0.25f);
  DrawRayLabelGL(s, gl, ray);
  return 1;
}

void DrawRayLabelGL(const RayManagementClass& s, DrawGLClass& gl, int ray) {
  if (s.numericDisplay == 0 || s.running || !s.IsValidRay(ray)) return;
  const RayRecord& r = s.Ray(ray);
  char text[32];
  if (s.numericDisplay == 1) std::snprintf(text, sizeof text, "%0.1f dB", double(r.level));
  else std::snprintf(text, sizeof text, "%0.1f ms", double(r.time));
  gl.DrawText(r.x, r.y, r.z, text, 0.0f);
}

void DrawRayLegendGL(const RayManagementClass& s, DrawGLClass& gl, const GLLegendText& text,
                     const SimpleLegendClass* pointLegend, bool atBottom, const Model3DClass* model) {
  // Negative modes show the point list, whose legend is left out while there are no nodes.
  if (s.displayMode < 0) {
    if (pointLegend && s.GetNodeCount() > 0) DrawLegendGL(gl, *pointLegend, atBottom, text);
    return;
  }
  if (s.GetCount() == 0) return;
  const RayLegend legend = MakeRayLegend(s, model ? SelectedSurfaceColours(s, *model) : std::vector<TColor>{});
  if (legend.entries.empty()) return;
  DrawColourKeyGL(gl, int(legend.entries.size()), legend.title, legend.entries.data(), atBottom, text);
}
