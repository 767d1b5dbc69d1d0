#pragma once
// Element properties with the CFD values of a few materials, for the CFD tests.
#include <cstdint>
#include <map>
#include <utility>

#include "model/element_properties.h"

class CfdElements : public ElementProperties {
 public:
  std::map<std::pair<int, int>, float> values;
  float GetElementProperty(int element, int property) const override {
    auto it = values.find({element, property});
    return it == values.end() ? 0.0f : it->second;
  }
  int32_t GetElementColour(int, int) const override { return 0x808080; }
  float ColourToReflectance(int32_t, float) const override { return 0.5f; }
};
