#pragma once
// The analysis grid: a rectangular array of nodes over one axis plane of the
// model, on which every grid analysis stores its results. Each node holds
// five named value channels and a vector; node positions come from the X, Y
// and Z grid lines (two span the plane, the third places it along the
// normal), may be lifted by per-node offsets, and the grid may carry a 3-D
// volume of cells on the same lines.
//
// Files and chunks (grid_file.cpp), text, Radiance and CFD exchange
// (grid_text.cpp), the volume (grid_volume.cpp), the display
// (grid_display.cpp, grid_shading.cpp), mouse editing (grid_editing.cpp) and
// VRML (grid_vrml.cpp) are members of the same class, each in its own file.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include <QPoint>

#include "analysis/grid/grid_hooks.h"
#include "analysis/grid/grid_records.h"
#include "common/grid_chunk_extent.h"  // kGridChunkTag and its stored length
#include "common/vector3d.h"

class ByteCursor;
class ChunkWriter;
class Draw3DClass;
class LegendClass;
class GridVrmlWriter;

// Grid files start with this signature; model files carry the same chunks.
inline constexpr const char* kGridFileSignature = "tev_GRD_ver5.20";
inline constexpr const char* kVolumeChunkTag = "G3Dv520";
inline constexpr const char* kOldVolumeChunkTag = "G3Dv402";
inline constexpr const char* kOffsetChunkTag = "GHTv520";

// The most nodes and volume cells a grid holds; larger requests are refused
// like a failed allocation.
inline constexpr int64_t kMaxGridNodes = 16 * 1024 * 1024;
inline constexpr int64_t kMaxVolumeCells = 64 * 1024 * 1024;

// Load modes of grid files and text tables.
enum GridLoadMode : int {
  kLoadReplace = 0,
  kLoadSubtract = 1,
  kLoadAdd = 2,
  kLoadDivide = 3,
  kLoadPercentage = 4,
  kLoadIntoSlice = 4096,
};

class BaseGridClass {
 public:
  BaseGridClass();
  virtual ~BaseGridClass() = default;
  BaseGridClass(const BaseGridClass&) = default;
  BaseGridClass& operator=(const BaseGridClass&) = default;
  BaseGridClass(BaseGridClass&&) = default;
  BaseGridClass& operator=(BaseGridClass&&) = default;

  // Asked before the node array is resized or freed (0 refuses), and told
  // after it was re-allocated.
  virtual int CanResize(int cols, int rows) {
    (void)cols;
    (void)rows;
    return 1;
  }
  virtual int CanFree() { return 1; }
  virtual int AfterResize() { return 1; }

  // --- Data model (base_grid.cpp) ---
  bool HasNodes() const { return !nodes.empty(); }
  int NodeCount() const { return int(nodes.size()); }
  int Resize(int nx, int ny, int nz);
  int SetExtents(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
  void SetTitle(const std::string& text);
  void SetChannelName(int channel, const std::string& name, const std::string& units, int makeVector);
  void ResetTitles();
  std::string ChannelName(int channel) const;
  std::string ChannelUnits(int channel) const;
  std::string Title() const;

  uint32_t SetDisplayFlag(uint32_t mask);
  uint32_t ClearDisplayFlag(uint32_t mask);
  int IsDisplayFlagSet(uint32_t mask) const { return (header.displayFlags & mask) ? 1 : 0; }

  float GetValue(int col, int row, int channel) const;
  int SetValue(int col, int row, float value, int channel);
  int GetNodeVector(int col, int row, float out[3]) const;
  int SetNodeVector(int col, int row, float x, float y, float z);
  int GetNodeValues(int col, int row, float out[5]) const;
  int SetNodeValues(int col, int row, const float in[5]);
  int SetNodeFlag(int col, int row, int state);
  int GetNodeFlag(int col, int row) const;
  int ClearValues();
  int Free(int with3D);

  // Axes of the plane: model axis 0 x, 1 y, 2 z.
  int ColumnAxis() const;
  int RowAxis() const;
  int NormalAxis() const;
  std::vector<GridLine>& Lines(int axis);
  const std::vector<GridLine>& Lines(int axis) const;
  int LineCount(int axis) const { return axis == 0 ? nx : axis == 1 ? ny : nz; }

  void GridToModelPoint(float col, float row, Vector3D* out) const;
  void GridToDisplayPoint(float col, float row, Vector3D* out) const;
  int GetDisplayNodePoint(int col, int row, Vector3D* out) const;
  // 1 and the node's model position (the plane position plus the node's
  // offset) for a node inside the grid that holds data; 0 otherwise.
  int GetNodePoint(int col, int row, Vector3D& out) const;
  void GridToDisplayPointAtValue(float col, float row, float value, Vector3D* out) const;
  void SetNormalCoordinate(Vector3D* point, float value) const;

  void GetPlaneRange(float* min, float* max) const;
  float ClampToExtents(float value) const;
  void SetPlanePosition(float value);
  void SetPlaneToGridLine(int k);
  int AllocOffsets();
  int SetOffset(int col, int row, float value);
  int SetOffsetFromPoint(int col, int row, float x, float y, float z);
  int FreeOffsets();
  void NudgeSelectedOffsets(int direction);

  void AutoRange(float minSpan);
  float UpdateStatistics(int channel);
  void StoreChannelRange();

  // --- Files and chunks (grid_file.cpp) ---
  // The chunks of the grid: "GRDv402", "G3Dv520" when a volume is present
  // and "GHTv520" when offsets are on; settings-only: the undo block.
  // `stop`, when given, is asked between blocks of the node and volume
  // records: true ends the writing with -1 (the caller discards the file).
  int WriteGridChunk(ChunkWriter& writer, int settingsOnly, const std::function<bool()>& stop = {});
  int WriteOffsetChunk(ChunkWriter& writer, int noTag) const;
  // Readers of one chunk body each. They check every count against the
  // bytes at hand and change nothing when the body does not hold what it
  // says (result 0 with `error` set).
  int ReadGridChunk(ByteCursor& in, int settingsOnly);
  int Read3DChunk(ByteCursor& in, int oldLayout);
  int ReadOffsetChunk(ByteCursor& in);
  int WriteGridFile(const std::string& path);
  int SaveToFile(const std::string& path);
  int LoadFile(std::string path, int mode);
  // The whole undo block (settings, lines and volume, and the node values
  // so an undo does not lose results) and its reader.
  std::vector<uint8_t> SettingsBlock();
  int RestoreSettingsBlock(std::span<const uint8_t> block);
  // The chunks as a model file carries them; reading replaces the grid only
  // when every chunk is sound.
  struct RawChunk {
    std::string tag;
    std::vector<uint8_t> payload;
  };
  std::vector<RawChunk> ModelChunks();
  int ReadModelChunks(const std::vector<RawChunk>& chunks);
  static bool IsGridChunkTag(const std::string& tag);

  // --- Text, Radiance and CFD exchange (grid_text.cpp) ---
  int ExportText(const std::string& path, const char* dataName);
  int ImportText(const std::string& path, const char* currentName, int mode);
  int LoadCFDResults(const std::string& path);

  // --- The volume (grid_volume.cpp) ---
  int Init3DData(int cx, int cy, int cz);
  int Free3DData();
  int Cell3DIndex(int ix, int iy, int iz) const;
  int FindCell3D(float x, float y, float z, int* ix, int* iy, int* iz) const;
  void Cell3DToModel(float ix, float iy, float iz, Vector3D* out) const;
  int Sample3D(float x, float y, float z, float* out, int channel) const;
  int Update3DSlice(int withStatus, int redraw);
  int StoreSliceIn3D(int slice, int sliceMode);
  int AnimateSlices(float start, int saveFrames, int redraw, int direction);
  // What the last animation saved, for the status bar: "12 frames saved as
  // bitmaps: cut_000.bmp to cut_011.bmp."; empty when it saved none.
  std::string FramesSavedText() const;

  // --- Display (grid_display.cpp, grid_shading.cpp) ---
  void Draw();
  // Gives the legend the grid's title, shown channel and locked scale when
  // it has none yet (every view showing the grid draws the same legend).
  void SetUpLegend();
  int DrawOutline(float normalCoordinate);
  // The dotted outline through the four corner nodes, in XOR (drawn again,
  // it is gone); moved to the normal coordinate when one is given.
  void DrawCornerOutline(Draw3DClass& d, const float* normalCoordinate) const;
  int DrawGridLines();
  int DrawAxisBands();
  // The scale lines along the grid box (`kind` of Draw3DClass::DrawScaleLine),
  // the vertical one labelled with the shown channel's units; with the 3-D
  // values the labels count in whole heights of the box.
  void DrawUnitScaleLines(int kind, int penFlag);
  int DrawVectors();
  int DrawNodeValues();
  int DrawPeaks();
  int Draw3DCell(int ix, int iy, int iz);
  int DrawShaded();
  int ShadeCell(int col, int row);
  int DrawContours();
  int DrawContourLevel(float level);
  int ContourCellSegment(int code, int col, int row, float level, Vector3D* a, Vector3D* b) const;
  // Peaks (1) and troughs (-1) of the shown channel at a node, else 0.
  int PeakKind(int col, int row) const;

  // --- Mouse editing (grid_editing.cpp) ---
  int UpdateNodeSelection(int action);
  // Mouse entry of node selection (edit mode 1): action 0 hover, -11 the
  // rubber band (x0, y0)-(x, y) finished, anything else a click; modifier 17
  // Ctrl, 16 Shift, 0 none; the pick radius in pixels. The nodes picked.
  // In edit modes 2 and 3 the same entry picks the handles of grid lines
  // (DragLineSelection); -1, -2, -3 and -15 are the selection commands.
  int DragNodeSelection(int x, int y, int action, int modifier, float pickRadius, int x0 = 0, int y0 = 0);
  // Edit modes 2 (the origin and the three far lines) and 3 (every line):
  // 0 nothing hit, 1 a line picked, 2 a selected line picked (the drag
  // moves the selection); the picked line becomes dragAxis and dragLine.
  int DragLineSelection(int x, int y, int action, int modifier, float pickRadius, int x0, int y0);
  // Where the handle of line `line` of axis (0 x, 1 y, 2 z) lies: on the
  // edge of the grid box through its minimum corner.
  Vector3D LineHandle(int axis, int line) const;
  // A drag of the picked line(s) starts with the cursor at `cursor`.
  void StartLineDrag(const Vector3D& cursor) { dragLast = cursor; }
  // One mouse movement with the cursor now at `cursor` (elastic: the
  // neighbours are pulled along); 0 when no line is picked.
  int DragGridLines(const Vector3D& cursor, int elastic);
  // The markers of the edit mode: selected and hidden nodes (mode 1), the
  // lines on the faces of the grid box with their handles (modes 2, 3).
  void DrawNodeMarkers();
  int SelectNodes(int action, int ctrl);
  void RespaceGridLines(int kind, float spacing, int ctrl);
  void AlignLinesToExtents();
  // One drag step of grid line `line` of axis (0 x, 1 y, 2 z) by d.
  int DragLine(int axis, int line, float d, int elastic);

  // --- VRML (grid_vrml.cpp) ---
  void WriteVRML(GridVrmlWriter& writer);

  GridHeader header;
  std::vector<GridNode> nodes;
  float planePosition = 600.0f;
  int32_t noAbort = 0;
  int32_t currentSlice = -1;
  // The frames the last animation wrote, and the file of its first one
  // (empty when it saved none): what its caller tells the user.
  int32_t framesSaved = 0;
  std::string firstFrame;
  int32_t editMode = 0;
  int32_t lastDrawOk = 0;
  int32_t resultsPresent = 0;
  int32_t offsetsOn = 0;
  std::vector<float> offsets;
  std::vector<GridLine> linesX, linesY, linesZ;
  GridCellArray cells;
  uint16_t nx = 20, ny = 16, nz = 16;
  int32_t cellCount = 0;
  int32_t volumeMode = 0;
  int32_t dragAxis = -1;  // the axis of the picked line (0 x, 1 y, 2 z); -1 none
  int32_t dragLine = 0;
  Vector3D dragLast;      // the cursor at the last drag step
  int32_t visibleNodes = 0;
  float average = 0.0f;
  float fractionAboveMin = 0.0f;
  float minLineGap = 10.0f;
  GridRange storedRange[5];
  // The value-label format chosen by the last auto-range.
  char valueFormat[8] = "%0.1f";

  // Where the grid reports, draws and takes its colours; none of them owned.
  GridHooks* hooks = nullptr;
  Draw3DClass* canvas = nullptr;
  LegendClass* legend = nullptr;
  // The canvas settings the display uses.
  uint32_t foregroundColour = 0x000000;
  uint32_t backgroundColour = 0xFFFFFF;
  uint32_t highlightColour = 0x0000FF;
  float markerSize = 4.0f;
  int32_t hideLegendLabels = 0;  // the model's display option that hides the text block
  int32_t hideLegend = 0;        // no colour legend either (another drawing holds the corner)
  // The last reader's failure, for tests and the callers' messages.
  std::string error;
  // Tells the user that a grid read could not have its memory.
  void ReportOutOfMemory() const;

 protected:
  GridHooks& Hooks() const;
  LegendClass& Legend() const;
  int Escape() const;
  int ShownChannel() const { return header.shownChannel <= 4 ? header.shownChannel : 0; }
  int NodeIndex(int col, int row) const { return row * header.cols + col; }
  bool InGrid(int col, int row) const {
    return HasNodes() && col >= 0 && row >= 0 && col < header.cols && row < header.rows;
  }
  float ShownValue(const GridNode& n) const;
  void MakeEvenLines(std::vector<GridLine>& lines, int count, float min, float max);
  int ReadGridBody(ByteCursor& in, int settingsOnly, BaseGridClass& into);
  int CombineGridChunk(ByteCursor& in, int mode);
  void ShadeBandedCell(int col, int row);
  // The line handles of edit modes 2 and 3, in picking order (the origin
  // first).
  struct LineHandleRef {
    int axis;
    int line;
  };
  std::vector<LineHandleRef> EditHandles() const;
  void FillPolygon3D(const Vector3D* points, int count);
  // The display points of the cells' corner nodes and their pixels, kept for
  // one drawing.
  void CacheNodePoints();
  const Vector3D& NodePoint(int col, int row, QPoint* pixel) const;
  std::vector<Vector3D> drawPoints_;
  std::vector<QPoint> drawPixels_;
  std::vector<int> cacheColSlot_, cacheRowSlot_;  // a node's place in the two above, -1 when not kept
  int cacheWidth_ = 0;
  // The nodes a drawn cell spans along the columns and rows: 1, or more on
  // a grid whose cells the view shows smaller than a pixel or two (a fine
  // grid then draws in the time a coarse one takes, and its look is the
  // same: the cells between fall inside the pixels drawn).
  int strideCols_ = 1, strideRows_ = 1;
  // The strides for cells of at least `pixels` on the screen.
  void ChooseDrawStrides(float pixels);
  // The range and step last refused as too many contours: the views redraw
  // often, and the refusal is said once for each such setting.
  float refusedMin_ = 0.0f, refusedMax_ = 0.0f, refusedStep_ = 0.0f;
  bool refused_ = false;
  // Says "Too many contours" unless this setting was refused already.
  void RefuseTooManyContours();
  int FarCol(int col) const { return std::min(col + strideCols_, header.cols - 1); }
  int FarRow(int row) const { return std::min(row + strideRows_, header.rows - 1); }
  void SetCellFromNode(GridCell3D& cell, const GridNode& node) const;
  void NodeFromCells(GridNode& node, const GridCell3D& a, const GridCell3D& b, float t) const;
};

// The one grid of the program.
extern BaseGridClass TheGrid;

// The question before a change of a grid that holds results (reasons 1, 292,
// 293 and the general one); the hooks' answer.
int ConfirmGridChange(BaseGridClass& grid, int reason);

// Line-array re-spacing of the selected lines.
void EvenlySpaceSelectedLines(GridLine* lines, int count);
void FixedSpaceSelectedLines(GridLine* lines, int count, float spacing, float minGap);
void SineSpaceSelectedLines(GridLine* lines, int count, float minGap, int ctrl);
