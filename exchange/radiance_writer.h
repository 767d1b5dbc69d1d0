#pragma once
// The Radiance writers' shared state over one export (internal to the
// exchange library): the file context's open file, the cleaned names and
// the settings.
#include <string>
#include <vector>

#include "common/numeric_edit.h"
#include "exchange/radiance_export.h"
#include "exchange/radiance_names.h"

struct ElementRecord;

namespace olx::exchange {

class RadianceWriter {
 public:
  RadianceWriter(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                 const RadianceExportInputs& inputs, const std::string& folder);
  ~RadianceWriter();
  void SetResult(RadianceExportResult* result) { result_ = result; }
  const RadianceNames& Names() const { return names_; }
  int Warnings() const { return warnings_; }

  // Opens `name` in the output folder with the header (closing the file
  // open before).
  bool Open(const std::string& name);
  void Put(const std::string& text);

  void WriteMaterials(bool appliancesToo);
  void WriteMaterial(int element);
  void WriteLuminaireDataFile(int element);
  void WriteLuminaireModifiers(int element, float area, float azimuth, float altitude, int kind, int object);
  void WriteSky();
  void WriteRunFile(const std::string& runName, const std::string& base);
  std::string View(const std::string& name, const Vector3D& eye, const Vector3D& target, int type, int h, int v,
                   float fore, float aft) const;
  // Every object of the zone; the number of primitives written.
  int WriteZone(int zone, const std::string& prefix);

 private:
  void Plastic(const std::string& name, int32_t colour, float spec, float rough);
  const ElementRecord* Element(int element) const;
  void Warn(int code, int object);
  int WriteObject(int object, const std::string& prefix);
  void PrimitiveHeader(const std::string& modifier, const char* type, const std::string& prefix, int number);
  void Vertex(const Vector3D& p);
  // The vertex line of a point, as Vertex writes it.
  std::string VertexText(const Vector3D& p) const;
  void BuildOpenings();

  ImportExportClass& io_;
  Model3DClass& model_;
  RadianceExportSettings& s_;
  const RadianceExportInputs& in_;
  std::string folder_;
  RadianceNames names_;
  RadianceExportResult* result_ = nullptr;
  int warnings_ = 0;
  std::vector<std::vector<int>> openings_;  // a parent's child openings, model order
  std::vector<std::vector<int>> zoneObjects_;
  bool indexed_ = false;
};

}  // namespace olx::exchange
