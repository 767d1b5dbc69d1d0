#pragma once
// The acoustics in the main window: the Rays and Particles page of the side
// panel (page 5) over the ray settings.
#include <memory>

#include "analysis/acoustics/ray_manager_settings.h"
#include "commands/widgets/installed_part.h"

class RaysPage;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class AcousticsParts : public InstalledPart {
 public:
  AcousticsParts(ProgramInterface& program, WindowInterface& window);

  void RefreshPages() override;
  // A sound source is one object.
  void FollowSelection(int selected) override;

  RayManagerSettings& Rays() { return rays_; }
  // The page (owned by the side panel).
  RaysPage* RaysPanel() const { return raysPage_; }

 private:
  RayManagerSettings rays_;
  RaysPage* raysPage_ = nullptr;
};

std::unique_ptr<AcousticsParts> InstallAcousticsParts(ProgramInterface& program, WindowInterface& window,
                                                      CommandSet& commands);

}  // namespace olx::app
