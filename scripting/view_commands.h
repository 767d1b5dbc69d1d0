#pragma once
// What the sun-path family asks of the sun-path window; each member may be
// empty (the words then answer 0 with "... is not available yet").
#include <functional>
#include <string>

class Draw2DClass;
class Draw3DClass;

namespace olx::scripting {

struct SunPathWindow {
  // The window's drawing, made when missing; null when there is none.
  std::function<Draw2DClass*()> drawing;
  std::function<bool()> visible;
  std::function<void()> close;
  std::function<void()> redraw;
  // The window sized for a drawing of width x height (-1: as it is).
  std::function<void(int width, int height)> resize;
  // A synthetic mouse action on the drawing's panel.
  std::function<int(int action, int x, int y)> mouse;
  // The surface shading data of the diagram's object and the HTB2 shading
  // mask of the current object, written to the path (1 written).
  std::function<int(const std::string& path)> writeShadingData;
  std::function<int(const std::string& path)> writeHtb2Mask;
};

// What the graph family asks of the results-graph window; each member may
// be empty.
struct GraphWindow {
  // The graph's drawing; null when there is none.
  std::function<Draw3DClass*()> drawing;
  std::function<bool()> visible;
  // Shown, brought to the front and repainted; closed.
  std::function<void()> show;
  std::function<void()> close;
  std::function<void()> redraw;
  std::function<int(int action, int x, int y)> mouse;
  // The page 0..5 shown, as a click on its tab.
  std::function<void(int page)> showPage;
  // The thermal results file written to the path (1 written).
  std::function<int(const std::string& path)> writeResults;
  // The window sized so that the graph is width x height (a side not above
  // 0 is kept), the pages below keeping their height.
  std::function<void(int width, int height)> resize;
};

}  // namespace olx::scripting
