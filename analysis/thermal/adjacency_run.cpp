// The inter-zonal adjacency calculation of the engine, its up-to-date test
// and the zone fabric totals.
#include <algorithm>
#include "common/angles.h"
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>

#include <sys/stat.h>

#include "analysis/grid/grid_batches.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/thermal/adjacency.h"
#include "analysis/thermal/side_file_copies.h"
#include "analysis/thermal/side_file_writer.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/escape.h"
#include "common/file_helpers.h"
#include "common/private_folder.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "model/zone_shell.h"
#include "model/zone_volume.h"

namespace {

// Object state bit: the object touches another object (set by the test).
constexpr std::int32_t kTagAdjacent = 8;
// Surfaces of one batch of the parallel test (Esc and progress between).
constexpr int kSurfaceBatch = 128;
// The progress bar: volumes up to the first mark, the surface tests up to
// the second (the end without overshadowing), the shading tables after.
constexpr float kVolumeShare = 0.1f;
constexpr float kTestsEnd = 0.5f;
// Windows facing directions further apart than this (degrees) mark the zone
// as cross-ventilated.
constexpr int kCrossVentilationAngle = 85;
// Overshadowing tables are kept for surfaces exposed more than this (m2).
constexpr float kExposedForTable = 0.01f;

bool IsThermalZoneToTest(const Model3DClass& m, int zone) {
  const ZoneData& z = m.zones[zone];
  return zone > 0 && (z.flags & kZoneThermal) && !(z.flags & kZoneOff);
}

}  // namespace

std::string ThermalAnalysisClass::SidePath(const std::string& extension) const {
  return SidePathOf(links.modelPath, extension);
}

bool ThermalAnalysisClass::CopySideFiles(const std::string& from, const std::string& to, SideFileCopies& copies,
                                         std::string& why) const {
  // The comfort grid's radiant views ("mrt") go too: its stamp is kept in
  // the model file, so the copy reads them instead of working them out again.
  struct Side {
    const char* ext;
    const char* what;
  };
  for (const Side side : {Side{"adj", "adjacency"}, Side{"shd", "shading"}, Side{"mrt", "radiant views"}}) {
    const char* ext = side.ext;
    const std::string source = SidePathOf(from, ext), target = SidePathOf(to, ext);
    std::error_code ec;
    if (source.empty() || target.empty() || !std::filesystem::is_regular_file(source, ec)) continue;
    // Saved onto its own name: the file is already there. Only the same
    // entry counts; a link under the target's name is replaced.
    struct stat a {}, b {};
    if (::lstat(source.c_str(), &a) == 0 && ::lstat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
      continue;
    std::string problem;
    if (!copies.Copy(source, target, problem)) {
      why = std::string("its ") + side.what + " file could not be copied to " +
            target + ": " + problem;
      return false;
    }
  }
  return true;
}

std::string ThermalAnalysisClass::SidePathOf(const std::string& modelPath, const std::string& extension) const {
  std::string path = modelPath;
  if (path.size() < 2) {
    const std::string folder = links.privateFolder.empty() ? CurrentRunFolder() : links.privateFolder;
    if (folder.empty()) return {};
    path = folder + "/Orielux.tmp";
  }
  SetFileExtension(path, extension, 1);
  return path;
}

bool ThermalAnalysisClass::ReadAdjacencyRecords(std::vector<AdjacencyRecord>& records) const {
  records.clear();
  const Model3DClass& m = Model();
  std::int32_t stamp = 0;
  const std::int32_t expected = m.adjacencyStamp;
  const AdjacencyFileResult r =
      ReadAdjacencyFile(SidePath("adj"), stamp, records, {m.GetObjectCount(), m.GetZoneCount()}, &expected);
  return r.Ok();
}

std::vector<std::pair<int, int>> ThermalAnalysisClass::RoofSpaceLids() const {
  if (!links.model) return {};
  const Model3DClass& m = Model();
  // What the lids depend on: the adjacency data, the geometry (whose
  // changes clear the zones' calculated flag) and which zones are thermal.
  std::uint64_t key = 1469598103934665603ull;
  auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 1099511628211ull; };
  mix(std::uint64_t(reinterpret_cast<std::uintptr_t>(&m)));
  mix(std::uint32_t(m.adjacencyStamp));
  mix(std::uint64_t(m.GetObjectCount()));
  mix(std::uint64_t(m.GetNodeCount()));
  for (int z = 0; z < m.GetZoneCount(); ++z) mix(std::uint32_t(m.zones[z].flags & (kZoneThermal | kZoneOff | kZoneCalcDone)));
  if (key == lidsKey_) return lids_;
  lids_.clear();
  lidsKey_ = key;
  bool any = false;
  for (int z = 1; z < m.GetZoneCount() && !any; ++z) any = m.IsActiveThermalZone(z) != 0;
  if (!any) return lids_;
  const ZoneShellFinder finder(m);
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    if (!m.IsActiveThermalZone(z)) continue;
    for (const ZoneShellFace& f : finder.Find(z).faces) {
      const int below = m.objects[f.object].zone;
      if (f.lid && below != z && m.IsActiveThermalZone(below)) lids_.push_back({f.object, z});
    }
  }
  return lids_;
}

int ThermalAnalysisClass::CalcInterZonalAdjacencies() {
  if (!links.model || !links.analysis) return 0;
  Model3DClass& m = Model();
  WorkFeedback& feedback = Feedback();
  const std::string path = SidePath("adj");
  SideFileWriter file(path);
  const SideFileWriter::Problem opened = path.empty() ? SideFileWriter::Problem::CannotCreate : file.Open();
  if (opened != SideFileWriter::Problem::None) {
    Message(opened == SideFileWriter::Problem::ReadOnly
                ? "Could not create inter-zonal adjacency file.\n" + path + " is read-only."
                : std::string("Could not create inter-zonal adjacency file."));
    return 0;
  }
  const std::int32_t stamp = host.clock ? host.clock() : std::int32_t(std::time(nullptr));
  // A calculation from here on, whoever started it: Esc stops it, other
  // input waits. The windows are painted before the long work starts (the
  // question that led here has just closed over them).
  CalculationGuard guard;
  feedback.ClearStop();
  auto aborted = [&]() {
    feedback.Progress(-1.0f);
    feedback.Status("Calculation aborted!", nullptr);
    return 0;
  };
  feedback.Progress(0.0f);
  if (feedback.Cancelled()) return aborted();

  // Volumes first (they change the model); the tests below only read it.
  // One run for every zone still without one indexes the model once.
  std::vector<int> withoutVolume;
  for (int z = 1; z < m.GetZoneCount(); ++z)
    if (IsThermalZoneToTest(m, z) && !(m.zones[z].flags & kZoneVolumeDone)) withoutVolume.push_back(z);
  std::vector<int> openZones;
  if (!withoutVolume.empty()) {
    ZoneVolumeRun volumes(*links.analysis, 0);
    volumes.SetProgressSpan(0.0f, kVolumeShare);
    if (!volumes.CalcZones(withoutVolume)) return aborted();
    openZones = volumes.OpenZones();
  }
  const bool overshadowing = (m.options2 & kOpt2Overshadowing) != 0;
  const float testsEnd = overshadowing ? kTestsEnd : 1.0f;

  // The surfaces of the thermal zones, zone by zone in object order.
  std::vector<std::vector<int>> zoneObjects(std::size_t(m.GetZoneCount()));
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const int zone = m.objects[k].zone;
    if (m.IsValidZone(zone)) zoneObjects[std::size_t(zone)].push_back(k);
  }
  std::vector<int> surfaces;
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    if (!IsThermalZoneToTest(m, z)) continue;
    for (int k : zoneObjects[std::size_t(z)])
      if (m.objects[k].flags & kObjSurface) surfaces.push_back(k);
  }
  links.analysis->PrepareRayIndex();
  const SurfaceAdjacencyTest test(m, links.elements, links.adjacencySearch,
                                  links.adjacencySearch == CandidateSearch::kIndexed ? links.analysis : nullptr);
  std::vector<SurfaceAdjacency> outcomes(surfaces.size());
  feedback.Progress(kVolumeShare);
  for (std::size_t first = 0; first < surfaces.size(); first += kSurfaceBatch) {
    const int n = int(std::min<std::size_t>(kSurfaceBatch, surfaces.size() - first));
    char status[80];
    std::snprintf(status, sizeof status, "Working: %s", m.GetZoneName(m.objects[surfaces[first]].zone, 0));
    feedback.Status(status, nullptr);
    ForEachIndex(links.parallel, 0, n, [&](int i) {
      outcomes[first + std::size_t(i)] = test.Run(surfaces[first + std::size_t(i)], &feedback.Flag());
    });
    feedback.Progress(kVolumeShare + (testsEnd - kVolumeShare) * float(first + std::size_t(n)) / float(surfaces.size()));
    bool stopped = false;
    for (int i = 0; i < n; ++i) stopped = stopped || outcomes[first + std::size_t(i)].stopped;
    if (stopped || feedback.Cancelled()) return aborted();
  }
  std::vector<const SurfaceAdjacency*> outcomeOf(std::size_t(m.GetObjectCount()), nullptr);
  for (const SurfaceAdjacency& s : outcomes) outcomeOf[std::size_t(s.object)] = &s;

  // Overshadowing tables, into a fresh set that replaces the program's only
  // when everything succeeded.
  ShadingTableSet fresh;
  fresh.CreateTables();
  std::vector<std::int32_t> masksBefore(std::size_t(m.GetObjectCount()));
  for (int k = 0; k < m.GetObjectCount(); ++k) masksBefore[std::size_t(k)] = m.objects[k].shadingMask;
  std::vector<char> withTable(std::size_t(m.GetObjectCount()), 0);
  if (m.options2 & kOpt2Overshadowing) {
    // The exposed surfaces of the thermal zones (or all of them when both
    // sides count), and every closed surface of the other zones that are on,
    // whose shading the overshadowing and solar analyses read as well.
    std::vector<int> list;
    for (int k = 0; k < m.GetObjectCount(); ++k) {
      const ObjectData& o = m.objects[k];
      if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed) || IsObjectOnZoneOff(m, k)) continue;
      const SurfaceAdjacency* s = outcomeOf[std::size_t(k)];
      if (!s || (!s->skipped && ((m.options2 & kOpt2BothSides) || s->exposed > kExposedForTable))) list.push_back(k);
    }
    feedback.Status("Calculating Shading Tables...", nullptr);
    ObjectShading shading(m, *links.analysis);
    shading.SetParallel(links.parallel);
    shading.SetAbortPoll([&feedback] { return feedback.Cancelled() ? 1 : 0; });
    shading.SetProgress([&feedback, testsEnd](float f) { feedback.Progress(testsEnd + (1.0f - testsEnd) * f); });
    if (!shading.CalcShadingTables(list, fresh, OvershadowingPrecision())) {
      for (int k = 0; k < m.GetObjectCount(); ++k) m.objects[k].shadingMask = masksBefore[std::size_t(k)];
      return aborted();
    }
    for (int k : list) withTable[std::size_t(k)] = fresh.IsValidTable(m.objects[k].shadingMask) ? 1 : 0;
  }

  // The side file, whole, before the model takes the results.
  std::vector<AdjacencyRecord> records;
  for (const SurfaceAdjacency& s : outcomes) records.insert(records.end(), s.records.begin(), s.records.end());
  const std::int32_t placeholder = 0;
  file.Write(&placeholder, 4);
  if (!records.empty()) file.Write(records.data(), records.size() * sizeof(AdjacencyRecord));
  file.WriteAt(0, &stamp, 4);  // the stamp last
  if (!file.Commit()) {
    for (int k = 0; k < m.GetObjectCount(); ++k) m.objects[k].shadingMask = masksBefore[std::size_t(k)];
    feedback.Progress(-1.0f);
    Message("Could not create inter-zonal adjacency file.\n" + file.Error());
    return 0;
  }

  // The model takes the results, zone by zone, object by object.
  m.adjacencyStamp = stamp;
  Warn(kWarningsStart, 0, 0);
  // Esc while the warnings are listed ends the listing ("Action aborted!")
  // and the run (it then returns 0, as when the user does not go on); the
  // model still takes every result, so that it is never left half updated.
  bool listingStopped = false;
  auto warn = [&](int code, int a, int b) {
    if (!listingStopped) Warn(code, a, b);
  };
  adjacentObjects.assign(std::size_t(m.GetObjectCount()), kNoAdjacentObject);
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    m.objects[k].tags &= ~kTagAdjacent;
    if (!withTable[std::size_t(k)]) m.objects[k].shadingMask = -1;
  }
  for (int z = 0; z < m.GetZoneCount(); ++z) {
    if (!listingStopped && feedback.Cancelled()) {
      listingStopped = true;
      Warn(kWarningsAborted, 0, 0);
    }
    ZoneData& zone = m.zones[z];
    zone.values[kValueAppliancePower] = 0.0f;
    zone.values[kValueLightingPower] = 0.0f;
    if (!IsThermalZoneToTest(m, z)) {
      zone.flags |= kZoneCalcDone;
      continue;
    }
    const float volume = zone.values[kValueVolume];
    const float radius = std::cbrt(3.0f * volume / (4.0f * kPiF));
    if (4.0f * kPiF * radius * radius > zone.values[kValueSurfaceArea]) {
      warn(kWarnAreaTooLow, z, 0);
    } else if (!(volume > 1e-6f)) {
      warn(kWarnZeroVolume, z, 0);
    }
    if (std::find(openZones.begin(), openZones.end(), z) != openZones.end()) warn(kWarnZoneOpen, z, 0);
    zone.flags &= ~kZoneDoubleWind;
    int lastWindow = -1;
    for (int k : zoneObjects[std::size_t(z)]) {
      ObjectData& o = m.objects[k];
      const LibraryClass* lib = links.elements;
      const int primaryType = lib ? lib->GetElementType(o.material) : -1;
      const int alternateType = lib ? lib->GetElementType(o.alternate) : -1;
      if (primaryType != o.type) {
        if (o.type < kPointType && primaryType > kDoor) warn(kWarnPrimaryCross, k, 0);
        if (primaryType == kWindow) warn(kWarnWindowMaterial, k, 0);
        if (o.type == kWindow) warn(kWarnWindowPrimary, k, 0);
      }
      if (alternateType != o.type) {
        if (o.type < kPointType && alternateType > kDoor) warn(kWarnAlternateCross, k, 0);
        if (o.type == kWindow) warn(kWarnWindowAlternate, k, 0);
      }
      if (const SurfaceAdjacency* s = outcomeOf[std::size_t(k)]) {
        o.exposed = s->exposed;
        o.underground = s->underground;
        if (!s->skipped) {
          o.panelArea = s->panel;
          adjacentObjects[std::size_t(k)] = s->adjacent;
        }
        if (s->recorded) o.tags |= kTagAdjacent;
        for (const ModellingWarning& w : s->warnings) warn(w.code, w.a, w.b);
      }
      if (o.type == kWindow) {
        int degrees = int(m.GetObjectOrientation(k, 0) * 180.0f / kPiF) % 360;
        if (degrees < 0) degrees += 360;
        if (lastWindow >= 0 && std::abs(degrees - lastWindow) > kCrossVentilationAngle) zone.flags |= kZoneDoubleWind;
        lastWindow = degrees;
      }
      if (lib) {
        if (o.type == kLight) zone.values[kValueLightingPower] += lib->GetElementProperty(o.material, ElementProp::kAdmittance);
        if (o.type == kSpeaker) zone.values[kValueAppliancePower] += lib->GetElementProperty(o.material, ElementProp::kAdmittance);
        if (o.type == kAppliance)
          zone.values[kValueAppliancePower] += lib->GetElementProperty(o.material, ElementProp::kEmissivityInternal);
      }
    }
    zone.flags |= kZoneCalcDone;
  }
  Tables() = std::move(fresh);
  m.SetModified(1);
  CalcZoneFabricTotals();
  if (m.options2 & kOpt2Overshadowing) {
    const ShadingFileResult saved = Tables().SaveTables(SidePath("shd"), stamp);
    if (!saved.Ok()) Message(saved.reason);
  }
  if (listingStopped) {
    m.UpdateInterface(kEventObjectChanged);
    return aborted();
  }
  feedback.Progress(-1.0f);
  feedback.Status(nullptr, nullptr);
  m.UpdateInterface(kEventObjectChanged);
  const int warnings = host.warningCount ? host.warningCount() : warningsSent_;
  if (warnings == 0) {
    Warn(kWarningsClose, 0, 0);
    return 1;
  }
  return Ask("Possible modelling discrepancies were detected which may affect thermal and cost analysis "
             "functions.\nContinue anyway?",
             ThermalButtons::kOkCancel, ThermalAnswer::kOk) == ThermalAnswer::kOk
             ? 1
             : 0;
}

int ThermalAnalysisClass::CheckAdjacencies(int silent) {
  if (!links.model) return 0;
  Model3DClass& m = Model();
  bool current = m.GetZoneCount() > 0;
  for (int z = 0; z < m.GetZoneCount() && current; ++z) current = (m.zones[z].flags & kZoneCalcDone) != 0;
  std::int32_t stamp = 0;
  const bool fileRead = ReadAdjacencyStamp(SidePath("adj"), stamp);
  current = current && fileRead && stamp == m.adjacencyStamp;
  if (!current) {
    int result = 0;
    // With no adjacency file beside the model (a new model, a sample just
    // opened) nothing has changed: the question says it is the first
    // calculation rather than that the geometry changed.
    const bool first = !fileRead || m.adjacencyStamp == 0;
    const char* question =
        first ? "Inter-zonal adjacencies and overshadowing have not\nyet been calculated for this model.\n\n"
                "Calculate them now?"
              : "Inter-zonal adjacencies and overshadowing should\nnow be updated as some of the geometry in "
                "the model has changed.\n\nRecalculate now?";
    const ThermalAnswer answer =
        silent ? ThermalAnswer::kOk : Ask(question, ThermalButtons::kOkCancelSettings, ThermalAnswer::kOk);
    if (answer == ThermalAnswer::kCancel) return 0;
    if (answer == ThermalAnswer::kSettings) {
      result = host.adjacencySettings ? host.adjacencySettings() : 0;
    } else {
      result = CalcInterZonalAdjacencies();
    }
    if (!result) return 0;
  } else if (Tables().Count() == 0 && (m.options2 & kOpt2Overshadowing)) {
    Tables().LoadTables(SidePath("shd"), m.adjacencyStamp, m.GetObjectCount());
  }
  return CalcZoneFabricTotals();
}

int ThermalAnalysisClass::CalcZoneFabricTotals() {
  if (!links.model) return 1;
  Model3DClass& m = Model();
  if (m.GetZoneCount() == 0) return 1;
  const LibraryClass* lib = links.elements;
  auto property = [lib](int element, int index) { return lib ? lib->GetElementProperty(element, index) : 0.0f; };
  const int totals[] = {kValueEquatorWindowArea, kValueWindowArea, kValueExposedArea, kValueUATotal,
                        kValueAdmittanceTotal, kValueSurfaceArea, kValueFloorArea};
  ZoneData& outside = m.zones[0];
  for (int v : totals) outside.values[v] = 0.0f;
  const SunPositionClass& sun = Sun();
  const float equator = sun.IsSouthern() ? 0.0f : kPiF;
  std::vector<std::vector<int>> zoneObjects(std::size_t(m.GetZoneCount()));
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const int zone = m.objects[k].zone;
    if (zone > 0 && m.IsValidZone(zone)) zoneObjects[std::size_t(zone)].push_back(k);
  }
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    float ua = 0.0f, admittance = 0.0f, equ = 0.0f, win = 0.0f, exposed = 0.0f, surface = 0.0f, floor = 0.0f;
    for (int k : zoneObjects[std::size_t(z)]) {
      const ObjectData& o = m.objects[k];
      if (!(o.flags & kObjSurface)) continue;  // lines and points have no faces
      ua += o.exposed * property(o.material, ElementProp::kUValue);
      const float y = o.area * property(o.material, ElementProp::kAdmittance);
      admittance += o.type == kPartition ? 2.0f * y : y;  // both faces of a partition
      if (o.type == kWindow) {
        win += o.exposed;
        if (m.GetObjectOrientation(k, 1) < 0.4f * kPiF) {
          float off = std::fabs(PlanAngleToAzimuth(sun, m.GetObjectOrientation(k, 0)) - equator);
          if (off > kPiF) off = 2.0f * kPiF - off;
          if (off <= 0.5235988f) equ += o.exposed;
        }
      }
      if (o.type == kFloor) floor += o.area;
      if (o.type != kPartition) exposed += o.exposed;
      surface += o.area;
    }
    ZoneData& zone = m.zones[z];
    const float cv = 0.33f * zone.values[kValueInfiltration] * zone.values[kValueVolume];
    zone.values[kValueUATotal] = ua;
    zone.values[kValueAdmittanceTotal] = admittance;
    zone.values[kValueResponseFactor] = ua + cv != 0.0f ? (cv + admittance) / (ua + cv) : 1.0f;
    zone.values[kValueEquatorWindowArea] = equ;
    zone.values[kValueWindowArea] = win;
    zone.values[kValueExposedArea] = exposed;
    zone.values[kValueSurfaceArea] = surface;
    zone.values[kValueFloorArea] = floor;
    if (m.IsZoneShown(z) && m.IsActiveThermalZone(z))
      for (int v : totals) outside.values[v] += zone.values[v];
  }
  return 1;
}
