// Loading the model's background image.
#include <QFileInfo>
#include <QImageReader>

#include "canvas/model_sketch.h"
#include "model/model3d.h"

int BackgroundImage::Load(Model3DClass& model, const std::string& path) {
  const QString file = QString::fromLocal8Bit(path.c_str());
  if (!QFileInfo(file).isFile()) {
    model.ShowMessage("Background image file not found:\n\n" + path, MessageSink::kButtonsOk,
                      MessageSink::kIconWarning);
    return 0;
  }
  const QString suffix = QFileInfo(file).suffix().toLower();
  // A JPEG extension loads as a JPEG image; anything else as a bitmap file,
  // which fails unless the file is one.
  QImageReader reader(file, (suffix == "jpg" || suffix == "jpeg") ? "jpg" : "bmp");
  QImage loaded = reader.read();
  if (loaded.isNull() || loaded.width() <= 0) {
    model.ShowMessage("Load failed! Could not load background image:\n\n" + path, MessageSink::kButtonsOk,
                      MessageSink::kIconWarning);
    return 0;
  }
  picture = loaded.convertToFormat(QImage::Format_RGB32);
  const size_t n = std::min(path.size(), sizeof model.backgroundPath - 1);
  std::copy_n(path.c_str(), n, model.backgroundPath);
  model.backgroundPath[n] = '\0';
  model.backgroundLoaded = 1;
  return 1;
}

bool BackgroundImage::ShownFor(const Model3DClass& model) const {
  return IsLoaded() && model.backgroundLoaded && model.backgroundShown;
}
