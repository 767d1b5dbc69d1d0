#pragma once
// The selection counts made anew from the objects' and nodes' states, after
// an operation that set those states directly (an undo step that replaced
// objects wholesale, an extrusion that selected its base).
class Model3DClass;

void RecountSelection(Model3DClass& m);
