// app., menu., weather. and model.: the program's window, any menu command,
// the climate and the model's files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "analysis/solar/climate.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "commands/file_types.h"
#include "commands/model_file_io.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "common/file_helpers.h"
#include "common/private_folder.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "commands/interface_events.h"
#include "model/model3d.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/file_paths.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace cmd = olx::app::cmd;
namespace fs = std::filesystem;

int ScriptInterpreter::App(const Command& c) {
  const CommandWord* w = FindCommandWord(words::AppVerbs(), c.verb);
  if (!w) return 0;
  const std::string_view a = c.args;
  switch (AppVerb(w->id)) {
    case AppVerb::kActivate:
      if (!window_.activate) return 0;
      window_.activate();
      return 1;
    case AppVerb::kMenu:
      return RunMenuPath(FirstWord(a), FirstWord(NextWord(a)));
    case AppVerb::kCentre: {
      int bounds[4], screen[2];
      if (!window_.windowBounds || !window_.screenSize || !window_.setWindowBounds || !window_.windowBounds(bounds) ||
          !window_.screenSize(screen))
        return 0;
      float size[2] = {float(bounds[2]), float(bounds[3])};
      ReadFloats(a, size, 2);
      for (int i = 0; i < 2; ++i) {
        if (!(size[i] > 0.0f)) size[i] = float(bounds[2 + i]);
        if (size[i] > float(screen[i])) size[i] = float(screen[i]);
      }
      const int placed[4] = {int((float(screen[0]) - size[0]) * 0.5f), int((float(screen[1]) - size[1]) * 0.5f),
                             int(size[0]), int(size[1])};
      window_.setWindowBounds(placed);
      return 1;
    }
    case AppVerb::kWindow: {
      int bounds[4];
      if (!window_.windowBounds || !window_.setWindowBounds || !window_.windowBounds(bounds)) return 0;
      float v[4] = {float(bounds[0]), float(bounds[1]), float(bounds[2]), float(bounds[3])};
      ReadFloats(a, v, 4);
      int placed[4];
      bool taken[4];
      for (int i = 0; i < 4; ++i) {
        const bool refused = i < 2 ? v[i] < 0.0f : v[i] <= 0.0f;
        // Beyond any screen: the window's own value.
        taken[i] = !refused && v[i] <= 100000.0f;
        placed[i] = taken[i] ? int(v[i]) : bounds[i];
      }
      // What the word gives is held to the screen, as the size words are (a
      // window of 60000 x 60000 pixels takes gigabytes), and places the
      // window where it can be seen; the window's own values stay.
      int size[2] = {placed[2], placed[3]};
      HoldToScreen(size);
      int screen[2];
      const bool known = window_.screenSize && window_.screenSize(screen);
      for (int i = 0; i < 2; ++i) {
        if (taken[2 + i]) placed[2 + i] = size[i];
        if (taken[i] && known) placed[i] = std::clamp(placed[i], 0, std::max(0, screen[i] - placed[2 + i]));
      }
      window_.setWindowBounds(placed);
      return 1;
    }
    case AppVerb::kMinimise:
      if (!window_.minimise) return 0;
      window_.minimise(ParseFlag(a, 1) != 0);
      return 1;
    case AppVerb::kStatus: {
      const std::string text(a);
      Status("Script message:", text.c_str());
      return 1;
    }
    case AppVerb::kMouse: {
      if (!window_.mouse) return 0;
      const int action = LookupKeyword(a, words::kMouseActions);
      int point[2] = {0, 0};
      ReadInts(NextWord(a), point, 2);
      return window_.mouse(action, point[0], point[1]);
    }
    case AppVerb::kCharacters:
      if (!window_.typeCharacters) return 0;
      window_.typeCharacters(std::string(a));
      return 1;
    case AppVerb::kKey: {
      int code = 0;
      if (ReadInts(a, &code, 1) != 1 || code <= 0 || !window_.pressKey) return 0;
      return window_.pressKey(code) ? 1 : 0;
    }
  }
  return 0;
}

int ScriptInterpreter::RunMenuPath(std::string_view path, std::string_view argumentText) {
  if (path.empty()) return 0;
  int argument = 0;
  ReadInts(argumentText, &argument, 1);
  const int command = LookupMenuCommand(path, argument);
  // Only the commands of the program's menus and of the menu table run:
  // a number outside them is refused, not handed to the dispatcher.
  if (command <= 0 || !(olx::app::IsKnownCommand(command) || IsMenuTableCommand(command))) return 0;
  // A row of the menu table whose command this program does not carry runs
  // nothing: the error log says so and the word answers 0, not done.
  // In context-help mode the dispatcher looks the number up in the help
  // instead of running it, so a number without an action has its help too.
  if (!program_.Dispatcher().IsBound(command) && !program_.Dispatcher().ContextHelpMode()) {
    Log("\"menu." + std::string(path.substr(0, 64)) + "\": the program has no menu command " +
        std::to_string(command) + " to run.");
    return 0;
  }
  if (testMode) return 1;
  // A command that says it failed (a negative result, after it logged why)
  // answers failed; so does one that did nothing and said why in the error
  // log (nothing selected, a box whose answer changes nothing taken for
  // nobody could be asked), and one whose dialog was closed as cancelled
  // for nobody could be asked (the dialog was its work). Any other ran.
  const int logged = program_.Messages().LoggedCount();
  const int cancelled = program_.Messages().CancelledCount();
  const int result = program_.Dispatcher().DoCommand(command, argument);
  if (result < 0 || (result == 0 && program_.Messages().LoggedCount() != logged) ||
      program_.Messages().CancelledCount() != cancelled)
    return -1;
  return 1;
}

bool ScriptInterpreter::NamesMenuPath(std::string_view text, const CommandWord* family) {
  // The menu items go by their paths ("modify.trim", "select.tag.cutting"):
  // typed as such they run as menu.<path> does. A family's own words keep
  // their texts: a path the family has a prefix for is the menu's only
  // where its part after the prefix is dotted ("select.tag.cutting",
  // "display.zone.toggle"), which no word of those families is, while
  // "select.object" or "view.set" stay the families' words.
  const MenuCommandEntry* row = MenuPathOfWord(FirstWord(text));
  if (!row) return false;
  if (!family) return true;
  const std::string_view path(row->name);
  return path.size() > std::size_t(family->significant) &&
         path.find('.', std::size_t(family->significant)) != std::string_view::npos;
}

bool ScriptInterpreter::NamesWholeMenuPath(std::string_view text) {
  const std::string_view word = FirstWord(text);
  const MenuCommandEntry* row = MenuPathOfWord(word);
  return row && std::string_view(row->name).size() == word.size();
}

int ScriptInterpreter::Menu(const Command& c) {
  // "menu.<path> <argument>": the path is the rest of the command word.
  return RunMenuPath(FirstWord(c.verb), FirstWord(NextWord(c.verb)));
}

int ScriptInterpreter::Weather(const Command& c) {
  const CommandWord* w = FindCommandWord(words::WeatherVerbs(), c.verb);
  if (!w) return 0;
  CurrentClimate& climate = TheCurrentClimate();
  switch (WeatherVerb(w->id)) {
    case WeatherVerb::kLoad: {
      const std::string_view name = TrimBlanks(c.args);
      // A short name only asks whether a climate is there (nobody can be
      // asked for a file while a command runs).
      if (name.size() < 3) return climate.IsLoaded() ? 1 : 0;
      if (testMode) return 1;
      std::string path = ResolvePath(name, baseFolder_);
      if (!FileExists(path)) {
        const std::string given = path;
        // The bare file name, also of a path a script written on Windows
        // gives ("C:\\Weather\\perth.wea"), is looked for in the weather folder.
        std::string bare(name);
        StripPath(bare);
        if (const std::size_t slash = bare.find_last_of('\\'); slash != std::string::npos) bare.erase(0, slash + 1);
        std::string folder = program_.Settings().weatherDir;
        if (folder.size() < 2) folder = ProgramFolder() + "/Weather Data";
        path = (fs::path(folder) / bare).string();
        if (!FileExists(path)) {
          Log("The weather file was not loaded: there is no file " + given + ", nor " + bare +
              " in the weather folder " + folder + ".");
          return 0;
        }
      }
      const int loaded = program_.ForeignFiles().Has(olx::app::kFileWeather, true)
                             ? program_.ForeignFiles().Read(olx::app::kFileWeather, path, -1)
                             : LoadWeatherFile(climate, path, -1, SunPosition, program_.Model());
      if (!loaded) return 0;
      program_.Model().UpdateInterface(olx::app::kEvSunDragged);  // the site labels follow
      return 1;
    }
    case WeatherVerb::kName:
      if (!testMode) CopyToField(climate.data.name, sizeof climate.data.name, c.args);
      return 1;
    case WeatherVerb::kCountry:
      if (!testMode) CopyToField(climate.data.place, sizeof climate.data.place, c.args);
      return 1;
  }
  return 0;
}

bool ScriptInterpreter::KeepUnsavedWork() {
  Model3DClass& m = program_.Model();
  if (!m.modified) return true;
  olx::app::ModelFileIO* files = program_.ModelFiles();
  std::string error;
  const std::string base = PrivateBaseFolder(&error);
  std::string path;
  if (files && !base.empty()) {
    std::error_code ec;
    const fs::path folder = fs::path(base) / "recovery";
    fs::create_directories(folder, ec);
    const std::string stem =
        program_.CurrentFile().empty() ? std::string("Untitled") : fs::path(program_.CurrentFile()).stem().string();
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    path = (folder / (stem + "-" + std::to_string(stamp) + ".olx")).string();
    const int modified = m.modified;
    const bool written = !ec && files->Write(path, m);
    m.modified = modified;
    if (written) {
      Log("The unsaved changes to the model were kept in " + path + ".");
      return true;
    }
  }
  Log("ERROR: The model has unsaved changes that could not be kept in a recovery file" +
      (path.empty() ? std::string(".") : " (" + path + ").") + " It was left open.");
  return false;
}

int ScriptInterpreter::ModelFiles(const Command& c) {
  const CommandWord* w = FindCommandWord(words::ModelVerbs(), c.verb);
  if (!w) return 0;
  Model3DClass& m = program_.Model();
  const std::string_view arg = TrimBlanks(c.args);
  // Model files take the model extension when the path has none; exports
  // keep the path as given.
  const bool exporting = ModelVerb(w->id) == ModelVerb::kExport;
  const std::string path = arg.empty() ? std::string() : ResolvePath(arg, baseFolder_, exporting ? nullptr : "olx");
  switch (ModelVerb(w->id)) {
    case ModelVerb::kNew:
      if (testMode) return 1;
      if (!KeepUnsavedWork()) return -1;
      m.modified = 0;
      program_.Dispatcher().DoCommand(cmd::kNew, 0);
      return 1;
    case ModelVerb::kLoad:
      if (path.empty()) return 0;
      if (testMode) return 1;
      if (!KeepUnsavedWork()) return -1;
      m.modified = 0;
      return program_.OpenModelFile(path) ? 1 : -1;
    case ModelVerb::kRevert: {
      if (testMode) return 1;
      if (!KeepUnsavedWork()) return -1;
      m.modified = 0;
      const std::string current = program_.CurrentFile();
      if (current.size() > 1) return program_.OpenModelFile(current) ? 1 : -1;
      program_.Dispatcher().DoCommand(cmd::kNew, 0);
      return 1;
    }
    case ModelVerb::kExport: {
      // The file type is the word after "export." in the command word.
      const std::string_view rest = c.verb.substr(std::min<std::size_t>(c.verb.size(), 7));
      if (c.verb.size() < 7 || c.verb[6] != '.') return 0;
      const int type = LookupKeyword(FirstWord(rest), words::kFileTypes);
      if (type <= 0 || path.empty()) return 0;
      if (testMode) return 1;
      if (!program_.ForeignFiles().Has(type, false)) {
        Log("ERROR: " + std::string(FirstWord(rest)) + " files cannot be written in this version.");
        return -1;
      }
      if (program_.ForeignFiles().Write(type, path)) return 1;
      // The writer logged its reason; the log also names what was not written.
      Log("ERROR: the " + std::string(FirstWord(rest)) + " file " + path + " was not written.");
      return -1;
    }
    case ModelVerb::kSaveAs:
      if (path.empty()) return 0;
      if (testMode) return 1;
      return program_.SaveModelFileAs(path) ? 1 : -1;
    case ModelVerb::kSave: {
      const std::string current = program_.CurrentFile();
      if (current.size() <= 1) {
        Log("The model was not saved: it has no file name yet (model.savea <file> saves it under a name).");
        return 0;
      }
      if (testMode) return 1;
      return program_.SaveModelFileAs(current) ? 1 : -1;
    }
    case ModelVerb::kDump: {
      if (path.empty()) return 0;
      if (testMode) return 1;
      olx::app::ModelFileIO* files = program_.ModelFiles();
      if (!files) return -1;
      // A copy: the model keeps its own file and its unsaved mark.
      const int modified = m.modified;
      const bool written = files->Write(path, m);
      m.modified = modified;
      return written ? 1 : -1;
    }
  }
  return 0;
}

}  // namespace olx::scripting
