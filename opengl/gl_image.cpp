/*
 * Picks a picture format from a typed path, then writes the picture to disk or puts it on the
 * clipboard. Saving takes two calls: the first function gives the kind, the second acts on it. A
 * kind that is neither BMP nor JPEG goes to the clipboard, where the path is not used.
 */
#include "opengl/gl_image.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include "common/file_helpers.h"

int ImageKindForSave(const std::string& path, int filterIndex) {
  if (HasFileExtension(path, "jpg") || HasFileExtension(path, "jpeg")) return kGLImageJpeg;
  if (HasFileExtension(path, "bmp")) return kGLImageBitmap;
  // Reached for an unrecognised extension too: "view.png" with filter 2 is written as JPEG under
  // that name.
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
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    error = "Cannot create \"" + path + "\": " + out.errorString().toStdString();
    return false;
  }
  QImageWriter writer(&out, kind == kGLImageJpeg ? "jpg" : "bmp");
  if (!writer.write(image)) {
    error = "Cannot write \"" + path + "\": " + writer.errorString().toStdString();
    // Drops the temporary data, so a picture already at this path stays as it was.
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    error = "Cannot write \"" + path + "\": " + out.errorString().toStdString();
    return false;
  }
  return true;
}
