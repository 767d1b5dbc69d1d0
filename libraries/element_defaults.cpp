// Defaults of new records, and the elements of the shipped default library.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/chunk_file.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"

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

void InitElementRecord(ElementRecord& element) {
  element = ElementRecord{};
  element.type = kElementCeiling;
  CopyTextField(element.name, sizeof(element.name), "[New Element]");
  CopyTextField(element.description, sizeof(element.description), "[No Description]");
  for (LayerMaterialRecord& layer : element.layers) InitLayerMaterial(layer);
  element.internalColour = 0xFFFFFF;
  element.externalColour = 0xFFFFFF;
  element.costMeasure = kCostPerArea;
  element.defaultMark = 0;
  element.layerCount = 0;
}

namespace {

struct Layer {
  const char* name;
  float width, density, specificHeat, conductivity;
  int hatch, group;
};

using Properties = std::initializer_list<std::pair<int, float>>;

ElementRecord Element(int type, const char* name, const char* description, Properties properties,
                      std::initializer_list<float> profile, std::initializer_list<Layer> layers,
                      std::int32_t colour) {
  ElementRecord e;
  InitElementRecord(e);
  e.type = type;
  CopyTextField(e.name, sizeof(e.name), name);
  CopyTextField(e.description, sizeof(e.description), description);
  for (auto [index, value] : properties) e.properties[index] = value;
  int i = 0;
  for (float value : profile) e.profile[i++] = value;
  i = 0;
  for (const Layer& l : layers) {
    LayerMaterialRecord& r = e.layers[i++];
    CopyTextField(r.name, sizeof(r.name), l.name);
    r.width = l.width, r.density = l.density, r.specificHeat = l.specificHeat;
    r.conductivity = l.conductivity, r.hatch = l.hatch, r.group = l.group;
  }
  e.layerCount = static_cast<std::int32_t>(layers.size());
  e.internalColour = colour;
  e.externalColour = colour;
  if (type >= kElementPoint && type != kElementAppliance) e.costMeasure = kCostPerItem;
  return e;
}

// Layer materials: name, width mm, density, specific heat, conductivity,
// hatch, group.
constexpr Layer kPlaster{"Plaster", 13.0f, 1300.0f, 1000.0f, 0.5f, 12, 2};
constexpr Layer kPlasterboard{"Plasterboard", 10.0f, 950.0f, 840.0f, 0.16f, 12, 2};
constexpr Layer kBrick{"Brick", 110.0f, 1940.0f, 920.0f, 1.15f, 25, 1};
constexpr Layer kAirGap{"Air Gap", 50.0f, 1.2f, 1000.0f, 0.0f, 0, 0};
constexpr Layer kConcrete{"Concrete", 100.0f, 2300.0f, 880.0f, 1.4f, 35, 1};
constexpr Layer kInsulation{"Glass Fibre Batts", 75.0f, 12.0f, 840.0f, 0.04f, 55, 4};
constexpr Layer kTimber{"Timber", 25.0f, 650.0f, 1200.0f, 0.14f, 45, 3};
constexpr Layer kTiles{"Clay Tiles", 15.0f, 1900.0f, 800.0f, 0.84f, 25, 1};
constexpr Layer kGlass{"Glass", 4.0f, 2500.0f, 840.0f, 1.05f, 0, 6};
constexpr Layer kCarpet{"Carpet", 10.0f, 200.0f, 1300.0f, 0.06f, 0, 7};

// Absorption coefficients of the nine octave bands 63 Hz..16 kHz.
#define ABSORPTION(a, b, c, d, e, f, g, h, i) {a, b, c, d, e, f, g, h, i}

// Light distribution, 0 to 180 degrees in steps of 10: a downlight.
constexpr std::initializer_list<float> kDownlight = {
    1.0f, 0.98f, 0.94f, 0.87f, 0.77f, 0.64f, 0.5f, 0.34f, 0.17f, 0.02f,
    0.0f, 0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.0f,  0.0f};
constexpr std::initializer_list<float> kEvenly = {
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

std::vector<ElementRecord> DefaultElements() {
  std::vector<ElementRecord> e;
  e.push_back(Element(kElementVoid, "Void", "An opening with no construction.",
                      {{kPropTransparency, 1.0f}}, ABSORPTION(1, 1, 1, 1, 1, 1, 1, 1, 1), {},
                      0xC0C0C0));
  e.push_back(Element(kElementRoof, "TiledRoof_Insulated",
                      "Clay tiles on timber, ventilated roof space, 75 mm glass fibre over a plasterboard ceiling.",
                      {{kPropUValue, 0.46f}, {kPropAdmittance, 0.7f}, {kPropSolarAbsorption, 0.65f},
                       {kPropDecrementFactor, 0.99f}, {kPropThermalLag, 0.5f}, {kPropThickness, 125.0f},
                       {kPropWeight, 45.0f}, {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f},
                       {kPropCost, 65.0f}, {kPropExpectedLife, 50.0f}},
                      ABSORPTION(0.3f, 0.29f, 0.1f, 0.05f, 0.04f, 0.07f, 0.09f, 0.1f, 0.1f),
                      {kTiles, kAirGap, kInsulation, kPlasterboard}, 0x4060A0));
  e.push_back(Element(kElementFloor, "ConcreteSlab_OnGround", "100 mm concrete slab on ground with carpet.",
                      {{kPropUValue, 0.88f}, {kPropAdmittance, 4.2f}, {kPropSolarAbsorption, 0.5f},
                       {kPropDecrementFactor, 0.6f}, {kPropThermalLag, 3.0f}, {kPropThickness, 110.0f},
                       {kPropWeight, 232.0f}, {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f},
                       {kPropCost, 45.0f}, {kPropExpectedLife, 60.0f}},
                      ABSORPTION(0.02f, 0.08f, 0.24f, 0.57f, 0.69f, 0.71f, 0.73f, 0.73f, 0.73f),
                      {kConcrete, kCarpet}, 0x808080));
  e.push_back(Element(kElementCeiling, "Plasterboard_Ceiling", "10 mm plasterboard on timber joists.",
                      {{kPropUValue, 2.2f}, {kPropAdmittance, 0.9f}, {kPropSolarAbsorption, 0.3f},
                       {kPropDecrementFactor, 1.0f}, {kPropThickness, 10.0f}, {kPropWeight, 9.5f},
                       {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f}, {kPropCost, 25.0f},
                       {kPropExpectedLife, 40.0f}},
                      ABSORPTION(0.3f, 0.29f, 0.1f, 0.05f, 0.04f, 0.07f, 0.09f, 0.1f, 0.1f), {kPlasterboard},
                      0xF0F0F0));
  e.push_back(Element(kElementWall, "BrickCavity_Plastered", "Two leaves of 110 mm brick, 50 mm cavity, plaster inside.",
                      {{kPropUValue, 1.5f}, {kPropAdmittance, 4.4f}, {kPropSolarAbsorption, 0.7f},
                       {kPropDecrementFactor, 0.44f}, {kPropThermalLag, 7.0f}, {kPropThickness, 283.0f},
                       {kPropWeight, 444.0f}, {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f},
                       {kPropCost, 120.0f}, {kPropExpectedLife, 100.0f}},
                      ABSORPTION(0.01f, 0.01f, 0.01f, 0.02f, 0.02f, 0.02f, 0.03f, 0.03f, 0.03f),
                      {kBrick, kAirGap, kBrick, kPlaster}, 0x3050B0));
  e.push_back(Element(kElementWall, "TimberFrame_Insulated",
                      "Timber cladding, 75 mm glass fibre between studs, plasterboard lining.",
                      {{kPropUValue, 0.52f}, {kPropAdmittance, 0.9f}, {kPropSolarAbsorption, 0.6f},
                       {kPropDecrementFactor, 0.99f}, {kPropThermalLag, 1.0f}, {kPropThickness, 110.0f},
                       {kPropWeight, 27.0f}, {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f},
                       {kPropCost, 95.0f}, {kPropExpectedLife, 50.0f}},
                      ABSORPTION(0.15f, 0.15f, 0.11f, 0.1f, 0.07f, 0.06f, 0.07f, 0.07f, 0.07f),
                      {kTimber, kInsulation, kPlasterboard}, 0x80B0D0));
  e.push_back(Element(kElementPartition, "Plasterboard_StudPartition",
                      "10 mm plasterboard both sides of timber studs.",
                      {{kPropUValue, 2.1f}, {kPropAdmittance, 0.9f}, {kPropSolarAbsorption, 0.3f},
                       {kPropDecrementFactor, 1.0f}, {kPropThickness, 95.0f}, {kPropWeight, 22.0f},
                       {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f}, {kPropCost, 45.0f},
                       {kPropExpectedLife, 40.0f}},
                      ABSORPTION(0.3f, 0.29f, 0.1f, 0.05f, 0.04f, 0.07f, 0.09f, 0.1f, 0.1f),
                      {kPlasterboard, kAirGap, kPlasterboard}, 0xE0E0E0));
  e.push_back(Element(kElementWindow, "SingleGlazed_TimberFrame", "4 mm clear glass in a timber frame.",
                      {{kPropUValue, 5.1f}, {kPropAdmittance, 5.1f}, {kPropShadingCoefficient, 0.94f},
                       {kPropTransparency, 0.86f}, {kPropRefractiveIndex, 1.52f}, {kPropAltSolarGainHeavy, 0.76f},
                       {kPropAltSolarGainLight, 0.82f}, {kPropFrameValue, 0.1f}, {kPropThickness, 4.0f},
                       {kPropWeight, 10.0f}, {kPropEmissivityInternal, 0.84f}, {kPropEmissivityExternal, 0.84f},
                       {kPropSpecularityInternal, 0.9f}, {kPropSpecularityExternal, 0.9f}, {kPropCost, 250.0f},
                       {kPropExpectedLife, 40.0f}},
                      ABSORPTION(0.35f, 0.35f, 0.25f, 0.18f, 0.12f, 0.07f, 0.04f, 0.04f, 0.04f), {kGlass},
                      0xFFE0C0));
  e.push_back(Element(kElementWindow, "DoubleGlazed_AluminiumFrame",
                      "Two 4 mm clear panes with a 12 mm air gap in an aluminium frame.",
                      {{kPropUValue, 3.2f}, {kPropAdmittance, 3.2f}, {kPropShadingCoefficient, 0.81f},
                       {kPropTransparency, 0.76f}, {kPropRefractiveIndex, 1.52f}, {kPropAltSolarGainHeavy, 0.64f},
                       {kPropAltSolarGainLight, 0.71f}, {kPropFrameValue, 0.15f}, {kPropThickness, 20.0f},
                       {kPropWeight, 20.0f}, {kPropEmissivityInternal, 0.84f}, {kPropEmissivityExternal, 0.84f},
                       {kPropSpecularityInternal, 0.9f}, {kPropSpecularityExternal, 0.9f}, {kPropCost, 420.0f},
                       {kPropExpectedLife, 40.0f}},
                      ABSORPTION(0.15f, 0.15f, 0.05f, 0.03f, 0.03f, 0.02f, 0.02f, 0.02f, 0.02f),
                      {kGlass, {"Air Gap", 12.0f, 1.2f, 1000.0f, 0.0f, 0, 0}, kGlass}, 0xFFE0C0));
  e.push_back(Element(kElementPanel, "Timber_Panel", "25 mm timber panel.",
                      {{kPropUValue, 2.9f}, {kPropAdmittance, 2.9f}, {kPropSolarAbsorption, 0.6f},
                       {kPropDecrementFactor, 0.98f}, {kPropThermalLag, 0.7f}, {kPropThickness, 25.0f},
                       {kPropWeight, 16.0f}, {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f},
                       {kPropCost, 60.0f}, {kPropExpectedLife, 30.0f}},
                      ABSORPTION(0.28f, 0.28f, 0.22f, 0.17f, 0.09f, 0.1f, 0.11f, 0.11f, 0.11f), {kTimber},
                      0x5080B0));
  e.push_back(Element(kElementDoor, "SolidTimber_Door", "40 mm solid timber door.",
                      {{kPropUValue, 2.3f}, {kPropAdmittance, 2.3f}, {kPropSolarAbsorption, 0.6f},
                       {kPropDecrementFactor, 0.95f}, {kPropThermalLag, 1.0f}, {kPropThickness, 40.0f},
                       {kPropWeight, 26.0f}, {kPropEmissivityInternal, 0.9f}, {kPropEmissivityExternal, 0.9f},
                       {kPropCost, 300.0f}, {kPropExpectedLife, 30.0f}},
                      ABSORPTION(0.14f, 0.14f, 0.1f, 0.06f, 0.08f, 0.1f, 0.1f, 0.1f, 0.1f),
                      {{"Timber", 40.0f, 650.0f, 1200.0f, 0.14f, 45, 3}}, 0x3060A0));
  e.push_back(Element(kElementPoint, "Sensor_Point", "A point for readings and markers.",
                      {{kPropRadius, 50.0f}}, kEvenly, {}, 0x0000FF));
  e.push_back(Element(kElementSpeaker, "Omni_Speaker", "An omnidirectional loudspeaker.",
                      {{kPropSoundLevel, 90.0f}, {kPropElectricity, 50.0f}, {kPropLengthX, 300.0f},
                       {kPropWidthY, 300.0f}, {kPropHeightZ, 300.0f}, {kPropWeight, 8.0f}},
                      kEvenly, {}, 0x202020));
  e.push_back(Element(kElementLight, "Downlight_100W", "A 100 W incandescent downlight.",
                      {{kPropCandela, 140.0f}, {kPropElectricity, 100.0f}, {kPropHotSpotAngle, 30.0f},
                       {kPropCutOffAngle, 90.0f}, {kPropTotalLumens, 1360.0f}, {kPropLengthX, 150.0f},
                       {kPropWidthY, 150.0f}, {kPropRadius, 75.0f}, {kPropWeight, 1.0f}},
                      kDownlight, {}, 0x00FFFF));
  e.push_back(Element(kElementAppliance, "Desktop_Computer", "A desktop computer with its screen.",
                      {{kPropHeatOutput, 150.0f}, {kPropLengthX, 500.0f}, {kPropWidthY, 600.0f},
                       {kPropHeightZ, 450.0f}, {kPropWeight, 12.0f}, {kPropEmissivityInternal, 150.0f}},
                      {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {},
                      0x404040));
  e.push_back(Element(kElementLine, "Line", "A line for guides and sections.", {{kPropRadius, 10.0f}},
                      kEvenly, {}, 0x000000));
  e.push_back(Element(kElementSolarCollector, "Photovoltaic_Panel", "A crystalline silicon photovoltaic panel.",
                      {{0, 14.0f}, {1, 0.0f}, {2, 1.52f}, {kPropThickness, 40.0f}, {kPropWeight, 12.0f},
                       {kPropCost, 600.0f}, {kPropExpectedLife, 25.0f}},
                      kEvenly, {}, 0x602020));
  e[e.size() - 1].costMeasure = kCostPerArea;
  e.push_back(Element(kElementCamera, "Perspective_Camera", "A camera with a 60 degree perspective lens.",
                      {{kPropLensType, 0.0f}, {kPropCutOffAngle, 60.0f}, {kPropTotalLumens, 45.0f},
                       {kPropThermalLag, 100.0f}, {kPropAltSolarGainLight, 100000.0f}},
                      {}, {}, 0x000000));
  // The first element of every type is its default.
  bool marked[kElementTypeCount] = {};
  for (ElementRecord& element : e) {
    if (!marked[element.type]) element.defaultMark = 1;
    marked[element.type] = true;
  }
  return e;
}
#undef ABSORPTION
