#pragma once
// The command language in the main window, installed as one part: the
// program's interpreter gets the window's side (the editing cursor, the
// model view, the window's place and synthetic input to its own widgets,
// the open model settings dialog, the analysis grid's panel) for as long as
// the part lives, and loses it again when the window goes.
#include <memory>

#include "commands/widgets/installed_part.h"

class OpenGLCommandTarget;

namespace olx::app {
class OvershadowingParts;
class CommandSet;
class GridParts;
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::app {
class AcousticPages;
class ResultsParts;
}

namespace olx::scripting {

class ScriptInterpreter;

class ScriptingParts : public olx::app::InstalledPart {
 public:
  ScriptingParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window,
                 ScriptInterpreter& language, olx::app::GridParts& grid, OpenGLCommandTarget* openGL);
  ~ScriptingParts() override;
  ScriptingParts(const ScriptingParts&) = delete;
  ScriptingParts& operator=(const ScriptingParts&) = delete;

  ScriptInterpreter& Language() { return language_; }
  // The calc. words of the thermal, resource and solar exposure pages set
  // the results window's controls and press its Recalculate.
  void ConnectResults(olx::app::ResultsParts& results);
  // calc.acoustics sets the acoustic response page's method and band and
  // presses its Recalculate.
  void ConnectAcoustics(olx::app::AcousticPages& pages);
  // The sunpath. words draw on, save, size and click the sun-path window
  // (built when a word needs its drawing).
  void ConnectSunPath(olx::app::OvershadowingParts& sunPath);

 private:
  ScriptInterpreter& language_;
};

// Gives the program's command language (`language`, which the program owns
// and whose doors it serves: the command entry box and the message
// service's executes) the window's side; `openGL` is the OpenGL view its
// opengl. words drive (none: they answer 0).
std::unique_ptr<ScriptingParts> InstallScriptingParts(olx::app::ProgramInterface& program,
                                                      olx::app::WindowInterface& window,
                                                      olx::app::CommandSet& commands, ScriptInterpreter& language,
                                                      olx::app::GridParts& grid,
                                                      OpenGLCommandTarget* openGL = nullptr);

}  // namespace olx::scripting
