// The solar exposure of one surface: hour by hour for a day or for the mean
// day of a month, the beam at the sun's angle of incidence less what the
// rest of the model shades, the sky's diffuse radiation the surface sees and
// the radiation reflected from the ground.
#include <algorithm>
#include "common/angles.h"
#include <cmath>
#include <atomic>
#include <functional>
#include <memory>
#include <numbers>

#include "analysis/solar/climate.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/grid/grid_batches.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace {
constexpr float kGroundReflectance = 0.2f;
constexpr float kMostDailyTotal = 20000.0f;
constexpr std::int32_t kReflectorTag = 256;  // the object's tags: it reflects the sun onto others
}  // namespace

void ThermalAnalysisClass::ClearSolarExposureResults() {
  for (int r = 0; r < 12; ++r) std::fill(graph->rows[r], graph->rows[r] + kHoursInDay, 0.0f);
  for (float* a : {solar.reflected, solar.available, solar.shading, solar.received, solar.angle})
    std::fill(a, a + kHoursInDay, 0.0f);
  graphMaximum = graphMinimum = 0.0f;
}

int ThermalAnalysisClass::CalcSolarExposure(int object, int dayOfMonth, int month, SolarExposureResult& result,
                                            int monthAverage) {
  std::unique_ptr<ObjectShading> shading = PrepareShading(object, links.parallel);
  return ExposureOfDay(object, dayOfMonth, month, result, monthAverage, shading.get(), true, [this] {
    if (!Feedback().Cancelled()) return false;
    Feedback().ClearStop();
    return true;
  });
}

void ThermalAnalysisClass::EndSolarExposureDays() {
  daysShading_.reset();
  daysObject_ = -1;
}

std::unique_ptr<ObjectShading> ThermalAnalysisClass::PrepareShading(int object, bool parallel) {
  if (!links.model || !links.analysis || !links.model->IsValidObject(object)) return nullptr;
  if (!(Model().options2 & kOpt2Overshadowing)) return nullptr;
  auto shading = std::make_unique<ObjectShading>(Model(), *links.analysis);
  shading->SetParallel(parallel);
  shading->MarkRayTargets(object);
  links.analysis->PrepareRayIndex();
  return shading;
}

int ThermalAnalysisClass::CalcSolarExposureDays(int object, int firstDay, int lastDay,
                                                std::vector<SolarExposureResult>& out,
                                                const std::function<void(int, const SolarExposureResult&)>& ready) {
  const int count = std::max(0, lastDay - firstDay + 1);
  out.assign(std::size_t(count), SolarExposureResult{});
  if (count == 0) return 1;
  // Surfaces that reflect the sun make every hour write the ray engine's
  // reflection sum: then the days run one after another. Without them the
  // reflected light is 0 and is not looked for.
  bool reflectors = false;
  if (links.model)
    for (int k = 0; k < Model().GetObjectCount() && !reflectors; ++k)
      reflectors = (Model().objects[k].tags & kReflectorTag) != 0;
  const bool parallel = links.parallel && !reflectors;
  // The object's overshadowing is prepared once for a run of batches.
  if (!daysShading_ || daysObject_ != object || daysParallel_ != parallel) {
    daysShading_ = PrepareShading(object, !parallel && links.parallel);
    daysObject_ = object;
    daysParallel_ = parallel;
  }
  const std::unique_ptr<ObjectShading>& shading = daysShading_;
  WorkFeedback& feedback = Feedback();
  std::atomic<bool> stopped{false};
  // Days done, for handing them over in order while the rest run.
  std::unique_ptr<std::atomic<bool>[]> finished(new std::atomic<bool>[std::size_t(count)]);
  for (int i = 0; i < count; ++i) finished[std::size_t(i)].store(false, std::memory_order_relaxed);
  int handed = 0;
  // Esc is heard after each day handed over (the taker may draw it); after
  // Esc no further day is taken and the workers stop.
  const auto handOver = [&] {
    if (!ready || stopped.load()) return;
    while (handed < count && finished[std::size_t(handed)].load(std::memory_order_acquire)) {
      ready(firstDay + handed, out[std::size_t(handed)]);
      ++handed;
      if (feedback.Cancelled()) {
        stopped = true;
        return;
      }
    }
  };
  // The calling thread keeps hearing Esc while the days are worked out.
  const bool asked = ForEachIndexPolled(
      parallel, 0, count, feedback,
      [&](int i) {
        if (stopped.load() || feedback.StopRequested()) return;
        int dom = 0, month = 0;
        DayOfYearToDate(firstDay + i + 1, &dom, &month);
        const int r = ExposureOfDay(object, dom, month, out[std::size_t(i)], 0, shading.get(), reflectors,
                                    [&feedback] { return feedback.StopRequested(); });
        if (r < 0) stopped = true;
        else finished[std::size_t(i)].store(true, std::memory_order_release);
      },
      [&](int) { handOver(); });
  if (!asked) handOver();
  if (asked || stopped.load() || feedback.Cancelled()) {
    feedback.ClearStop();
    return -1;
  }
  return 1;
}

int ThermalAnalysisClass::ExposureOfDay(int object, int dayOfMonth, int month, SolarExposureResult& result,
                                        int monthAverage, const ObjectShading* shading, bool reflections,
                                        const std::function<bool()>& stop) {
  for (int h = 0; h < kHoursInDay; ++h) {
    result.angle[h] = result.received[h] = result.available[h] = result.reflected[h] = 0.0f;
    result.shading[h] = 1.0f;
  }
  result.meanReflected = 0.0f;
  if (!links.model || !links.model->IsValidObject(object)) return 0;
  Model3DClass& m = Model();
  const ObjectData& o = m.objects[object];
  const LocationData& climate = ClimateData();
  auto property = [&](int element, int index) {
    return links.elements ? links.elements->GetElementProperty(element, index) : 0.0f;
  };

  int dom = dayOfMonth, mon = month;
  const int dayOfYear = DateToDayOfYear(&dom, &mon);
  SunPositionClass sun;
  sun.CopyFrom(Sun(), dayOfYear);
  const int day = sun.dayOfYear - 1;
  const float cover = o.type == kSolarCollector ? property(o.material, ElementProp::kCoverRefractiveIndex) : 0.0f;

  // Hours from sunrise to sunset of the day, rounded to whole hours.
  const int firstHour = std::max(0, int(sun.sunrise + 0.5f));
  const int lastHour = std::min(kHoursInDay, int(sun.sunset + 0.5f));

  // The month's mean direct and diffuse over the days of the climate from
  // the day numbered as the month's first (counted from 1) up to the one
  // before the number of its last, taken as day indexes: January averages
  // the indexes 1..30, 30 days.
  float meanDirect[kHoursInDay] = {}, meanDiffuse[kHoursInDay] = {};
  if (monthAverage > 0) {
    int first = 1, last = GetMonthLength(mon), m0 = mon, m1 = mon;
    const int firstDay = DateToDayOfYear(&first, &m0);
    const int lastDay = DateToDayOfYear(&last, &m1);
    const float days = float(std::max(1, lastDay - firstDay));
    for (int d = firstDay; d < lastDay; ++d)
      for (int h = firstHour; h < lastHour; ++h) {
        meanDirect[h] += climate.GetDirectRadiation(d, h) / days;
        meanDiffuse[h] += climate.GetDiffuseRadiation(d, h) / days;
      }
  }

  result.area = o.area;
  // Only a surface has an exposed area (other objects keep other values in
  // that word, a speaker its power), and never more of it than its area.
  const float exposedFraction =
      (o.flags & kObjSurface) && o.area > 0.0f ? std::clamp(o.exposed / o.area, 0.0f, 1.0f) : 0.0f;
  const Vector3D Q = m.GetObjectCentre(object);
  const bool closed = (o.flags & kObjSurface) && (o.flags & kObjClosed);
  const float c = closed ? std::cos(kHalfPiF - m.GetObjectOrientation(object, 1)) : 0.0f;
  Vector3D P = Q + Vector3D(0.0f, 1000.0f, 0.0f);
  if (closed) m.GetObjectNormalPoint(object, P, 1000.0f);
  const ShadingTableSet& tables = Tables();
  const float windowIndex = o.type == kWindow ? property(o.material, ElementProp::kRefractiveIndex) : 0.0f;
  double total = 0.0, reflectedSum = 0.0;
  int hours = 0;
  for (int h = firstHour; h < lastHour; ++h) {
    // The climate's hour h runs from h to h + 1: the sun of its middle, as
    // the insolation analysis takes it.
    sun.SetHour(float(h) + 0.5f);
    Vector3D S;
    sun.PointTowardsSun(&S, Q.x, Q.y, Q.z, 1000000.0f);
    const float theta = AngleAtVertex(Q, P, S);
    float direct = monthAverage > 0 ? meanDirect[h] : climate.GetDirectRadiation(day, h);
    float diffuse = monthAverage > 0 ? meanDiffuse[h] : climate.GetDiffuseRadiation(day, h);
    result.available[h] = direct + diffuse;
    // The ground reflects its share of the global horizontal radiation
    // (the diffuse and the beam on the horizontal), seen over the part of
    // the view the ground fills: rho x G x (1 - cos tilt) / 2.
    const float global = diffuse + direct * std::max(0.0f, std::sin(sun.altitude));
    const float ground =
        (m.options2 & kOpt2NoGroundReflection) ? 0.0f : kGroundReflectance * global * (1.0f - c) * 0.5f;
    if (cover > 1.0f) direct *= 1.0f - CalcFresnelReflectance(theta, cover);
    float s = 0.0f, r = 0.0f, k = 0.0f;
    if (shading) {
      s = float(shading->CalcSunShading(object, S - Q, OvershadowingPrecision(), std::uint32_t(h),
                                        reflections ? &r : nullptr)) *
          0.01f;
      k = std::fabs(std::cos(theta)) * (1.0f - (std::fabs(s) - r));
      if (stop && stop()) return -1;
    } else {
      k = theta < kHalfPiF ? std::cos(theta) : 0.0f;
    }
    diffuse *= tables.IsValidTable(o.shadingMask) ? float(tables.GetTableMeanVisible(o.shadingMask)) * 0.01f
                                                  : (1.0f + c) * 0.5f;
    direct *= k;
    if (o.type == kWindow) direct *= 1.0f - CalcFresnelReflectance(theta, windowIndex);
    if (!m.SameSideOfObjectPlane(object, P, S, 1.0f)) s = 1.0f, direct = 0.0f;
    result.received[h] = (m.options2 & kOpt2DirectOnly) ? direct : (diffuse + ground) * exposedFraction + direct;
    result.reflected[h] = (direct + diffuse) * r;
    result.shading[h] = result.received[h] <= 0.0f ? 1.0f : s;
    result.angle[h] = theta;
    // The radiation reflected onto the surface, W/m2: from other surfaces
    // and from the ground.
    reflectedSum += result.reflected[h] + ground * exposedFraction;
    result.received[h] = std::max(0.0f, result.received[h]);
    result.available[h] = std::max(0.0f, result.available[h]);
    total += result.received[h];
    ++hours;
  }
  result.meanReflected = float(reflectedSum / std::max(1, hours));
  if (total < 0.0 || total > kMostDailyTotal) total = 0.0;
  return int(total);
}
