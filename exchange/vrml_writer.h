#pragma once
// The VRML writer: the building model as one VRML 1.0 or 2.0 world (or a
// main file inlining one part file per material or zone) with a title and
// info block, the current view and the model's cameras as viewpoints, the
// sun, a sky, the elements in use as named materials, every exportable
// object, the user's own snippets, the analysis grid, the attribute legend
// and the sun path. Model (x, y, z) is written as ((x - origin x) s,
// (z - origin z) s, -(y - origin y) s): model z up becomes VRML y.
//
// Element names go into the file as cleaned copies (identifiers, made
// distinct when two clean alike): the library keeps its names. Camera
// counters live in the export, never in the elements.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/grid/grid_vrml.h"
#include "common/sun_position.h"
#include "common/vector3d.h"
#include "exchange/vrml_settings.h"
#include "opengl/gl_view_record.h"

class ImportExportClass;
class LibraryClass;
class Model3DClass;
class WorkFeedback;

namespace olx::exchange {

// What the export reads of the program besides the model.
struct VrmlExportInputs {
  const LibraryClass* library = nullptr;
  // The model view: its eye and target, extents and marker size.
  Vector3D viewEye{0.0f, -10000.0f, 1500.0f};
  Vector3D viewTarget{0.0f, 0.0f, 1500.0f};
  Vector3D extentsMin{0.0f, 0.0f, 0.0f};
  Vector3D extentsMax{10000.0f, 10000.0f, 3000.0f};
  float markerSize = 4.0f;
  // The OpenGL view's current record (its defaults when it was never
  // opened) and its renderer's sketch sizes of the last frame.
  GLViewRecord gl;
  float glJitter = 50.0f;
  float glExtension = 50.0f;
  SunPositionClass sun;
  // The model view shows shadows with the daily sun path.
  bool shadowSunPath = false;
  // Header texts: "job - description" ("" none), the program, the model
  // file, the date.
  std::string title;
  std::string application = "ORIELUX";
  std::string modelFile;
  std::string date;
  // The user's folder of export snippets ("User_ExportMaterials").
  std::string userFolder;
  // Appends the analysis grid when it is shown (null: not shown).
  std::function<void(GridVrmlWriter&)> grid;
  // Seed of the sketch jitter: the same file for the same model.
  std::uint32_t seed = 26513;
};

struct VrmlWriteResult {
  std::string path;                    // the main file written
  std::vector<std::string> parts;      // part files written
  std::vector<std::string> failedParts;  // part files that could not be written (not inlined)
};

// Writes the world (the path made ".wrl"): 1, or 0 after the message (no
// objects: the status "VRML ERROR: Nothing to display."; a file that cannot
// be written: "Could not create VRML file.", any old file kept). `launch`
// writes one file whatever the split option says. The browser is the
// caller's to start.
int WriteVrmlFile(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& settings,
                  const VrmlExportInputs& inputs, const std::string& path, bool launch, WorkFeedback& feedback,
                  VrmlWriteResult* result = nullptr);

// An object that goes into the world: its zone shown, not a void, speaker
// or camera, and not a line-flagged object other than a light.
bool IsVrmlExportable(const Model3DClass& model, int object);

// The name as a VRML identifier: every character but letters and digits
// made "_", "_" before a leading digit, "_" for an empty name.
std::string VrmlIdentifier(const std::string& name);
// The text inside a VRML string: quotes and backslashes escaped, control
// characters made blanks.
std::string VrmlStringText(const std::string& text);

// Orientation (axis, angle) turning the VRML default view (along -z, +y up)
// to look from `eye` at `target` (both in VRML axes); a vertical view keeps
// the first turn only.
void LookAtOrientation(const double eye[3], const double target[3], const double up[3], double axis[3],
                       double& angle);

// The writer of one output text: the primitives, the object writers, the
// viewpoints and the sun path. The grid writes itself through its
// GridVrmlWriter side.
class VrmlWriter : public GridVrmlWriter {
 public:
  VrmlWriter(Model3DClass& model, VrmlExportSettings& settings, const VrmlExportInputs& inputs);

  std::string out;  // the text written since the last Flush
  // The file context whose output the text goes to (user snippets are
  // copied straight into it).
  ImportExportClass* io = nullptr;
  // Writes the text so far to the context's output; false when the write failed.
  bool Flush();
  // Sends the text to another file context while it lives (a part file);
  // the camera counters and names carry on.
  class Scope {
   public:
    Scope(VrmlWriter& w, ImportExportClass& other) : w_(w), saved_(w.io) { w.io = &other; }
    ~Scope() { w_.io = saved_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    VrmlWriter& w_;
    ImportExportClass* saved_;
  };

  bool V1() const { return s_.Has(kVrmlVersion1); }
  void Put(const char* text) { out += text; }
  void Put(const std::string& text) { out += text; }
  void Fmt(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The text and one line end.
  void TextLine(const std::string& text) {
    out += text;
    out += '\n';
  }

  // --- Primitives.
  void PointListStart();
  void WritePoint(const Vector3D& p, bool jitter = false);
  void WritePointListEnd();
  void ColourNode(int32_t colour);
  void InlineMaterial(int32_t colour, float transparency);
  void WriteLine(int count, const Vector3D* points, int32_t colour, int line);
  void Stroke(Vector3D a, Vector3D b, int32_t colour, int line);
  void SketchLine(Vector3D a, Vector3D b, int32_t colour, int line);
  void WriteArrow(const Vector3D& a, const Vector3D& b, int32_t colour, int line);
  void WriteText(const Vector3D& p, const std::string& text, int32_t colour);

  // --- Materials and objects.
  // The cleaned, distinct name of element e in the file.
  const std::string& MaterialName(int e) const;
  void MaterialDef(int e);
  void MaterialUse(int object);
  int WriteObject(int object);
  int Polygon(const char* kind, int object);
  int Outline(int object);
  void Cylinder(const Vector3D& p1, const Vector3D& p2, float radius, int object);
  void Sphere(const Vector3D& c, float radius, int object);
  void SpotLight(const Vector3D& p, const Vector3D& target, float beam, float field);
  void PointLight(const Vector3D& p);
  void Background();
  void Sun();

  // --- Views.
  void Camera(const Vector3D& eye, const Vector3D& target, float angle, int number);
  void SunPath();
  // Camera counts per element (cameras in shown zones or "OpenGL Views").
  void CountCameras();

  // The written numbers of a model point and of a direction.
  Vector3D Convert(const Vector3D& p) const;
  Vector3D ConvertDirection(const Vector3D& d) const;
  // The names of camera DEFs (VRML 1.0) must not shadow a material's.
  bool IsMaterialName(const std::string& name) const;

  // GridVrmlWriter.
  void Text(const std::string& text) override { out += text; }
  void Point(float x, float y, float z) override { WritePoint(Vector3D(x, y, z)); }
  void PointListEnd() override { WritePointListEnd(); }
  void Arrow(const Vector3D& from, const Vector3D& to, TColor colour) override;
  void Line(int count, const Vector3D* points) override;
  void Label(float x, float y, float z, const std::string& text, TColor colour) override;

  // Children of each object that are its openings, in object order.
  std::vector<std::vector<int>> openings;

 private:
  float Jitter();
  int32_t ModeColour(int mode, int object) const;
  // The colour a line set of the object is drawn in: its material's.
  int32_t LineColour(int object) const;
  bool SolidShown() const;
  bool SketchShown() const;
  float Radius(int object) const;
  void CylinderShape(const std::string& indent, int object, double length, double radius);
  void Indices(int count, const char* format, bool closeLoop);

  Model3DClass& m_;
  VrmlExportSettings& s_;
  const VrmlExportInputs& in_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, int> nameIndex_;
  std::unordered_map<int, int> camerasOf_, camerasWritten_;
  std::uint32_t random_;
};

}  // namespace olx::exchange
