#pragma once
// Surface subdivision: rectangular Panel tiles or Point sensor objects laid
// on a regular grid in the plane of each selected closed surface, linked to
// it as children, with tiles optionally trimmed to the surface's outline.
#include <cstdint>

#include "model/model3d.h"

inline constexpr int kUndoSensorPoints = 5032;
inline constexpr int kUndoRectangularTiles = 5033;

struct TileLayout {
  float size[3] = {1000.0f, 1000.0f, 1000.0f};  // spacing along x, y, z (mm); below 1 taken as 1
  float offset = 0.0f;                          // from the surface along its normal (mm)
  int32_t flags = 0;                            // 1 fully inside, 2 align to the display grid, 4 trim
};
enum TileLayoutFlag : int32_t { kTileFullyInside = 1, kTileAlignToGrid = 2, kTileTrim = 4 };

// Tiles on the object, or with an index that names no object (-1) on every
// selected object as one undo step; the tiles made end selected. 1 done, 0
// stopped by Esc (the model as it was) or by a cancelled trim.
int CreateRectangularTiles(Model3DClass& model, int object, const TileLayout& layout, int viewKind = 0);
// Sensor points the same way. 1 done, 0 stopped by Esc (model as it was).
int CreateSensorPoints(Model3DClass& model, int object, const TileLayout& layout);
// Trims the selected objects to the object's outline (each edge's outside
// half-space cut away). 1 done, 0 for an object with fewer than 2 nodes or
// when the user declined the concave warning, -1 when cancelled there or
// stopped by Esc.
int TrimToOutline(Model3DClass& model, int object, int viewKind = 0);
