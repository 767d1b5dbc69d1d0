#pragma once
// The record through which the selection panels and the command language
// read and write the properties that the selected objects (or nodes) share:
// filled by a gather operation, consumed by the matching apply operation
// after the caller has set the mask words to the fields it writes.
#include <cstdint>

#include "common/vector3d.h"
#include "model/model_records.h"

// fieldMask bits for objects.
enum ObjectFieldMask : int32_t {
  kFieldType = 1,
  kFieldZone = 2,
  kFieldLastAttribute = 4,
  kFieldMaterial = 8,
  kFieldAlternate = 16,
  kFieldSchedule = 32,
  kFieldGroup = 64,
  kFieldLink = 128,
  kFieldVectorX = 256,
  kFieldVectorY = 512,
  kFieldVectorZ = 1024,
  kFieldAttribute0 = 8192,
  kFieldAttribute1 = 0x4000,
  kFieldAttribute2 = 0x8000,
};

// fieldMask bits for nodes.
enum NodeFieldMask : int32_t {
  kFieldNodeType = 1,
  kFieldNodeModifier = 32,
  kFieldNodeX = 8192,
  kFieldNodeY = 0x4000,
  kFieldNodeZ = 0x8000,
};

// The node flag bits that gather and apply carry.
constexpr int32_t kSharedNodeFlags = 4 | 8 | 16 | 32 | 1024;

struct SelectionPropertySet {
  // The first selected object's record; `firstNode` holds its index,
  // `lastNode` the node count of all selected objects, startTime/stopTime 255
  // when they differ, and the value block holds sums.
  ObjectData object{};
  int32_t nodeType = 0;
  int32_t unused1 = 0;
  Vector3D nodePosition;
  float nodeModifier = 0.0f;
  int32_t nodeFlags = 0;
  int32_t unused2 = 0;
  int32_t fieldMask = 0;
  int32_t flagMask = 0;
  int32_t tagMask = 0;
};
