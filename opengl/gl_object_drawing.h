#pragma once
// What the OpenGL view draws for one object of the model: its surface in
// the colour mode asked for (material, zone, the two view colours, or the
// colour of its analysis value) with its transparency, its edges (plain or
// sketched), its crossings with the section plane and the geometry of its
// shadow volume. Everything goes through a sink, so the same code draws to
// OpenGL, into the scene's batches, or into a recording for the tests.
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/solar/shadow_projection.h"
#include "common/random15.h"
#include "opengl/gl_primitives.h"
#include "opengl/gl_sink.h"
#include "opengl/tessellation.h"

class Model3DClass;
class ElementProperties;
struct ObjectData;

// The openings of each surface (linked children held in or on it), found
// once for a whole pass instead of a search of the model per surface.
using OpeningMap = std::vector<std::vector<int>>;
OpeningMap FindOpenings(const Model3DClass& model);

struct GLObjectContext {
  Model3DClass* model = nullptr;
  const ElementProperties* elements = nullptr;  // colours and properties; none: white, opaque
  GLSink* sink = nullptr;
  Random15* rng = nullptr;
  TessPolyClass* tess = nullptr;
  const OpeningMap* openings = nullptr;  // none: the model is searched
  GLStrokeStyle stroke;
  int32_t displayFlags = 0;
  int32_t background = 0x151515;  // the first and second default colours
  int32_t foreground = 0xFFFFFF;
  float ambientFactor = 0.5f;     // the view's shadow contrast
  float markerSize = 100.0f;      // the view's text and marker size
  int surfaceMode = 3;            // the view's (shadow volumes cap themselves when 0)
  int quadricStyle = 0;           // GLU draw style of spheres and tubes (0: fill)
  // Display mode 8 with the colour flag: surfaces in their value's colour.
  bool valueColours = false;
  // Shadow volumes: the section axis, the clip planes and the sun.
  int sectionAxis = 0;
  ShadowCapPlanes capPlanes;
  ShadowProjector sun;  // its plane is the receiving plane (the ground)
};

// 0 for voids and cameras, which have no body.
int IsSolid(const ObjectData& o);
// Diffuse and specular the colour with the alpha, ambient those times the
// factor, on the face (front, back or both).
void SetMaterialColor(GLSink& sink, unsigned face, int32_t colour, float alpha, float ambientFactor);
// The byte alpha of an object's primary material (1 - transparency).
int ObjectAlpha(const GLObjectContext& c, const ObjectData& o);

void DrawObjectGL(GLObjectContext& c, int object, int colourMode);
void DrawObjectGLOutline(GLObjectContext& c, int object, int colourMode, bool sketch);
// The object's crossings with the plane: lines for surfaces, points for
// polylines. 1 when anything was drawn.
int DrawObjectGLSectionCut(GLObjectContext& c, int object, const PlaneEquation& plane);
// The crossing points of the object's edges with the plane, in walking
// order (a node less than one unit below the plane counts as on it).
std::vector<Vector3D> SectionCrossings(const Model3DClass& model, int object, const PlaneEquation& plane);
// The object's closed shadow volume away from the sun.
void DrawObjectGLShadowVolume(GLObjectContext& c, int object, int pass, int sideFlag);
