#pragma once
// The View (3000 to 3042) and Display (8000 to 8200) commands that the model
// canvas serves: view kinds, zooms, the view history, the five stored views,
// copying and saving the view as a picture, printing, the display mode, the
// object-value channel and the element detail. Display commands whose
// subsystems are not in this build (shadows, rays, the analysis grid, the
// OpenGL window, the model settings dialog) are bound to a message that says
// so.
#include <functional>
#include <string>

#include "commands/command_dispatcher.h"

class Model3DClass;
class ModelViewCursor;

namespace olx::app {

class MessageService;

struct ViewCommandHost {
  Model3DClass* model = nullptr;
  MessageService* messages = nullptr;
  ModelViewCursor* view = nullptr;
  std::function<void(int full)> redraw;
  // The view history (the undo store's StoreView / RestorePreviousView).
  std::function<int(int coalesce)> storeView;
  std::function<int()> restorePreviousView;
  // Recomputes the view's model extents from the objects.
  std::function<void()> updateExtents;
  std::function<bool()> ctrlHeld;
  // Leaves the view from the sun (another view kind than perspective).
  std::function<void()> leaveSunView;
  // The editing cursor: end the rectangle tool (before Undo View) and start
  // a zoom rectangle (3021). Without them 3021 says it is not available.
  std::function<void()> endRectangleTool;
  std::function<void()> startZoomWindow;
  // Starts the rectangle tool over the view's extents (3023); shows or
  // hides the transformation origin marker (8060).
  std::function<void()> startExtentsRectangle;
  std::function<void()> toggleOriginMarker;
  // Loads the model's background picture; 1 when loaded.
  std::function<int(const std::string& path)> loadBackground;
  // The status line's detail text.
  std::function<void(const std::string&)> statusDetail;
  // Runs another command (the model settings at their Bitmap page).
  std::function<int(int command, int argument)> dispatch;
  // Brings the side panel's Shadow Settings page to the front, showing the
  // shadow options as they now are (the shadows were switched on).
  std::function<void()> showShadowPage;
};

class ViewCommands {
 public:
  explicit ViewCommands(ViewCommandHost host) : h_(std::move(host)) {}

  int UndoViewChange();
  int SetViewKind(int kind);
  int ZoomToObjects();
  int ZoomToGrid();
  int FitGridToModel();
  int ToggleBackground();
  // kind 1 vector (SVG), 2 picture; 1 when copied.
  int CopyView(int kind);
  // The copy button: a bitmap, or the vector picture while Ctrl is held;
  // 2 bitmap, 1 vector, 0 nothing copied.
  int CopyViewButton();
  // The save dialog; 0 when cancelled.
  int SaveViewImage();
  // Writes the view to a file by the save dialog's filter index (1 vector,
  // 3 JPEG, any other picture; PNG when the name ends ".png").
  int SaveViewImageAs(const std::string& path, int filterIndex);
  int RecallView(int slot);
  int StoreView(int slot);
  int SetDisplayMode(int mode);
  int ObjectValues(int argument);
  int SetElementDetail(int level);

  // The model's value display flags (1 text values, 2 vectors, 4 colours),
  // which the canvas and the OpenGL view draw by and the model file keeps.
  int ValueFlags() const;

 private:
  friend void BindViewCommands(CommandSet& set, ViewCommands& views);
  void Redraw(int full);
  void Detail(const std::string& text);
  int NotAvailable(const char* what);

  ViewCommandHost h_;
};

// The view commands' entry: binds the view and display commands (those of
// subsystems not in this build to a message that says so).
void BindViewCommands(CommandSet& set, ViewCommands& views);

}  // namespace olx::app
