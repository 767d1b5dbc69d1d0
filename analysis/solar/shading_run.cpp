/*
 * Computes shading tables for the closed surfaces of zones that are on into a fresh set, which
 * replaces the caller's set in one move once the run has finished. The same stamp then goes to the
 * model and into the side file, and the loader hands the model's stamp back, so a saved file is
 * tied to the adjacency data it was computed with.
 */
#include "analysis/solar/shading_run.h"

#include <vector>

#include "analysis/solar/object_shading.h"
#include "common/file_helpers.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

ShadingTableSet& TheShadingTables() {
  static ShadingTableSet tables;
  return tables;
}

std::string ShadingSidePath(const std::string& modelPath) {
  std::string path = modelPath;
  SetFileExtension(path, "shd", 1);
  return path;
}

ShadingRunResult RunShadingTables(Model3DClass& model, AnalysisClass& engine, ShadingTableSet& tables,
                                  float density, std::int32_t stamp, const std::string& modelPath,
                                  WorkFeedback& feedback) {
  ShadingRunResult result;
  std::vector<int> surfaces;
  std::vector<int> before(std::size_t(model.GetObjectCount()));
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    const ObjectData& o = model.objects[k];
    // Every object's index is kept, since the calculation works on the model itself and an abort
    // must put back whatever it changed.
    before[std::size_t(k)] = o.shadingMask;
    if ((o.flags & kObjSurface) && (o.flags & kObjClosed) && !IsObjectOnZoneOff(model, k)) surfaces.push_back(k);
  }
  ObjectShading shading(model, engine);
  shading.SetAbortPoll([&feedback] { return feedback.Cancelled() ? 1 : 0; });
  shading.SetProgress([&feedback](float f) { feedback.Progress(f); });
  ShadingTableSet fresh;
  fresh.CreateTables();
  if (!shading.CalcShadingTables(surfaces, fresh, density)) {
    for (int k = 0; k < model.GetObjectCount(); ++k) model.objects[k].shadingMask = before[std::size_t(k)];
    result.aborted = true;
    result.message = " Calculation Interrupted.";
    return result;
  }
  // Objects without a table lose their old index, which would otherwise point into the set about
  // to be replaced.
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    const ObjectData& o = model.objects[k];
    if (!((o.flags & kObjSurface) && (o.flags & kObjClosed)) || IsObjectOnZoneOff(model, k))
      model.objects[k].shadingMask = -1;
  }
  tables = std::move(fresh);
  model.adjacencyStamp = stamp;
  model.SetModified(1);
  result.done = true;
  if (!modelPath.empty()) {
    // A failed save leaves done true: the tables in memory stand and only the message tells of it.
    const ShadingFileResult saved = tables.SaveTables(ShadingSidePath(modelPath), stamp);
    if (!saved.Ok()) result.message = saved.reason;
  }
  return result;
}

ShadingFileResult LoadShadingSideFile(const Model3DClass& model, const std::string& modelPath,
                                      ShadingTableSet& tables) {
  return tables.LoadTables(ShadingSidePath(modelPath), model.adjacencyStamp, model.GetObjectCount());
}
