#pragma once
// The stored state of a 3-D view and the view chunk of the model file: plain
// records, so that the model, its file and the undo store can hold views
// without the drawing classes (and Qt's painter) behind common/draw3d.h.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/vector3d.h"

static_assert(std::endian::native == std::endian::little, "view records are stored little-endian");

// The view rotation as the view record stores it: 48 bytes of work values
// (not used after reading), then the cached sines and cosines as doubles. It
// turns points exactly as RotationClass does (a in the x-y plane, b in the
// x-z plane), whose own layout differs.
struct ViewRotation {
  uint8_t work[48] = {};
  double sinA = 0.0;
  double sinB = 0.0;
  double cosA = 0.0;
  double cosB = 0.0;

  void SetAngles(float a, float b) {
    sinA = std::sin(double(a));
    cosA = std::cos(double(a));
    sinB = std::sin(double(b));
    cosB = std::cos(double(b));
  }
  Vector3D RotateXZ(const Vector3D& p, const Vector3D& c) const {
    return {float(c.x + (p.x - c.x) * cosB - (p.z - c.z) * sinB), p.y,
            float(c.z + (p.z - c.z) * cosB + (p.x - c.x) * sinB)};
  }
  Vector3D RotateXY(const Vector3D& p, const Vector3D& c) const {
    return {float(c.x + (p.x - c.x) * cosA - (p.y - c.y) * sinA),
            float(c.y + (p.y - c.y) * cosA + (p.x - c.x) * sinA), p.z};
  }
  // First the x-z turn, then the x-y turn.
  Vector3D RotatePoint(const Vector3D& p, const Vector3D& c) const { return RotateXY(RotateXZ(p, c), c); }
  // First the x-y turn, then the x-z turn.
  Vector3D RotatePointReversed(const Vector3D& p, const Vector3D& c) const {
    return RotateXZ(RotateXY(p, c), c);
  }
};
static_assert(sizeof(ViewRotation) == 80);

enum ViewKind { kPlan = 0, kSideElevation = 1, kFrontElevation = 2, kPerspective = 3, kAxonometric = 4 };

// The state of one view; the same 232 bytes are stored in the model file.
struct ViewRecord {
  int32_t kind = -1;
  Vector3D eye;
  Vector3D gridStep;
  Vector3D target;
  Vector3D viewMin;
  Vector3D viewMax;
  Vector3D modelMax;
  Vector3D modelMin;
  Point2D origin;
  Point2D scale;
  ViewRotation rotation;
  PlaneEquation picturePlane;
  float fillFactor = 0.0f;
  float markerSize = 0.0f;
  float eyeDistance = 0.0f;
  float modelDiagonal = 0.0f;
  float snapStep = 0.0f;
  float tilt = 0.0f;
  float azimuth = 0.0f;
};
static_assert(sizeof(ViewRecord) == 232);
static_assert(offsetof(ViewRecord, eye) == 4);
static_assert(offsetof(ViewRecord, gridStep) == 16);
static_assert(offsetof(ViewRecord, target) == 28);
static_assert(offsetof(ViewRecord, viewMin) == 40);
static_assert(offsetof(ViewRecord, viewMax) == 52);
static_assert(offsetof(ViewRecord, modelMax) == 64);
static_assert(offsetof(ViewRecord, modelMin) == 76);
static_assert(offsetof(ViewRecord, origin) == 88);
static_assert(offsetof(ViewRecord, scale) == 96);
static_assert(offsetof(ViewRecord, rotation) == 104);
static_assert(offsetof(ViewRecord, rotation) + offsetof(ViewRotation, sinA) == 152);
static_assert(offsetof(ViewRecord, rotation) + offsetof(ViewRotation, cosB) == 176);
static_assert(offsetof(ViewRecord, picturePlane) == 184);
static_assert(offsetof(ViewRecord, fillFactor) == 204);
static_assert(offsetof(ViewRecord, markerSize) == 208);
static_assert(offsetof(ViewRecord, eyeDistance) == 212);
static_assert(offsetof(ViewRecord, modelDiagonal) == 216);
static_assert(offsetof(ViewRecord, snapStep) == 220);
static_assert(offsetof(ViewRecord, tilt) == 224);
static_assert(offsetof(ViewRecord, azimuth) == 228);

// The payload of the view chunks "C3Dv400" and "C3Dv500".
#pragma pack(push, 4)
struct ViewChunkPayload {
  ViewRecord current;
  int32_t monochrome;
  ViewRecord stored[5];
  int32_t optionBits;
  uint8_t reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(ViewChunkPayload) == 1412);
static_assert(offsetof(ViewChunkPayload, monochrome) == 232);
static_assert(offsetof(ViewChunkPayload, stored) == 236);
static_assert(offsetof(ViewChunkPayload, optionBits) == 1396);
static_assert(offsetof(ViewChunkPayload, reserved) == 1400);
constexpr size_t kViewChunkSize = sizeof(ViewChunkPayload);
