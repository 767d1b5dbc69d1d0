#include "analysis/thermal/zone_solution.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/climate.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/thermal/export_text.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/location_data.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"

namespace {

// Wind speeds of the climate are km/h; the zone and opening ventilation take m/s.
constexpr float kKilometresPerHourToMetresPerSecond = 0.2777778f;
// External surface resistance (m2K/W): roofs and ceilings, other opaque fabric.
constexpr float kRsoRoof = 0.04f;
constexpr float kRsoWall = 0.06f;
// The solar gain factor of an open void, and of a void closed by glazing as
// its alternate material otherwise.
constexpr float kVoidSolarFactor = 0.8f;
// Heavyweight zones (response factor at or above this) take the heavyweight
// alternating solar gain factor of their glazing.
constexpr float kHeavyweightResponse = 4.0f;
// Air exchanged through a void and a window with the zone across it, per m2
// of opening, as a conductance factor of 0.33 W h/(m3 K).
constexpr float kVoidAirExchange = 0.33f * 1.1f;
constexpr float kWindowAirExchange = 0.33f * 0.1f;

bool IsOpeningType(int type) { return type == kVoid || type == kWindow || type == kPanel || type == kDoor; }

// The day and hour `lag` hours before (day, hour), over midnight and the
// year's end.
void LaggedHour(int day, int hour, int lag, int& outDay, int& outHour) {
  int h = hour - lag;
  int d = day;
  while (h < 0) h += 24, --d;
  while (h > 23) h -= 24, ++d;
  outDay = ((d % kDaysInYear) + kDaysInYear) % kDaysInYear;
  outHour = h;
}

// The difference of t from the comfort band (0 inside it).
float BandDifference(float t, float lower, float upper) {
  if (t > upper) return t - upper;
  if (t < lower) return t - lower;
  return 0.0f;
}

// The solar gain of glazing (or an open void) of `area` at an hour with
// incident radiation I on a day whose mean is `mean`, by the admittance
// method: the mean gain is the mean incident radiation times the mean solar
// gain factor, the swing about it the deviation times the alternating solar
// gain factor. The admittance gains add the hour's share of the mean to the
// block's mean solar gain and return the swing; the steady-state gains
// return the gain of the hour, mean and swing, when it is positive.
float SolarGain(float area, float meanFactor, float alternatingFactor, float I, float mean, bool steady,
                ZoneResultBlock& b) {
  if (steady) return std::max(0.0f, area * (meanFactor * mean + alternatingFactor * (I - mean)));
  b.meanSolar += area * meanFactor * I / 24.0f;
  return area * alternatingFactor * (I - mean);
}

}  // namespace

DaySolver::DaySolver(const ThermalAnalysisClass& engine)
    : model_(engine.Model()),
      elements_(engine.links.elements),
      ops_(engine.Model(), engine.Schedules()),
      climate_(engine.ClimateData()),
      site_(engine.Sun()),
      tables_(engine.Tables()),
      zoneObjects_(std::size_t(engine.Model().GetZoneCount())),
      selectedZone_(engine.selectedZone),
      currentHour_(int(engine.Sun().hour)),
      options2_(engine.Model().options2) {
  for (int k = 0; k < model_.GetObjectCount(); ++k) {
    const int zone = model_.objects[k].zone;
    if (model_.IsValidZone(zone)) zoneObjects_[std::size_t(zone)].push_back(k);
  }
  double annual = 0.0;
  for (int d = 0; d < kDaysInYear; ++d) {
    float sum = 0.0f;
    for (int h = 0; h < kHoursInDay; ++h) sum += climate_.GetTemperature(d, h);
    dailyMeans_[d] = sum * (1.0f / 24.0f);
    annual += dailyMeans_[d];
  }
  annualMean_ = float(annual / kDaysInYear);
  if (options2_ & kOpt2InterZonalGains) engine.ReadAdjacencyRecords(adjacency_);
  facingOutside_.resize(std::size_t(model_.GetObjectCount()));
  for (int k = 0; k < model_.GetObjectCount(); ++k) facingOutside_[std::size_t(k)] = model_.objects[k].exposed;
  outsideUA_.resize(std::size_t(model_.GetZoneCount()));
  for (int z = 0; z < model_.GetZoneCount(); ++z) outsideUA_[std::size_t(z)] = model_.zones[z].values[kValueUATotal];
  zoneCouplings_.resize(std::size_t(model_.GetZoneCount()));
  FindRoofSpaces(engine);
  FindCouplings();
}

int DaySolver::Facing(int object) const {
  return elements_ ? FacingElement(model_, *elements_, object) : model_.objects[object].material;
}

void DaySolver::FindRoofSpaces(const ThermalAnalysisClass& engine) {
  // A zone whose own surfaces leave it open is closed by the surfaces of
  // other zones lying in its opening (its lids): the ceilings under a roof
  // space. The adjacency data has no contact for them (nothing of the roof
  // space lies in their plane), so what of them is exposed faces the roof
  // space, not the outside air.
  for (const auto& [object, roofSpace] : engine.RoofSpaceLids()) {
    if (!model_.IsValidObject(object) || !model_.IsValidZone(roofSpace)) continue;
    const ObjectData& c = model_.objects[object];
    if (!(c.exposed > 0.0f) || !model_.IsValidZone(c.zone)) continue;
    lids_.push_back({object, roofSpace});
    float& ua = outsideUA_[std::size_t(c.zone)];
    ua = std::max(0.0f, ua - Property(c.material, ElementProp::kUValue) * c.exposed);
    facingOutside_[std::size_t(object)] = 0.0f;
  }
}

void DaySolver::FindCouplings() {
  if (!(options2_ & kOpt2InterZonalGains)) return;
  const int zones = model_.GetZoneCount();
  auto add = [&](int zone, int other, float mean, float swing, float lag) {
    if (zone < 1 || zone >= zones || other >= zones) return;
    zoneCouplings_[std::size_t(zone)].push_back(int(couplings_.size()));
    couplings_.push_back({zone, other, mean, swing, int(lag + 0.5f)});
  };
  int s = -1, zs = -1;
  for (const AdjacencyRecord& r : adjacency_) {
    if (r.kind == kAdjacencySurface) {
      const bool valid = model_.IsValidObject(r.object) && r.zone >= 0 && r.zone < zones;
      s = valid ? r.object : -1;
      zs = valid ? r.zone : -1;
      continue;
    }
    if (s < 0 || zs < 1) continue;
    const ObjectData& S = model_.objects[s];
    const float area = r.area;
    if (r.object >= 0 && model_.IsValidObject(r.object)) {
      const ObjectData& K = model_.objects[r.object];
      float u, decrement, lag;
      if (IsOpeningType(S.type) || IsOpeningType(K.type)) {
        const int element = Facing(IsOpeningType(S.type) ? s : r.object);
        u = Property(element, ElementProp::kUValue);
        decrement = Property(element, ElementProp::kDecrementFactor);
        lag = Property(element, ElementProp::kThermalLag);
      } else {
        const int a = Facing(s), b = Facing(r.object);
        u = 0.5f * (Property(a, ElementProp::kUValue) + Property(b, ElementProp::kUValue));
        decrement = 0.5f * (Property(a, ElementProp::kDecrementFactor) + Property(b, ElementProp::kDecrementFactor));
        lag = 0.5f * (Property(a, ElementProp::kThermalLag) + Property(b, ElementProp::kThermalLag));
      }
      // Through a void or a window the air crosses too, and neither it nor
      // the glass damps the swing.
      if (S.type == kVoid) add(zs, r.zone, (u + kVoidAirExchange) * area, (u + kVoidAirExchange) * area, lag);
      else if (S.type == kWindow) add(zs, r.zone, (u + kWindowAirExchange) * area, (u + kWindowAirExchange) * area, lag);
      else add(zs, r.zone, u * area, u * area * decrement, lag);
    } else if (r.object == -1) {
      const int element = Facing(s);
      const float u = Property(element, ElementProp::kUValue);
      add(zs, -1, u * area, u * area * Property(element, ElementProp::kDecrementFactor), 0.0f);
    }
  }
  // A ceiling under a roof space: a path from each side.
  for (const auto& [object, roofSpace] : lids_) {
    const ObjectData& c = model_.objects[object];
    const int element = Facing(object);
    const float u = Property(element, ElementProp::kUValue), area = c.exposed;
    const float decrement = Property(element, ElementProp::kDecrementFactor);
    const float lag = Property(element, ElementProp::kThermalLag);
    add(c.zone, roofSpace, u * area, u * area * decrement, lag);
    add(roofSpace, c.zone, u * area, u * area * decrement, lag);
  }
}

DaySolver::~DaySolver() = default;

float DaySolver::Property(int element, int index) const {
  return elements_ ? elements_->GetElementProperty(element, index) : 0.0f;
}

float DaySolver::Lerp(float f, int primary, int alternate, int index) const {
  if (primary == alternate) return Property(primary, index);
  const float a = Property(alternate, index);
  return a + (Property(primary, index) - a) * f;
}

DaySolver::Blend::Blend(const DaySolver& solver, int primary, int alternate, int index)
    : same(primary == alternate), p(solver.Property(primary, index)), a(solver.Property(alternate, index)) {}

float DaySolver::Operated(float f, int primary, int alternate, int index) const {
  if (primary == alternate) return Property(primary, index) * f;
  const float a = Property(alternate, index);
  return a + (Property(primary, index) - a) * f;
}

void DaySolar::Start(const SunPositionClass& site, int dayOfMonth, int month, int objects) {
  sun.Compute(site, dayOfMonth, month);
  slot.assign(std::size_t(objects), -1);
  values.clear();
}

std::size_t DaySolution::Bytes(int zones, int objects) {
  const std::size_t perZone = sizeof(ZoneResultBlock) + sizeof(std::array<float, kHoursInDay>) + 1;
  const std::size_t perObject = sizeof(int) + sizeof(std::array<float, kHoursInDay + 1>) + sizeof(std::pair<int, float>);
  return std::size_t(std::max(0, zones)) * perZone + std::size_t(std::max(0, objects)) * perObject;
}

const std::array<float, kHoursInDay + 1>& DaySolver::Incident(int object, DaySolar& solar) const {
  int& slot = solar.slot[std::size_t(object)];
  if (slot < 0) {
    slot = int(solar.values.size());
    solar.values.emplace_back();
    std::array<float, kHoursInDay + 1>& v = solar.values.back();
    DailyIncidentSolar(model_, object, solar.sun, climate_, tables_, v.data());
    // The day's total as the hours sum it (not truncated), so that the
    // swings about the mean sum to nothing.
    double total = 0.0;
    for (int h = 0; h < kHoursInDay; ++h) total += v[std::size_t(h)];
    v[kHoursInDay] = float(total);
  }
  return solar.values[std::size_t(slot)];
}

bool DaySolver::SystemRuns(int zone, int day, int hour) const {
  return ops_.IsZoneHvacOn(zone, hour, IsWeekday(day + 1), 1) != 0;
}

float DaySolver::WindConductance(int zone, int day, int hour, float windSpeed) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0.0f;
  const float share = (z->flags & kZoneDoubleWind) ? 1.0f : 0.5f;
  const float wind = ops_.GetZoneVentilation(zone, day, hour, windSpeed) - share * ops_.GetZoneInfiltration(zone, day, hour);
  return wind > 0.0f ? wind : 0.0f;
}

float DaySolver::OpeningConductance(int object, int day, int hour, float windSpeed) const {
  const float changes = ops_.GetOpeningAirChanges(object, day, hour, windSpeed);
  const int zone = std::max(0, model_.objects[object].zone);
  const float volume = model_.IsValidZone(zone) ? model_.zones[zone].values[kValueVolume] : 0.0f;
  // Air changes of the zone back into the air flow (m3/h), then W/K.
  return kAirHeatCapacity * (volume > 0.0f ? changes * volume : changes);
}

int DaySolver::ZoneGains(int z, int d, ZoneResultBlock& b, bool steady,
                         std::vector<std::pair<int, float>>* display, DaySolar* daySolar) const {
  if (!model_.IsValidZone(z) || model_.GetObjectCount() == 0) return 0;
  const ZoneData& zone = model_.zones[z];
  b.meanIncidentSolar = b.meanVentilationConductance = b.meanInternal = b.meanSolar = 0.0f;
  for (float* a : {b.ventilation, b.glazingConduction, b.fabricConduction, b.directSolar, b.indirectSolar, b.internal})
    std::fill(a, a + kHoursInDay, 0.0f);
  if (!(zone.flags & kZoneThermal)) {
    std::fill(b.interZonal, b.interZonal + kHoursInDay, 0.0f);
    return 1;
  }
  const float R = b.outdoorMean;
  const float upper = zone.values[kValueComfortUpper], lower = zone.values[kValueComfortLower];
  const int type = zone.systemType;
  const bool naturalOrMixed = type == kSystemNaturalVentilation || type == kSystemMixedMode;
  float outdoor[kHoursInDay], yesterday[kHoursInDay], wind[kHoursInDay], dT[kHoursInDay];
  const float personGain = GetActivityHeatGain(zone.occupantActivity);
  for (int h = 0; h < kHoursInDay; ++h) {
    outdoor[h] = climate_.GetTemperature(d, h);
    yesterday[h] = climate_.GetTemperature(d > 0 ? d - 1 : kDaysInYear - 1, h);
    wind[h] = climate_.GetWindSpeed(d, h) * kKilometresPerHourToMetresPerSecond;
    dT[h] = steady ? BandDifference(outdoor[h], lower, upper) : outdoor[h] - R;
    const float ci = ops_.GetZoneInfiltration(z, d, h);
    b.ventilation[h] = ci * dT[h];
    b.meanVentilationConductance += ci / 24.0f;
    if (steady || naturalOrMixed) {
      const float cw = WindConductance(z, d, h, wind[h]);
      b.ventilation[h] += cw * dT[h];
      b.meanVentilationConductance += cw / 24.0f;
    }
    b.internal[h] = personGain * ops_.GetZoneOccupants(z, d, h) + ops_.GetZoneInternalGain(z, d, h);
    b.meanInternal += b.internal[h] / 24.0f;
  }
  const bool solarOn = (options2_ & kOpt2SolarRadiation) != 0;
  const bool overshadowing = (options2_ & kOpt2Overshadowing) != 0;
  const bool heavy = zone.values[kValueResponseFactor] >= kHeavyweightResponse;
  const int gainFactor = heavy ? ElementProp::kAltSolarGainHeavy : ElementProp::kAltSolarGainLight;
  DaySolar ownSolar;
  if (!daySolar && solarOn) {
    ownSolar.Start(site_, b.dayOfMonth, b.month, model_.GetObjectCount());
    daySolar = &ownSolar;
  }
  for (int k : zoneObjects_[std::size_t(z)]) {
    const ObjectData& o = model_.objects[k];
    // Every property of a surface from one blend of its two materials; a
    // surface without an alternate takes its primary for both.
    const int p = o.material, a = Facing(k);
    const float exposed = FacingOutside(k);
    if (!(o.flags & kObjSurface) || o.type == kSpeaker || o.type == kLight || o.type == kAppliance) {
      if (o.type != kSpeaker && o.type != kLight && o.type != kAppliance) continue;
      const int index = o.type == kAppliance ? ElementProp::kHeatOutput : ElementProp::kElectricity;
      for (int h = 0; h < kHoursInDay; ++h) {
        const float g = Operated(ops_.GetObjectOperation(k, d, h), p, a, index);
        b.internal[h] += g;
        if (!steady) b.meanInternal += g / 24.0f;
      }
      continue;
    }
    // The incident solar of the surface, when it can add anything: glazing
    // and voids always, opaque fabric when exposed and absorbing.
    static const std::array<float, kHoursInDay + 1> kNoSun{};
    const std::array<float, kHoursInDay + 1>* sunOn = &kNoSun;
    const bool opaque = o.type != kVoid && o.type != kWindow;
    const bool absorbs =
        !opaque || (Property(p, ElementProp::kUValue) * exposed * Property(p, ElementProp::kSolarAbsorption) != 0.0f);
    if (solarOn && (overshadowing || exposed > 0.0f) && absorbs) sunOn = &Incident(k, *daySolar);
    const float* I = sunOn->data();
    const float mean = (*sunOn)[kHoursInDay] / 24.0f;
    if (!steady && sunOn != &kNoSun) b.meanIncidentSolar = mean;
    const bool showHour = !steady && display;
    switch (o.type) {
      case kVoid: {
        // Open, the void lets in 0.8 of the sun; closed by glazing as its
        // alternate, the glazing's factors: its mean solar gain factor for
        // the mean, its alternating one for the swing.
        const bool glazed = elements_ && elements_->GetElementType(a) == kWindow;
        const float swingFactor = glazed ? Property(a, gainFactor) : kVoidSolarFactor;
        const float meanFactor = glazed ? Property(a, ElementProp::kShadingCoefficient) : kVoidSolarFactor;
        for (int h = 0; h < kHoursInDay; ++h) {
          const float f = ops_.GetObjectOperation(k, d, h);
          const float area = steady ? o.exposed : o.area;
          b.glazingConduction[h] += area * Lerp(f, p, a, ElementProp::kUValue) * dT[h];
          const float alternating = kVoidSolarFactor + (swingFactor - kVoidSolarFactor) * f;
          const float average = kVoidSolarFactor + (meanFactor - kVoidSolarFactor) * f;
          const float g = SolarGain(area, average, alternating, I[h], mean, steady, b);
          b.directSolar[h] += g;
          const float c = OpeningConductance(k, d, h, wind[h]);
          b.ventilation[h] += c * dT[h];
          b.meanVentilationConductance += c / 24.0f;
        }
        break;
      }
      case kRoof:
      case kCeiling:
      case kFloor:
      case kWall:
      case kPanel:
      case kDoor: {
        // The sol-air method: the mean flows through the full U-value, the
        // swing about the mean arrives damped by the decrement factor and
        // late by the lag.
        const float rso = o.type == kRoof || o.type == kCeiling ? kRsoRoof : kRsoWall;
        const float u = Property(p, ElementProp::kUValue), decrement = Property(p, ElementProp::kDecrementFactor);
        const float absorption = Property(p, ElementProp::kSolarAbsorption);
        const int lag = int(Property(p, ElementProp::kThermalLag));
        const float ua = u * exposed;
        if (ua == 0.0f && !showHour) break;  // nothing of it is exposed
        const float solAir = ua * absorption * rso;  // W per W/m2 of incident sun
        if (!steady) b.meanSolar += solAir * mean;
        for (int h = 0; h < kHoursInDay; ++h) {
          int lh = h - lag;
          float lagged = 0.0f;
          if (lh >= 0 && lh < kHoursInDay) {
            lagged = outdoor[lh];
          } else if (lh < 0 && lh >= -kHoursInDay) {
            lagged = yesterday[lh + kHoursInDay];
            lh += kHoursInDay;
          } else {
            int ld = d;
            LaggedHour(d, h, lag, ld, lh);
            lagged = climate_.GetTemperature(ld, lh);
          }
          float conduction = 0.0f, s = 0.0f;
          if (steady) {
            // Against the band: the outdoor temperature the inside face
            // sees, the mean and the damped swing, and the mean sun with
            // its damped swing.
            conduction = ua * BandDifference(R + decrement * (lagged - R), lower, upper);
            s = std::max(0.0f, solAir * (mean + decrement * (I[lh] - mean)));
          } else {
            conduction = ua * decrement * (lagged - R);
            s = solAir * decrement * (I[lh] - mean);
          }
          b.fabricConduction[h] += conduction;
          b.indirectSolar[h] += s;
          if (showHour && h == currentHour_) display->emplace_back(k, conduction + s);
        }
        break;
      }
      case kWindow: {
        // One factor for each meaning: the shading coefficient is the
        // glazing's mean solar gain factor, the alternating solar gain
        // factor (lightweight or heavyweight zone) scales the swing; all
        // three blended alike, the primary's at f = 1.
        const Blend u(*this, p, a, ElementProp::kUValue), shading(*this, p, a, ElementProp::kShadingCoefficient);
        const Blend alternating(*this, p, a, gainFactor);
        for (int h = 0; h < kHoursInDay; ++h) {
          const float f = ops_.GetObjectOperation(k, d, h);
          const float conduction = exposed * u.At(f) * dT[h];
          b.glazingConduction[h] += conduction;
          const float g = SolarGain(steady ? exposed : o.area, shading.At(f), alternating.At(f), I[h], mean, steady, b);
          b.directSolar[h] += g;
          if (showHour && h == currentHour_) display->emplace_back(k, conduction + g);
          if (steady) continue;  // the band difference is 0 where windows open
          const bool inBand = outdoor[h] >= lower && outdoor[h] <= upper;
          const bool open = (type == kSystemNaturalVentilation && inBand) ||
                            (type == kSystemMixedMode && inBand && SystemRuns(z, d, h));
          if (open) {
            const float c = OpeningConductance(k, d, h, wind[h]);
            b.ventilation[h] += c * dT[h];
            b.meanVentilationConductance += c / 24.0f;
          }
        }
        break;
      }
      default:
        break;  // partitions, points and the rest add nothing
    }
  }
  if (!steady)
    for (int h = 0; h < kHoursInDay; ++h) b.internal[h] -= b.meanInternal;
  return 1;
}

namespace {

float DayMean(const std::array<float, kHoursInDay>& t) {
  double sum = 0.0;
  for (float v : t) sum += v;
  return float(sum / kHoursInDay);
}

}  // namespace

void DaySolver::InterZonalGains(const DaySolution& day, std::vector<ZoneResultBlock>& blocks) const {
  for (ZoneResultBlock& b : blocks) {
    std::fill(b.interZonal, b.interZonal + kHoursInDay, 0.0f);
    b.meanInterZonal = 0.0f;
  }
  const int zones = int(std::min(blocks.size(), day.temperatures.size()));
  auto thermal = [&](int zone) {
    return zone > 0 && zone < zones && (model_.zones[zone].flags & kZoneThermal) && day.solved[std::size_t(zone)];
  };
  for (const Coupling& c : couplings_) {
    if (!thermal(c.zone) || (c.other >= 0 && !thermal(c.other))) continue;
    const std::array<float, kHoursInDay>& own = day.temperatures[std::size_t(c.zone)];
    const float ownMean = DayMean(own);
    ZoneResultBlock& b = blocks[std::size_t(c.zone)];
    float e[kHoursInDay];
    if (c.other < 0) {
      // The ground, at the year's mean outdoor temperature.
      for (int h = 0; h < kHoursInDay; ++h)
        e[h] = c.mean * (annualMean_ - ownMean) - c.swing * (own[std::size_t(h)] - ownMean);
    } else {
      const std::array<float, kHoursInDay>& across = day.temperatures[std::size_t(c.other)];
      const float acrossMean = DayMean(across);
      for (int h = 0; h < kHoursInDay; ++h) {
        const int h2 = (((h - c.shift) % 24) + 24) % 24;
        e[h] = c.mean * (acrossMean - ownMean) +
               c.swing * ((across[std::size_t(h2)] - acrossMean) - (own[std::size_t(h)] - ownMean));
      }
    }
    for (int h = 0; h < kHoursInDay; ++h) {
      b.interZonal[h] += e[h];
      b.meanInterZonal += e[h] / 24.0f;
    }
  }
}

void DaySolver::CoupleMeans(int d, DaySolution& out, std::vector<float>& means) const {
  const int zones = int(out.blocks.size());
  auto thermal = [&](int zone) {
    return zone > 0 && zone < zones && (model_.zones[zone].flags & kZoneThermal) && out.solved[std::size_t(zone)];
  };
  std::vector<float> dayMean(std::size_t(zones), 0.0f);
  for (int m = 1; m < zones; ++m)
    if (thermal(m)) dayMean[std::size_t(m)] = DayMean(out.temperatures[std::size_t(m)]);
  // Each zone's balance in turn with its neighbours' latest means, until
  // none moves: a zone's mean is a weighted average of its neighbours',
  // the outdoor and the ground temperatures (and its gains), so the sweeps
  // settle wherever some zone reaches the outside or the ground; the
  // thermostat holds a zone's hours in every sweep alike.
  constexpr int kMaxSweeps = 500;
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    float moved = 0.0f;
    for (int m = 1; m < zones; ++m) {
      if (!thermal(m) || zoneCouplings_[std::size_t(m)].empty()) continue;
      const ZoneResultBlock& b = out.blocks[std::size_t(m)];
      double gains = double(b.meanSolar) + b.meanInternal;
      double conductance = double(outsideUA_[std::size_t(m)]) + b.meanVentilationConductance;
      gains += conductance * b.outdoorMean;
      for (int i : zoneCouplings_[std::size_t(m)]) {
        const Coupling& c = couplings_[std::size_t(i)];
        if (c.other < 0) {
          gains += double(c.mean) * annualMean_;
        } else if (thermal(c.other)) {
          gains += double(c.mean) * dayMean[std::size_t(c.other)];
        } else {
          continue;
        }
        conductance += c.mean;
      }
      means[std::size_t(m)] = conductance != 0.0 ? float(gains / conductance) : b.outdoorMean;
      Temperatures(m, d, b, means[std::size_t(m)], false, out.temperatures[std::size_t(m)]);
      const float now = DayMean(out.temperatures[std::size_t(m)]);
      moved = std::max(moved, std::fabs(now - dayMean[std::size_t(m)]));
      dayMean[std::size_t(m)] = now;
    }
    if (moved <= kMeanTolerance) break;
  }
}

void DaySolver::Temperatures(int z, int d, const ZoneResultBlock& b, float mean, bool withInterZonal,
                             std::array<float, kHoursInDay>& out) const {
  const ZoneData& zone = model_.zones[z];
  const float swing = zone.values[kValueAdmittanceTotal] + b.meanVentilationConductance;
  const float upper = zone.values[kValueComfortUpper], lower = zone.values[kValueComfortLower];
  for (int h = 0; h < kHoursInDay; ++h) {
    float gains = b.SumWithoutInterZonal(h);
    if (withInterZonal) gains += b.interZonal[h] - b.meanInterZonal;
    float t = swing != 0.0f ? gains / swing + mean : mean;
    if (SystemRuns(z, d, h)) {
      if (zone.systemType != kSystemHeatingOnly && t > upper) t = upper;
      if (zone.systemType != kSystemCoolingOnly && t < lower) t = lower;
    }
    out[std::size_t(h)] = t;
  }
}

void DaySolver::Solve(int d, LoadGains loads, DaySolution& out) const {
  const int zones = model_.GetZoneCount();
  out.day = d;
  out.ok = 0;
  out.blocks.assign(std::size_t(zones), ZoneResultBlock{});
  out.temperatures.assign(std::size_t(zones), {});
  out.solved.assign(std::size_t(zones), 0);
  out.display.clear();
  if (zones == 0 || model_.GetObjectCount() == 0) return;
  ZoneResultBlock& b0 = out.blocks[0];
  b0.annualOutdoorMean = annualMean_;
  b0.outdoorMean = (DailyMean(d - 2) + DailyMean(d - 1) + DailyMean(d)) / 3.0f;
  b0.startOutdoorMean = b0.outdoorMean;
  for (int h = 0; h < kHoursInDay; ++h) out.temperatures[0][std::size_t(h)] = climate_.GetTemperature(d, h);
  out.solved[0] = 1;
  int dayOfMonth = 1, month = 0;
  DayOfYearToDate(d + 1, &dayOfMonth, &month);
  b0.month = std::clamp(month, 0, 11);
  b0.dayOfMonth = dayOfMonth;

  DaySolar& solar = out.solar;
  if (options2_ & kOpt2SolarRadiation) solar.Start(site_, b0.dayOfMonth, b0.month, model_.GetObjectCount());
  std::vector<float> means(std::size_t(zones), 0.0f);
  for (int m = 1; m < zones; ++m) {
    ZoneResultBlock& b = out.blocks[std::size_t(m)];
    b.outdoorMean = b0.outdoorMean;
    b.startOutdoorMean = b0.startOutdoorMean;
    b.annualOutdoorMean = b0.annualOutdoorMean;
    b.month = b0.month;
    b.dayOfMonth = b0.dayOfMonth;
    const ZoneData& zone = model_.zones[m];
    if (!(zone.flags & kZoneThermal)) continue;
    if (!ZoneGains(m, d, b, false, &out.display, &solar)) return;
    const float losses = outsideUA_[std::size_t(m)] + b.meanVentilationConductance;
    means[std::size_t(m)] = losses != 0.0f ? (b.meanSolar + b.meanInternal) / losses + b.outdoorMean : b.outdoorMean;
    Temperatures(m, d, b, means[std::size_t(m)], false, out.temperatures[std::size_t(m)]);
    out.solved[std::size_t(m)] = 1;
  }
  if (!couplings_.empty()) CoupleMeans(d, out, means);
  InterZonalGains(out, out.blocks);
  for (int m = 1; m < zones; ++m) {
    if (!out.solved[std::size_t(m)]) continue;
    Temperatures(m, d, out.blocks[std::size_t(m)], means[std::size_t(m)], true, out.temperatures[std::size_t(m)]);
  }
  // Totals in block 0: the selected zone, or every active thermal zone.
  b0.ClearHours();
  auto add = [&](const ZoneResultBlock& b) {
    for (int h = 0; h < kHoursInDay; ++h) {
      b0.ventilation[h] += b.ventilation[h];
      b0.glazingConduction[h] += b.glazingConduction[h];
      b0.fabricConduction[h] += b.fabricConduction[h];
      b0.directSolar[h] += b.directSolar[h];
      b0.indirectSolar[h] += b.indirectSolar[h];
      b0.internal[h] += b.internal[h];
      b0.interZonal[h] += b.interZonal[h];
    }
  };
  if (selectedZone_ > 0 && model_.IsActiveThermalZone(selectedZone_) && selectedZone_ < zones) {
    add(out.blocks[std::size_t(selectedZone_)]);
  } else {
    for (int m = 1; m < zones; ++m)
      if (model_.IsActiveThermalZone(m)) add(out.blocks[std::size_t(m)]);
  }
  out.ok = 1;
  if (loads == LoadGains::kNone) return;
  for (int m = 1; m < zones; ++m) {
    const ZoneData& zone = model_.zones[m];
    const bool mechanical = model_.IsActiveThermalZone(m) && zone.systemType > kSystemNaturalVentilation;
    if (loads == LoadGains::kMechanical && !mechanical) continue;
    ZoneGains(m, d, out.blocks[std::size_t(m)], true, nullptr, &solar);
  }
}
