#pragma once
// Ray levels and statistics: every node's arrival time and the level
// arriving at and leaving its surface in one octave band, absolute or
// relative to the direct sound; the mean absorption of the reflections, the
// mean free path, the level range, the hits per surface (object values 4, 5
// and 6) and the early decay and reverberation times fitted to the nodes.
//
// Levels are energy decibels (10 log10 of an energy ratio). The air table
// (GetAirAbsorption) is an attenuation in dB per metre. Relative levels take
// the spreading of the path against that of the direct distance to the same
// point and only the air loss of the extra path.
#include <array>
#include <vector>

#include "analysis/acoustics/ray_store.h"

class LibraryClass;
class Model3DClass;

// The absorption coefficient of every object of the model in the nine
// bands, read once, so the level and trace loops read a table: its primary
// element's, the alternate's when it has only that, 0.5 when it has neither.
class ObjectAbsorption {
 public:
  ObjectAbsorption() = default;
  ObjectAbsorption(const Model3DClass& model, const LibraryClass& library);
  // One coefficient for every object (tests and benchmarks).
  static ObjectAbsorption Uniform(int objects, float alpha);
  float Get(int object, int band) const {
    if (object < 0 || size_t(object) >= table_.size() || band < 0 || band >= kOctaveBands) return 0.5f;
    return table_[size_t(object)][size_t(band)];
  }
  void Set(int object, int band, float alpha);

 private:
  std::vector<std::array<float, kOctaveBands>> table_;
};

// The ray classes (stored numbers) and their table of 6 level rows (5 dB)
// by 16 time columns (10 ms).
enum RayClass : int { kClassDirect = 0, kClassUseful = 1, kClassReverb = 2, kClassMasked = 3, kClassBorder = 4, kClassEcho = 5 };
// The class of a level (dB relative to direct) and delay (ms): row
// trunc(-L / 5), column trunc(t / 10) with columns outside 0..15 taken as
// 15; a row outside 0..5 is Masked.
int RayClassOf(float level, float time);
int RayClassAt(int row, int column);
const char* RayClassName(int rayClass);

// The model's value codes of those three values: share of the reflections
// (%), number of reflections, weighted reflected energy.
inline constexpr int kValueCodeRayShare = 30;
inline constexpr int kValueCodeRayCount = 1;
inline constexpr int kValueCodeRayWeight = 31;
// Every ray's node times and levels and its particle, then the statistics
// (segment lengths and coefficients summed in double: a float sum of many
// small numbers drifts) and FitDecay. With a model the hit counts go
// into the objects' values 4, 5, 6 (and tag 16), the model's value codes
// become the three above and its value range follows the channel shown.
// The rays are done on all cores unless `parallel` is false; the figures are
// the same either way (the sums are gathered in ray order).
int CalcRayLevels(RayManagementClass& store, const ObjectAbsorption& absorption, Model3DClass* model = nullptr,
                  bool parallel = true);
// The two decay lines over the nodes in the fit window: the reverberation
// line through the nodes' levels above -60 dB, the early decay line through
// the first 10 dB of the nodes' energy summed backwards in time (the early
// decay time is six times its 10 dB fall); 0 when a line does not fall (its
// time stays 999).
int FitDecay(RayManagementClass& store);
// The node nearest (time ms, level dB) within `tolerance` (graph units);
// its ray, or -1.
int PickRayAt(const RayManagementClass& store, float time, float level, float tolerance);
