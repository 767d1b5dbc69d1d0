#pragma once
// The few element-library facts that the geometry and the ray caster read:
// numbered element properties (3 transparency, 4 refractive index, 8 radius of point objects,
// 14 external specularity), the element colour and its reflectance. The
// program connects its element library (LibraryElementProperties, in
// library_element_properties.h); without one every property is 0.
// The program connects it at start-up (SetElementProperties).
#include <cstdint>

enum ElementProperty : int {
  kPropTransparency = 3,
  kPropRefractiveIndex = 4,
  kPropRadius = 8,
  kPropSpecularity = 14,
};

class ElementProperties {
 public:
  virtual ~ElementProperties() = default;
  virtual float GetElementProperty(int element, int property) const = 0;
  // Colour of the element's side (1 external) as 0x00BBGGRR.
  virtual int32_t GetElementColour(int element, int side) const = 0;
  // Reflectance 0..1 of a surface of that colour and transparency.
  virtual float ColourToReflectance(int32_t colour, float transparency) const = 0;
};

// The element properties in use (not owned); null gives 0 for everything.
void SetElementProperties(const ElementProperties* source);
const ElementProperties* GetElementProperties();
float ElementPropertyOf(int element, int property);
