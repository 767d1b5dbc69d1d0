#pragma once
// Daylight and electric light at a point. Daylight is traced by a fixed,
// jittered set of 4 n (n + 1) rays over the whole sphere (n = 2^precision):
// rays that reach the sky unobstructed (through glazing, weighted by what it
// lets through) make the sky component, rays stopped by a surface behind
// glazing make the externally reflected component, both weighted by the
// solid angle the ray stands for (the directions are denser near the axes
// than between them), the sky's luminance and the sine of the ray's
// elevation (a horizontal working plane), and normalised over the upper
// hemisphere, so that both converge to their integrals as the precision
// rises. The internally reflected
// component follows the split-flux formula from the windows and surfaces
// the rays reach first. Electric light is summed from every light object
// by its intensity distribution, the inverse square of the distance, the
// cosine of incidence on a horizontal grid and what lies in the way.
//
// One LightingEngine serves a whole run: Prepare reads the model's surfaces
// and lights once; Calc is then safe from several threads (each call brings
// its own generator and ray buffer) while the model stays unchanged. Rays
// find their surfaces on the ray engine's spatial index; the brute-force
// walk (CandidateSearch::kBruteForce) gives the same numbers.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/random15.h"
#include "common/vector3d.h"
#include "model/analysis.h"

class LibraryClass;
class Model3DClass;

// The five results at a point; their meaning depends on the light type.
//   type 0 (daylight only): DF %, daylight lux, internally reflected %,
//                           externally reflected %, sky component %
//   type 1 (with electric): DF %, daylight lux, electric lux, overall lux,
//                           overall lux again (the illumination vector's length)
struct LightingResults {
  float v[5] = {0, 0, 0, 0, 0};
  float& operator[](int i) { return v[i]; }
  float operator[](int i) const { return v[i]; }
};

struct LightingOptions {
  int skyModel = 0;          // 0 CIE overcast, 1 CIE uniform
  int cleanliness = 1;       // windows: 0 clean, 1 average, 2 dirty
  float designSky = 8500.0f;  // lux
  int precision = 4;          // subdivision exponent: 6 Full .. 2 Low
  int electric = 0;           // light type 1: electric light from light objects
  int gridAxis = 0;           // 0: a horizontal working plane (cosine of incidence for lamps)
  CandidateSearch search = CandidateSearch::kIndexed;
};

// The rays a precision traces at a point: 4 n (n + 1), n = 2^precision (at
// least 1).
int LightingRayCount(int precision);
// The weights of the rays of one octant, in tracing order (row i = 0..n-1,
// then j = 0..n-i-1; every octant uses the same): the solid angle each
// direction stands for, relative to the mean (4 pi / rays), so that they
// add up to the octant's ray count. The octant's face of the octahedron is
// cut into the small triangles between neighbouring directions; each
// direction takes a third of the solid angle of every triangle it is a
// corner of, those on an octant's edge also the share of the neighbouring
// octant, and the directions next to the unsampled zenith its share too.
std::vector<float> LightingRayWeights(int precision);
// The subdivision exponent of a dialog precision index (0 Full .. 4 Low).
inline int PrecisionOfIndex(int index) { return 6 - index; }

// A surface the light rays meet (a closed surface of a zone that is on)
// whose material is not an element of the library, and what the lighting
// takes for it: the usual design reflectances of a room (floors 20 %, walls,
// partitions, doors and panels 50 %, ceilings and roofs 70 %), clear glass
// for a window (86 % transmission) and an open void. Without them such a
// surface would reflect as white (90 %) and a window would stop all light.
struct SurfaceWithoutMaterial {
  int object = -1;
  int type = 0;
  float reflectance = 0.5f;
  float transparency = 0.0f;
};
SurfaceWithoutMaterial DefaultSurfaceOfType(int type);
std::vector<SurfaceWithoutMaterial> SurfacesWithoutMaterial(const Model3DClass& model, const LibraryClass& library);
// The warning shown before a run: how many such surfaces, the first few
// with what they take, and the question whether to go on.
std::string SurfacesWithoutMaterialWarning(const Model3DClass& model, const std::vector<SurfaceWithoutMaterial>& list);

class LightingEngine {
 public:
  // The library gives the lights' intensity distributions (null: lights
  // give nothing).
  LightingEngine(Model3DClass& model, AnalysisClass& engine, const LibraryClass* library);

  // Reads the surfaces and lights, marks the ray targets (closed surfaces of
  // zones that are on) and prepares the spatial index.
  void Prepare(const LightingOptions& options);
  const LightingOptions& Options() const { return options_; }

  // The light at p. `random` is the point's own generator; `abort` is read
  // before each group of eight rays (nonzero stops the tracing, the sums are
  // still finished). 1, or 0 when stopped. irc receives the internally
  // reflected component as a fraction. `marks`, when given, receives the
  // surface point where each stopped ray ended (the test points shown on
  // the canvas), in ray order.
  int Calc(const Vector3D& p, Random15& random, LightingResults& results, Vector3D& vector, float& irc,
           const std::atomic<int>* abort = nullptr, std::vector<Vector3D>* marks = nullptr) const;
  // Electric illuminance (lux) at p from every light object, and its vector.
  float CalcElectric(const Vector3D& p, Vector3D& vector) const;

  int LightCount() const { return int(lights_.size()); }

 private:
  struct Surface {
    float transparency = 0.0f;  // property 3
    float reflectance = 0.0f;   // of colour 0 and the transparency
    float refractive = 1.52f;   // property 4
    bool transmits = false;     // transparency > 0.2, a window or a void
    bool window = false;
    bool opening = false;       // window or void: counts as window area
    float area = 0.0f;
  };
  struct Light {
    Vector3D position;
    Vector3D aim;
    int element = -1;
    int object = -1;
  };
  struct Sums;
  void TraceRay(const Vector3D& p, const Vector3D& d, float weight, Random15& random, RayBuffer& buffer, Sums& sums,
                Vector3D& vector) const;
  // Transmission of the segment p-q through the surfaces across it (the
  // light's own object excluded).
  float SegmentTransmission(const Vector3D& p, const Vector3D& q, int lightObject) const;

  Model3DClass& model_;
  AnalysisClass& engine_;
  const LibraryClass* library_;
  LightingOptions options_;
  std::vector<Surface> surfaces_;  // by object
  std::vector<Light> lights_;
  std::vector<float> weights_;  // of the rays of an octant, for the options' precision
  float windowFactor_ = 0.95f;
};
