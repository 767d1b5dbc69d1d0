#pragma once
// The Help and Tools parts of the main window: the help window that shows
// the help set, the About box, the Tools menu's programs and the user's
// tools, the script editor, temporary-file clearance and the tutorials.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace olx {
class HelpWindow;
}

namespace olx::app {

class AboutBox;
class CommandSet;
class FileHelpService;
class OrieluxProgram;

class HelpToolsParts : public QObject {
 public:
  // Binds 10020, 10100, 10102, 11003 and the About hook into `set`; puts the
  // companion programs into the Tools menu before `toolsLine` (the line
  // above the user tools), and shows help pages in its own window.
  HelpToolsParts(OrieluxProgram& program, FileHelpService& help, QMainWindow* window, CommandSet& set,
                 QMenu* toolsMenu, QAction* toolsLine);
  ~HelpToolsParts() override;

  HelpWindow* Help() const { return helpWindow_; }
  AboutBox* About() const { return about_; }
  // Starts a Tools menu program by its item's object name; 1 when started.
  int StartToolProgram(const char* name);
  // Writes the model as an ASCII model file ("MOD...") in the private
  // temporary folder and starts Lifemet on it; the file goes 5 s after the
  // start (at once when the tool did not start). 1 when started.
  int StartLifemet();
  // Starts a user tool (its path) with "-dde ORIELUX_v5"; 1 when started.
  int StartUserTool(const std::string& path);

  // How long a model file handed to Lifemet is kept after the start (ms).
  int handOverMs = 5000;
  // Starts a program (tests replace it); the default is StartTool.
  std::function<int(const std::string& program, const std::string& parameters)> start;

 private:
  int Start(const std::string& program, const std::string& parameters);
  void Report(const std::string& text);
  void RemoveHandedFile(const std::string& path);

  OrieluxProgram& program_;
  FileHelpService& service_;
  QMainWindow* window_;
  HelpWindow* helpWindow_ = nullptr;
  AboutBox* about_ = nullptr;
  std::vector<std::string> handedFiles_;  // model files waiting to be removed
};

}  // namespace olx::app
