/*
 * Exports drawings as SVG, raster images, clipboard data or a printed page. The public entry
 * points wrap a 2-D or 3-D drawing in a short-lived adapter, and the shared save and print
 * functions work only through that interface. Raster output reads the image on the drawing's own
 * canvas, while vector and print output lend the drawing a temporary canvas through a scope object
 * that puts the old state back. Printing also fits the view to the page, so the adapter must keep
 * the view before the fit and restore it afterwards. Standard exceptions are caught at the entry
 * points and become a failure result.
 */
#include "common/drawing_output.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QtDebug>

#include <exception>
#include <memory>

#include "common/atomic_file.h"
#include "common/clipping_paint_device.h"
#include "common/draw2d.h"
#include "common/draw3d.h"
#include "common/file_helpers.h"
#include "common/flags.h"

namespace {

const char* const kSvgMime = "image/svg+xml";
const char* const kClipboardFailed = "ERROR: Clipboard copy failed.";
const char* const kNoMetafile = "ERROR: Could not create metafile.";
const char* const kNoPrinter = "ERROR: Could not initialise printer.\nAborting print...";
const char* const kNoPicture = "ERROR: The drawing shows no picture to copy or save.";

// The static is built on first use, so a handler can be set even during static initialisation.
// Until then it is empty, and ShowMessage falls back to the log.
OutputMessageHandler& MessageHandler() {
  static OutputMessageHandler handler;
  return handler;
}

void ShowMessage(const QString& caption, const QString& message) {
  if (MessageHandler()) MessageHandler()(caption, message);
  else qWarning().noquote() << caption << ":" << message;
}

// While it lives, the drawing is attached to another device with the
// printing flag set; on leaving (also by an exception) it gets its own
// canvas, control, size and flag back.
class RedirectedDrawing {
 public:
  // The initialiser list saves the old state before the body replaces any of it. The printing flag
  // is saved here but set later by the callers, so they must construct this object first. With the
  // image control null, ShownPicture finds nothing while the drawing is redirected.
  RedirectedDrawing(DrawingClass& d, DrawCanvas* target)
      : d_(d), canvas_(d.canvas), image_(d.image), width_(d.width), height_(d.height), printing_(d.printing) {
    if (canvas_) target->font = canvas_->font;  // the screen's font size
    d.canvas = target;
    d.image = nullptr;
  }
  // Callers declare the target canvas before this object, so this destructor runs first and the
  // drawing never points at a destroyed canvas.
  ~RedirectedDrawing() {
    d_.canvas = canvas_;
    d_.image = image_;
    d_.width = width_;
    d_.height = height_;
    d_.printing = printing_;
  }
  RedirectedDrawing(const RedirectedDrawing&) = delete;
  RedirectedDrawing& operator=(const RedirectedDrawing&) = delete;

 private:
  DrawingClass& d_;
  DrawCanvas* canvas_;
  ImageControl* image_;
  int width_, height_, printing_;
};

// The picture the drawing's control shows, or null without a control.
const QImage* ShownPicture(DrawingClass& d) {
  if (!d.image || !d.canvas || !d.canvas->Image()) return nullptr;
  d.canvas->Flush();
  // This points at the canvas's own image, not at a copy; the clipboard paths therefore copy it
  // before handing it on.
  return d.canvas->Image();
}

QClipboard* Clipboard() {
  // The clipboard needs a GUI application. The cast also gives null when no application object
  // exists, so callers get null in both cases.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard();
}

VectorFrame ScreenFrame(int w, int h) {
  int hMm = 0, vMm = 0, hRes = 0, vRes = 0;
  if (QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = app->primaryScreen()) {
      hMm = int(screen->physicalSize().width());
      vMm = int(screen->physicalSize().height());
      hRes = screen->geometry().width();
      vRes = screen->geometry().height();
    }
  }
  if (hMm <= 0 || vMm <= 0 || hRes <= 0 || vRes <= 0) {
    // No screen to ask: 96 pixels an inch.
    hRes = vRes = 960;
    hMm = vMm = 254;
  }
  return VectorFrameOf(w, h, hMm, vMm, hRes, vRes);
}

// Redraws the drawing into an SVG on the device; false when nothing came out.
bool WriteSvg(OutputDrawing& out, QIODevice* device, const QString& text) {
  DrawingClass& d = out.Drawing();
  const int w = std::max(d.width, 1), h = std::max(d.height, 1);
  const VectorFrame frame = ScreenFrame(w, h);
  QSvgGenerator generator;
  generator.setOutputDevice(device);
  generator.setSize(QSize(w, h));
  generator.setViewBox(QRect(0, 0, w, h));
  // The frame is in 0.01 mm and an inch has 2540 of those, so this gives pixels per inch. With the
  // fallback screen, 800 pixels make a frame of 21166, and 800 * 2540 / 21166 rounds to 96. A
  // frame truncated to 0 would divide by zero, so the generator then keeps its default.
  if (frame.right > 0) generator.setResolution(std::max(1, qRound(w * 2540.0 / frame.right)));
  generator.setTitle(text);
  generator.setDescription(text);
  // Success is judged by whether the device position moves, so the device must already be open for
  // writing.
  const qint64 before = device->pos();
  {
    // The generator writes every line whole: the device between cuts lines
    // at the clips the drawing sets (a graph's curves at its frame).
    ClippingPaintDevice clipped(&generator);
    DrawCanvas target(&clipped);
    // Declared last so that it is destroyed first, before the canvas and the clipping device it
    // draws through.
    RedirectedDrawing redirected(d, &target);
    d.printing = 1;
    out.Redraw();
    target.Flush();
  }
  if (device->pos() == before) {
    QPainter empty(&generator);  // an empty drawing is still a picture
  }
  return device->pos() > before;
}

int SaveVector(OutputDrawing& out, const QString& text, int kind) {
  if (kind == kVectorFile) {
    AtomicFile file(QFile::encodeName(text).toStdString());
    if (!file.Open()) {
      ShowMessage(text, kNoMetafile);
      return 0;
    }
    // The commit is tried only after the SVG was written; if either step fails, the file is
    // discarded.
    if (!WriteSvg(out, &file, text) || !file.Commit()) {
      file.Discard();
      ShowMessage(text, kNoMetafile);
      return 0;
    }
    return 1;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!WriteSvg(out, &buffer, text)) {
    ShowMessage(text, kNoMetafile);
    return 0;
  }
  QClipboard* clipboard = Clipboard();
  if (!clipboard) {
    ShowMessage(text, kClipboardFailed);
    return 0;
  }
  // Programs that take no SVG get a bitmap: the shown picture, or the SVG
  // rendered when nothing is shown.
  QImage bitmap;
  if (const QImage* shown = ShownPicture(out.Drawing())) {
    bitmap = shown->copy();
  } else {
    QSvgRenderer renderer(buffer.data());
    // RGB32 has no transparency and a new QImage holds undefined pixels, hence the white fill. A
    // side of at least 1 keeps the image from being null.
    bitmap = QImage(std::max(out.Drawing().width, 1), std::max(out.Drawing().height, 1), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    renderer.render(&p);
  }
  auto* mime = new QMimeData;
  mime->setData(kSvgMime, buffer.data());
  mime->setImageData(bitmap);
  // The clipboard takes ownership of the MIME object, so it is not deleted here.
  clipboard->setMimeData(mime);
  // Setting clipboard data reports no error, so the content is read back to see whether the SVG
  // arrived.
  const QMimeData* now = clipboard->mimeData();
  if (!now || !now->hasFormat(kSvgMime)) {
    ShowMessage(text, kClipboardFailed);
    return 0;
  }
  return 1;
}

int CopyPicture(OutputDrawing& out, const QString& text) {
  const QImage* shown = ShownPicture(out.Drawing());
  if (!shown) {
    ShowMessage(text, kNoPicture);
    return 0;
  }
  QClipboard* clipboard = Clipboard();
  if (!clipboard) {
    ShowMessage(text, kClipboardFailed);
    return 0;
  }
  // A deep copy keeps the clipboard's pixels independent of later painting on the canvas.
  clipboard->setImage(shown->copy());
  if (clipboard->image().isNull()) {
    ShowMessage(text, kClipboardFailed);
    return 0;
  }
  return 2;
}

int SavePicture(OutputDrawing& out, const QString& path, const char* format) {
  const QImage* shown = ShownPicture(out.Drawing());
  if (!shown) {
    ShowMessage(path, kNoPicture);
    return 0;
  }
  // Written beside the target and renamed when whole, so a failed save
  // leaves no half-written file.
  AtomicFile file(QFile::encodeName(path).toStdString());
  if (!file.Open()) {
    ShowMessage(path, QString("Cannot create \"%1\": %2").arg(path, QString::fromStdString(file.Error())));
    return 0;
  }
  QImageWriter writer(&file, format);
  if (!writer.write(*shown)) {
    // Fetched before Discard touches the device the writer is working on.
    const QString why = writer.errorString();
    file.Discard();
    ShowMessage(path, QString("Cannot write \"%1\": %2").arg(path, why));
    return 0;
  }
  if (!file.Commit()) {
    ShowMessage(path, QString("Cannot write \"%1\": %2").arg(path, QString::fromStdString(file.Error())));
    return 0;
  }
  return 2;
}

// ---------------------------------------------------------------- adapters

class Output3D : public OutputDrawing {
 public:
  explicit Output3D(Draw3DClass& d) : d_(d) {}
  DrawingClass& Drawing() override { return d_; }
  void Redraw() override { d_.Redraw(1); }
  void FinishPrint() override { d_.FinishPrint(); }
  KeyModifiers Modifiers() override { return d_.modifierSource(); }
  // The flags are kept too, because FitToPage switches one of them as well as changing the view.
  void KeepView() override {
    flags_ = GetFlags(d_.optionBits);
    view_ = d_.view;
    fitted_ = d_.fittedScale;
  }
  void RestoreView() override {
    SetFlags(d_.optionBits, flags_);
    d_.view = view_;
    d_.fittedScale = fitted_;
    // Called last, when the flags, view and scale are all back, so it works from the restored
    // values.
    d_.ExtentsChanged();
  }
  void FitToPage(int w, int h) override {
    SwitchFlag(d_.optionBits, 1, 0);  // the marker size is worked out for the page
    d_.FitView(d_.view.fillFactor, w, h);
  }

 private:
  Draw3DClass& d_;
  int32_t flags_ = 0;
  ViewRecord view_;
  Point2D fitted_;
};

// The 2-D view is held in four plain fields, so restoring it is assignment alone, with no
// follow-up call as in 3-D.
class Output2D : public OutputDrawing {
 public:
  explicit Output2D(Draw2DClass& d) : d_(d) {}
  DrawingClass& Drawing() override { return d_; }
  void Redraw() override { d_.Redraw(1); }
  void FinishPrint() override { d_.FinishPrint(); }
  KeyModifiers Modifiers() override { return d_.modifierSource(); }
  void KeepView() override {
    origin_ = d_.origin;
    scale_ = d_.scale;
    fill_ = d_.fillFactor;
    marker_ = d_.markerSize;
  }
  void RestoreView() override {
    d_.origin = origin_;
    d_.scale = scale_;
    d_.fillFactor = fill_;
    d_.markerSize = marker_;
  }
  void FitToPage(int w, int h) override { d_.FitView(d_.fillFactor, w, h); }

 private:
  Draw2DClass& d_;
  Point2D origin_, scale_;
  float fill_ = 0.0f, marker_ = 0.0f;
};

}  // namespace

// Passing an empty handler brings back logging.
void SetOutputMessageHandler(OutputMessageHandler handler) { MessageHandler() = std::move(handler); }

VectorFrame VectorFrameOf(int w, int h, int hMm, int vMm, int hRes, int vRes) {
  VectorFrame f;
  // The product is taken in 64 bits: 20000 pixels on a 1200 mm screen give 2,400,000,000, too much
  // for a 32-bit int. A resolution of 0 leaves that side at 0.
  if (hRes > 0) f.right = int(int64_t(w) * hMm * 100 / hRes);
  if (vRes > 0) f.bottom = int(int64_t(h) * vMm * 100 / vRes);
  return f;
}

QSize PrintPageSize(int iw, int ih, int pw, int ph) {
  if (iw <= 0) return QSize(pw, ph);
  int w = pw;
  // On a 1000 x 1400 page, an 800 x 400 image becomes 1000 x 500. A 400 x 800 image would be 2000
  // high, so the height is cut to 1400 and the width becomes 700. The last test takes back a width
  // that float rounding pushed past the page.
  int h = TruncPixel(float(ih) / float(iw) * float(pw));
  if (h > ph) {
    if (ih > 0) w = TruncPixel(float(iw) / float(ih) * float(ph));
    h = ph;
  }
  if (w > pw) {
    h = TruncPixel(float(ih) / float(iw) * float(pw));
    w = pw;
  }
  return QSize(w, h);
}

// A file name typed without an extension takes the one of the type it is
// saved as (the type chosen in the save dialog); a typed extension is kept.
static QString WithKindExtension(const QString& path, int kind) {
  // Clipboard kinds get an empty extension, because their text is a caption and must stay
  // unchanged.
  const char* extension = kind == kVectorFile ? "svg" : kind == kPictureFile ? "bmp" : kind == kJpegFile ? "jpg" : "";
  if (!*extension || path.isEmpty()) return path;
  std::string name = path.toStdString();
  return QString::fromStdString(SetFileExtension(name, extension, 0));
}

int SaveDrawingImage(OutputDrawing& out, const QString& given, int kind) {
  const QString text = WithKindExtension(given, kind);
  try {
    switch (kind) {
      case kCopyPictureOrVector:
        return out.Modifiers().ctrl ? SaveVector(out, text, kCopyVector) : CopyPicture(out, text);
      case kCopyPicture: return CopyPicture(out, text);
      case kVectorFile: return SaveVector(out, text, kVectorFile);
      case kPictureFile:
        // The extension has been added by now: "plot" arrives as "plot.bmp" and is written as BMP,
        // while "plot.PNG" is written as PNG.
        return SavePicture(out, text, text.endsWith(".png", Qt::CaseInsensitive) ? "png" : "bmp");
      case kJpegFile: return SavePicture(out, text, "jpg");
      default: return SaveVector(out, text, kCopyVector);
    }
  } catch (const std::exception& e) {
    // Unwinding has already given the drawing its own canvas back, so a message box that causes a
    // repaint finds it in its normal state.
    ShowMessage(text, QString::fromLocal8Bit(e.what()));
    return 0;
  }
}

int PrintDrawing(OutputDrawing& out, const QString& title, QPrinter* given) {
  // Owns only the default printer made here; a printer passed in stays the caller's. It is
  // declared outside the try block so that it outlives the canvas painting on it.
  std::unique_ptr<QPrinter> own;
  QPrinter* printer = given;
  if (!printer) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
      own = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
      printer = own.get();
    }
  }
  if (!printer || !printer->isValid()) {
    ShowMessage(title, kNoPrinter);
    return 0;
  }
  DrawingClass& d = out.Drawing();
  const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
  QSize size(page.width(), page.height());
  // The control's size must be read before the redirection clears the image pointer. Without a
  // control of positive width, the drawing takes the whole printable area.
  if (d.image && d.image->ClientWidth() > 0) {
    size = PrintPageSize(d.image->ClientWidth(), d.image->ClientHeight(), size.width(), size.height());
  }
  out.KeepView();
  bool failed = false;
  try {
    DrawCanvas target(printer);
    // Created before the fit, so the width and height it saves are still those of the screen.
    RedirectedDrawing redirected(d, &target);
    out.FitToPage(size.width(), size.height());
    printer->setDocName(title);
    d.printing = 1;
    out.Redraw();
    out.FinishPrint();
    target.Flush();  // ends the document, which sends the page
  } catch (const std::exception& e) {
    printer->abort();
    ShowMessage(title, QString::fromLocal8Bit(e.what()));
    failed = true;
  }
  // Runs on success and after a caught exception, once the drawing has its own canvas and size
  // again, so the view is restored against the screen.
  out.RestoreView();
  // The exception's message was already shown; returning here avoids a second one from the printer
  // state test.
  if (failed) return 0;
  if (printer->printerState() == QPrinter::Error) {
    ShowMessage(title, kNoPrinter);
    return 0;
  }
  return 1;
}

int SaveImage(Draw3DClass& drawing, const QString& text, int kind) {
  Output3D out(drawing);
  return SaveDrawingImage(out, text, kind);
}

// Shows no message of its own: a standard exception and an SVG that produced nothing both give an
// empty array, so the caller must report the failure.
QByteArray VectorPictureBytes(Draw3DClass& drawing, const QString& title) {
  Output3D out(drawing);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  try {
    if (!WriteSvg(out, &buffer, title)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return buffer.data();
}

int Print(Draw3DClass& drawing, const QString& title, QPrinter* printer) {
  Output3D out(drawing);
  return PrintDrawing(out, title, printer);
}

// The adapter holds only a reference to this drawing and the kept view, so one is made for each
// call and dropped afterwards.
int Draw2DClass::SaveImage(const QString& text, int kind) {
  Output2D out(*this);
  return SaveDrawingImage(out, text, kind);
}

int Draw2DClass::Print(const QString& title, QPrinter* printer) {
  Output2D out(*this);
  return PrintDrawing(out, title, printer);
}
