#pragma once
// The picture the child-object tool button shows once a kind of child object
// was chosen: the kind's picture with a small triangle at its right edge that
// says the button also opens the children menu.
#include <QIcon>
#include <QImage>

class QPainter;

namespace olx::app {

// Index 0 window, 1 void, 2 panel, 3 door (the order of the children
// commands); any other index gives a null image.
QImage ChildButtonPicture(int index);
QIcon ChildButtonGlyph(int index);

// The small triangle a tool button's picture carries when the button also
// opens a menu: from (21, top) to (23, top + 2) to (21, top + 4) and back,
// with its middle line from (21, top + 2) to (23, top + 2).
void DrawMenuTriangle(QPainter& p, int top);
// The picture as a button's icon; a null picture gives no icon.
QIcon GlyphIcon(const QImage& picture);

}  // namespace olx::app
