/*
 * Builds the overshadowing and shadow parts, binds their commands and joins them to the window and
 * the program. Window hooks pass drags, the Shift key and restored settings to the shadow parts,
 * while the program's events mostly reach the overshadowing parts. What the constructor registers
 * with the program and the window's hooks is withdrawn in the destructor, while both parts still
 * exist.
 */
#include "analysis/solar/ui/solar_parts.h"

#include <QGuiApplication>
#include <QMainWindow>

#include "analysis/solar/ui/climate_parts.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/shading_design_parts.h"
#include "analysis/solar/ui/shading_parts.h"
#include "analysis/solar/ui/shadow_view_parts.h"
#include "canvas/edit_cursor.h"
#include "commands/file_types.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "analysis/solar/ui/shadow_settings_page.h"

namespace olx::app {

namespace {
// Must equal kShadowPanelPage in shadow_view_parts.cpp, which asks for the help of this panel page
// by number.
constexpr int kShadowSettingsPage = 3;
}

SolarParts::SolarParts(ProgramInterface& program, WindowInterface& window, CommandSet& commands)
    : program_(program), window_(window) {
  QMainWindow* frame = window.Frame();
  ConnectShadingTables(program);
  BindShadingDesignCommands(commands, program,
                            {frame, [&window] { return window.Cursor().transform.origin; },
                             [&window] { return window.Cursor().cursorPoint; }, [&window] { window.RedrawCanvas(); },
                             [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); }});
  overshadowing_ = std::make_unique<OvershadowingParts>(program, frame);
  BindOvershadowingCommands(commands, *overshadowing_);
  shadows_ = std::make_unique<ShadowViewParts>(program, window);
  BindShadowViewCommands(commands, *shadows_);
  window.InstallPanelPage(kShadowSettingsPage, shadows_->SettingsPage(nullptr), "Shadows", "Shadow Settings");
  WindowHooks& hooks = window.Hooks();
  // The hooks hold a plain pointer into shadows_, so they have to be emptied before that object is
  // destroyed.
  ShadowViewParts* shadows = shadows_.get();
  hooks.dragSun = [shadows](int x, int y, int mode) { return shadows->DragSun(x, y, mode); };
  hooks.viewMovedByHand = [shadows] { return shadows->LeaveSunView(); };
  hooks.shiftHeld = [shadows](bool held) { shadows->ShowAnnualLoop(held); };
  hooks.sunViewOn = [shadows] { return shadows->SunViewOn(); };
  hooks.settingsRestored = [shadows] { shadows->TakeStoredFlags(); };
  climateReader_ = AddClimateLoading(program);
  // Comes last because the event handlers use overshadowing_ and shadows_ without testing them.
  program.AddListener(this);
}

// The body runs before the members are destroyed, so events and hooks are cut off first; shadows_
// then goes before overshadowing_, in reverse order of declaration.
SolarParts::~SolarParts() {
  program_.RemoveListener(this);
  program_.ForeignFiles().Remove(climateReader_);
  program_.SetShadingTableAccess(nullptr, nullptr);
  WindowHooks& hooks = window_.Hooks();
  hooks.dragSun = nullptr;
  hooks.viewMovedByHand = nullptr;
  hooks.shiftHeld = nullptr;
  hooks.sunViewOn = nullptr;
  hooks.settingsRestored = nullptr;
}

void SolarParts::RefreshPages() { shadows_->RefreshPage(); }

// A new selection takes the same path as a moved sun.
void SolarParts::SelectionChanged() { overshadowing_->SunMoved(); }
void SolarParts::ModelLoaded(bool) { overshadowing_->ModelLoaded(); }
void SolarParts::RedrawSunPathWindow() { overshadowing_->SunMoved(); }
void SolarParts::UpdateSunPathDiagram() { overshadowing_->Update(); }

std::unique_ptr<SolarParts> InstallSolarParts(ProgramInterface& program, WindowInterface& window,
                                              CommandSet& commands) {
  return std::make_unique<SolarParts>(program, window, commands);
}

}  // namespace olx::app
