#pragma once
// The picture the child-object tool button shows once a kind of child object
// was chosen: the kind's picture with a small triangle at its right edge that
// says the button also opens the children menu.
#include <QIcon>
#include <QImage>

namespace olx::app {

// Index 0 window, 1 void, 2 panel, 3 door (the order of the children
// commands); any other index gives a null image.
QImage ChildButtonPicture(int index);
QIcon ChildButtonGlyph(int index);

}  // namespace olx::app
