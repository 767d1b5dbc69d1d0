#pragma once
// Property queries: short read-only questions about the running program in
// a dotted text language ("get.zone.name 1"), answered as a short text in
// the caller's 260-byte buffer, and the "add." requests that create model
// elements and answer their index. Other programs reach them by requests,
// scripts by their get and add functions. A key that is not recognised, or
// finds nothing to answer, leaves the buffer as the caller filled it.
//
// Numbers are written in the C locale, whatever the user's locale; answers
// longer than 259 characters are cut to fit the buffer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace olx::scripting {

class ScriptInterpreter;

// The answer buffer's size, the NUL included.
inline constexpr std::size_t kAnswerSize = 260;

// What the queries ask of the windows; each member may be empty (the key
// then answers nothing).
struct QueryWindow {
  std::function<std::string()> installFolder;
  // 0 hidden, 1 visible, 2 visible and active.
  std::function<int()> mainWindowState;
  std::function<bool(int size[2])> viewSize;
  // The model view's grid extents: the model's box the grid is drawn over
  // (not the projected box of the view).
  std::function<bool(float min[3], float max[3])> gridExtents;
  std::function<bool(std::int32_t& colour, int& width)> viewPen;
  std::function<bool(int& size, std::string& name)> viewFont;
  // Whether the OpenGL window is the active window (get.opengl.visi 2).
  std::function<bool()> openGLActive;
  // The results graph's image and the sun-path canvas.
  std::function<bool(int size[2])> graphSize;
  std::function<bool(int size[2])> sunPathSize;
  // The thermal engine's hourly graph array (365 x 24 floats, day-major);
  // none until the engine is there.
  std::function<const float*()> graphArray;
  // The thermal engine's solar-exposure record of an object for a day of
  // the year (1..365), worked out anew into `block`; false when it cannot.
  std::function<bool(int object, int dayOfYear, std::string& block)> solarExposure;
  // The engine's hourly gain of a zone by path (0 ventilation, 1 conduction
  // with the sol-air part, 2 direct solar, 3 internal, 4 inter-zonal); false
  // without gains or for a zone the gains table does not hold.
  std::function<bool(int zone, int hour, int path, float& value)> zoneGain;
  // A value of the engine's solar-exposure record as it stands (0 area,
  // 1 received, 2 reflected, 3 available, 4 shaded percent, 5 incidence in
  // degrees); false when there is none.
  std::function<bool(int value, int hour, float& out)> solarValue;
};

// Answers the query into `answer` (kAnswerSize bytes, filled by the caller
// with its default). Always 0.
int AnswerPropertyQuery(ScriptInterpreter& interpreter, std::string_view query, char* answer);

}  // namespace olx::scripting
