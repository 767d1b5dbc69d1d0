#pragma once
// The acoustic ray store drawn in the OpenGL view, the twin of the model
// canvas's ray display: static rays as line strips to the particles with an
// arrow, surface incidence as points, particles as points, animated rays
// with their path so far, and the point list in its legend's colours.
#include <functional>

class DrawGLClass;
class Model3DClass;
class RayManagementClass;
class SimpleLegendClass;

// The view's ray layer; 0 when Esc stopped it (polled at rays, or the point
// list's nodes, 0, 1000, 2000, ...). The point list is drawn one pixel larger
// than the view's points (two with fat particles), each node in the point
// legend's colour of its value, over the surfaces it lies on.
int DrawRaysGL(RayManagementClass& store, DrawGLClass& gl, const Model3DClass* model,
               const SimpleLegendClass* pointLegend, const std::function<bool()>& escape = {});
