#pragma once
// The colours a zone gives the shadows it casts and the sun patches its
// reflectors throw, in the model view and on the sun-path diagram. A zone
// uses its own pair only while its own-colours flag (0x8000) is set;
// otherwise shadows take the default shadow colour and reflections the sun
// patch colour. An own colour equal to the canvas colour would vanish on it:
// it is first replaced in the zone record (the shadow by the default shadow
// colour, the reflection by white).
#include "common/drawing.h"

class Model3DClass;

TColor ZoneShadowColour(Model3DClass& model, int zone);
TColor ZoneReflectionColour(Model3DClass& model, int zone);
