#pragma once
#include <functional>
// The library editors as the program's commands: 7010 opens the element
// (material) editor, 7011 the schedule editor. Their services go through the
// program's message routine, so that while a remote command runs their
// messages go to the error log instead of waiting for a click; the file,
// colour and print dialogs are the shared Qt ones.
#include <memory>

#include "commands/command_dispatcher.h"
#include "libraries/editors/editor_services.h"
#include "libraries/schedule_editor/schedule_editor.h"

class QWidget;

namespace olx::app {

class OrieluxProgram;

// The element editor's services over the program.
class ProgramEditorServices : public QtEditorServices {
 public:
  explicit ProgramEditorServices(OrieluxProgram& program) : program_(program) {}
  int ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon) override;
  int ShowMessageOnce(QWidget* parent, const std::string& text, int icon, bool& dontShow) override;
  void ShowStatusDetail(const std::string& detail) override;
  // "&Help..." opens its page in the program's help window.
  void ShowHelp(const std::string& topic) override;

 private:
  OrieluxProgram& program_;
};

// The schedule editor's services over the program.
class ProgramScheduleServices : public ScheduleEditorServices {
 public:
  explicit ProgramScheduleServices(OrieluxProgram& program) : program_(program) {}
  int ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon) override;
  void ShowStatus(const std::string& text) override;
  void ShowHelp(const std::string& topic) override;

 private:
  OrieluxProgram& program_;
};

// The element and schedule editors shown over `window`.
class EditorCommands {
 public:
  EditorCommands(OrieluxProgram& program, QWidget* window);
  EditorCommands(const EditorCommands&) = delete;
  EditorCommands& operator=(const EditorCommands&) = delete;
  int ShowMaterialEditor();
  int ShowScheduleEditor();
  OrieluxProgram& Program() const { return program_; }
  // Runs an editor and marks the model changed when its libraries changed.
  int MarkingChanges(const std::function<int()>& show);
  // After the material library closed with OK: takes a shown OpenGL window
  // that shows a stored camera view back to the model view; true when it
  // did (the rays are then left as they are).
  std::function<bool()> leaveStoredCameraView;

 private:
  OrieluxProgram& program_;
  QWidget* window_;
  ProgramEditorServices editorServices_;
  ProgramScheduleServices scheduleServices_;
};

// The editors' entry: binds 7010 and 7011 (neither opens while a remote
// command runs). The editors must live as long as the set.
void BindEditorCommands(CommandSet& set, EditorCommands& editors);

}  // namespace olx::app
