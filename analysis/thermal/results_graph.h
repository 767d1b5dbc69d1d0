#pragma once
// The results graph without its window: the one drawing that every results
// graph is painted on, the painters chosen by graph code (the thermal,
// solar, resource and cost painters are registered here; the acoustic pages
// add theirs), the extents of every code, the store for comparison, the
// scale answers and the results each page keeps while another is shown.
//
// The graph state itself (graph code, result state, graph maximum and
// minimum, scale lock, the graph data block) lives in the thermal engine;
// what the window's controls tell the painters sits in GraphFormState.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analysis/grid/legend.h"
#include "analysis/thermal/thermal_records.h"
#include "common/draw3d.h"

class LibraryClass;
class Model3DClass;
class SunPositionClass;
class ThermalAnalysisClass;
struct LocationData;

// The pages of the results window, in their order.
enum ResultsPageIndex : int {
  kPageThermal = 0,
  kPageSolar = 1,
  kPageCosts = 2,
  kPageResources = 3,
  kPageReverberation = 4,
  kPageAcoustic = 5,
  kResultsPageCount = 6,
};

// What the window's controls tell the painters and the extents.
struct GraphFormState {
  float legendMargin = 3.0f;  // bottom margin in text heights; keys drawn above 2
  std::string hint;           // the subject of the graph, used in titles
  int displayKind = 0;        // display choice of the last solar, cost or resource run
  int typeIndex = 0;          // thermal calculation type
  std::string typeText = "Hourly Temperature Profile";
  std::string zoneText = "All Visible Thermal Zones";
  int solarPeriod = 0;        // "Single Day" .. "Full Hourly"
  bool directOnly = false;    // "Direct light only"
  int co2Tag = 0;             // the last energy run was in carbon
  int resourceStoredKind = -1;  // resource kind whose comparison is stored
  int costType = 0;
  int component = 0;
  std::string costTypeText = "Fabric Costs";
  std::string componentText = "All Components";
  bool viewDragging = false;  // a right or middle button drag of the view
  int rangeIndex = 0;         // the acoustic page's range choice
  float longestRayTime = 10.0f;   // ms, for the traced-ray response
  float lowestRayLevel = -60.0f;  // dB
};

// The display colours (0x00BBGGRR).
struct GraphColours {
  TColor background = 0x000000;
  TColor text = 0xFFFFFF;
  TColor highlight = 0x00FFFF;
  TColor grid = 0x808080;
  TColor invalid = 0x0000FF;
};

// The values of one graph code's extents.
struct GraphExtents {
  int uniform = 0;
  float left = 3.0f, right = 1.5f, top = 1.5f, bottom = 1.25f;  // margins in letter widths / heights
  float minX = 0.0f, minY = 0.0f, maxX = 24.0f, maxY = 24.0f;
  float stepX = 1.0f, stepY = 1.0f;
  bool legend = false;  // the month-by-hour legend is shown with this range
  float legendMin = 0.0f, legendMax = 1.0f;
};

// What the extents of a code depend on beside the code.
struct ExtentsInput {
  int code = 0;
  float legendMargin = 3.0f;
  int clientWidth = 1, clientHeight = 1;
  int resultState = 0;
  float currentMaxX = 100.0f;  // the drawing's maximum x before
  int scaleLock = 0;
  int rangeIndex = 0;
  float longestRayTime = 10.0f;
  float lowestRayLevel = -60.0f;
  GraphExtents previous;  // kept while the scale is locked (code 45)
};

// The extents of the code; the graph maximum and minimum are changed where
// the code says so beforehand (codes 2..4 open at 1000, codes 5..19 are
// symmetric, codes 46 and 47 set their level range).
GraphExtents ExtentsOfGraph(const ExtentsInput& in, float& graphMaximum, float& graphMinimum);

// The results that one page keeps while another is shown: the graph state
// and a copy of the graph data block, so the block always belongs to the
// graph shown.
struct PageResults {
  bool kept = false;
  std::int32_t graphCode = 0, resultState = 0, storedGraphCode = -1, storedDiscomfort = 0, scaleLock = 0;
  float graphMaximum = 1.0f, graphMinimum = 0.0f;
  int displayKind = 0;
  std::string hint;
  std::unique_ptr<GraphData> data;
};
void KeepPageResults(const ThermalAnalysisClass& engine, const GraphFormState& form, PageResults& kept);
// Whether the engine now holds results other than those kept in `before`
// (a calculation ran since); an engine without results holds none.
bool ResultsReplaced(const PageResults& before, const ThermalAnalysisClass& engine);
// Puts kept results back; false (nothing changed) when none were kept.
bool RestorePageResults(ThermalAnalysisClass& engine, GraphFormState& form, const PageResults& kept);
// The graph state of a page that holds no results yet: no graph code (the
// page sets its own), no results, no comparison, no scale lock, an empty
// graph data block and no subject; the graph's extents stay.
void ClearPageResults(ThermalAnalysisClass& engine, GraphFormState& form);

struct GraphContext;
using GraphPainter = std::function<void(GraphContext&)>;

// The one graph of the results window.
class ResultsGraph {
 public:
  explicit ResultsGraph(ThermalAnalysisClass& engine);
  ResultsGraph(const ResultsGraph&) = delete;
  ResultsGraph& operator=(const ResultsGraph&) = delete;

  ThermalAnalysisClass& engine;
  Graph3DClass drawing;
  SimpleLegendClass legend;
  GraphFormState form;
  GraphColours colours;
  // The site (hemisphere, date texts); the program's sun when null.
  SunPositionClass* sun = nullptr;
  // The element library of the cost graphs; null: no element is listed.
  const LibraryClass* library = nullptr;
  // The client size of the graph in pixels (the extents of code 30).
  int clientWidth = 1, clientHeight = 1;

  // The painter of a code; code kAnyOtherGraph is drawn for every code
  // without one of its own. A painter given for a code replaces the one
  // before (the acoustic pages put theirs on the empty ones).
  static constexpr int kAnyOtherGraph = -1;
  void SetPainter(int code, GraphPainter painter);
  bool HasPainter(int code) const { return painters_.count(code) != 0; }

  // The drawing's first set-up (margins, extents, fit factor, plan view).
  void Setup();
  // Applies the extents of the current code, fits the view and redraws.
  void SetGraphExtents();
  // Fits the view to the current extents (zoom to fit, a new picture size)
  // as SetGraphExtents does, the margins in letters of the graph's own font
  // whatever the last painter left set; does not redraw.
  void FitView();
  // Redraws the current graph (a code of 0 or less is taken from the
  // thermal type first).
  void Redraw();
  // Store for comparison: 1 when the graph is to be redrawn (a store or a
  // clear), 0 when the code has no store or its conditions fail.
  int StoreForComparison();
  // The scale menu's answers. A value that is not positive changes nothing
  // and gives 0.
  int SetScaleMaximum(double value);
  int SetScaleMinimum(double value);  // the acoustic page: its minimum level

  // The extents last applied.
  const GraphExtents& Extents() const { return extents_; }

 private:
  void ResetFont();
  std::map<int, GraphPainter> painters_;
  GraphExtents extents_;
  bool inRedraw_ = false;
};

// What a painter gets.
struct GraphContext {
  ResultsGraph& graph;
  Graph3DClass& d;
  ThermalAnalysisClass& engine;
  GraphFormState& form;
  const GraphColours& colours;
  SimpleLegendClass& legend;
  SunPositionClass& sun;
  Model3DClass& Model() const;
  const LocationData& Climate() const;
  bool Printing() const { return d.IsPrinting() != 0; }
  // Grey grid and black axes while printing.
  TColor GridColour() const { return Printing() ? 0x808080 : colours.grid; }
  TColor AxisColour() const { return Printing() ? 0x000000 : colours.text; }
  TColor BackgroundColour() const { return Printing() ? 0xFFFFFF : colours.background; }
};

// The titles of the graphs: the date and place of the graph day, and the
// place of the climate; " (Direct Only)" is appended for the solar codes
// with direct light only.
std::string GetDateLocationTitle(const GraphContext& c);
std::string GetLocationTitle(const GraphContext& c);

// The painters this library draws, by code: 1..4 thermal, 5..10 and any
// other the month-by-hour grid, 20 the solar day, 21 the solar grid, 30 the
// costs, 50 and 51 the resources.
void RegisterResultsPainters(ResultsGraph& graph);
void DrawHourlyTemperatureGraph(GraphContext& c);
void DrawHourlyGainsGraph(GraphContext& c);
void DrawMonthlyLoadsGraph(GraphContext& c);
void DrawTemperatureDistributionGraph(GraphContext& c);
void DrawHourlySolarGraph(GraphContext& c);
void DrawMonthHourGraph(GraphContext& c, const std::string& title, const std::string& units);
void DrawResourceGraph(GraphContext& c);
void DrawCostGraph(GraphContext& c);
// One day of the full hourly solar grid stored into the graph data and
// drawn at once (days 0..364).
void DrawSolarDayColumn(GraphContext& c, int day, const SolarExposureResult& record);
// The graph with the axes only (the pages that are not built yet).
void DrawEmptyGraph(GraphContext& c);

// A graph context over the results graph.
GraphContext MakeGraphContext(ResultsGraph& graph);

// The results graph drawn on a picture of its own, without a window (the
// benchmarks, the tests and the pictures of the documents).
class ResultsPicture : public ImageControl {
 public:
  ResultsPicture(ResultsGraph& graph, int width, int height);
  ~ResultsPicture() override;
  // Applies the extents of the current code and draws; the picture.
  QImage Draw();
  DrawCanvas canvas;

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  int CursorShape() const override { return 0; }
  void SetCursorShape(int) override {}
  void Repaint() override {}

 private:
  ResultsGraph& graph_;
  int width_, height_;
};
