/*
 * Gives the Part L report hooks that draw straight onto the model canvas's surface. They hold the
 * canvas by reference, so it must outlive the returned PartLDrawing.
 */
#include "analysis/thermal/ui/solar_zone_painter.h"

#include "canvas/model_canvas.h"

PartLDrawing SolarZonePainter(ModelCanvas& canvas, std::function<void()> repaint) {
  PartLDrawing d;
  d.window = [&canvas](std::int32_t colour, int object) {
    canvas.canvas.surface.SetPen(CanvasPen{TColor(colour), psSolid, 2, pmCopy});
    canvas.sketch.DrawObject(object, 0);
  };
  // The shift separates the dots of one floor point: -1 lies one pixel to the left of 0.
  d.point = [&canvas](std::int32_t colour, const Vector3D& p, int shift) {
    canvas.canvas.surface.SetPen(CanvasPen{TColor(colour), psSolid, 1, pmCopy});
    canvas.canvas.DrawPixel3D(p.x, p.y, p.z, shift, 0);
  };
  d.repaint = repaint ? std::move(repaint) : std::function<void()>([&canvas] { canvas.canvas.surface.UpdateControl(); });
  return d;
}
