#pragma once
// Saving, copying and printing drawings. A picture export takes the image the
// drawing already shows; a vector export (SVG) and printing redraw the drawing
// on another device with the printing flag set, then give it its own canvas,
// size, view and flag back. Raster operations work only on images, so overlays
// come out in copy mode on paper and in SVG.
#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class Draw3DClass;
class DrawingClass;
class QPrinter;
struct KeyModifiers;

// Kind codes of SaveImage. Any other kind copies an SVG to the clipboard.
enum SaveImageKind {
  kCopyPictureOrVector = 0,  // the picture; with Ctrl held the SVG
  kCopyVector = 1,           // SVG (and a bitmap of it) to the clipboard
  kCopyPicture = 2,          // the shown picture to the clipboard
  kVectorFile = 3,           // SVG file; the text is the path
  kPictureFile = 4,          // BMP file (PNG when the path ends ".png"); the text is the path
  kJpegFile = 5              // JPEG file; the text is the path
};

// Results: 1 vector output, 2 picture output, 0 failure (a message was shown).
int SaveImage(Draw3DClass& drawing, const QString& text, int kind);
// The drawing redrawn as an SVG document (title and description `title`),
// for a caller that writes the file itself; empty when nothing came out.
QByteArray VectorPictureBytes(Draw3DClass& drawing, const QString& title);
// Prints one page, scaled to the page with the shown image's aspect ratio,
// on the given printer or else the default one. 1 printed, 0 no printer.
int Print(Draw3DClass& drawing, const QString& title, QPrinter* printer = nullptr);

// What saving and printing need of a drawing; the 2-D and 3-D drawings each
// have one.
class OutputDrawing {
 public:
  virtual ~OutputDrawing() = default;
  virtual DrawingClass& Drawing() = 0;
  virtual void Redraw() = 0;
  virtual void FinishPrint() = 0;
  virtual KeyModifiers Modifiers() = 0;
  // Keep and give back the view values that fitting to a page changes.
  virtual void KeepView() = 0;
  virtual void RestoreView() = 0;
  virtual void FitToPage(int w, int h) = 0;
};
int SaveDrawingImage(OutputDrawing& drawing, const QString& text, int kind);
int PrintDrawing(OutputDrawing& drawing, const QString& title, QPrinter* printer);

// Messages of these operations (caption = the text argument). The program
// shows them in a message box; by default they go to the log.
using OutputMessageHandler = std::function<void(const QString& caption, const QString& message)>;
void SetOutputMessageHandler(OutputMessageHandler handler);

// The SVG's frame in 0.01 mm for a drawing of w x h pixels on a screen of
// hMm x vMm millimetres and hRes x vRes pixels (products first, then the
// division, truncated).
struct VectorFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};
VectorFrame VectorFrameOf(int w, int h, int hMm, int vMm, int hRes, int vRes);

// The printed size on a page of pw x ph pixels for an image of iw x ih:
// as wide as the page unless that makes it too tall.
QSize PrintPageSize(int iw, int ih, int pw, int ph);
