#pragma once
// The drawing base of every view and graph: a canvas with the pen, brush,
// font and raster-operation state of a classic device context, drawn onto a
// QImage (or, for printing and vector export, any QPaintDevice), and the
// DrawingClass that all drawing code goes through.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <memory>

// Colours are 0x00BBGGRR values (lowest byte red), as stored in the files.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;

inline QRgb ToQRgb(TColor c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline TColor FromQRgb(QRgb c) {
  return TColor(qRed(c)) | (TColor(qGreen(c)) << 8) | (TColor(qBlue(c)) << 16);
}
inline TColor RGBColour(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

enum TPenStyle { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid = 0, bsClear = 1 };
// Pen modes; each names one binary raster operation of the canvas.
enum TPenMode {
  pmBlack = 0, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

// Binary raster operations (destination from pen P and destination D).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

int PenModeToRasterOp(TPenMode mode);
TPenMode RasterOpToPenMode(int rop);

// Background modes and text-alignment flags of the canvas.
constexpr int BK_TRANSPARENT = 1;
constexpr int BK_OPAQUE = 2;
constexpr int TA_LEFT = 0;
constexpr int TA_RIGHT = 2;
constexpr int TA_CENTER = 6;
constexpr int TA_TOP = 0;
constexpr int TA_BOTTOM = 8;
constexpr int TA_BASELINE = 24;

struct CanvasPen {
  TColor colour = clBlack;
  TPenStyle style = psSolid;
  int width = 1;
  TPenMode mode = pmCopy;
};

struct CanvasBrush {
  TColor colour = clWhite;
  TBrushStyle style = bsSolid;
};

struct CanvasFont {
  QString family = QStringLiteral("DejaVu Sans");
  int pointSize = 8;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  TColor colour = clBlack;
};

// A device-context-like canvas. Lines and pixels on an image are set by the
// canvas itself, so the pixel rules are exact: a line covers its first pixel
// and not its last, and every raster operation applies per pixel. Text, ellipses,
// polygons and fills go through QPainter with the raster operation mapped to
// its composition mode. On a device that is not an image (printer, SVG) raster
// operations cannot work and everything is drawn in copy mode. Styled lines
// leave their gaps untouched whatever the background mode, so that a dotted
// XOR overlay erases itself exactly.
class DrawCanvas {
 public:
  // A canvas on its own image of the given size (RGB32, filled white).
  DrawCanvas(int width, int height);
  // A canvas on a device owned by the caller (an image, a printer, an SVG file).
  explicit DrawCanvas(QPaintDevice* device);
  ~DrawCanvas();
  DrawCanvas(const DrawCanvas&) = delete;
  DrawCanvas& operator=(const DrawCanvas&) = delete;

  // The image drawn on, or null when the device is not an image.
  QImage* Image() { return image_; }
  const QImage* Image() const { return image_; }
  QPaintDevice* Device() { return device_; }
  int Width() const;
  int Height() const;
  // Resizes the canvas's own image (no effect on a caller's device).
  void Resize(int width, int height);
  // Ends painting so that the image may be saved or copied consistently.
  void Flush();
  // The canvas's painter, for pictures drawn with QPainter itself (copy
  // mode, no antialiasing as it comes); the caller saves and restores its
  // state around its drawing.
  QPainter& Painter() { return BeginPainter(); }

  CanvasPen pen;
  CanvasBrush brush;
  CanvasFont font;
  int bkMode = BK_OPAQUE;
  TColor bkColour = clWhite;
  int textAlign = TA_LEFT | TA_TOP;
  int fillAlternate = 1;  // polygon fill mode: 1 alternate, 0 winding

  int RasterOp() const { return PenModeToRasterOp(pen.mode); }
  void SetRasterOp(int rop) { pen.mode = RasterOpToPenMode(rop); }

  int PenX() const { return penX_; }
  int PenY() const { return penY_; }
  void MoveTo(int x, int y) { penX_ = x; penY_ = y; }
  // A line from the pen position to (x, y), the last pixel left out.
  void LineTo(int x, int y);

  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor colour);  // copy mode, whatever the pen

  void TextOut(int x, int y, const QString& text);
  // The same, turned counter-clockwise by the angle in tenths of a degree.
  void TextOutRotated(int x, int y, const QString& text, int escapement);
  int TextWidth(const QString& text);
  int TextHeight(const QString& text);

  // Shapes inside the box (left, top) .. (right, bottom), right and bottom
  // edges excluded: outline with the pen, inside with the brush.
  void Ellipse(int left, int top, int right, int bottom);
  void Rectangle(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom);  // brush only
  void InvertRect(int left, int top, int right, int bottom);
  void Polygon(const QPoint* points, int count);

  QFont MakeFont() const;

 private:
  void PrepareDirect();
  // Solid lines up to this width are drawn on the image directly.
  static constexpr int kMaxDirectWidth = 16;
  void WideLine(int x0, int y0, int x1, int y1);
  void PlotRop(int x, int y, uint32_t penRgb, int rop);
  QPainter& BeginPainter();
  void SetupPainter(QPainter& painter, bool withPen, bool withBrush);
  bool RasterOpsWork() const { return image_ != nullptr; }

  std::unique_ptr<QImage> ownImage_;
  QImage* image_ = nullptr;
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> painter_;
  int penX_ = 0;
  int penY_ = 0;
};

// The control that shows a drawing (a widget in the programs, a test double in
// the tests).
class ImageControl {
 public:
  virtual ~ImageControl() = default;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual int CursorShape() const = 0;
  virtual void SetCursorShape(int cursor) = 0;
  virtual void Repaint() = 0;
};

// Float pixel positions become whole pixels by truncation toward zero; values
// beyond +/- kMaxPixel (a point far off the image: a node 1,000 km away in a
// view zoomed in) are held there, so that the drawing code may add marker
// sizes, offsets and other such positions to them without leaving the int
// range.
inline constexpr int kMaxPixel = 1 << 28;
int TruncPixel(double value);

class DrawingClass {
 public:
  DrawingClass() = default;

  void AttachImage(DrawCanvas* canvas, ImageControl* image);
  void SetUniformScale(int flag) { uniformScale = flag; }
  void SetMargins(float left, float right, float top, float bottom);
  int IsPrinting() const { return printing; }
  int SetBackgroundMode(int mode);
  TColor SetBackgroundColour(TColor colour);
  int SetTextAlign(int align);
  int SetRasterOp(int rop);
  float GetTextHeight(const QString& text) const;
  float GetTextWidth(const QString& text) const;
  void DrawTextAt(float x, float y, const QString& text);
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void SetBrush(TColor colour, TBrushStyle style);
  void SetPen(TColor colour, TPenStyle style, int width);
  void SetFontColour(TColor colour);
  void ClearBackground(TColor colour);
  void DrawFrame(int left, int top, int right, int bottom);
  void SetCursor(int cursor);
  void UpdateControl();
  void ArrowTo(float x, float y, float headSize);
  void DrawTransparentText(int x, int y, const QString& text, int below);

  // Pen and brush keeping for XOR overlays (the spare pen and brush).
  void SavePen();
  void RestorePen();
  void SetPenMode(TPenMode mode);
  void SaveBrush();
  void RestoreBrush();

  // Pixels as the node handles use them.
  TColor WritePixel(int x, int y, TColor colour);
  TColor ReadPixel(int x, int y) const;
  TColor MatchDeviceColours(TColor colour);

  DrawCanvas* Canvas() const { return canvas; }

  int width = 1;
  int height = 1;
  float topMargin = 0.0f;
  float bottomMargin = 0.0f;
  float rightMargin = 0.0f;
  float leftMargin = 0.0f;
  int lastMouseX = 0;
  int lastMouseY = 0;
  int mouseState = 0;
  int dragged = 0;
  int extentsLock = 0;
  int uniformScale = 0;
  int textAlignment = TA_BASELINE;
  int monochrome = 0;
  int printing = 0;
  DrawCanvas* canvas = nullptr;
  ImageControl* image = nullptr;
  CanvasBrush spareBrush;
  CanvasPen sparePen;
};

// The node-handle state marks: selected, unselected, no handle.
struct HandleMarkTable {
  TColor selected = RGBColour(249, 0, 0);
  TColor unselected = RGBColour(128, 0, 0);
  TColor none = clBlack;
};
extern HandleMarkTable HandleMarkColours;

// Text with inline markup tags (bold, italic, underline, strike-out, colours,
// superscript, subscript, size steps). Returns the pen x after the text, or
// -1 without a canvas. The font's style and size are as before the call when
// it returns.
int DrawMarkupText(DrawCanvas* canvas, int x, int y, const QString& text, int alignment);
