/*
 * Feeds the OpenGL camera from the model and sets its view, either copied from the canvas or
 * fitted to the model. FitViewToModel collects extents through the source's visitor before it
 * chooses the field of view.
 */
#include "opengl/gl_scene_source.h"

#include "canvas/model_sketch.h"
#include "common/draw3d.h"
#include "model/model3d.h"

void ModelSceneSource::ForEachViewPoint(const std::function<void(const Vector3D&)>& visit) const {
  const Model3DClass& m = model_;
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    const ObjectData& d = m.objects[o];
    if ((d.flags & kObjLine) || !m.IsZoneShown(d.zone)) continue;
    // lastNode is exclusive, and an index without a valid node is passed over.
    for (int n = d.firstNode; n < d.lastNode; ++n)
      if (m.IsValidNode(n)) visit(m.nodes[n].position);
  }
}

bool ModelSceneSource::GroundGridHidden() const { return model_.IsOption2Set(kOpt2GridHidden) != 0; }

GLStartCamera StartCameraFromCanvas(const Draw3DClass& canvas, int32_t gridColour) {
  GLStartCamera c;
  const ViewRecord& v = canvas.view;
  // A kind outside 0 to 3 falls back to 3.
  c.viewMode = v.kind >= 0 && v.kind <= 3 ? v.kind : 3;
  c.azimuth = -v.azimuth;
  c.altitude = -v.tilt;
  c.distance = v.eyeDistance * v.modelDiagonal;
  c.target = v.target;
  c.extentsMin = v.modelMin;
  c.extentsMax = v.modelMax;
  c.gridStep = v.gridStep;
  c.gridColour = gridColour;
  return c;
}

void FitViewToModel(GLCamera& camera, const GLSceneSource& source, const Vector3D& gridStep, bool sunPaths) {
  camera.ResetExtents();
  source.ForEachViewPoint([&](const Vector3D& p) { camera.ExtendExtents(p.x, p.y, p.z); });
  Vector3D gmin, gmax;
  if (camera.HasOption(kGLOptShowGrid) && source.AnalysisGridBox(gmin, gmax)) {
    camera.ExtendExtents(gmin.x, gmin.y, gmin.z);
    camera.ExtendExtents(gmax.x, gmax.y, gmax.z);
  }
  camera.SetStepVector(gridStep.x, gridStep.y, gridStep.z);
  camera.FinishExtents();
  // Done after FinishExtents, so the rounded lower bound does not replace the ground level.
  camera.view.extentsMin.z = 0.0f;
  // A flat model gets one grid step of height: with a step of 1000 and all nodes at z 0, the top
  // becomes 1000.
  if (camera.view.extentsMax.z <= 0.0f) camera.view.extentsMax.z = camera.view.gridStep.z;
  const float factor = sunPaths ? 1.0f : camera.view.viewMode == kGLPerspective ? 0.65f : 0.85f;
  camera.FitFieldOfView(factor);
  if (sunPaths) camera.KeepSunPathInView();
}
