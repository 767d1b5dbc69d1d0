#include "scripting/widgets/scripting_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "common/widgets/drawing_panel.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "canvas/model_canvas.h"
#include "common/angles.h"
#include "commands/command_dispatcher.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "common/sun_position.h"
#include "opengl/opengl_commands.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_view.h"
#include "scripting/script_interpreter.h"
#include "scripting/widgets/synthetic_input.h"

namespace olx::scripting {

namespace {

// The size a word may give a window: no larger than its screen (a window of
// 60000 x 60000 pixels takes gigabytes), though a window already larger is
// not made to shrink by a word that asked it to grow.
QSize HeldToScreen(const QWidget* window, QSize wanted) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QSize limit = screen ? screen->geometry().size() : QSize(8192, 8192);
  return wanted.boundedTo(limit.expandedTo(window->size())).expandedTo(QSize(1, 1));
}

// Resizes the window by what its drawing lacks or has over the size asked
// for (a side of 0 or less: as it is), held to the screen.
void GrowBy(QWidget* window, int dw, int dh) {
  if (dw != 0 || dh != 0) window->resize(HeldToScreen(window, QSize(window->width() + dw, window->height() + dh)));
}

// Sizes the main window around the model view. The side panel gives width
// back once the window's new size is laid out, after the resize has been
// delivered, and the view takes it: each change of the view's size is looked
// at once that has settled and the window sized by what is still off, a few
// times at most and for a short while, so that a later resize by the user
// is left alone.
class ModelViewSizer : public QObject {
 public:
  ModelViewSizer(olx::app::WindowInterface* w, QWidget* view, int width, int height)
      : QObject(view), w_(w), width_(width), height_(height) {
    view->installEventFilter(this);
    QTimer::singleShot(kSettleMs, this, [this] { deleteLater(); });
    Correct();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      quiet_ = 0;
      Look();
    }
    return false;
  }

 private:
  static constexpr int kCorrections = 4;
  static constexpr int kSettleMs = 2000;
  static constexpr int kQuietLooks = 3;
  void Look() {
    if (looking_) return;
    looking_ = true;
    QTimer::singleShot(0, this, [this] {
      looking_ = false;
      Check();
    });
  }
  void Check() {
    const Canvas3DClass& view = w_->Canvas().canvas;
    const bool off = (width_ > 0 && view.width != width_) || (height_ > 0 && view.height != height_);
    if (off) {
      if (corrections_ < kCorrections) Correct();
      return;
    }
    // At the size asked for: looked at again after what is still waiting
    // (the side panel's fit runs after the window's resize, and its new
    // width is laid out after that).
    if (++quiet_ >= kQuietLooks) {
      deleteLater();
    } else {
      Look();
    }
  }
  void Correct() {
    const Canvas3DClass& view = w_->Canvas().canvas;
    ++corrections_;
    GrowBy(w_->Frame(), width_ > 0 ? width_ - view.width : 0, height_ > 0 ? height_ - view.height : 0);
    Look();
  }
  olx::app::WindowInterface* w_;
  int width_, height_;
  int corrections_ = 0;
  bool looking_ = false;
  int quiet_ = 0;  // looks in a row that found the size asked for
};

// How a page's Recalculate that did not calculate is told to the caller:
// without a climate there was nothing to calculate with; otherwise it
// stopped (its own message, if any, is in the error log already).
CalcOutcome NotCalculated(const char* what, const CurrentClimate& climate) {
  if (!climate.IsLoaded())
    return {0, std::string(what) + " not calculated: no climate data is loaded (weather.load <file> loads one)."};
  return {-1, std::string(what) + " not calculated."};
}

}  // namespace

ScriptingParts::ScriptingParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window,
                               ScriptInterpreter& language, olx::app::GridParts& grid, OpenGLCommandTarget* openGL)
    : language_(language) {
  (void)program;
  olx::app::WindowInterface* w = &window;
  ScriptWindow s;
  s.cursor = &window.Cursor();
  s.redrawView = [w] { w->RedrawCanvas(); };
  s.updateInfoDisplay = [w] { w->UpdateInfoDisplay(); };
  s.gridChanged = [g = &grid] { g->Refresh(); };
  s.gridBaseText = [g = &grid](const std::string& text) { g->Panel().editBase->setText(QString::fromStdString(text)); };
  s.activate = [w] {
    QMainWindow* f = w->Frame();
    if (f->isMinimized()) f->showNormal();
    f->raise();
    f->activateWindow();
  };
  s.windowBounds = [w](int bounds[4]) {
    const QMainWindow* f = w->Frame();
    bounds[0] = f->x();
    bounds[1] = f->y();
    bounds[2] = f->width();
    bounds[3] = f->height();
    return true;
  };
  s.setWindowBounds = [w](const int bounds[4]) {
    QMainWindow* f = w->Frame();
    f->move(bounds[0], bounds[1]);
    f->resize(HeldToScreen(f, QSize(bounds[2], bounds[3])));
  };
  s.screenSize = [w](int size[2]) {
    const QScreen* screen = w->Frame()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    size[0] = std::max(1, screen->geometry().width());
    size[1] = std::max(1, screen->geometry().height());
    return true;
  };
  s.minimise = [w](bool minimised) {
    if (minimised)
      w->Frame()->showMinimized();
    else
      w->Frame()->showNormal();
  };
  s.maximise = [w](bool maximised) {
    if (maximised)
      w->Frame()->showMaximized();
    else
      w->Frame()->showNormal();
  };
  // The client area starts below the menu bar, as a window's client area
  // does where the menu is not part of it.
  s.mouse = [w](int action, int x, int y) {
    QMainWindow* f = w->Frame();
    const QWidget* menu = f->menuWidget();
    const int top = menu && menu->isVisible() ? menu->geometry().bottom() + 1 : 0;
    return PostMouseAction(f, action, x, y + top);
  };
  s.viewSketched = [w] {
    if (QWidget* view = w->Frame()->findChild<QWidget*>("ModelCanvas")) view->update();
  };
  s.viewMouse = [w](int action, int x, int y) {
    QWidget* view = w->Frame()->findChild<QWidget*>("ModelCanvas");
    return view ? PostMouseAction(view, action, x, y) : 0;
  };
  s.typeCharacters = [w](const std::string& text) { PostCharacters(w->Frame(), text); };
  s.pressKey = [w](int key) { return PostVirtualKey(w->Frame(), key); };
  s.showSiteInDialog = [w](float latitude, float longitude, float meridian) {
    return w->ShowSiteInSettingsDialog(latitude, longitude, meridian);
  };
  s.openGL = openGL;
  // The main window grows or shrinks by what the model view lacks or has
  // over the size asked for.
  s.resizeModelView = [w, sizer = std::make_shared<QPointer<ModelViewSizer>>()](int width, int height) {
    if (*sizer) delete sizer->data();
    if (QWidget* view = w->Frame()->findChild<QWidget*>("ModelCanvas")) {
      *sizer = new ModelViewSizer(w, view, width, height);
    } else {
      const Canvas3DClass& canvas = w->Canvas().canvas;
      GrowBy(w->Frame(), width > 0 ? width - canvas.width : 0, height > 0 ? height - canvas.height : 0);
    }
    w->RedrawCanvas();
  };
  // The OpenGL window the same way around its view (only when it exists).
  if (auto* view = dynamic_cast<OpenGLView*>(openGL)) {
    s.resizeOpenGL = [view](int width, int height) {
      OpenGLWindow* win = view->Window();
      if (!win || !win->Panel()) return;
      const QSize now = win->Panel()->size();
      GrowBy(win, width > 0 ? width - now.width() : 0, height > 0 ? height - now.height() : 0);
      win->RedrawSoon();
    };
    // A section plane, display switch or option set by a word shows at once,
    // as the settings page's own slider and boxes show theirs: the page is
    // filled and the view painted again.
    s.openGLControlsChanged = [view] {
      if (OpenGLWindow* win = view->Window()) {
        win->UpdateSettingsControls();
        win->PanelPaint();
      }
    };
    s.openGLFontChanged = [view] {
      if (OpenGLWindow* win = view->Window()) win->ApplyGLFont();
    };
  }
  language_.SetWindow(std::move(s));

  // What the property queries read of the main window and its model view.
  QueryWindow& q = language_.queryWindow;
  q.mainWindowState = [w] {
    const QMainWindow* f = w->Frame();
    return !f->isVisible() ? 0 : f->isActiveWindow() ? 2 : 1;
  };
  if (auto* view = dynamic_cast<OpenGLView*>(openGL)) {
    q.openGLActive = [view] {
      const OpenGLWindow* win = view->Window();
      return win && win->isVisible() && win->isActiveWindow();
    };
  }
  q.viewSize = [w](int size[2]) {
    const Canvas3DClass& view = w->Canvas().canvas;
    size[0] = view.width, size[1] = view.height;
    return true;
  };
  q.gridExtents = [w](float min[3], float max[3]) {
    const ViewRecord& v = w->Canvas().canvas.view;
    min[0] = v.modelMin.x, min[1] = v.modelMin.y, min[2] = v.modelMin.z;
    max[0] = v.modelMax.x, max[1] = v.modelMax.y, max[2] = v.modelMax.z;
    return true;
  };
  q.viewPen = [w](std::int32_t& colour, int& width) {
    const DrawCanvas* c = w->Canvas().canvas.Canvas();
    if (!c) return false;
    colour = std::int32_t(c->pen.colour), width = c->pen.width;
    return true;
  };
  q.viewFont = [w](int& size, std::string& name) {
    const DrawCanvas* c = w->Canvas().canvas.Canvas();
    if (!c) return false;
    size = c->font.pointSize, name = c->font.family.toStdString();
    return true;
  };
}

ScriptingParts::~ScriptingParts() {
  // A sketch's held context goes with the window's side.
  if (OpenGLCommandTarget* gl = language_.Window().openGL) openglcmd::ReleaseSketch(*gl);
  language_.SetWindow({});
  language_.queryWindow = {};
  language_.graphWindow = {};
  language_.sunPathWindow = {};
  language_.queryWindow.sunPathSize = nullptr;
}

void ScriptingParts::ConnectSunPath(olx::app::OvershadowingParts& sunPath) {
  olx::app::OvershadowingParts* o = &sunPath;
  // The window, shown first when it has not been built yet.
  auto window = [o](bool build) -> OvershadowingWindow* {
    if (!o->Window() && build) o->ShowWindow();
    return o->Window();
  };
  SunPathWindow& w = language_.sunPathWindow;
  w.drawing = [window]() -> Draw2DClass* {
    OvershadowingWindow* win = window(true);
    return win ? &win->Drawing() : nullptr;
  };
  w.visible = [window] { return window(false) && window(false)->isVisible(); };
  w.close = [window] {
    if (OvershadowingWindow* win = window(false)) win->close();
  };
  w.redraw = [window] {
    if (OvershadowingWindow* win = window(true)) win->RedrawDiagram();
  };
  // The window grows or shrinks by what its drawing lacks or has over the size.
  w.resize = [window](int width, int height) {
    OvershadowingWindow* win = window(true);
    if (!win || width <= 0 || height <= 0) return;
    const QWidget* image = win->Image();
    const QSize now = image ? image->size() : win->size();
    GrowBy(win, width - now.width(), height - now.height());
  };
  w.mouse = [window](int action, int x, int y) {
    OvershadowingWindow* win = window(false);
    return win ? PostMouseAction(win->Image() ? static_cast<QWidget*>(win->Image()) : win, action, x, y) : 0;
  };
  w.writeShadingData = [window](const std::string& path) {
    OvershadowingWindow* win = window(true);
    return win && win->ExportShadingData(path, 1, false) == 1 ? 1 : 0;
  };
  w.writeHtb2Mask = [window](const std::string& path) {
    OvershadowingWindow* win = window(true);
    return win && win->ExportShadingData(path, 0) == 1 ? 1 : 0;
  };
  language_.queryWindow.sunPathSize = [window](int size[2]) {
    const OvershadowingWindow* win = window(false);
    if (!win || !win->Image()) return false;
    size[0] = win->Image()->width(), size[1] = win->Image()->height();
    return true;
  };
}

void ScriptingParts::ConnectResults(olx::app::ResultsParts& results) {
  // The results graph and the thermal engine behind it, for the graph words
  // and the queries and requests that read the engine.
  GraphWindow& g = language_.graphWindow;
  olx::app::ResultsParts* r = &results;
  g.drawing = [r]() -> Draw3DClass* { return &r->Graph().drawing; };
  g.visible = [r] { return r->Window().isVisible(); };
  g.show = [r] { r->ShowResults(r->Window().ActivePage()); };
  g.close = [r] { r->Window().close(); };
  g.redraw = [r] { r->Window().Redraw(); };
  // The point is one of the graph's panel, not of the whole window.
  g.mouse = [r](int action, int x, int y) {
    olx::app::TFormGraph& win = r->Window();
    return PostMouseAction(win.PanelGraph ? static_cast<QWidget*>(win.PanelGraph) : &win, action, x, y);
  };
  g.showPage = [r](int page) { r->Window().ShowPage(page); };
  g.writeResults = [r](const std::string& path) { return r->WriteResultsFile(path); };
  // The graph takes what the window gains or loses; the pages below keep
  // their height.
  g.resize = [r](int width, int height) {
    olx::app::TFormGraph& win = r->Window();
    const QSize now = win.ImageGraph->size();
    const int dw = width > 0 ? width - now.width() : 0, dh = height > 0 ? height - now.height() : 0;
    QList<int> parts = win.SplitterGraph->sizes();
    const int before = win.height();
    GrowBy(&win, dw, dh);
    if (dh != 0 && parts.size() > 1) {
      parts[0] += win.height() - before;
      win.SplitterGraph->setSizes(parts);
    }
    win.Redraw();
  };
  QueryWindow& q = language_.queryWindow;
  q.graphSize = [r](int size[2]) {
    const Graph3DClass& d = r->Graph().drawing;
    size[0] = d.width, size[1] = d.height;
    return true;
  };
  q.graphArray = [r]() -> const float* {
    const ThermalAnalysisClass& engine = r->Graph().engine;
    return engine.graph ? &engine.graph->rows[0][0] : nullptr;
  };
  q.solarExposure = [r](int object, int dayOfYear, std::string& block) {
    ThermalAnalysisClass& engine = r->Graph().engine;
    int dayOfMonth = 1, month = 0;
    SunPositionClass::DayOfYearToDate(dayOfYear, &dayOfMonth, &month);
    engine.Climate().SetGraphDay(dayOfYear - 1);  // wraps below 0 and from 365
    // The day's total (0 for a day without sun); below 0 when stopped.
    if (engine.CalcSolarExposure(object, dayOfMonth, month, engine.solar, 0) < 0) return false;
    block.assign(reinterpret_cast<const char*>(&engine.solar), sizeof engine.solar);
    return true;
  };
  // The gains table: one block a zone, from the last gains calculation.
  q.zoneGain = [r](int zone, int hour, int path, float& value) {
    ThermalAnalysisClass& engine = r->Graph().engine;
    const ZoneResultBlock* b = engine.Block(zone);
    if (!b || hour < 0 || hour >= kHoursInDay) return false;
    switch (path) {
      case 0: value = b->ventilation[hour]; return true;
      case 1: value = b->Fabric(hour); return true;  // glazing, fabric and sol-air conduction
      case 2: value = b->directSolar[hour]; return true;
      case 3: value = b->internal[hour]; return true;
      case 4: value = b->interZonal[hour]; return true;
      default: return false;
    }
  };
  q.solarValue = [r](int which, int hour, float& out) {
    const SolarExposureResult& e = r->Graph().engine.solar;
    if (hour < 0 || hour >= kHoursInDay) return false;
    switch (which) {
      case 0: out = e.area; return true;
      case 1: out = e.received[hour]; return true;
      case 2: out = e.reflected[hour]; return true;
      case 3: out = e.available[hour]; return true;
      case 4: out = e.shading[hour] * 100.0f; return true;
      case 5: out = e.angle[hour] * kDegreesPerRadianF; return true;
      default: return false;
    }
  };

  ScriptWindow& s = language_.Window();
  s.thermalCalculation = [r = &results](int type, int zone) -> CalcOutcome {
    olx::app::ThermalPage& page = r->Thermal();
    // The zone list as the page shows it for the model open now: it is
    // filled when the page is shown, which a command may come before (or
    // after another model was opened).
    page.ListZones();
    if (zone >= 0) {
      const int item = page.ComboBoxZone->findData(zone);
      if (item >= 0 && page.ComboBoxZone->currentData().toInt() != zone) page.ComboBoxZone->setCurrentIndex(item);
    }
    if (type >= 0 && type < page.ComboBoxType->count() && page.ComboBoxType->currentIndex() != type)
      page.ComboBoxType->setCurrentIndex(type);
    if (!page.Recalculate()) return NotCalculated("The thermal analysis was", r->Graph().engine.Climate());
    // Loads are worked out for thermal zones only: with none, the page says
    // so and nothing was calculated.
    if (page.ComboBoxType->currentIndex() + 1 == kGraphMonthlyLoads) {
      const Model3DClass& m = r->Graph().engine.Model();
      bool thermal = false;
      for (int z = 1; z < m.GetZoneCount() && !thermal; ++z) thermal = (m.zones[z].flags & kZoneThermal) != 0;
      if (!thermal)
        return {0, "The thermal loads were not calculated: no zone of the model is a thermal zone (Zone Management "
                   "marks the zones to analyse as thermal)."};
    }
    return {};
  };
  s.resourceCalculation = [r = &results](int kind) -> CalcOutcome {
    olx::app::ResourcePage& page = r->Resources();
    if (kind >= 0 && kind < page.ComboBoxResource->count()) page.ComboBoxResource->setCurrentIndex(kind);
    if (page.Recalculate()) return {};
    return NotCalculated("The resource consumption was", r->Graph().engine.Climate());
  };
  s.solarCalculation = [r = &results](int kind, const int* numbers) -> CalcOutcome {
    olx::app::SolarPage& page = r->Solar();
    if (numbers) {
      if (kind >= 0 && kind < page.ComboBoxSolarPeriod->count()) page.ComboBoxSolarPeriod->setCurrentIndex(kind);
      if (numbers[0] >= 0 && numbers[0] < page.ComboBoxOvershadowing->count())
        page.ComboBoxOvershadowing->setCurrentIndex(numbers[0]);
      if (numbers[1] >= 0) page.CheckBoxGround->setChecked(numbers[1] != 0);
      if (numbers[2] >= 0) page.CheckBoxDirect->setChecked(numbers[2] != 0);
    }
    if (page.Recalculate()) return {};
    return NotCalculated("The solar exposure was", r->Graph().engine.Climate());
  };
}

void ScriptingParts::ConnectAcoustics(olx::app::AcousticPages& pages) {
  language_.Window().acousticCalculation = [p = &pages](const int* numbers) -> CalcOutcome {
    olx::app::AcousticResponsePage& page = p->Response();
    if (numbers) {
      // A number not in its list is refused (-1: not given, the choice
      // stays), rather than another method run in its place.
      const struct {
        QComboBox* list;
        const char* what;
      } choices[2] = {{page.ComboBoxResponseMethod, "method"}, {page.ComboBoxFrequency, "frequency band"}};
      for (int k = 0; k < 2; ++k) {
        if (numbers[k] >= -1 && numbers[k] < choices[k].list->count()) continue;
        std::string known;
        for (int i = 0; i < choices[k].list->count(); ++i)
          known += (i ? ", " : "") + std::to_string(i) + " " + choices[k].list->itemText(i).toStdString();
        return {0, "The acoustic response has no " + std::string(choices[k].what) + " " + std::to_string(numbers[k]) +
                       " (" + known + "): nothing was calculated."};
      }
      if (numbers[0] >= 0) page.ComboBoxResponseMethod->setCurrentIndex(numbers[0]);
      if (numbers[1] >= 0) page.ComboBoxFrequency->setCurrentIndex(numbers[1]);
      page.MethodChanged();
    }
    // As a press of the button; a run that found nothing to work on (no
    // sound source, no grid) showed why in the error log.
    if (page.Recalculate(true)) return {};
    return {0, {}};
  };
  language_.Window().reverberationCalculation = [p = &pages] { return p->Reverberation().Recalculate(); };
}

std::unique_ptr<ScriptingParts> InstallScriptingParts(olx::app::ProgramInterface& program,
                                                      olx::app::WindowInterface& window,
                                                      olx::app::CommandSet& commands, ScriptInterpreter& language,
                                                      olx::app::GridParts& grid, OpenGLCommandTarget* openGL) {
  (void)commands;  // the language's words run through the dispatcher's own commands
  return std::make_unique<ScriptingParts>(program, window, language, grid, openGL);
}

}  // namespace olx::scripting
