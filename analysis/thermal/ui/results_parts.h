#pragma once
// The results window in the main program: created once with its thermal,
// solar, cost and resource pages, opened on a page by the Calculate rows
// (Thermal Analysis after the adjacency check, Solar Exposure, Material
// Costs, Resource Consumption and its kinds of use), "save.results" and the
// results-file export, and the page refreshed when the zones or the model
// change while it is shown. The acoustic pages plug into Window() and Graph() when built.
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/ui/results_pages.h"
#include "commands/interface_events.h"
#include "commands/widgets/installed_part.h"

namespace olx::thermal {
class ZoneCommands;
}

namespace olx::app {

class CommandSet;
class ProgramInterface;
class SolarParts;
class ThermalParts;
class WindowInterface;

class ResultsParts : public InstalledPart, public InterfaceListener {
 public:
  ResultsParts(ProgramInterface& program, WindowInterface& window, ThermalParts& thermal, SolarParts* solar,
               olx::thermal::ZoneCommands* zones);
  ~ResultsParts() override;
  ResultsParts(const ResultsParts&) = delete;
  ResultsParts& operator=(const ResultsParts&) = delete;

  TFormGraph& Window() { return *window_; }
  ResultsGraph& Graph() { return graph_; }
  // The engine with the open model's file as the place of its side files
  // (the graph's own reference does not follow a model opened since).
  ThermalAnalysisClass& Engine();
  ThermalPage& Thermal() { return *thermal_; }
  SolarPage& Solar() { return *solar_; }
  CostsPage& Costs() { return *costs_; }
  ResourcePage& Resources() { return *resources_; }

  // Shows the window on the page (centred over the main window until it
  // has a place of its own); 1.
  int ShowResults(int page);
  // The resource page on one kind of use (a ResourceKind); 1.
  int ShowResources(int kind);
  // "save.results": asks for the file (results, SVG picture or bitmap) and
  // writes it; 1 when written.
  int SaveResults();
  // The results file of what the engine holds; 1 when written.
  int WriteResultsFile(const std::string& path);

  // The modifier keys the pages read (the keyboard's when empty).
  std::function<Qt::KeyboardModifiers()> modifiers;

  void ZonesChanged() override;
  // A climate loaded or the site moved: the open graph's titles name them.
  void ShowDate() override;
  void ModelLoaded(bool newModel) override;

 private:
  void RefreshShownPage();
  int ChooseColourScale(int kind, float& minimum, float& maximum);
  void CostSettings();

  ProgramInterface& program_;
  WindowInterface& window;
  ThermalParts& thermalParts_;
  SolarParts* solarParts_;
  olx::thermal::ZoneCommands* zones_;
  ResultsGraph graph_;
  QPointer<TFormGraph> window_;  // a window of its own, owned here
  ThermalPage* thermal_ = nullptr;
  SolarPage* solar_ = nullptr;
  CostsPage* costs_ = nullptr;
  ResourcePage* resources_ = nullptr;
  int foreignId_ = -1;
};

std::unique_ptr<ResultsParts> InstallResultsParts(ProgramInterface& program, WindowInterface& window,
                                                  CommandSet& commands, ThermalParts& thermal, SolarParts* solar,
                                                  olx::thermal::ZoneCommands* zones);

}  // namespace olx::app
