#pragma once
// A sun-path diagram drawn headless onto an image: the record, its drawing,
// a sun of its own, a legend and the painter, for the drawing tests and
// the benchmark.
#include <QImage>

#include "analysis/grid/legend.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "common/draw2d.h"
#include "common/sun_position.h"

struct SunPathScene {
  explicit SunPathScene(int size = 600, float latitudeDegrees = 51.5f)
      : canvas(size, size), painter(diagram, drawing, sun, legend) {
    drawing.AttachImage(&canvas, nullptr);
    drawing.width = size;
    drawing.height = size;
    SetSite(latitudeDegrees, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 12.0f);
    painter.colours.canvas = 0xFFFFFF;
    painter.colours.deflt = 0x000000;
    painter.colours.selected = 0x800000;
    legend.backgroundColour = 0xFFFFFF;
  }
  void SetSite(float latitudeDegrees, float longitudeDegrees, float meridianDegrees) {
    constexpr float r = 3.14159265358979323846f / 180.0f;
    sun.SetLocation(latitudeDegrees * r, longitudeDegrees * r, meridianDegrees * r);
  }
  void SetKind(int kind) {
    diagram.kind = kind;
    drawing.SetAxisLock(kind == 6 ? 2 : 0);
    diagram.SetupView(drawing, sun.latitude);
  }
  void Clear() {
    drawing.ClearBackground(painter.colours.canvas);
  }
  QImage Picture() {
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }

  DrawCanvas canvas;
  Draw2DClass drawing;
  SunPathDiagram diagram;
  SunPositionClass sun;
  SimpleLegendClass legend;
  SunPathPainter painter;
};
