// opengl.: the OpenGL view's words. The verbs are tried in the table's
// order (red, sho, min, max, res, mou, camera., draw., save, copy) and any
// other verb is looked up among the view keys. The handlers themselves live
// with the view (opengl/opengl_commands.h) and reach its window through the
// target the window's side gives the interpreter; without one (a program
// with no OpenGL view) every word answers 0.
#include <string>

#include "opengl/opengl_commands.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace {

// The text of a view as a NUL-ended string for the handlers.
std::string Text(std::string_view v) { return std::string(v); }

}  // namespace

int ScriptInterpreter::OpenGL(const Command& c) {
  OpenGLCommandTarget* target = window_.openGL;
  if (!target) return 0;
  OpenGLCommandTarget& t = *target;
  const std::string_view verb = c.verb;
  const std::string args = Text(c.args);
  const CommandWord* w = FindCommandWord(words::OpenGLVerbs(), verb);
  if (w) {
    switch (OpenGLVerb(w->id)) {
      case OpenGLVerb::kRedraw: return openglcmd::Redraw(t);
      case OpenGLVerb::kShow: return openglcmd::Show(t, args.c_str());
      case OpenGLVerb::kMinimise: return openglcmd::Minimise(t, args.c_str());
      case OpenGLVerb::kMaximise: return openglcmd::Maximise(t, args.c_str());
      case OpenGLVerb::kReset: return openglcmd::Reset(t);
      case OpenGLVerb::kMouse: {
        const int action = LookupKeyword(c.args, words::kMouseActions);
        const std::string point = Text(NextWord(c.args));
        return openglcmd::Mouse(t, action, point.c_str());
      }
      case OpenGLVerb::kCamera: {
        const std::string word = Text(verb.substr(7));
        if (MatchesWord(word, "inde", 4)) {
          // A tab that is not there is refused, as every word that takes an
          // index does; without the window there are no tabs to choose.
          int index = 0;
          ReadInts(c.args, &index, 1);
          if (!t.WindowExists()) {
            Log("No camera tab was chosen: the OpenGL view is not open (opengl.show opens it).");
            return 0;
          }
          const int tabs = t.CameraTabCount();
          if (index < 0 || index >= tabs) {
            Log("The OpenGL view has no camera tab " + std::to_string(index) +
                (tabs > 0 ? " (its tabs are 0 to " + std::to_string(tabs - 1) + ")." : "."));
            return 0;
          }
        }
        return openglcmd::Camera(t, word.c_str(), args.c_str());
      }
      case OpenGLVerb::kDraw: {
        const std::string word = Text(verb.substr(5));
        return openglcmd::Sketch(t, glPen_, word.c_str(), args.c_str());
      }
      case OpenGLVerb::kSave: {
        const std::string after = Text(verb.substr(4, 4));
        return openglcmd::Save(t, after.c_str(), args.c_str());
      }
      case OpenGLVerb::kCopy: return openglcmd::Copy(t);
    }
    return 0;
  }
  const int code = LookupKeyword(verb, words::kViewKeys);
  if (code < 0) return 0;
  return openglcmd::ViewKey(t, code, args.c_str());
}

void ScriptInterpreter::EndHeldSketch() {
  // "abort", "done" and "end" give back the context the OpenGL sketch words hold.
  if (window_.openGL) openglcmd::ReleaseSketch(*window_.openGL);
}

}  // namespace olx::scripting
