#pragma once
// The OpenGL view's values kept between runs: its display defaults
// ("OpenGLSettings": animation speed, options, display flags, surface and
// outline colour modes, line width), its font ("OpenGLFont": height and
// face). Values read back are brought into range; a face with blanks is
// read back whole.
#include <cstdint>
#include <string>

#include "opengl/gl_view_record.h"

struct GLStoredSettings {
  int animationSpeed = 4;  // 1..12
  int32_t options = kGLDefaultOptions;
  int32_t displayFlags = 0;
  int32_t surfaceMode = kGLColourMaterial;
  int32_t outlineMode = kGLColourBackground;
  float lineWidth = 1.0f;
};

// "%d %d %d %d %d %f". Numbers that are missing or unreadable keep the
// defaults; each number is brought into its range (a line width below 0.001
// becomes 1). False when the text holds no number at all.
bool ParseOpenGLSettings(const std::string& text, GLStoredSettings& out);
std::string FormatOpenGLSettings(const GLStoredSettings& s);

struct GLStoredFont {
  int height = -9;
  std::string face = "Arial";
};
// "%d %s": the height, then the face, all of the rest of the text (at most
// 31 characters). False when the text holds no height.
bool ParseOpenGLFont(const std::string& text, GLStoredFont& out);
std::string FormatOpenGLFont(const GLStoredFont& f);

// Through the program's declared settings.
GLStoredSettings ReadOpenGLSettings();
int WriteOpenGLSettings(const GLStoredSettings& s);
GLStoredFont ReadOpenGLFont();
int WriteOpenGLFont(const GLStoredFont& f);
