#pragma once
// The shading table the shading. queries work out for the current object,
// kept with the interpreter until the current object changes.
#include "analysis/solar/shading_tables.h"

namespace olx::scripting {

struct QueryShading {
  ShadingTableSet tables;
  int object = -1;  // the object the table belongs to
  int table = -1;   // its index in `tables`, -1 none
};

}  // namespace olx::scripting
