#include "libraries/element_library.h"
#include "opengl/widgets/opengl_parts.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSlider>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/grid/base_grid.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/selection_editing.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "model/model3d.h"
#include "opengl/gl_sun_paths.h"

namespace olx::app {

namespace {

const char* const kNotice =
    "The OpenGL features make use of hardware acceleration that may not be available on all graphics cards.  "
    "If no new window or model image appears after you click OK, you should retry and select the Help... button "
    "below for more information.";
// The help set's folder is "Introduction" (capital I) on every platform.
const char* const kNoticeHelpTopic = "Introduction/system-require.htm#OpenGL";

// Dropped files go on to the main window, which opens or imports them.
void ForwardDrop(QMainWindow* frame, const std::vector<std::string>& files) {
  if (!frame) return;
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
  data.setUrls(urls);
  const QPoint at(frame->width() / 2, frame->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &drop);
}

// The main window's controls that the view's animations read and move:
// the analysis grid page's base edit and the rays page's track bar and time
// label. Their pages belong to other parts, so they are found by name.
template <class W>
W* MainWindowControl(WindowInterface& window, const char* name) {
  QMainWindow* frame = window.Frame();
  return frame ? frame->findChild<W*>(QString::fromLatin1(name)) : nullptr;
}
QLineEdit* GridBaseEdit(WindowInterface& w) { return MainWindowControl<QLineEdit>(w, "EditGridBase"); }
QSlider* RayTrackBar(WindowInterface& w) { return MainWindowControl<QSlider>(w, "TrackBarRayAnimate"); }
QLabel* RayTimeLabel(WindowInterface& w) { return MainWindowControl<QLabel>(w, "LabelRayDist"); }

}  // namespace

OpenGLParts::OpenGLParts(ProgramInterface& program, WindowInterface& window) : program_(program) {
  GLViewHost h;
  h.model = &program.Model();
  h.raysExist = [] { return TheRayStore().GetNodeCount() > 0; };
  h.sun = &SunPosition;
  h.startCamera = [&window] {
    const Canvas3DClass& canvas = window.Canvas().canvas;
    return StartCameraFromCanvas(canvas, canvas.GetGridColor());
  };
  h.canvasDrawingColour = [&window] { return int32_t(window.Canvas().canvas.GetGridColor()); };
  h.messages = &program.Messages();
  // The object values shown as the main window's Display menu sets them.
  h.valueDisplayFlags = [&program] { return int(program.Model().calcOptions & 7); };
  h.dropFiles = [&window](const std::vector<std::string>& files) { ForwardDrop(window.Frame(), files); };
  h.raiseMainWindow = [&window] {
    if (QMainWindow* frame = window.Frame(); frame && frame->isVisible()) {
      frame->raise();
      frame->activateWindow();
    }
  };
  h.gridBox = [](Vector3D& min, Vector3D& max) {
    if (!TheGrid.HasNodes()) return false;
    const GridHeader& g = TheGrid.header;
    min = {g.minExtent[0], g.minExtent[1], g.minExtent[2]};
    max = {g.maxExtent[0], g.maxExtent[1], g.maxExtent[2]};
    return true;
  };
  h.feedback = &program.Feedback();
  h.library = &program.Library();
  h.modelChanged = [&program, &window](int event) {
    if (event != 0) program.Model().UpdateInterface(event);
    window.RedrawCanvas();
  };
  h.mainWindow = window.Frame();
  // The diagram's sky points or sky values can be shown over the model.
  h.sunPathDataAvailable = [] {
    const SunPathDiagram& d = TheSunPathDiagram();
    return SkyPatchColour(d.flags) >= 0 || d.tableValid != 0;
  };
  h.randomSkyPoints = [&program] { return program.Settings().randomPoints != 0; };
  h.siteDialog = [&program] { program.Dispatcher().DoCommand(cmd::kDateTimeLocation, 0); };
  h.editElement = [&program](int element) {
    program.Library().SetCurrentIndex(element);
    program.Dispatcher().DoCommand(cmd::kMaterialLibrary, -1);
  };
  h.selectObject = [&program, &window](int object) {
    window.Cursor().UpdateSelection(-10, object);
    program.Model().currentObject = object;
  };
  h.deleteSelection = [&window] { DeleteSelection(window.Cursor()); };
  // The grid animation starts from the base edit's length and writes the
  // plane's position back into it as it moves.
  h.gridBase = [&window] {
    const QLineEdit* edit = GridBaseEdit(window);
    const float value = edit ? ReadControlNumber(edit) : TheGrid.planePosition;
    return std::isfinite(value) ? value : TheGrid.planePosition;
  };
  h.showGridBase = [&window](float position) {
    if (QLineEdit* edit = GridBaseEdit(window); edit && std::isfinite(position)) {
      SetControlNumber(edit, "%0.1f", position);
      edit->update();  // shown at the animation's next event poll
    }
  };
  // The view's ray slider copies the track bar's range; the view's ray
  // animation and its slider move the track bar and the time label.
  h.rayTrackBar = [&window](int& maximum, int& frequency) {
    if (const QSlider* bar = RayTrackBar(window); bar && bar->maximum() > 0) {
      maximum = bar->maximum();
      frequency = std::max(1, bar->tickInterval());
    }
  };
  h.showRayPosition = [&window](float fraction) {
    QSlider* bar = RayTrackBar(window);
    if (!bar || !std::isfinite(fraction)) return;
    // Blocked: the track bar's own change would set the particles again
    // from its rounded position.
    const QSignalBlocker quiet(bar);
    bar->setValue(bar->minimum() + int(std::clamp(fraction, 0.0f, 1.0f) * float(bar->maximum() - bar->minimum())));
  };
  h.showRayTime = [&window](const std::string& text) {
    if (QLabel* label = RayTimeLabel(window)) {
      label->setText(QString::fromStdString(text));
      label->update();
    }
  };
  // The frames of the view's animations: "<name>_000.bmp" and on, the name
  // asked as for the model view's frames, from the last one chosen.
  h.chooseFramesName = [](std::string& base) { return ChooseBitmapFramesFile(base); };
  h.generateRays = [&program] { return program.Dispatcher().DoCommand(cmd::kGenerateRays, 0); };
  h.showHelp = HelpTopicShower(program);
  view_ = std::make_unique<OpenGLView>(std::move(h));
  // The rays page's track bar moved by the user (or the model view's ray
  // animation): the view's slider follows, and the view shows the particles
  // there when it shows rays.
  view_->windowMade = [this, &window](OpenGLWindow& glWindow) {
    QSlider* bar = RayTrackBar(window);
    if (!bar) return;
    QObject::connect(bar, &QSlider::valueChanged, &glWindow, [this, &glWindow] {
      if (!glWindow.isVisible()) return;
      if (glWindow.Hooks().syncAnimationSlider) glWindow.Hooks().syncAnimationSlider();
      if (view_->Renderer().HasOption(kGLOptShowRays)) glWindow.RedrawSoon();
    });
  };
  // After the notice, while the window is made.
  view_->making = [&program](bool starting) {
    if (starting) program.Status().ShowStatus("Initialising OpenGL..", " Please wait...");
    else program.Status().ShowStatus(nullptr, "");
  };
  // The notice before the first window, unless it was turned off.
  view_->notice = [&program] {
    if (ReadSettingFloat(orielux_settings::kOpenGLWarning) >= 0.5f) return 1;
    MessageService& m = program.Messages();
    // OK and Help, and the form's check box to turn the notice off.
    bool dontShow = false;
    const int answer = m.ShowWithDontShow(kNotice, kSetOkHelp, kKindWarning, dontShow, kResultOk);
    if (dontShow) WriteSettingFloat(orielux_settings::kOpenGLWarning, 1.0f);
    if (answer == kResultThird) {
      if (program.Help()) program.Help()->ShowHelpTopic(kNoticeHelpTopic);
      return 0;
    }
    return 1;
  };
  program.AddListener(this);
}

OpenGLParts::~OpenGLParts() {
  program_.RemoveListener(this);
  view_.reset();
}

int OpenGLParts::OpenView(int argument) { return view_->Open(argument); }

void OpenGLParts::ZonesChanged() { view_->InterfaceEvent(kEvZones); }
void OpenGLParts::ModelLoaded(bool newModel) {
  if (newModel) view_->InterfaceEvent(kEvNewModel);
}
void OpenGLParts::ShowTime() { view_->InterfaceEvent(kEvTime); }
void OpenGLParts::ShowDate() { view_->InterfaceEvent(kEvDay); }

std::unique_ptr<OpenGLParts> InstallOpenGLParts(ProgramInterface& program, WindowInterface& window,
                                                CommandSet& commands) {
  auto parts = std::make_unique<OpenGLParts>(program, window);
  OpenGLParts* p = parts.get();
  // The help instead of the window ends directly.
  commands.Bind(cmd::kOpenGLView, [p](int argument) {
    const int opened = p->OpenView(argument);
    return opened ? Recorded(1) : Direct(1);
  });
  commands.Bind(cmd::kOpenGLViewKey, [p](int argument) {
    if (OpenGLWindow* w = p->View().Window()) {
      if (argument >= 0) w->ViewKey(argument);
      else w->PanelPaint();
    }
    return Recorded(1);
  });
  return parts;
}

}  // namespace olx::app
