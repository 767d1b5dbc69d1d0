#pragma once
// The site, sun and shading in the main window, installed as one part: the
// shadow display of the model view with its options menu and Shadow
// Settings page, the overshadowing window, the shading calculations and the
// shading-device design, and weather files into the climate. The parts
// follow the program's events (the sun, the selection, loaded models).
#include <memory>

#include "commands/interface_events.h"
#include "commands/widgets/installed_part.h"

namespace olx::app {

class CommandSet;
class OvershadowingParts;
class ProgramInterface;
class ShadowViewParts;
class WindowInterface;

class SolarParts : public InstalledPart, public InterfaceListener {
 public:
  SolarParts(ProgramInterface& program, WindowInterface& window, CommandSet& commands);
  ~SolarParts() override;
  SolarParts(const SolarParts&) = delete;
  SolarParts& operator=(const SolarParts&) = delete;

  ShadowViewParts& Shadows() { return *shadows_; }
  OvershadowingParts& Overshadowing() { return *overshadowing_; }

  // The Shadow Settings page from the settings.
  void RefreshPages() override;

  // The overshadowing window follows the sun, the selection and the model.
  void SelectionChanged() override;
  void ModelLoaded(bool newModel) override;
  void RedrawSunPathWindow() override;
  void UpdateSunPathDiagram() override;

 private:
  ProgramInterface& program_;
  WindowInterface& window_;
  std::unique_ptr<OvershadowingParts> overshadowing_;
  std::unique_ptr<ShadowViewParts> shadows_;
  int climateReader_ = 0;
};

// Installs the solar parts in the window and binds their commands.
std::unique_ptr<SolarParts> InstallSolarParts(ProgramInterface& program, WindowInterface& window, CommandSet& commands);

}  // namespace olx::app
