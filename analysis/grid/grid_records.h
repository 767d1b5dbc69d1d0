#pragma once
// The stored records of the analysis grid: the settings header, nodes, grid
// lines and volume cells, byte for byte as grid files and model files hold
// them (little-endian), and the names of the display flags, node states and
// volume modes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "analysis/grid/large_block.h"

struct GridHeader {
  char title[64];
  char channelName[5][64];
  char channelUnits[5][16];
  int32_t cols;
  int32_t rows;
  uint16_t shownChannel;
  uint8_t padding[2];
  int32_t planeAxis;
  uint32_t displayFlags;
  int32_t vectorChannel;
  int32_t shownInViews;
  float maxExtent[3];
  float minExtent[3];
  float displayMax;
  float displayMin;
  float contourStep;
};
static_assert(sizeof(GridHeader) == 528);
static_assert(offsetof(GridHeader, channelName) == 64);
static_assert(offsetof(GridHeader, channelUnits) == 384);
static_assert(offsetof(GridHeader, cols) == 464);
static_assert(offsetof(GridHeader, rows) == 468);
static_assert(offsetof(GridHeader, shownChannel) == 472);
static_assert(offsetof(GridHeader, planeAxis) == 476);
static_assert(offsetof(GridHeader, displayFlags) == 480);
static_assert(offsetof(GridHeader, vectorChannel) == 484);
static_assert(offsetof(GridHeader, shownInViews) == 488);
static_assert(offsetof(GridHeader, maxExtent) == 492);
static_assert(offsetof(GridHeader, minExtent) == 504);
static_assert(offsetof(GridHeader, displayMax) == 516);
static_assert(offsetof(GridHeader, displayMin) == 520);
static_assert(offsetof(GridHeader, contourStep) == 524);

// The header a new grid starts with.
GridHeader DefaultGridHeader();

struct GridNode {
  float value[5];
  float vector[3];
  int8_t state;
  uint8_t spare[3];
};
static_assert(sizeof(GridNode) == 36);
static_assert(offsetof(GridNode, vector) == 20);
static_assert(offsetof(GridNode, state) == 32);

struct GridLine {
  float position;
  uint8_t state;
  uint8_t spare[3];
};
static_assert(sizeof(GridLine) == 8);
static_assert(offsetof(GridLine, state) == 4);

struct GridCell3D {
  float value[3];
  float vector[3];
  int32_t cellFlags;
};
static_assert(sizeof(GridCell3D) == 28);
static_assert(offsetof(GridCell3D, vector) == 12);
static_assert(offsetof(GridCell3D, cellFlags) == 24);

// An allocator whose plain resize leaves new records unset, so that a
// volume read from a file is written once, not zeroed first. Code that
// needs zeros asks for them (assign(n, GridCell3D{})). Large arrays take
// huge pages (large_block.h).
template <class T>
struct UnsetAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateGridBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeGridBlock(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using GridCellArray = std::vector<GridCell3D, UnsetAllocator<GridCell3D>>;

// A remembered display range of one channel.
struct GridRange {
  float min = 0.0f;
  float max = 0.0f;
  float step = 0.0f;
};

// Display flags (bits of GridHeader::displayFlags).
enum GridFlag : uint32_t {
  kGridShowAxis = 1,
  kGridShowValues = 2,
  kGridShowBox = 4,
  kGridShowContours = 16,
  kGridShowPeaks = 64,
  kGridShowShading = 128,
  kGridElasticDrag = 512,
  kGridClipToMinimum = 2048,
  kGridShowAverage = 4096,
  kGridShowLines = 8192,
  kGridShow3D = 16384,
  kGridLightingResults = 32768,
};
constexpr uint32_t kDefaultGridFlags = kGridShowShading | kGridShowLines;

// Node states.
enum GridNodeState : int8_t {
  kNodeActive = 0,
  kNodeSelected = 1,
  kNodeToDeselect = 2,
  kNodeToSelect = -1,
  kNodeExcluded = -99,
  kNodeHidden = -100,
  kNodeHiddenSelected = -101,
  kNodeHiddenToDeselect = -102,
  kNodeHiddenToSelect = -103,
};
inline bool NodeHasData(int state) { return state >= -98; }

// Volume modes.
enum GridVolumeMode : int32_t {
  kVolumeNone = 0,
  kVolumePresent = 1,
  kVolumeSlice = 4096,
  kVolumeCells = 16384,
};

// Plane axes and the model axes (0 x, 1 y, 2 z).
enum GridPlane : int32_t { kPlaneXY = 0, kPlaneYZ = 1, kPlaneXZ = 2 };
