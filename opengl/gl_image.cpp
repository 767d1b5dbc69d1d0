#include "opengl/gl_image.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>

#include "common/atomic_file.h"
#include "common/file_helpers.h"

int ImageKindForSave(const std::string& path, int filterIndex) {
  if (HasFileExtension(path, "jpg") || HasFileExtension(path, "jpeg")) return kGLImageJpeg;
  if (HasFileExtension(path, "bmp")) return kGLImageBitmap;
  return filterIndex == 2 ? kGLImageJpeg : kGLImageBitmap;
}

bool StoreViewImage(const QImage& image, const std::string& path, int kind, std::string& error) {
  if (image.isNull()) {
    error = "The OpenGL view has no picture to copy or save.";
    return false;
  }
  if (kind != kGLImageBitmap && kind != kGLImageJpeg) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QClipboard* clipboard = app ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
      error = "ERROR: Clipboard copy failed.";
      return false;
    }
    clipboard->setImage(image);
    return true;
  }
  const QString file = QString::fromStdString(path);
  if (file.isEmpty()) {
    error = "No file name was given for the picture.";
    return false;
  }
  AtomicFile out(path);
  if (!out.Open()) {
    error = "Cannot create \"" + path + "\": " + out.Error();
    return false;
  }
  QImageWriter writer(&out, kind == kGLImageJpeg ? "jpg" : "bmp");
  if (!writer.write(image)) {
    error = "Cannot write \"" + path + "\": " + writer.errorString().toStdString();
    return false;  // the old picture stays
  }
  if (!out.Commit()) {
    error = "Cannot write \"" + path + "\": " + out.Error();
    return false;
  }
  return true;
}
