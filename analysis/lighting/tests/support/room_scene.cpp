/*
 * Gives the lighting tests rooms whose sky component is known by formula, and a scene that has the
 * lighting engine work out the same figure. The exact value is put together from four corner
 * rectangles, and a midpoint sum over the same opening reaches it by a separate route. The scene
 * builds its model once, while a request for the light at a point prepares a new LightingEngine on
 * that model, so a test can add surfaces between two requests.
 */
#include "analysis/lighting/tests/support/room_scene.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/lighting/lighting.h"
#include "analysis/solar/sky_models.h"

namespace roomtest {

namespace {
}  // namespace

const Room kRooms[3] = {
    {{5000, 4000, 3000}, {1500, 900, 3500, 2100}},  // a window in the middle of the wall
    {{6000, 8000, 2700}, {500, 800, 5500, 2400}},   // a ribbon window, a deep room
    {{3000, 5000, 3000}, {1000, 0, 2000, 3000}},    // a slot from floor to ceiling
};
// x and y are fractions but z is already in millimetres: the first point in the first room is
// (2500, 1000, 850).
const Vector3D kPoints[4] = {{0.5f, 0.25f, 850}, {0.5f, 0.6f, 850}, {0.2f, 0.4f, 850}, {0.8f, 0.9f, 850}};

double CornerSkyComponent(double w, double h, double d, int skyModel) {
  if (w == 0.0 || h <= 0.0) return 0.0;
  // The result is odd in w, which lets the caller subtract corners on either side of the point
  // without telling the cases apart.
  const double sign = w < 0.0 ? -1.0 : 1.0;
  w = std::fabs(w);
  const double dh = std::sqrt(d * d + h * h), r = std::sqrt(w * w + d * d + h * h);
  const double i1 = 0.5 * (std::atan(w / d) - d / dh * std::atan(w / dh));
  if (skyModel == kSkyUniform) return sign * i1 / kPi;
  const double i2 = (std::atan(w * h / (d * r)) - d * h * w / (dh * dh * r)) / 3.0;
  return sign * 3.0 / (7.0 * kPi) * (i1 + 2.0 * i2);
}

double ExactSkyComponent(const Opening& o, const Vector3D& p, int skyModel) {
  const double d = p.y;
  const double a = o.x0 - p.x, b = o.x1 - p.x;
  // Heights are clamped at the point's plane, so an opening wholly below it gets lo = hi = 0 and a
  // sky component of 0. For the first room and point, a = -1000, b = 1000, lo = 50 and hi = 1250.
  const double lo = std::max(0.0, o.z0 - p.z), hi = std::max(0.0, o.z1 - p.z);
  auto corner = [&](double x, double z) { return CornerSkyComponent(x, z, d, skyModel); };
  return corner(b, hi) - corner(a, hi) - corner(b, lo) + corner(a, lo);
}

double QuadratureSkyComponent(const Opening& o, const Vector3D& p, int skyModel, int steps) {
  const double d = p.y, dx = (o.x1 - o.x0) / steps, dz = (o.z1 - o.z0) / steps;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i)
    for (int k = 0; k < steps; ++k) {
      const double x = o.x0 + (i + 0.5) * dx - p.x, z = o.z0 + (k + 0.5) * dz - p.z;
      // A patch counts or drops out whole, by the height of its middle.
      if (z <= 0.0) continue;
      const double r = std::sqrt(x * x + d * d + z * z), s = z / r;
      const double luminance = skyModel == kSkyUniform ? 1.0 : (1.0 + 2.0 * s) / 3.0;
      // d / r^3 times the patch's area is its solid angle; s weights it for a horizontal plane.
      sum += luminance * s * d / (r * r * r) * dx * dz;
    }
  return sum / (skyModel == kSkyUniform ? kPi : 7.0 * kPi / 9.0);
}

RoomScene::RoomScene(const Room& room, const Finish& finish) : engine(&model) {
  auto grey = [](int level) { return std::int32_t(level | (level << 8) | (level << 16)); };
  elements.elements.elements[kFloorFinish] = {0.0f, 0.0f, 0.0f, grey(finish.floor)};
  elements.elements.elements[kWallFinish] = {0.0f, 0.0f, 0.0f, grey(finish.walls)};
  elements.elements.elements[kCeilingFinish] = {0.0f, 0.0f, 0.0f, grey(finish.ceiling)};
  elements.elements.elements[kOpenAir] = {1.0f, 0.0f, 0.0f, 0};
  raytest::ResetModel(model);
  const int zone = raytest::AddZone(model, "Room", kZoneThermal);
  // Floor, ceiling, then the walls y = 0, y = depth, x = 0, x = width.
  const int first = raytest::AddBox(model, zone, {0, 0, 0}, room.size);
  model.objects[first].material = kFloorFinish;
  model.objects[first + 1].material = kCeilingFinish;
  for (int k = 2; k < 6; ++k) model.objects[first + k].material = kWallFinish;
  const Opening& o = room.opening;
  const int opening = raytest::AddSurface(model, zone, kVoid,
                                          {{float(o.x0), 0, float(o.z0)},
                                           {float(o.x1), 0, float(o.z0)},
                                           {float(o.x1), 0, float(o.z1)},
                                           {float(o.x0), 0, float(o.z1)}},
                                          kOpenAir);
  // The box's surfaces follow first in the order given above, so first + 2 is the wall y = 0.
  wall = first + 2;
  raytest::LinkOpening(model, wall, opening);
}

LightingResults RoomScene::At(const Vector3D& p, int skyModel, int precision, float* irc) {
  LightingEngine light(model, engine, &library);
  LightingOptions o;
  o.skyModel = skyModel;
  o.precision = precision;
  o.cleanliness = 0;
  light.Prepare(o);
  // The seed is the same on every call, so results from before and after a change to the model can
  // be compared.
  Random15 random(MixSeed(kLightingSeed, 3, 0));
  LightingResults r;
  Vector3D v;
  float i = 0;
  EXPECT_EQ(light.Calc(p, random, r, v, i), 1);
  if (irc) *irc = i;
  return r;
}

float RoomScene::Reflectance(int element) const {
  return elements.elements.ColourToReflectance(elements.elements.GetElementColour(element, 0), 0.0f);
}

}  // namespace roomtest
