#pragma once
// The picture of the OpenGL view as a file or on the clipboard. The kind of
// a file follows the extension the user typed (".bmp", ".jpg", ".jpeg")
// and only without one the filter chosen in the dialog; files are written
// through a temporary file and a rename, and every failure is reported.
#include <QImage>

#include <string>

// Image kinds: a bitmap on the clipboard, a BMP file, a JPEG file.
enum GLImageKind : int { kGLImageClipboard = 2, kGLImageBitmap = 4, kGLImageJpeg = 5 };

// The kind for a save dialog's answer: the typed extension decides, then
// the filter index (2: JPEG, others: bitmap).
int ImageKindForSave(const std::string& path, int filterIndex);
// Saves or copies the picture: true when done; false with the reason.
bool StoreViewImage(const QImage& image, const std::string& path, int kind, std::string& error);
