#pragma once
// The acoustic ray store drawn in the OpenGL view, the twin of the model
// canvas's ray display: static rays as line strips to the particles with an
// arrow, surface incidence as points, particles as points, animated rays
// with their path so far, and the point list in its legend's colours.
class DrawGLClass;
class Model3DClass;
class RayManagementClass;
class SimpleLegendClass;

// The view's ray layer; 0 when Esc stopped it (polled every 1,000 rays).
int DrawRaysGL(RayManagementClass& store, DrawGLClass& gl, const Model3DClass* model,
               const SimpleLegendClass* pointLegend, bool (*escape)() = nullptr);
