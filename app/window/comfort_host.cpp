#include "app/window/comfort_host.h"

#include "analysis/insolation/grid_comfort.h"
#include "analysis/thermal/thermal_engine.h"
#include "canvas/model_canvas.h"

namespace olx::app {

void ConnectComfortHost(ModelCanvas& canvas) {
  ComfortHost& host = TheComfortHost();
  host.keptStamp = &TheThermalEngine().comfortGridStamp;
  // A small lime cross where each kept ray stopped; the canvas shows them
  // until the next redraw.
  host.markPoint = [&canvas](const Vector3D& p) {
    Canvas3DClass& c = canvas.canvas;
    c.SavePen();
    c.SetPen(RGBColour(0, 255, 0), psSolid, 1);
    c.DrawAxisCross(p.x, p.y, p.z, -2.0f);
    c.RestorePen();
  };
  host.showCanvas = [&canvas] { canvas.canvas.UpdateControl(); };
}

void DisconnectComfortHost() { TheComfortHost() = ComfortHost{}; }

}  // namespace olx::app
