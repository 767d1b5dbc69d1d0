#pragma once
// The acoustics in the main window: the Rays and Particles page of the side
// panel (page 5) over the ray store, the ray commands (generate, load or
// save, clear, display, animate, frames), the store's model-file chunk and
// ray files, the rays and the shading potential's point list on the canvas
// (display modes 10 and -1), and the speaker fans (display mode 7).
#include <cstdint>
#include <functional>
#include <memory>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ray_model_chunks.h"
#include "analysis/acoustics/speaker_fans.h"
#include "analysis/grid/legend.h"
#include "commands/interface_events.h"
#include "commands/widgets/installed_part.h"

class RaysPage;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

// The model's display modes that show acoustics.
inline constexpr int kDisplaySpeakerFans = 7;
inline constexpr int kDisplayGeneratedRays = 10;

class AcousticsParts : public InstalledPart, public InterfaceListener {
 public:
  AcousticsParts(ProgramInterface& program, WindowInterface& window);
  ~AcousticsParts() override;

  void RefreshPages() override;
  // A new model (not one read from a model file, whose own rays replace
  // these) starts without the rays of the model before.
  void ModelLoaded(bool newModel) override;
  // A sound source is one object.
  void FollowSelection(int selected) override;

  RayManagementClass& Rays() { return rays_; }
  LinkedRaySettings& Fans() { return fans_; }
  const FanResult& LastFans() const { return lastFans_; }
  // The page (owned by the side panel).
  RaysPage* RaysPanel() const { return raysPage_; }

  // The commands. A generation in the particle or animated-ray display
  // starts the animation when it ends, unless told not to.
  int GenerateRays(bool mayAnimate = true);
  int LoadOrSaveRays();
  int ClearRays();
  int ToggleRayDisplay();
  int Animate(int saveFrames);
  int SprayRays();
  // Fills the store as a point list (display mode -1) from points and
  // their values; the canvas shows them in the legend's colours.
  int ShowPointList(const std::vector<Vector3D>& points, const std::vector<float>& values,
                    const std::vector<int>& objects);
  // Whether a long run (generation, animation, fans) is in progress: the
  // model must not change meanwhile.
  bool Busy() const { return busy_ > 0; }
  // The random rays' seed (0: from the clock; tests give one so runs repeat).
  uint32_t seed = 0;
  // The rays the last generation drew as it stored them (flag 4).
  int tracedDrawn = 0;
  // The times the view was brought up to date while fans were traced.
  int fanRepaints = 0;

 private:
  // Runs a ray file's reading or writing under its status line.
  int RayFileWork(const char* what, const std::function<int()>& work);
  void ShowCounts();
  void DrawRays(int full);
  void DrawFans();
  void Redraw();
  std::string Refuse();

  ProgramInterface& program_;
  WindowInterface& window_;
  RayManagementClass& rays_;  // the program's store (TheRayStore), fresh for each window
  RayModelChunks chunks_{rays_};
  LinkedRaySettings& fans_;  // the program's record (TheLinkedRaySettings), read from and written to model files
  FanResult lastFans_;
  SimpleLegendClass& pointLegend_;
  RaysPage* raysPage_ = nullptr;
  int foreignId_ = 0;
  int busy_ = 0;
};

std::unique_ptr<AcousticsParts> InstallAcousticsParts(ProgramInterface& program, WindowInterface& window,
                                                      CommandSet& commands);

}  // namespace olx::app
