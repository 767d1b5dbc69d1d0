#include "analysis/acoustics/ui/acoustics_parts.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QThread>
#include <QToolButton>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_file.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "analysis/insolation/shading_potential.h"
#include "analysis/solar/ui/options_dialog_run.h"
#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "canvas/model_canvas.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/widgets/window_interface.h"
#include "common/draw3d.h"
#include "common/drawing_output.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
constexpr int kRaysPage = 5;
constexpr char kBusyMessage[] = "Please wait until the acoustic calculation has finished, or press Esc to stop it.";
}  // namespace

AcousticsParts::AcousticsParts(ProgramInterface& program, WindowInterface& window)
    : program_(program),
      window_(window),
      rays_(TheRayStore()),
      fans_(TheLinkedRaySettings()),
      pointLegend_(TheRayPointLegend()) {
  rays_ = RayManagementClass{};
  fans_ = LinkedRaySettings{};
  program_.AddListener(this);
  RaysPageHost r;
  r.run = [&program](int command, int argument) { return program.Dispatcher().DoCommand(command, argument); };
  r.raysShown = [&program] { return program.Model().displayMode == kDisplayGeneratedRays; };
  r.redraw = [&window] { window.RedrawCanvas(); };
  r.selectedCount = [&program] { return int(program.Model().selectedCount); };
  r.focusEntry = [&window] { window.FocusCommandEntry(); };
  r.levelsChanged = [this] {
    if (busy_ || rays_.GetCount() == 0) return;
    Model3DClass& model = program_.Model();
    const ObjectAbsorption absorption(model, program_.Library());
    CalcRayLevels(rays_, absorption, &model);
  };
  // The page is taller than a small dock: it scrolls.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  raysPage_ = new RaysPage(rays_, std::move(r), scroll);
  scroll->setWidget(raysPage_);
  window.InstallPanelPage(kRaysPage, scroll, "Rays", "Rays and Particles");

  program.AddModelChunkOwner(&chunks_);
  ForeignFileHandlers files;
  files.handles = [](int code, bool) { return code == kFileRays; };
  files.read = [this](int, const std::string& path, int) {
    std::string message;
    if (!RayFileWork(" Loading Rays", [&] { return LoadRayFile(rays_, path, message); })) {
      program_.Messages().Show(message, kSetOk, kKindWarning);
      return 0;
    }
    program_.Model().displayMode = kDisplayGeneratedRays;
    ShowCounts();
    return 1;
  };
  files.write = [this](int, const std::string& path) {
    std::string p = path, message;
    if (!RayFileWork(" Saving Rays", [&] { return SaveRayFile(rays_, p, message); })) {
      program_.Messages().ShowErrorMessage(message, 0);
      return 0;
    }
    return 1;
  };
  foreignId_ = program.ForeignFiles().Add(std::move(files));

  SketchLayers& layers = window.Canvas().sketch.layers;
  layers.generatedRays = [this](int full) { DrawRays(full); };
  layers.speakerRays = [this] { DrawFans(); };
  // The shading potential's object form shows its nodes as a point list.
  ShadingRayNodeDisplay() = [this](const std::vector<ShadingRayNode>& nodes) {
    std::vector<Vector3D> points;
    std::vector<float> values;
    std::vector<int> objects;
    for (const ShadingRayNode& n : nodes) {
      points.push_back(n.point);
      values.push_back(n.level);
      objects.push_back(n.object);
    }
    ShowPointList(points, values, objects);
    return rays_.GetNodeCount();
  };
  ShowCounts();
}

AcousticsParts::~AcousticsParts() {
  program_.RemoveListener(this);
  ShadingRayNodeDisplay() = nullptr;
  SketchLayers& layers = window_.Canvas().sketch.layers;
  layers.generatedRays = nullptr;
  layers.speakerRays = nullptr;
  program_.ForeignFiles().Remove(foreignId_);
  program_.RemoveModelChunkOwner(&chunks_);
}

void AcousticsParts::RefreshPages() {
  raysPage_->ShowSettings();
  ShowCounts();
}

void AcousticsParts::ModelLoaded(bool newModel) {
  if (!newModel || !program_.CurrentFile().empty() || rays_.GetCount() + rays_.GetNodeCount() <= 0) return;
  rays_.Clear(false);  // its source was an object of the model before
  ShowCounts();
}

void AcousticsParts::FollowSelection(int selected) {
  if (auto* source = raysPage_->findChild<QToolButton*>("SpeedButtonSource")) source->setEnabled(selected < 2);
  // Reflector coverage and surface incidence show the selected surfaces'
  // rays: a new selection draws them again.
  const bool bySelection = rays_.displayMode == kRaysCoverage || rays_.displayMode == kRaysIncidence;
  if (!busy_ && bySelection && program_.Model().displayMode == kDisplayGeneratedRays) Redraw();
}

void AcousticsParts::ShowCounts() {
  raysPage_->ShowCounts(rays_.GetCount(), rays_.GetNodeCount(), rays_.RayCapacity(), rays_.NodeCapacity());
}

void AcousticsParts::Redraw() { window_.RedrawCanvas(); }

void AcousticsParts::DrawRays(int full) {
  if (!full && !(rays_.flags & kRayShowWhileRotating)) return;
  RayCanvasContext c;
  c.model = &program_.Model();
  c.pointLegend = &pointLegend_;
  c.selectionColour = TColor(program_.Model().highlightColour);
  c.labelColour = TColor(program_.Model().baseColour);
  c.reseed = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
  c.legendAtBottom = TheGrid.header.shownInViews != 0;  // the grid's legend holds the top corner
  DrawRaysOnCanvas(rays_, window_.Canvas().canvas, c);
}

void AcousticsParts::DrawFans() {
  Model3DClass& model = program_.Model();
  Draw3DClass& d = window_.Canvas().canvas;
  d.SetPen(TColor(model.highlightColour), psSolid, 1);
  // Each path drawn as soon as it is traced; the view brought up to date
  // after the first 51 paths and then every 51, a few times a second at
  // most (a fine fan has hundreds of thousands).
  QElapsedTimer shown;
  int drawn = 0;
  auto draw = [&](const FanPath& p) {
    for (size_t i = 1; i + 1 < p.points.size(); ++i)
      d.DrawLine3D(p.points[i - 1].x, p.points[i - 1].y, p.points[i - 1].z, p.points[i].x, p.points[i].y,
                   p.points[i].z);
    const Vector3D& a = p.points[p.points.size() - 2];
    const Vector3D& b = p.points.back();
    d.DrawDimensionLine(a.x, a.y, a.z, b.x, b.y, b.z, 0.25f);
    if (++drawn % 51 == 0 && (!shown.isValid() || shown.elapsed() >= 40)) {
      d.UpdateControl();
      ++fanRepaints;
      shown.restart();
    }
  };
  ++busy_;
  int traced = 0;
  {
    CalculationGuard guard;  // no command changes the model while the fans are traced
    traced = TraceSpeakerFans(model, program_.Analysis(), fans_, program_.Feedback(), lastFans_, true, draw);
  }
  --busy_;
  // The tracer's buffer could not take the depth (the tracer said so): the
  // display stays, so the next full redraw tries again.
  if (traced < 0) return;
  if (lastFans_.speakers == 0) {
    model.displayMode = 0;
    program_.Messages().Show(kNoFanSourceMessage, kSetOk, kKindMessage);
  }
}

int AcousticsParts::GenerateRays(bool mayAnimate) {
  if (busy_) {
    program_.Messages().Show(kBusyMessage, kSetOk, kKindWarning);
    return 0;
  }
  raysPage_->ReadGenerationEdits();
  Model3DClass& model = program_.Model();
  const ObjectAbsorption absorption(model, program_.Library());
  std::string message;
  // The memory in use is not known until the rays are stored.
  raysPage_->MemoryLabel()->setText("<changing>");
  raysPage_->MemoryLabel()->repaint();
  RayGenerationOptions options;
  options.seed = seed;
  // The count follows the rays that will be stored while they are traced
  // (painted at most every 20 ms: a run in order reports each ray).
  QElapsedTimer sinceCount;
  options.counted = [this, &sinceCount](int rays) {
    if (sinceCount.isValid() && sinceCount.elapsed() < 20) return;
    sinceCount.start();
    raysPage_->NumberLabel()->setText(QString::number(rays));
    raysPage_->NumberLabel()->repaint();
  };
  Draw3DClass& canvas = window_.Canvas().canvas;
  tracedDrawn = 0;
  if (rays_.flags & kRayShowTraced) {
    // Each ray drawn over the model as it is stored, the view brought up to
    // date every 51 rays.
    canvas.SetPen(TColor(model.highlightColour), psSolid, 1);
    options.stored = [this, &canvas](std::span<const RayManagementClass::Hit> hits) {
      const size_t n = hits.size() - 1;
      for (size_t k = 1; k < n; ++k)
        canvas.DrawLine3D(hits[k - 1].point.x, hits[k - 1].point.y, hits[k - 1].point.z, hits[k].point.x,
                          hits[k].point.y, hits[k].point.z);
      const Vector3D& a = hits[n - 1].point;
      const Vector3D& b = hits[n].point;
      canvas.DrawDimensionLine(a.x, a.y, a.z, b.x, b.y, b.z, 0.25f);
      if (++tracedDrawn % 51 == 0) canvas.UpdateControl();
    };
  }
  ++busy_;
  int done = 0;
  {
    CalculationGuard guard;  // no command changes the model while rays are traced
    done = ::GenerateRays(rays_, model, program_.Analysis(), absorption, program_.Feedback(), options, message);
  }
  --busy_;
  if (tracedDrawn > 0) canvas.UpdateControl();
  ShowCounts();
  raysPage_->ShowSettings();
  // The window's ray panel takes the new counts (and the memory they hold).
  model.UpdateInterface(kEvRays);
  if (!done) {
    if (message == kNoSourceMessage || message == kNoReflectorMessage) model.displayMode = 0;
    // A depth the tracer's buffer could not take was said by the tracer.
    if (!message.empty()) program_.Messages().Show(message, kSetOk, kKindMessage);
    Redraw();
    return 0;
  }
  if (rays_.GetCount() == 0) {
    Redraw();
    return 1;
  }
  model.displayMode = kDisplayGeneratedRays;
  Redraw();
  // The particles set off at once, unless a script or another animation
  // runs (or the animation itself asked for the rays).
  if (mayAnimate && rays_.displayMode >= kRaysParticles && model.remoteCommand < kRemoteCommand && !rays_.running)
    Animate(0);
  return 1;
}

int AcousticsParts::RayFileWork(const char* what, const std::function<int()>& work) {
  // The status says what is read or written while it lasts.
  const WorkFeedback& feedback = program_.Feedback();
  feedback.Status(what, "Please wait...");
  const int done = work();
  feedback.Status(nullptr, "");
  return done;
}

int AcousticsParts::LoadOrSaveRays() {
  std::string path;
  const std::string filter = GetFileFilter(kFileRays) + GetFileFilter(kFileAll);
  if (rays_.GetNodeCount() == 0) {
    if (ShowFileDialog(path, 0, filter, 1, "Load Particle Data...") < 1 || path.size() < 2) return 1;
    std::string message;
    if (!RayFileWork(" Loading Rays", [&] { return LoadRayFile(rays_, path, message); })) {
      program_.Messages().Show(message, kSetOk, kKindWarning);
      return 0;
    }
    program_.Model().displayMode = kDisplayGeneratedRays;
    ShowCounts();
    raysPage_->ShowSettings();
    Redraw();
    return 1;
  }
  if (ShowFileDialog(path, 1, filter, 1, "Save Particle Data As...") < 1) return 1;
  std::string message;
  if (!RayFileWork(" Saving Rays", [&] { return SaveRayFile(rays_, path, message); })) {
    program_.Messages().ShowErrorMessage(message, 0);
    return 0;
  }
  return 1;
}

int AcousticsParts::ClearRays() {
  if (busy_) {
    program_.Messages().Show(kBusyMessage, kSetOk, kKindWarning);
    return 0;
  }
  if (rays_.GetNodeCount() > 0 &&
      program_.Messages().Show("Deleting existing particle data.\n\nAre you sure ?", kSetOkCancel, kKindQuestion) !=
          kResultOk)
    return 0;
  rays_.Clear(program_.Model().IsValidObject(rays_.source));
  program_.Model().SetModified(1);
  ShowCounts();
  if (program_.Model().displayMode == kDisplayGeneratedRays) program_.Model().displayMode = 0;
  Redraw();
  return 1;
}

int AcousticsParts::ToggleRayDisplay() {
  rays_.running = 0;
  Model3DClass& model = program_.Model();
  model.displayMode = model.displayMode == kDisplayGeneratedRays ? 0 : kDisplayGeneratedRays;
  if (model.displayMode != kDisplayGeneratedRays || rays_.animationDistance > 10.0f || rays_.displayMode < 3) {
    Redraw();
    return 1;
  }
  return Animate(0);
}

int AcousticsParts::Animate(int saveFrames) {
  if (rays_.running) {
    rays_.running = 0;  // the play button pressed again: the run stops after this frame
    return 1;
  }
  if (busy_) return 0;
  Model3DClass& model = program_.Model();
  model.displayMode = kDisplayGeneratedRays;
  // No rays yet, or Ctrl held: new rays first.
  const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  if ((rays_.GetCount() == 0 || ctrl) && !GenerateRays(false)) return 0;
  if (rays_.displayMode < 3) {
    Redraw();
    // Only the moving display types have frames to play or save.
    const std::string detail = std::string(" The rays show as \"") + kRayDisplayTypeNames[std::max(rays_.displayMode, 0)] +
                               "\": choose \"Animated Particles\" or \"Animated Rays\" on the Rays page to animate them.";
    program_.Status().ShowStatus(nullptr, detail.c_str());
    return 0;
  }
  std::string base;
  if (saveFrames) {
    if (!ChooseBitmapFramesFile(base)) return 0;
  }
  if (rays_.animationDistance > 0.99f * rays_.results.longestPath) RewindAnimation(rays_);
  if (rays_.animationStep < 0.01f) rays_.animationStep = 0.01f;
  WorkFeedback& feedback = program_.Feedback();
  feedback.ClearStop();
  feedback.Status(" Animating Rays", saveFrames ? "Saving frames - press ESC to quit..." : "Press ESC to quit...");
  rays_.running = 1;
  ++busy_;
  CalculationGuard guard;  // the model stays as it is while the particles run; Esc stops them
  raysPage_->ShowPlaying(true);
  int frame = 0;
  while (rays_.running && model.displayMode == kDisplayGeneratedRays) {
    const float next = std::min(rays_.animationDistance + rays_.animationStep, rays_.results.longestPath);
    SetAnimationDistance(rays_, next);
    int travelling = 0;
    for (const RayRecord& r : rays_.Rays()) travelling += r.segment < r.lastNode;
    // The bar and the time follow each frame (painted when the loop next
    // lets the events through, as it looks for Esc).
    raysPage_->ShowAnimationFrame();
    window_.Canvas().canvas.Redraw(1);
    if (!base.empty())
      SaveImage(window_.Canvas().canvas, QString::fromStdString(AnimationFrameName(base, frame++)), 4);
    if (travelling == 0 || next >= rays_.results.longestPath) {
      // Every particle finished: the animation stands at its end.
      rays_.animationDistance = rays_.lastDrawnDistance = rays_.results.longestPath;
      break;
    }
    if (feedback.Cancelled()) break;
    // A mouse button held in the model view (turning or zooming it) holds
    // the particles where they are; Esc still stops them.
    bool stopped = false;
    while (window_.Canvas().canvas.mouseState > 1 && rays_.running && !stopped) {
      QThread::msleep(5);
      stopped = feedback.Cancelled();
    }
    if (stopped) break;
  }
  --busy_;
  rays_.running = 0;
  raysPage_->ShowPlaying(false);
  rays_.lastDrawnDistance = rays_.animationDistance;
  feedback.ClearStop();
  feedback.Status(nullptr, "");
  raysPage_->ShowSettings();
  Redraw();
  return 1;
}

int AcousticsParts::SprayRays() {
  SprayRaysDialog dialog(fans_, window_.Frame());
  dialog.SetHelp(HelpTopicShower(program_));
  if (!ConfirmOptions(dialog, program_.Messages(), "Linked Acoustic Rays")) return 0;
  fans_ = dialog.Values();
  program_.Model().displayMode = kDisplaySpeakerFans;
  Redraw();
  return 1;
}

int AcousticsParts::ShowPointList(const std::vector<Vector3D>& points, const std::vector<float>& values,
                                  const std::vector<int>& objects) {
  if (!rays_.AllocateBuffers()) return 0;
  for (size_t i = 0; i < points.size() && i < values.size(); ++i)
    if (rays_.AddNode(points[i].x, points[i].y, points[i].z, values[i], i < objects.size() ? objects[i] : -1) < 0)
      break;
  rays_.SortNodeList(1);
  rays_.displayMode = -1;
  SetPointListLegend(rays_, pointLegend_);
  program_.Model().displayMode = kDisplayGeneratedRays;
  ShowCounts();
  Redraw();
  return 1;
}

std::unique_ptr<AcousticsParts> InstallAcousticsParts(ProgramInterface& program, WindowInterface& window,
                                                      CommandSet& commands) {
  auto parts = std::make_unique<AcousticsParts>(program, window);
  AcousticsParts* p = parts.get();
  commands.Bind(cmd::kGenerateRays, [p](int) { return Recorded(p->GenerateRays()); });
  commands.Bind(cmd::kLoadSaveRays, [p](int) { return Recorded(p->LoadOrSaveRays()); });
  commands.Bind(cmd::kClearRays, [p](int) { return Recorded(p->ClearRays()); });
  commands.Bind(cmd::kRayDisplay, [p](int) { return Recorded(p->ToggleRayDisplay()); });
  commands.Bind(cmd::kRayAnimation, [p](int) { return Recorded(p->Animate(0)); });
  commands.Bind(cmd::kAnimationFrames, [p](int) { return Recorded(p->Animate(1)); });
  commands.Bind(cmd::kSprayRays, [p](int) { return Recorded(p->SprayRays()); });
  return parts;
}

}  // namespace olx::app
