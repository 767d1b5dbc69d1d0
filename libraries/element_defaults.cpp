// Defaults of new records, and the elements of the shipped default library.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/chunk_file.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"
#include "libraries/library_host.h"
#include "libraries/material_library.h"

// Resets the whole record first, so a reused one keeps nothing of its old contents, then gives it
// the figures of kBrick below. Name and group differ: group 0 lies outside the editor's groups 1
// to 8, so a new material belongs to none of them.
void InitLayerMaterial(LayerMaterialRecord& layer) {
  layer = LayerMaterialRecord{};
  layer.width = 110.0f;
  layer.density = 1940.0f;
  layer.specificHeat = 920.0f;
  layer.conductivity = 1.15f;
  CopyTextField(layer.name, sizeof(layer.name), "[New Material]");
  layer.hatch = 25;
  layer.group = 0;
}

// Sets the state that Element builds on. Whatever a caller does not set afterwards keeps these
// values: cost per area, no default mark, white on both sides and no layers.
void InitElementRecord(ElementRecord& element) {
  element = ElementRecord{};
  element.type = kElementCeiling;
  CopyTextField(element.name, sizeof(element.name), "[New Element]");
  CopyTextField(element.description, sizeof(element.description), "[No Description]");
  // Fills all the slots although the count is 0. InsertElementLayer at position 0 of such a record
  // just raises the count to 1, and slot 0 must then already hold a complete material.
  for (LayerMaterialRecord& layer : element.layers) InitLayerMaterial(layer);
  element.internalColour = 0xFFFFFF;
  element.externalColour = 0xFFFFFF;
  element.costMeasure = kCostPerArea;
  element.defaultMark = 0;
  element.layerCount = 0;
}

namespace {

namespace P = ElementProp;

// The rows below are positional, so reordering these fields would silently put numbers into the
// wrong place: a swapped density and specific heat still compile.
struct Layer {
  const char* name;
  float width, density, specificHeat, conductivity;
  int hatch, group;
};

using Properties = std::initializer_list<std::pair<int, float>>;

// An element of the type with the given properties, profile values (octave
// band absorption, hourly operation or distribution) and layers.
ElementRecord Element(int type, const char* name, const char* description, Properties properties,
                      std::initializer_list<float> profile, std::initializer_list<Layer> layers,
                      std::int32_t colour) {
  // Starting from the new-record defaults lets the lists name just what differs from them.
  ElementRecord e;
  InitElementRecord(e);
  e.type = type;
  CopyTextField(e.name, sizeof(e.name), name);
  CopyTextField(e.description, sizeof(e.description), description);
  // The index is used unchecked, so it must be a property constant that fits the array. If an
  // index is listed twice, the later value stands.
  for (auto [index, value] : properties) e.properties[index] = value;
  int i = 0;
  // Values go in from index 0 and the rest of the profile keeps its reset value. The length is not
  // checked, so a list must never exceed the array; the longest one below is the hourly profile
  // with 24 values.
  for (float value : profile) e.profile[i++] = value;
  i = 0;
  for (const Layer& l : layers) {
    // Layers take the slots from 0 in the order listed, at most kElementLayerCount of them. All
    // fields are assigned, the group too, because the slot still holds the new-material defaults.
    LayerMaterialRecord& r = e.layers[i++];
    CopyTextField(r.name, sizeof(r.name), l.name);
    r.width = l.width, r.density = l.density, r.specificHeat = l.specificHeat;
    r.conductivity = l.conductivity, r.hatch = l.hatch, r.group = l.group;
  }
  // Slots behind the count keep their "[New Material]" contents. Readers must stop at the count,
  // as DefaultLayerMaterials does.
  e.layerCount = static_cast<std::int32_t>(layers.size());
  e.internalColour = colour;
  e.externalColour = colour;
  // Relies on the numeric order of the type constants: from kElementPoint on, things are priced by
  // the piece. Appliances keep the cost per area from InitElementRecord, and DefaultElements sets
  // the solar collector back to it.
  if (type >= kElementPoint && type != kElementAppliance) e.costMeasure = kCostPerItem;
  return e;
}

// Layer materials: name, width mm, density, specific heat, conductivity,
// hatch, group. The group is the editor's material group (1 air gaps, 2
// concrete, 3 glass, 4 insulation, 5 masonry, 6 metals, 7 finishes, 8
// timbers and panels) and the hatch the one a material text file gives that
// group; only air gaps have a hatch below 10, which the thermal calculation
// takes as an air gap. An air gap's conductivity is the one of its still
// air (its width over its resistance: 0.18 m2K/W for a 50 mm cavity, 0.16
// for a 12 mm glazing gap), so that it counts in the calculation (a layer
// without conductivity is left out).
constexpr Layer kPlaster{"Plaster", 13.0f, 1300.0f, 1000.0f, 0.5f, 85, 7};
constexpr Layer kPlasterboard{"Plasterboard", 10.0f, 950.0f, 840.0f, 0.16f, 115, 8};
constexpr Layer kBrick{"Brick", 110.0f, 1940.0f, 920.0f, 1.15f, 25, 5};
// 0.050 m / 0.18 m2K/W = 0.278 W/mK. The figure fits this width alone, so a gap of another width
// needs its own: 0.012 / 0.16 = 0.075 for the one in the double glazing.
constexpr Layer kAirGap{"Air Gap", 50.0f, 1.2f, 1000.0f, 0.278f, 0, 1};
constexpr Layer kConcrete{"Concrete", 100.0f, 2300.0f, 880.0f, 1.4f, 35, 2};
constexpr Layer kInsulation{"Glass Fibre Batts", 75.0f, 12.0f, 840.0f, 0.04f, 45, 4};
constexpr Layer kTimber{"Timber", 25.0f, 650.0f, 1200.0f, 0.14f, 115, 8};
constexpr Layer kTiles{"Clay Tiles", 15.0f, 1900.0f, 800.0f, 0.84f, 25, 5};
constexpr Layer kGlass{"Glass", 4.0f, 2500.0f, 840.0f, 1.05f, 75, 3};
constexpr Layer kCarpet{"Carpet", 10.0f, 200.0f, 1300.0f, 0.06f, 85, 7};

// Light distribution, 0 to 180 degrees in steps of 10: a downlight.
constexpr std::initializer_list<float> kDownlight = {
    1.0f, 0.98f, 0.94f, 0.87f, 0.77f, 0.64f, 0.5f, 0.34f, 0.17f, 0.02f,
    0.0f, 0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.0f,  0.0f};
// With equal neighbours, GetDistributionValue interpolates to 1 at any angle from 0 to 180
// degrees, so the candela property alone decides the result.
constexpr std::initializer_list<float> kEvenly = {
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// Builds the list afresh on each call. Thickness, weight and the other properties are written out
// by hand and not worked out from the layers, so a change to a layer has to be carried over to
// them. Order matters twice: the first element of a type becomes its default, and
// DefaultLayerMaterials keeps the first material of each name.
std::vector<ElementRecord> DefaultElements() {
  std::vector<ElementRecord> e;
  // Nine absorption values, one per octave band, all 1: an opening returns no sound. It has no
  // layers, so it adds nothing to the material list.
  e.push_back(Element(kElementVoid, "Void", "An opening with no construction.",
                      {{P::kTransparency, 1.0f}}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {},
                      0xC0C0C0));
  // Layers run from the outside in: tiles, roof space, insulation, ceiling board. The floor and
  // walls below keep to the same order.
  e.push_back(Element(kElementRoof, "TiledRoof_Insulated",
                      "Clay tiles on timber, ventilated roof space, 75 mm glass fibre over a plasterboard ceiling.",
                      {{P::kUValue, 0.46f}, {P::kAdmittance, 0.7f}, {P::kSolarAbsorption, 0.65f},
                       {P::kDecrementFactor, 0.99f}, {P::kThermalLag, 0.5f}, {P::kThickness, 125.0f},
                       {P::kWeight, 45.0f}, {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f},
                       {P::kCost, 65.0f}, {P::kExpectedLife, 50.0f}},
                      {0.3f, 0.29f, 0.1f, 0.05f, 0.04f, 0.07f, 0.09f, 0.1f, 0.1f},
                      {kTiles, kAirGap, kInsulation, kPlasterboard}, 0x4060A0));
  // Thickness is 100 + 10 = 110 mm. Weight is the sum of width in metres times density: 0.1 x 2300
  // + 0.01 x 200 = 232 kg per m2.
  e.push_back(Element(kElementFloor, "ConcreteSlab_OnGround", "100 mm concrete slab on ground with carpet.",
                      {{P::kUValue, 0.88f}, {P::kAdmittance, 4.2f}, {P::kSolarAbsorption, 0.5f},
                       {P::kDecrementFactor, 0.6f}, {P::kThermalLag, 3.0f}, {P::kThickness, 110.0f},
                       {P::kWeight, 232.0f}, {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f},
                       {P::kCost, 45.0f}, {P::kExpectedLife, 60.0f}},
                      {0.02f, 0.08f, 0.24f, 0.57f, 0.69f, 0.71f, 0.73f, 0.73f, 0.73f},
                      {kConcrete, kCarpet}, 0x808080));
  // The joists are not a layer, so the board alone gives the weight: 0.01 x 950 = 9.5. No thermal
  // lag is listed, which leaves the reset value.
  e.push_back(Element(kElementCeiling, "Plasterboard_Ceiling", "10 mm plasterboard on timber joists.",
                      {{P::kUValue, 2.2f}, {P::kAdmittance, 0.9f}, {P::kSolarAbsorption, 0.3f},
                       {P::kDecrementFactor, 1.0f}, {P::kThickness, 10.0f}, {P::kWeight, 9.5f},
                       {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f}, {P::kCost, 25.0f},
                       {P::kExpectedLife, 40.0f}},
                      {0.3f, 0.29f, 0.1f, 0.05f, 0.04f, 0.07f, 0.09f, 0.1f, 0.1f}, {kPlasterboard},
                      0xF0F0F0));
  // 110 + 50 + 110 + 13 = 283 mm, and 213.4 + 0.06 + 213.4 + 16.9 = 443.8, rounded to 444. As the
  // first wall it becomes the default wall, which GetDefaultElement also returns for a type out of
  // range.
  e.push_back(Element(kElementWall, "BrickCavity_Plastered", "Two leaves of 110 mm brick, 50 mm cavity, plaster inside.",
                      {{P::kUValue, 1.5f}, {P::kAdmittance, 4.4f}, {P::kSolarAbsorption, 0.7f},
                       {P::kDecrementFactor, 0.44f}, {P::kThermalLag, 7.0f}, {P::kThickness, 283.0f},
                       {P::kWeight, 444.0f}, {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f},
                       {P::kCost, 120.0f}, {P::kExpectedLife, 100.0f}},
                      {0.01f, 0.01f, 0.01f, 0.02f, 0.02f, 0.02f, 0.03f, 0.03f, 0.03f},
                      {kBrick, kAirGap, kBrick, kPlaster}, 0x3050B0));
  // 25 + 75 + 10 = 110 mm, and 16.25 + 0.9 + 9.5 = 26.65, rounded to 27. The studs are left out of
  // the layers.
  e.push_back(Element(kElementWall, "TimberFrame_Insulated",
                      "Timber cladding, 75 mm glass fibre between studs, plasterboard lining.",
                      {{P::kUValue, 0.52f}, {P::kAdmittance, 0.9f}, {P::kSolarAbsorption, 0.6f},
                       {P::kDecrementFactor, 0.99f}, {P::kThermalLag, 1.0f}, {P::kThickness, 110.0f},
                       {P::kWeight, 27.0f}, {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f},
                       {P::kCost, 95.0f}, {P::kExpectedLife, 50.0f}},
                      {0.15f, 0.15f, 0.11f, 0.1f, 0.07f, 0.06f, 0.07f, 0.07f, 0.07f},
                      {kTimber, kInsulation, kPlasterboard}, 0x80B0D0));
  e.push_back(Element(kElementPartition, "Plasterboard_StudPartition",
                      "10 mm plasterboard both sides of timber studs.",
                      {{P::kUValue, 2.1f}, {P::kAdmittance, 0.9f}, {P::kSolarAbsorption, 0.3f},
                       {P::kDecrementFactor, 1.0f}, {P::kThickness, 95.0f}, {P::kWeight, 22.0f},
                       {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f}, {P::kCost, 45.0f},
                       {P::kExpectedLife, 40.0f}},
                      {0.3f, 0.29f, 0.1f, 0.05f, 0.04f, 0.07f, 0.09f, 0.1f, 0.1f},
                      {kPlasterboard, kAirGap, kPlasterboard}, 0xE0E0E0));
  e.push_back(Element(kElementWindow, "SingleGlazed_TimberFrame", "4 mm clear glass in a timber frame.",
                      {{P::kUValue, 5.1f}, {P::kAdmittance, 5.1f}, {P::kShadingCoefficient, 0.94f},
                       {P::kTransparency, 0.86f}, {P::kRefractiveIndex, 1.52f}, {P::kAltSolarGainHeavy, 0.76f},
                       {P::kAltSolarGainLight, 0.82f}, {P::kFrameValue, 0.1f}, {P::kThickness, 4.0f},
                       {P::kWeight, 10.0f}, {P::kEmissivityInternal, 0.84f}, {P::kEmissivityExternal, 0.84f},
                       {P::kSpecularityInternal, 0.9f}, {P::kSpecularityExternal, 0.9f}, {P::kCost, 250.0f},
                       {P::kExpectedLife, 40.0f}},
                      {0.35f, 0.35f, 0.25f, 0.18f, 0.12f, 0.07f, 0.04f, 0.04f, 0.04f}, {kGlass},
                      0xFFE0C0));
  // 4 + 12 + 4 = 20 mm. The gap is spelled out because its width and conductivity differ from
  // kAirGap. It shares that name, so the material list keeps the 50 mm gap and not this one.
  e.push_back(Element(kElementWindow, "DoubleGlazed_AluminiumFrame",
                      "Two 4 mm clear panes with a 12 mm air gap in an aluminium frame.",
                      {{P::kUValue, 3.2f}, {P::kAdmittance, 3.2f}, {P::kShadingCoefficient, 0.81f},
                       {P::kTransparency, 0.76f}, {P::kRefractiveIndex, 1.52f}, {P::kAltSolarGainHeavy, 0.64f},
                       {P::kAltSolarGainLight, 0.71f}, {P::kFrameValue, 0.15f}, {P::kThickness, 20.0f},
                       {P::kWeight, 20.0f}, {P::kEmissivityInternal, 0.84f}, {P::kEmissivityExternal, 0.84f},
                       {P::kSpecularityInternal, 0.9f}, {P::kSpecularityExternal, 0.9f}, {P::kCost, 420.0f},
                       {P::kExpectedLife, 40.0f}},
                      {0.15f, 0.15f, 0.05f, 0.03f, 0.03f, 0.02f, 0.02f, 0.02f, 0.02f},
                      {kGlass, {"Air Gap", 12.0f, 1.2f, 1000.0f, 0.075f, 0, 1}, kGlass}, 0xFFE0C0));
  e.push_back(Element(kElementPanel, "Timber_Panel", "25 mm timber panel.",
                      {{P::kUValue, 2.9f}, {P::kAdmittance, 2.9f}, {P::kSolarAbsorption, 0.6f},
                       {P::kDecrementFactor, 0.98f}, {P::kThermalLag, 0.7f}, {P::kThickness, 25.0f},
                       {P::kWeight, 16.0f}, {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f},
                       {P::kCost, 60.0f}, {P::kExpectedLife, 30.0f}},
                      {0.28f, 0.28f, 0.22f, 0.17f, 0.09f, 0.1f, 0.11f, 0.11f, 0.11f}, {kTimber},
                      0x5080B0));
  // The material of kTimber at 40 mm, hence 0.04 x 650 = 26 kg per m2.
  e.push_back(Element(kElementDoor, "SolidTimber_Door", "40 mm solid timber door.",
                      {{P::kUValue, 2.3f}, {P::kAdmittance, 2.3f}, {P::kSolarAbsorption, 0.6f},
                       {P::kDecrementFactor, 0.95f}, {P::kThermalLag, 1.0f}, {P::kThickness, 40.0f},
                       {P::kWeight, 26.0f}, {P::kEmissivityInternal, 0.9f}, {P::kEmissivityExternal, 0.9f},
                       {P::kCost, 300.0f}, {P::kExpectedLife, 30.0f}},
                      {0.14f, 0.14f, 0.1f, 0.06f, 0.08f, 0.1f, 0.1f, 0.1f, 0.1f},
                      {{"Timber", 40.0f, 650.0f, 1200.0f, 0.14f, 115, 8}}, 0x3060A0));
  e.push_back(Element(kElementPoint, "Sensor_Point", "A point for readings and markers.",
                      {{P::kRadius, 50.0f}}, kEvenly, {}, 0x0000FF));
  e.push_back(Element(kElementSpeaker, "Omni_Speaker", "An omnidirectional loudspeaker.",
                      {{P::kSoundLevel, 90.0f}, {P::kElectricity, 50.0f}, {P::kLengthX, 300.0f},
                       {P::kWidthY, 300.0f}, {P::kHeightZ, 300.0f}, {P::kWeight, 8.0f}},
                      kEvenly, {}, 0x202020));
  // The profile scales the candela value: 1.0 x 140 at 0 degrees, 0.5 x 140 = 70 at 60 degrees and
  // nothing from 100 degrees on.
  e.push_back(Element(kElementLight, "Downlight_100W", "A 100 W incandescent downlight.",
                      {{P::kCandela, 140.0f}, {P::kElectricity, 100.0f}, {P::kHotSpotAngle, 30.0f},
                       {P::kCutOffAngle, 90.0f}, {P::kTotalLumens, 1360.0f}, {P::kLengthX, 150.0f},
                       {P::kWidthY, 150.0f}, {P::kRadius, 75.0f}, {P::kWeight, 1.0f}},
                      kDownlight, {}, 0x00FFFF));
  // Hourly operation: off at indexes 0 to 7, on from 8, half at 12, on again from 13 to 17 and off
  // from 18.
  e.push_back(Element(kElementAppliance, "Desktop_Computer", "A desktop computer with its screen.",
                      {{P::kHeatOutput, 150.0f}, {P::kLengthX, 500.0f}, {P::kWidthY, 600.0f},
                       {P::kHeightZ, 450.0f}, {P::kWeight, 12.0f}, {P::kEmissivityInternal, 150.0f}},
                      {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {},
                      0x404040));
  e.push_back(Element(kElementLine, "Line", "A line for guides and sections.", {{P::kRadius, 10.0f}},
                      kEvenly, {}, 0x000000));
  e.push_back(Element(kElementSolarCollector, "Photovoltaic_Panel", "A crystalline silicon photovoltaic panel.",
                      {{P::kElectricalEfficiency, 14.0f}, {P::kSpaceHeatingEfficiency, 0.0f}, {P::kCoverRefractiveIndex, 1.52f}, {P::kThickness, 40.0f}, {P::kWeight, 12.0f},
                       {P::kCost, 600.0f}, {P::kExpectedLife, 25.0f}},
                      kEvenly, {}, 0x602020));
  // Element has just given this type a cost per item. The line changes the last record, so it must
  // directly follow the panel's push_back.
  e[e.size() - 1].costMeasure = kCostPerArea;
  e.push_back(Element(kElementCamera, "Perspective_Camera", "A camera with a 60 degree perspective lens.",
                      {{P::kLensType, 0.0f}, {P::kHorizontalViewAngle, 60.0f}, {P::kVerticalViewAngle, 45.0f},
                       {P::kFrontClip, 100.0f}, {P::kRearClip, 100000.0f}},
                      {}, {}, 0x000000));
  // The first element of every type is its default.
  bool marked[kElementTypeCount] = {};
  // The type serves as the index, so it must stay below kElementTypeCount. BrickCavity_Plastered
  // gets the mark, while TimberFrame_Insulated finds its type taken and keeps 0.
  for (ElementRecord& element : e) {
    if (!marked[element.type]) element.defaultMark = 1;
    marked[element.type] = true;
  }
  return e;
}

// Collects the counted layers of the default elements, one per name, in order of first use: tiles,
// air gap, glass fibre, plasterboard and so on.
std::vector<LayerMaterialRecord> DefaultLayerMaterials() {
  std::vector<LayerMaterialRecord> materials;
  for (const ElementRecord& e : DefaultElements())
    for (int i = 0; i < e.layerCount; ++i) {
      const LayerMaterialRecord& layer = e.layers[i];
      // Compares the name alone, case included. The door's 40 mm "Timber" is therefore dropped,
      // because the 25 mm one of the timber-frame wall came first.
      const auto same = [&layer](const LayerMaterialRecord& m) { return std::strcmp(m.name, layer.name) == 0; };
      if (std::none_of(materials.begin(), materials.end(), same)) materials.push_back(layer);
    }
  return materials;
}

// Builds both default lists in memory and saves them as one file. The path comes back with the
// extension that SaveLibraryFile gives it, and the result is that method's 1 or 0.
int SaveDefaultLibrary(std::string& path) {
  MaterialClass materials;
  materials.NewLibrary();
  // Must be filled before the save, since the host writes this list when SaveLibraryFile asks for
  // the layer-material chunk.
  for (const LayerMaterialRecord& m : DefaultLayerMaterials()) materials.AddMaterial(m);
  // The library file's layer-material chunk comes from its host.
  struct Host : LibraryHost {
    explicit Host(const MaterialClass& m) : materials(m) {}
    void WriteLayerMaterialChunk(ChunkWriter& writer) override { materials.WriteMaterialChunk(writer); }
    const MaterialClass& materials;
  } host(materials);
  // The library keeps a pointer to the host, and the host a reference to the materials, so both
  // are declared earlier and outlive it.
  LibraryClass library(&host);
  // With ask at 0 a name already present would be replaced without a dialog.
  for (const ElementRecord& element : DefaultElements()) library.AddElement(element, 0);
  return library.SaveLibraryFile(path);
}
