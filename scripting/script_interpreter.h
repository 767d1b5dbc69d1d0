#pragma once
// The command interpreter: one routine, ExecuteScriptCommand, runs one text
// command of the command language and answers 0 (not recognised, nothing
// done or an invalid argument), 1 (done), 2 (done; the caller redraws the
// model view) or a negative number (failed or stopped). Three doors reach
// it with the same words and results: the command entry box (command lists
// through RunCommandList), other programs' execute texts and scripts (both
// through ExecuteRemote, under the automation state that sends message boxes
// to the error log).
//
// The interpreter reaches the program through ProgramInterface and the
// window through ScriptWindow, whose members the window's part fills (a
// program without a window answers the window's words with 0).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/vector3d.h"
#include "model/model_records.h"
#include "opengl/opengl_commands.h"
#include "scripting/property_query.h"
#include "scripting/view_commands.h"

class EditCursorClass;
class ObjectSampleIterator;

namespace olx::app {
class ProgramInterface;
}

namespace olx::scripting {

struct CommandWord;
struct QueryShading;

// How a results page's Recalculate pressed by a calc. word ended: 1
// calculated, 0 nothing to work on, -1 failed or stopped; `why`, when not
// empty, goes to the error log (a page that showed its own message leaves
// it empty).
struct CalcOutcome {
  int result = 1;
  std::string why;
};

// What the interpreter asks of the main window; each member may be empty.
struct ScriptWindow {
  // The editing cursor (the add-object tool is ended before every command;
  // selection and editing words act through it).
  EditCursorClass* cursor = nullptr;
  // Full redraw of the model view.
  std::function<void()> redrawView;
  // The model view's control shown again when the program next paints:
  // what a sketch word drew on its picture appears.
  std::function<void()> viewSketched;
  // The information panels written anew; the analysis grid's panel and
  // display after a calculation changed the grid.
  std::function<void()> updateInfoDisplay;
  std::function<void()> gridChanged;
  // The grid panel's offset box given a text of its own (the slice number).
  std::function<void(const std::string& text)> gridBaseText;
  // The main window: brought to the front, its frame (left, top, width,
  // height), the screen's size, minimised or restored, maximised or
  // restored.
  std::function<void()> activate;
  std::function<bool(int bounds[4])> windowBounds;
  std::function<void(const int bounds[4])> setWindowBounds;
  std::function<bool(int size[2])> screenSize;
  std::function<void(bool minimised)> minimise;
  std::function<void(bool maximised)> maximise;
  // Synthetic input, to the program's own widgets only: a mouse action at a
  // point of the main window's client area (1), the characters typed into
  // the focused widget, a virtual-key code pressed and released there (1
  // when sent).
  std::function<int(int action, int x, int y)> mouse;
  // The same at a point of the model view's own panel (view.mou).
  std::function<int(int action, int x, int y)> viewMouse;
  std::function<void(const std::string& text)> typeCharacters;
  std::function<int(int virtualKey)> pressKey;
  // While the model settings dialog is shown: its latitude, longitude and
  // time zone filled from degrees (true); false when it is not shown.
  std::function<bool(float latitude, float longitude, float meridian)> showSiteInDialog;
  // The OpenGL view that the opengl. words drive (its window made on first
  // use); none: those words answer 0.
  OpenGLCommandTarget* openGL = nullptr;
  // The model view and the OpenGL view sized for a drawing of width x
  // height (-1: as it is); the OpenGL window's settings pages and font
  // following the renderer's settings.
  std::function<void(int width, int height)> resizeModelView;
  std::function<void(int width, int height)> resizeOpenGL;
  std::function<void()> openGLControlsChanged;
  std::function<void()> openGLFontChanged;
  // The results window's pages: a calc. command sets a page's controls
  // from its arguments and presses its Recalculate, as the user would.
  // Thermal: the graph type and the zone (-1 keeps the list's); resources:
  // the kind (-1 keeps it); solar: the period kind (-1 keeps it) and, when
  // given, overshadowing, ground and direct-only; acoustics: the response
  // method and frequency band, when given (a number not in its list is
  // refused). Empty: those words answer 0.
  std::function<CalcOutcome(int type, int zone)> thermalCalculation;
  std::function<CalcOutcome(int kind)> resourceCalculation;
  std::function<CalcOutcome(int kind, const int* numbers)> solarCalculation;
  std::function<CalcOutcome(const int* numbers)> acousticCalculation;
  // The reverberation page's Recalculate: true when it calculated.
  std::function<bool()> reverberationCalculation;
  // The thermal engine's adjacency check, as the insolation menu runs it:
  // loads the shading tables of the model's adjacency run (after a reopen)
  // or recalculates them when the geometry is new to them; 0 when refused.
  // Empty: the surfaces' insolation takes the tables held.
  std::function<int()> checkAdjacencies;
  // The project notes changed by set.internal.script: the model script is
  // loaded from them (it runs once the user allowed it).
  std::function<void(const std::string& notes)> modelScriptChanged;
};

// The transform settings the selection and object words share with the
// window's transform tools.
struct TransformSettings {
  TransformData transform;
  Vector3D duplicateOffset{1000.0f, 0.0f, 0.0f};
  float nudgeStep = 100.0f;
  int morphSteps = 0;  // 0: the model's own count
};

// The attribute display of the model view (set.attribute.). Its value
// channels, range and flags word (text, vectors, colours) are the model's
// own, which the canvas draws by and the Display menu names and ticks.
struct AttributeDisplay {
  bool legendShown = false;
};

class ScriptInterpreter {
 public:
  explicit ScriptInterpreter(olx::app::ProgramInterface& program);
  ~ScriptInterpreter();
  ScriptInterpreter(const ScriptInterpreter&) = delete;
  ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

  // The window's side ({} when the window goes).
  void SetWindow(ScriptWindow window) { window_ = std::move(window); }
  ScriptWindow& Window() { return window_; }

  // Runs one command; one longer than 511 characters (without the blanks
  // at its end) is refused with a message and gives -1.
  int ExecuteScriptCommand(std::string_view text);
  // A command of another program or a script: the model's automation state
  // is set for it (nested runs keep it until the outermost ends).
  int ExecuteRemote(std::string_view text);
  // Whether the text is a word that may run while a modal command waits for
  // the user (the site's name and position, which fill the open model
  // settings dialog).
  static bool RunsWhileModal(std::string_view text);

  // The interpreter's state: test mode (the dry run), the sketch pen (0
  // none, 2 a screen point, 3 a model point), the transform settings and
  // the attribute display.
  int testMode = 0;
  int sketchPenMode = 0;
  TransformSettings transforms;
  AttributeDisplay attributes;
  // What the property queries ask of the windows, and the sample-point
  // walk of their object.pt. keys (the density kept between steps).
  QueryWindow queryWindow;
  std::shared_ptr<ObjectSampleIterator> sampleIterator;
  float sampleDensity = 0.0f;
  // The shading table the shading. keys work out for the current object.
  std::shared_ptr<QueryShading> shading;
  // The reference point of relative coordinate input.
  Vector3D referencePoint;
  // The program the interpreter works on.
  olx::app::ProgramInterface& Program() { return program_; }
  // The sky model the sky keys weigh with: the model's analysis settings
  // (1 uniform, anything else the CIE overcast sky, 0).
  int AnalysisSkyModel();
  // The sun-path window the sunpath. words drive, and the model view's text
  // alignment and line colour of the sketch words' texts.
  SunPathWindow sunPathWindow;
  GraphWindow graphWindow;
  int viewTextAlignment = 24;  // the model view's own: TA_BASELINE, left
  std::int32_t viewLineColour = 0xFFFFFF;  // set.view.pen; white shows on the view's black
  // How deep remote runs are nested now.
  int RemoteDepth() const { return remoteDepth_; }
  // Whether the last command's 0 was a known calculation word that had
  // nothing to work on (its reason in the error log), not an unknown word:
  // a script goes on after it.
  bool LastCommandRefused() const { return lastRefused_; }

  // Keeps the program responsive for the time given (events dispatched,
  // nothing spun); false when an Esc taken as a stop ended it before.
  static bool PumpMessagesFor(unsigned milliseconds);
  // Told true while the "pause" word waits serving every message (another
  // program's commands may then run inside it), false after.
  std::function<void(bool)> pausing;

 private:
  struct Command;

  int Control(int word, const Command& c);
  int Families(const Command& c);
  int FamilyWord(const CommandWord& family, const Command& c);
  // app., menu., weather. and model. (app_commands.cpp)
  int App(const Command& c);
  int Menu(const Command& c);
  int RunMenuPath(std::string_view path, std::string_view argumentText);
  // Whether the text is a path of the menu table typed without "menu." that
  // runs as menu.<path> (`family`: the family whose prefix it begins with).
  static bool NamesMenuPath(std::string_view text, const CommandWord* family);
  // Whether the text's first word is a path of the menu table, whole.
  static bool NamesWholeMenuPath(std::string_view text);
  int Weather(const Command& c);
  int ModelFiles(const Command& c);
  bool KeepUnsavedWork();
  // set.locn and set.loca (site_commands.cpp)
  int SiteName(const Command& c);
  int SitePosition(const Command& c);
  // set. (set_commands.cpp)
  int Set(const Command& c);
  int SetProject(const Command& c, std::string_view key);
  int SetModel(const Command& c, std::string_view key);
  int SetZone(const Command& c, std::string_view key);
  int SetObject(const Command& c, std::string_view key);
  int SetNode(const Command& c, std::string_view key);
  int SetMaterial(const Command& c, std::string_view key);
  int SetSelected(const Command& c, std::string_view key);
  int SetAttribute(const Command& c, std::string_view key);
  // grid, grid3d, window sizes, shading and weather (set_grid_commands.cpp)
  int SetGrid(const Command& c, std::string_view key);
  int SetGrid3D(const Command& c, std::string_view key);
  int SetWindowSize(const Command& c, std::string_view key, bool sunPath);
  // A drawing size asked for (width, height) held to the screen's, as
  // app.cen holds the main window.
  void HoldToScreen(int size[2]) const;
  int SetShading(const Command& c, std::string_view key);
  int SetWeather(const Command& c, std::string_view key);
  // The views, rays, the site's clock and the model script (set_view_commands.cpp).
  int SetViewsAndSite(const Command& c, int subject, std::string_view key);
  int SetModelView(const Command& c, std::string_view key);
  int SetOpenGLView(const Command& c, std::string_view key);
  int SetAcousticRays(const Command& c, std::string_view key);
  // object., select., display., selection. and redr (object_commands.cpp)
  int Object(const Command& c);
  int Select(const Command& c);
  int Display(const Command& c);
  int Selection(const Command& c);
  int Redraw();
  int TransformSelected(const TransformData& t);
  int ReorientSelected(int useAngles, float azimuth, float altitude, float spin);
  // calc. (calc_commands.cpp)
  int Calc(const Command& c);
  static bool IsCalcSubject(std::string_view verb);
  // opengl. (opengl_family.cpp)
  int OpenGL(const Command& c);
  // grid., grid3d., ray. and rays. (grid_commands.cpp)
  int Grid(const Command& c);
  int Grid3D(const Command& c);
  int Ray(const Command& c);
  int Rays(const Command& c);
  // view., sunpath. and graph. (view_commands.cpp)
  int View(const Command& c);
  int ViewSketch(const Command& c, std::string_view word);
  int SunPath(const Command& c);
  int Graph(const Command& c);
  // A word whose owner is not built yet: "... is not available yet" in the
  // error log, and 0.
  int NotAvailable(std::string_view what);

  // A material given by name or index: its index, -1 when there is none.
  int FindMaterial(std::string_view text) const;
  void Status(const char* message, const char* detail);
  void Log(const std::string& text);
  void EndHeldSketch();

  olx::app::ProgramInterface& program_;
  ScriptWindow window_;
  // The folder relative paths resolve against ("" the working folder).
  std::string baseFolder_;
  int remoteDepth_ = 0;
  bool lastRefused_ = false;
  int savedAutomation_ = 0;
  // The pen point of the model view's sketch words (model coordinates).
  Vector3D viewPen_;
  // The pen of the OpenGL sketch words (model coordinates).
  OpenGLSketchPen glPen_;
};

}  // namespace olx::scripting
