#pragma once
// The section through an element's construction layers, drawn to scale on a
// 2-D drawing: a band per layer with its hatch, the current layer
// highlighted, dotted break lines at the cut ends and the words "OUTSIDE"
// and "INSIDE" at the faces; and the hit test that turns a click into a
// layer. Roofs, floors and ceilings are drawn as horizontal layers stacked
// upwards, every other type as upright layers side by side (layer 0 at the
// left, the outside face).
#include "common/draw2d.h"
#include "libraries/element_record.h"

// Hatch kinds (pattern = kind x 10 + density digit 1, 3, 5, 7 or 9).
namespace HatchKind {
enum : int {
  kAirGap = 0, kStudWork = 1, kMasonry = 2, kConcrete = 3, kInsulation = 4, kDiagonalBack = 5,
  kDiagonalForward = 6, kVertical = 7, kHorizontal = 8, kHatchDiagonal = 9, kHatchOrthogonal = 10,
  kDots = 11,
};
}
inline constexpr int kHatchKindCount = 12;
// The menu names of the kinds, and of the densities 1, 3, 5, 7, 9.
extern const char* const kHatchKindNames[kHatchKindCount];
extern const char* const kHatchDensityNames[5];
// Choosing a kind keeps the density digit, 5 when it is 0 or less.
int HatchWithKind(int pattern, int kind);
// Choosing a density keeps the kind.
int HatchWithDensity(int pattern, int density);

// Where each layer lies along the stacking axis, in data units.
struct SectionLayout {
  int count = 0;                  // layers in use (0 to 8)
  bool horizontal = false;        // roof, floor, ceiling
  int order[kElementLayerCount];  // layer indices in stacking order (from X0 or Y0)
  float start[kElementLayerCount];  // per layer index
  float end[kElementLayerCount];
};
SectionLayout LayoutSection(const ElementRecord& element, const Draw2DClass& view);

// The layer under a canvas pixel, or -1 (no layers, or outside the extents).
int FindLayerAt(const Draw2DClass& view, const ElementRecord& element, int px, int py);

struct SectionColours {
  TColor line = clBlack;       // boundaries and labels
  TColor fill = clWhite;       // the view's fill colour (blended to red for the selection)
  TColor hatch = clGray;       // hatches and break lines
  TColor highlight = clRed;    // boundaries of the current layer
};

// Draws the section; nothing for an element without layers. The current
// layer is clamped to the last layer.
void DrawSection(Draw2DClass& view, const ElementRecord& element, int& currentLayer,
                 const SectionColours& colours);

// Hatch painters, rectangles in data units; the pen is the caller's.
void HatchHorizontalLayer(Draw2DClass& view, float x1, float y1, float x2, float y2, int pattern);
void HatchVerticalLayer(Draw2DClass& view, float x1, float y1, float x2, float y2, int pattern);
