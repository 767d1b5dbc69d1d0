#pragma once
// The Material Assignments page's rules: the two lists of library elements
// filtered by element type (a chosen material of another type shown as an
// extra "<<name>>" line), the choices (primary and alternate move together
// while they are the same element), and the assignment of the chosen type
// and materials to the selected objects.
#include <string>
#include <vector>

class LibraryClass;
class Model3DClass;

struct MaterialLine {
  std::string text;
  int element = -1;
};

struct MaterialLists {
  std::vector<MaterialLine> primary, alternate;
  int primaryChosen = -1, alternateChosen = -1;  // line indices, -1 none
  std::string primaryLabel, alternateLabel;      // "[Undefined]" for an invalid material
};

// The element types of the type list, item i standing for type i - 1.
extern const char* const kMaterialTypeItems[17];

// type -1 lists every element.
MaterialLists FillMaterialLists(const LibraryClass& library, int type, int primary, int alternate);

struct MaterialChoice {
  int primary = -1;
  int alternate = -1;
  // A line chosen in the primary list: while both were the same element
  // the alternate follows.
  void ChoosePrimary(int element) {
    if (alternate == primary) alternate = element;
    primary = element;
  }
  void ChooseAlternate(int element) { alternate = element; }
};

// Writes the chosen element type (typeItem > 0: type typeItem - 1) and the
// materials (an element >= 0) into every selected object as one undo step.
// The number of objects written; 0 and no change when nothing is chosen or
// nothing is selected.
int ApplyMaterialChoice(Model3DClass& model, int typeItem, int primary, int alternate);
