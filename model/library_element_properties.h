#pragma once
// The element library as the source of the properties the geometry and the
// ray caster read (transparency, radius, specularity, colours, reflectance).
// The program installs one over its element library with
// SetElementProperties.
#include <cstdint>

#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/element_properties.h"

class LibraryElementProperties : public ElementProperties {
 public:
  explicit LibraryElementProperties(const LibraryClass& library) : library_(library) {}
  float GetElementProperty(int element, int property) const override {
    return library_.GetElementProperty(element, property);
  }
  int32_t GetElementColour(int element, int side) const override { return library_.GetElementColour(element, side); }
  float ColourToReflectance(int32_t colour, float transparency) const override {
    return ::ColourToReflectance(colour, transparency);
  }

 private:
  const LibraryClass& library_;
};
