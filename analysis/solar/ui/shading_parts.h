#pragma once
// The shading tables in the main program: whole-model undo steps take them
// with the objects that index them and put them back. (The tables are made
// by the inter-zonal adjacency calculation, which the thermal engine's parts
// run as "Inter-Zonal Adjacencies...".)
namespace olx::app {

class ProgramInterface;

void ConnectShadingTables(ProgramInterface& program);

}  // namespace olx::app
