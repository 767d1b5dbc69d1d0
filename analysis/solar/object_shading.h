#pragma once
// How much of a surface the rest of the model shades when the sun stands in
// a direction, by rays from sample points on the surface, and what is built
// from it: the 9 x 36 shading table of a surface, the finer sky grid of the
// sun-path diagram for a surface or a point, and the day's hourly incident
// solar radiation on a surface.
//
// Rays find their candidate surfaces on the ray engine's spatial index; the
// walk over every object stays as the reference (CandidateSearch) and gives
// the same numbers. Directions (table cells, grid cells, surfaces) run in
// parallel on TBB in batches, with the model read-only; the GUI thread polls
// Esc and reports progress between batches. Every direction draws its jitter
// from its own generator seeded from the object and the cell, so a serial
// run, a parallel run and a run on another machine agree. An aborted
// calculation stores nothing: no table is added, and a sky grid that was cut
// short is marked as holding no result.
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/solar/shading_tables.h"
#include "common/vector3d.h"
#include "model/analysis.h"

class Model3DClass;
class SunPositionClass;
struct LocationData;
struct SunPathDiagram;

// Sample densities of the accuracy lists ("Full (25x25)", "High (10x10)",
// "Medium (5x5)", "Low (1pt)").
inline constexpr float kAccuracyFull = 1.0f;
inline constexpr float kAccuracyHigh = 0.5f;
inline constexpr float kAccuracyMedium = 0.25f;
inline constexpr float kAccuracyLow = -1.0f;
// The list item of a density: >= 0.6 Full, >= 0.3 High, >= 0 Medium, else Low.
int AccuracyItem(float density);
// The density of list items 0..3.
float AccuracyOfItem(int item);

// Model option bits read here.
inline constexpr std::int32_t kOptionShowTestPoints = 2048;  // first option word
inline constexpr std::int32_t kOption2BothSides = 256;       // second option word

class ObjectShading {
 public:
  ObjectShading(Model3DClass& model, AnalysisClass& engine);

  void SetCandidateSearch(CandidateSearch search) { search_ = search; }
  // Off: every loop runs serially on the calling thread (the reference).
  void SetParallel(bool parallel) { parallel_ = parallel; }
  // The seed every direction's generator is mixed from.
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  // The Esc poll between batches (the ray engine's feedback unless
  // replaced); nonzero stops the calculation.
  void SetAbortPoll(std::function<int()> poll) { abortPoll_ = std::move(poll); }
  // Progress 0..1 (the ray engine's feedback unless replaced).
  void SetProgress(std::function<void(float)> progress) { progress_ = std::move(progress); }
  // Window transmission factor of the point sky grid from the analysis
  // settings' window cleanliness (0 clean, 1 average 0.95, 2 dirty 0.75).
  static float CleanlinessFactor(int cleanliness);

  // Marks the ray targets of a surface (object state bit 1024): every other
  // closed surface of a zone that is on, except those coplanar with it and
  // its openings or the surface it opens in. Returns how many were marked.
  int MarkRayTargets(int object);

  // Percent of the object's sample points shaded along the sun vector v,
  // -100..100, using the marked targets; negative when the sun is behind the
  // surface and both sides are tested (100 when it is behind otherwise).
  // `cell` picks the jitter of the sample points. Safe from several threads
  // unless `reflected` is given: it then receives the mean over the sample
  // points of the light that reflectors (surfaces marked as such) send
  // along the sun's direction to them (AnalysisClass::CalcReflectedTransmission,
  // the surface itself left out), which is also left in the ray engine's
  // reflectedSum for callers that read it there; 0 when the sun is behind.
  int CalcSunShading(int object, const Vector3D& v, float density, std::uint32_t cell,
                     float* reflected = nullptr) const;

  // Computes a table for the object and stores it in `tables` (its index in
  // the object). An object that is not a closed surface gets no table
  // (index -1) and 1. 0 on abort (nothing stored) or an invalid object.
  int CalcObjectShadingTable(int object, ShadingTableSet& tables, float density);
  // A table for every listed object (the adjacency run): surfaces run in
  // parallel. 0 on abort, when no table of the run is kept.
  int CalcShadingTables(const std::vector<int>& objects, ShadingTableSet& tables, float density);

  // The diagram's sky grid seen from a point, with the targets the caller
  // marked: cell = percent shaded at the cell's centre direction. 0 on abort
  // (the grid then holds no result).
  int CalcPointSkyShading(const Vector3D& point, SunPathDiagram& diagram, int cleanliness);
  // Sky views of many points (the grid analyses): PreparePointTargets takes
  // the targets the caller marked and builds the index once; PointShading
  // then gives the percent shaded (0..100) of direction v from a point,
  // safe from several threads.
  void PreparePointTargets();
  int PointShading(const Vector3D& point, const Vector3D& v, float windowFactor) const;
  // The diagram's sky grid for a surface; when the surface has a table and
  // the grid is finer than the table, the grid resampled replaces the
  // table's cells. 0 on abort (grid marked as no result, table untouched).
  int CalcObjectSkyShading(int object, SunPathDiagram& diagram, ShadingTableSet& tables, float density,
                           bool showProgress);

  // Incident solar radiation (Wh/m2) on the object in each hour of a day
  // (month 0..11) from the climate, the site and the object's table; the
  // day's total, truncated. Isotropic diffuse: sky (1 + sin e) / 2, ground
  // reflecting 0.2 of global at (1 - sin e) / 2, e the elevation of the
  // normal; beam only while the sun is in front, through the table's
  // unshaded share, less the Fresnel reflectance for a window.
  int CalcDailyIncidentSolar(int object, int dayOfMonth, int month, const SunPositionClass& site,
                             const LocationData& climate, const ShadingTableSet& tables, float hourly[24]);

  // Direction of the centre of table cell or sky cell, length 100: table
  // azimuth a and altitude h in degrees.
  static Vector3D SunVector(float azimuthDegrees, float altitudeDegrees);

 private:
  struct Targets;
  bool Aborted();
  // The surface's own sample grid (before jitter).
  struct SampleGrid {
    bool centreOnly = false;
    Vector3D centre;
    int uAxis = 0, vAxis = 1, wAxis = 2;
    float u0 = 0, v0 = 0, uEnd = 0, vEnd = 0, spacing = 0, base = 0;
  };
  SampleGrid MakeSampleGrid(int object, float density) const;
  // Transmission along the line from s towards s + v through the marked
  // targets (hits above s only); hit tells whether anything was met.
  float Transmission(const Vector3D& s, const Vector3D& v, const Targets& targets, float windowFactor,
                     bool& hit) const;
  int ShadeSamples(int object, const SampleGrid& grid, const Vector3D& v, std::uint32_t cell,
                   const Targets& targets, float* reflected = nullptr) const;
  Targets CollectTargets(int exclude) const;
  int TableCell(int object, const SampleGrid& grid, int cell, const Targets& targets) const;
  // A surface passes its facing (the summary weighs the cells by it).
  static void FinishTable(const int* cells, int object, const Vector3D* normal, ShadingTable& table);
  void TableFor(int object, float density, ShadingTable& table, const Targets& targets) const;

  Model3DClass& model_;
  AnalysisClass& engine_;
  CandidateSearch search_ = CandidateSearch::kIndexed;
  bool parallel_ = true;
  std::uint32_t seed_ = 25307;
  std::function<int()> abortPoll_;
  std::function<void(float)> progress_;
  // Per object: transmission of a marked target, or < 0 when not a target.
  std::vector<float> targetTransmission_;
  // Per object: transmission of a target the caller marked for points.
  std::vector<float> pointTransmission_;
  // Per object: the height of its highest node (a target no higher than a
  // sample cannot shade it).
  std::vector<float> targetTop_;
};
