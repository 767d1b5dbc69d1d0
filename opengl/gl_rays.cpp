#include "opengl/gl_rays.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/grid/legend.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_ray_animation.h"

namespace {

// The GL colour of a class or level: the view's colours are 0x00BBGGRR as
// on the canvas.
void Colour(DrawGLClass& gl, TColor c) { gl.SetGLColor(int32_t(c), 1.0f); }

}  // namespace

int DrawRaysGL(RayManagementClass& s, DrawGLClass& gl, const Model3DClass* model, const SimpleLegendClass* pointLegend,
               const std::function<bool()>& escape) {
  const Vector3D src = s.results.sourcePoint;
  auto stopped = [&](int i) { return i % 1000 == 0 && escape && escape(); };
  switch (s.displayMode) {
    case -1: {
      if (!pointLegend) return 1;
      // The nodes lie on the surfaces: less-or-equal lets them show there.
      glDepthFunc(GL_LEQUAL);
      GLfloat size = 1.0f;
      glGetFloatv(GL_POINT_SIZE, &size);
      glPointSize(size + ((s.flags & kRayFatParticles) ? 2.0f : 1.0f));
      int done = 1;
      for (int i = 0; i < s.GetNodeCount(); ++i) {
        if (stopped(i)) {
          done = 0;
          break;
        }
        const RayNode& n = s.Node(i);
        Colour(gl, pointLegend->GetValueColour(n.time));
        gl.DrawPoint(n.x, n.y, n.z);
      }
      glPointSize(size);
      return done;
    }
    case 0:
      // As far as each particle: after a generation only zero-length arrows
      // at the source; the whole path once the particle passed its end.
      for (int r = 0; r < s.GetCount(); ++r) {
        const RayRecord& ray = s.Ray(r);
        Colour(gl, RayParticleColour(s, ray));
        Vector3D from = src;
        for (int i = 0; i < ray.segment && i <= ray.lastNode; ++i) {
          const RayNode& n = s.Node(ray.firstNode + i);
          gl.DrawLine(from.x, from.y, from.z, n.x, n.y, n.z);
          from = n.Position();
        }
        const Vector3D p = ray.Particle();
        gl.DrawArrow(from.x, from.y, from.z, p.x, p.y, p.z, 0.25f);
        if (stopped(r)) return 0;
      }
      return 1;
    case 1:
    case 2: {
      // Surface by surface (closed surfaces on shown zones, the selected
      // ones when any are): coverage marks the second node of each ray that
      // first reflects off the surface, incidence every node on it. With
      // several surfaces selected, coverage takes each one's colour of the
      // "Index" key.
      if (!model) return 1;
      const Model3DClass& m = *model;
      const std::vector<TColor> own = SelectedSurfaceColours(s, m);
      std::size_t next = 0;
      for (int o = 0; o < m.GetObjectCount(); ++o) {
        if (!IsRayDisplaySurface(m, o)) continue;
        const bool selected = IsRaySelectedObject(m, o);
        if (m.selectedCount > 0 && !selected) continue;
        const bool coloured = s.displayMode == 1 && selected && m.selectedCount > 1 && next < own.size();
        const TColor colour = coloured ? own[next] : 0;
        if (selected) ++next;
        for (int r = 0; r < s.GetCount(); ++r) {
          const RayRecord& ray = s.Ray(r);
          if (s.displayMode == 1) {
            if (ray.lastNode <= 1 || s.Node(ray.firstNode).object != o) continue;
            const RayNode& second = s.Node(ray.firstNode + 1);
            Colour(gl, coloured ? colour : RayValueColour(s, second.GetIncidentLevel(), second.time));
            gl.DrawPoint(second.x, second.y, second.z);
            continue;
          }
          for (int i = ray.lastNode; i >= 0; --i) {
            const RayNode& n = s.Node(ray.firstNode + i);
            if (n.object != o) continue;
            Colour(gl, (s.flags & kRayReflectionDepth) ? ReflectionDepthColour(i)
                                                       : RayValueColour(s, n.GetIncidentLevel(), n.time));
            gl.DrawPoint(n.x, n.y, n.z);
          }
        }
        if (escape && escape()) return 0;
      }
      return 1;
    }
    case 3:
      for (int r = 0; r < s.GetCount(); ++r) {
        const RayRecord& ray = s.Ray(r);
        if (ray.segment >= ray.lastNode) continue;
        Colour(gl, RayParticleColour(s, ray));
        gl.DrawPoint(ray.x, ray.y, ray.z);
        if (stopped(r)) return 0;
      }
      if (s.numericDisplay != 0) {
        // The labels in the view's text colour, not the last particle's.
        gl.SetMaterialColor(GL_FRONT_AND_BACK, gl.view.foreground, 1.0f);
        gl.SetGLColor(gl.view.foreground, 1.0f);
        for (int r = 0; r < s.GetCount(); ++r)
          if (s.Ray(r).segment < s.Ray(r).lastNode) DrawRayLabelGL(s, gl, r);
      }
      return 1;
    case 4:
      for (int r = 0; r < s.GetCount(); ++r) {
        if (s.flags & kRayArrows) {
          // Trails behind the particles instead of the paths so far.
          DrawRayTrailGL(s, gl, r, s.animationDistance);
          if (stopped(r)) return 0;
          continue;
        }
        const RayRecord& ray = s.Ray(r);
        Vector3D from = src;
        if (ray.segment > 0 && ray.segment < ray.lastNode) {
          for (int j = 0; j < ray.segment; ++j) {
            const RayNode& n = s.Node(ray.firstNode + j);
            Colour(gl, (s.flags & kRayReflectionDepth) ? ReflectionDepthColour(j)
                                                       : RayValueColour(s, n.GetIncidentLevel(), n.time));
            gl.DrawLine(from.x, from.y, from.z, n.x, n.y, n.z);
            from = n.Position();
          }
        }
        Colour(gl, RayParticleColour(s, ray));
        gl.DrawArrow(from.x, from.y, from.z, ray.x, ray.y, ray.z, 0.25f);
        DrawRayLabelGL(s, gl, r);
        if (stopped(r)) return 0;
      }
      return 1;
    default:
      return 1;
  }
}
