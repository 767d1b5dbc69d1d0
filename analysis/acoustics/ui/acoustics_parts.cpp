#include "analysis/acoustics/ui/acoustics_parts.h"

#include <QFrame>
#include <QScrollArea>
#include <QToolButton>

#include "analysis/acoustics/ui/rays_page.h"
#include "commands/command_dispatcher.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
constexpr int kRaysPage = 5;
constexpr int kDisplayRays = 10;  // the model's display mode that shows the generated rays
}  // namespace

AcousticsParts::AcousticsParts(ProgramInterface& program, WindowInterface& window) {
  RaysPageHost r;
  r.run = [&program](int command, int argument) { return program.Dispatcher().DoCommand(command, argument); };
  r.raysShown = [&program] { return program.Model().displayMode == kDisplayRays; };
  r.redraw = [&window] { window.RedrawCanvas(); };
  r.selectedCount = [&program] { return int(program.Model().selectedCount); };
  // The page is taller than a small dock: it scrolls.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  raysPage_ = new RaysPage(rays_, std::move(r), scroll);
  scroll->setWidget(raysPage_);
  window.InstallPanelPage(kRaysPage, scroll, "Rays", "Rays and Particles");
}

void AcousticsParts::RefreshPages() { raysPage_->ShowSettings(); }

void AcousticsParts::FollowSelection(int selected) {
  if (auto* source = raysPage_->findChild<QToolButton*>("SpeedButtonSource")) source->setEnabled(selected < 2);
}

std::unique_ptr<AcousticsParts> InstallAcousticsParts(ProgramInterface& program, WindowInterface& window,
                                                      CommandSet&) {
  return std::make_unique<AcousticsParts>(program, window);
}

}  // namespace olx::app
