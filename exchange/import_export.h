#pragma once
// The import/export file context: the one object through which every reader
// of a foreign geometry format builds model objects (start an object, append
// a node, make an element from a colour) and every text exporter opens,
// decorates and closes its output file. It keeps the import scale, the DXF
// conversion options and the angle by which circles become polygons.
//
// A reader runs inside an import run (import_run.h), which binds the model,
// the element library and the feedback for its duration; outside one the
// building operations refuse (return 0).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/vector3d.h"

class Model3DClass;
class LibraryClass;
class WorkFeedback;
class SunPositionClass;

// DXF conversion options (the bits of `dxfOptions`).
enum DxfOption : int32_t {
  kDxfJoinPolyfaces = 1,       // polyfaces joined across invisible edges; mesh quads whole
  kDxfPairTriangles = 2,       // consecutive polyface triangles sharing an invisible edge
  kDxfLayerZones = 4,          // a zone per layer
  kDxfLayerTypes = 8,          // element type from the layer name
  kDxfClosedPlanes = 16,       // closed polylines become planar surfaces
  kDxfZonesFromPolylines = 32, // a closed polyline with height becomes a zone's floor
  kDxfLinkLines = 64,          // kept and shown only
  kDxfPenZones = 128,          // a zone per pen colour ("DXF_PEN%d")
  kDxfWriteFaces = 256,        // the writer's 3DFACE and polyface output
  kDxfConstruction = 512,      // every entity a construction line
};
inline constexpr int32_t kDxfDefaultOptions = kDxfJoinPolyfaces | kDxfClosedPlanes | kDxfZonesFromPolylines;

// What the DXF writer needs to draw the "Sunpath" layer: the site and date
// (the sun's hour is taken as the current hour) and the model extents.
struct DxfSunPath {
  const SunPositionClass* sun = nullptr;
  Vector3D extentsMin;
  Vector3D extentsMax;
};

class ImportExportClass {
 public:
  ImportExportClass();
  ~ImportExportClass();
  ImportExportClass(const ImportExportClass&) = delete;
  ImportExportClass& operator=(const ImportExportClass&) = delete;

  // --- Options. Each setter returns the value in force after the call, so
  // an invalid argument (-1) reads it.
  // Degrees: stored when 0 < degrees < 180.
  float SetCurveAngle(float degrees);
  // Stored when above 0 (and finite).
  float SetImportScale(float scale);
  // Stored when not negative.
  int SetDXFOptions(int flags);
  int HasDXFOption(int mask) const { return dxfOptions_ & mask; }
  float CurveAngle() const { return curveAngle_; }  // radians
  float ImportScale() const { return scale_; }
  int DXFOptions() const { return dxfOptions_; }
  // "%d %f %f" (options, scale, angle in degrees), as "DXF_Data" holds it.
  std::string FormatDxfSettings() const;
  // Reads such a text over the current values through the three setters
  // (out-of-range values leave the current ones); texts of 2 characters or
  // fewer are ignored. 1 when the three numbers were read.
  int ApplyDxfSettings(const std::string& text);

  // --- Building model objects (inside an import run).
  Model3DClass* Model() const { return model_; }
  LibraryClass* Library() const { return library_; }
  WorkFeedback* Feedback() const { return feedback_; }
  // Starts an object of the type and flags in the current zone; with a name,
  // the element of that name (else the type's default) becomes its primary
  // and alternate material. Shows progress on objects 0, 21, 42, ... 1, or 0
  // when the model refuses.
  int StartObject(int elementType, int objectFlags, const char* elementName);
  // Appends a node at (x, y, z + zOffset) to the current object. A point
  // that is not finite appends nothing and marks the object to be dropped.
  int AddNode(float x, float y, float z, float zOffset);
  // Ends the current object: recomputes its geometry (two or more nodes),
  // or drops it when one of its points was not finite or it has no node at
  // all (each counted). 0 when it was dropped.
  int FinishCurrentObject();
  // An element made from a surface colour (channels 0..1), put into the
  // library without asking: its index, -1 without a library.
  int AddElementFromColour(const char* name, float r, float g, float b, float roughness, float specularity,
                           float transparency);
  // The element's colour word from channels 0..1 (each truncated, low byte).
  static int32_t PackColour(float r, float g, float b);
  // Names of files, objects and materials: outer blanks and quotes dropped,
  // "N" before a leading digit, every other non-alphanumeric made '_'.
  static std::string CleanupName(const std::string& name);
  // A count in the messages of the readers: 500000 as "500,000".
  static std::string GroupedDigits(int64_t n);
  // The most triangles one STL import makes (an object each, 148 bytes, and
  // three nodes of 32: about 600 MB in all); a file holding more is refused
  // whole, a binary one before anything is read. Lowered by tests.
  int64_t stlMostTriangles = 2000000;

  int currentObject = -1;
  int nodeCount = 0;
  // Objects dropped during the run for coordinates that were not finite,
  // for having no node, and for having no area (STL facets whose corners
  // are at one point or on one line).
  int droppedObjects = 0;
  int emptyObjects = 0;
  int zeroAreaObjects = 0;

  // --- The input file of a reader: its length, for the progress display.
  std::FILE* file = nullptr;
  long fileLength = 0;

  // --- Output files of the text exporters. Lines end in LF.
  // Closes a file still open (trailer "\n\n"), then writes to a temporary
  // file beside the path that CloseOutputFile renames over it. The header is
  // written as it is. 0 when the file cannot be created.
  int OpenOutputFile(const std::string& path, const std::string& header);
  // Why the last OpenOutputFile failed, in the user's words ("the folder
  // ... is read-only"); "" after one that succeeded.
  const std::string& OutputError() const { return outputError_; }
  // Writes the trailer and puts the file in place: 1, or 0 when a write
  // failed (the old file at the path is then left as it was). 1 with no
  // file open.
  int CloseOutputFile(const std::string& trailer);
  // Drops the open output (its temporary file removed, the target untouched).
  void AbandonOutputFile();
  std::FILE* OutputFile() const { return output_; }
  // Copies the user's file "<model folder>/<item>.<extension>" (else from
  // secondFolder when longer than 2 characters) into the output between
  // "<prefix> <== [path]" and "<prefix> ==>" lines, bytes from 128 up
  // dropped. An item name holding a path separator or ".." is never opened.
  // 1 when copied.
  int IncludeUserFile(const std::string& modelFile, const std::string& secondFolder, const std::string& itemName,
                      const std::string& extension, const std::string& commentPrefix);
  int writtenCount = 0;

  // --- The DXF reader (dxf_reader.cpp) and writer (dxf_writer.cpp).
  // Reads the ENTITIES of an ASCII DXF file into the bound model: 1 when
  // something was read (also when stopped by Esc), 0 after a message.
  int ReadDXFFile(const std::string& path);
  // Writes the visible objects of the model as an ENTITIES-only DXF file
  // (the extension made "dxf"), with the "Sunpath" layer when sunPath is
  // given. Written through a temporary file: 1, or 0 after the message with
  // any old file kept.
  int WriteDXFFile(Model3DClass& model, std::string path, const DxfSunPath* sunPath, WorkFeedback& feedback);

  // --- The 3DS reader (three_ds_reader.cpp): 1 when something was read.
  int Read3DSFile(const std::string& path);
  static float LensToFieldOfView(float lens);

  // --- Messages of the readers: through the bound model's message routine.
  void ShowImportMessage(const std::string& text);
  // The 3DS reader's messages: a warning box captioned "3DS Error".
  void Show3DSError(const std::string& text);

  // The binding of an import run (import_run.h).
  void Bind(Model3DClass* model, LibraryClass* library, WorkFeedback* feedback);

 private:
  int32_t dxfOptions_ = kDxfDefaultOptions;
  float curveAngle_;
  float scale_ = 1.0f;

  Model3DClass* model_ = nullptr;
  LibraryClass* library_ = nullptr;
  WorkFeedback* feedback_ = nullptr;
  bool currentBad_ = false;

  std::FILE* output_ = nullptr;
  std::string outputPath_;
  std::string outputTemp_;
  std::string outputError_;
};

// The program's one file context.
extern ImportExportClass ImportExport;
