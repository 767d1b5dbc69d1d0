#pragma once
// The shading mask of a window as the HTB2 thermal simulator reads it: a
// block "!MASK 'Win%04d'" of 36 azimuth lines (5, 15, ... 355 degrees) of 9
// unshaded fractions (altitudes 5, 15, ... 85 degrees), each " %0.2f", and
// "!END". The fractions come from the window's shading table or, when it has
// none, from the sun-path diagram's calculated sky grid averaged into the
// same 9 x 36 cells. Both sources are read through the one cell lookup of
// the shading tables (the mask's azimuths turned by 180 degrees), so a table
// and a grid holding the same shading give the same mask.
#include <cstdint>
#include <string>

#include "analysis/solar/shading_tables.h"

class Model3DClass;
struct SunPathDiagram;

// The mask block (leading "\n", "!MASK" line, 36 lines, "!END\n") of 9 x 36
// signed percents shaded in table layout (row = altitude band, column =
// table azimuth band). A negative cell (sun behind the surface) counts by
// its size; every fraction lies in 0..1.
std::string FormatHTB2MaskBlock(const std::int8_t* cells, int objectIndex, float northAngle);

// The diagram's sky grid averaged into 9 x 36 table cells (a cell without
// grid values is 0). False when the grid is not larger than 9 x 36.
bool AverageSkyGridToTable(const SunPathDiagram& diagram, std::int8_t cells[kShadingCells]);

// Writes the mask file of `object` (".txt" added to a name without an
// extension; the caller sees the change). The shading table comes first;
// else the diagram's sky grid when it was calculated for this object. With
// neither, nothing is written: "There is no shading table or calculated
// shading for this surface." and 0. A file that cannot be written: "Cannot
// create shading data file." through the model's message routine and 0; an
// earlier file of that name stays. 1 written.
int WriteHTB2ShadingMask(std::string& fileName, Model3DClass& model, const ShadingTableSet& tables,
                         const SunPathDiagram& diagram, int object, float northAngle);
