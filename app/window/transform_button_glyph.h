#pragma once
// The picture the transform tool button shows once a transform was started:
// the kind's picture with a small triangle at its lower right corner that
// says the button also opens the transform menu.
#include <QIcon>
#include <QImage>

namespace olx::app {

// Kind -1 origin, 0 move, 1 rotate, 3 scale, 4 mirror, 5 extrude, 7 revolve
// (the editing tool's transform kinds); any other kind gives a null image.
QImage TransformButtonPicture(int kind);
QIcon TransformButtonGlyph(int kind);

}  // namespace olx::app
