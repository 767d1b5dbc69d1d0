#pragma once
// Objects name their elements by index into the element library. A library
// that holds fewer elements than the objects use (a damaged old model, a
// smaller library loaded in the editor, a default library loaded for a
// model without one) would make the saved model one that its reader
// refuses; these map such indices instead, and the caller says so.
#include <string>

class LibraryClass;
class Model3DClass;

// The highest material or alternate element index of the objects in use;
// -1 when none names an element.
int HighestElementInUse(const Model3DClass& model);

// Every object in use whose material element the library lacks gets the
// library's default element of the object's kind, and an alternate element
// the library lacks becomes none (-1). An empty library changes nothing
// (the indices wait for the library loaded next). Returns how many objects
// changed; the model is marked modified when any did.
int MapMissingElements(Model3DClass& model, const LibraryClass& library);

// What MapMissingElements did, for the user: "" when it changed nothing.
std::string MissingElementsMessage(int objects, int elementCount);
