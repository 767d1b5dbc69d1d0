/*
 * Turns characters of Qt fonts into OpenGL display lists, one list a character, either as flat
 * one-bit bitmaps or as solids with a front, a back and side walls. Building needs a current GL
 * context, frees the old set first and fills a table of advances beside the lists. Drawing sets
 * the list base so that the text's own bytes pick the lists, and the width methods add up the
 * advances. Glyph geometry goes through a sink, so the same shapes can be sent somewhere other
 * than a list.
 */
#include "opengl/gl_fonts.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <deque>
#include <vector>

#include "opengl/gl_sink.h"

namespace {

constexpr int kFirst = 32, kCount = 96;
// Outlines are laid out at this pixel size and divided by it again, so one unit of a finished
// glyph is the font size: an advance of 6 pixels becomes 0.5.
constexpr double kOutlinePixels = 12.0;

// GLU callbacks over a sink (the glyph's own tessellation: non-zero winding,
// as glyph outlines are drawn).
struct GlyphTess {
  GLSink* sink = nullptr;
  double z = 0.0;
  // Holds the vertices made where contours cross. GLU keeps their addresses until the polygon
  // ends, and a deque does not move its elements when it grows at the end.
  std::deque<std::array<double, 3>> points;
};
void GlyphBegin(GLenum type, void* d) { static_cast<GlyphTess*>(d)->sink->Begin(type); }
void GlyphVertex(void* v, void* d) {
  const double* c = static_cast<const double*>(v);
  static_cast<GlyphTess*>(d)->sink->Vertex(c[0], c[1], c[2]);
}
void GlyphEnd(void* d) { static_cast<GlyphTess*>(d)->sink->End(); }
void GlyphCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* d) {
  auto* t = static_cast<GlyphTess*>(d);
  t->points.push_back({coords[0], coords[1], coords[2]});
  *out = t->points.back().data();
}
void GlyphError(GLenum, void*) {}

void FillFace(GLSink& sink, const QList<QPolygonF>& contours, double z, double normalZ) {
  GLUtesselator* tess = gluNewTess();
  if (!tess) return;
  using Callback = _GLUfuncptr;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&GlyphBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&GlyphVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&GlyphEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&GlyphCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&GlyphError));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  // Gives GLU the plane and the side the triangles face, so the back face, with -1, winds the
  // other way round from the front.
  gluTessNormal(tess, 0.0, 0.0, normalZ);
  GlyphTess data;
  data.sink = &sink;
  std::vector<std::array<double, 3>> coords;
  std::size_t total = 0;
  for (const QPolygonF& c : contours) total += std::size_t(c.size());
  // GLU keeps pointers into this vector until the polygon ends; room for all points up front means
  // push_back never moves them.
  coords.reserve(total);
  sink.Normal(0.0f, 0.0f, float(normalZ));
  gluTessBeginPolygon(tess, &data);
  for (const QPolygonF& c : contours) {
    gluTessBeginContour(tess);
    // Leaves out a closing point that repeats the first, so a square given as five points is
    // passed on as four.
    const int n = int(c.size()) - (c.size() > 1 && c.first() == c.last() ? 1 : 0);
    for (int i = 0; i < n; ++i) {
      coords.push_back({c[i].x(), c[i].y(), z});
      gluTessVertex(tess, coords.back().data(), coords.back().data());
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
}

}  // namespace

// Replaces three bytes above 127, which Drawable would drop, with plain characters that have a
// list. Null gives an empty text, and the result stops at 127 characters.
std::string FontText(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p && out.size() < 127; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0xB2) c = '2';
    else if (c == 0xB3) c = '3';
    else if (c == 0xB0) c = '\'';
    out.push_back(char(c));
  }
  return out;
}

QFont BitmapQtFont(const std::string& face, int height) {
  QFont font(QString::fromLatin1(face.c_str()));
  // The sign of the height is ignored and 0 stands for 9: -12 and 12 both give 12 pixels.
  font.setPixelSize(std::max(1, std::abs(height == 0 ? 9 : height)));
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QFont OutlineQtFont(const std::string& face) {
  QFont font(QString::fromLatin1(face.c_str()));
  font.setPixelSize(int(kOutlinePixels));
  font.setBold(true);
  return font;
}

QPainterPath OutlineGlyphPath(const QFont& font, int character) {
  QPainterPath path;
  path.addText(0.0, 0.0, font, QString(QChar(character)));
  // The negative y scale turns Qt's downward y into upward y, with the baseline staying at 0.
  return QTransform::fromScale(1.0 / kOutlinePixels, -1.0 / kOutlinePixels).map(path);
}

GlyphMetrics OutlineGlyphMetrics(const QFont& font, int character) {
  const QFontMetricsF fm(font);
  const QRectF box = OutlineGlyphPath(font, character).boundingRect();
  GlyphMetrics m;
  m.blackBoxX = float(box.width());
  m.blackBoxY = float(box.height());
  m.originX = float(box.left());
  m.originY = float(box.bottom());  // the top of the black box (y up)
  m.cellIncX = float(fm.horizontalAdvance(QChar(character)) / kOutlinePixels);
  m.cellIncY = 0.0f;
  return m;
}

void EmitOutlineGlyph(GLSink& sink, const QPainterPath& glyph, float depth) {
  const QList<QPolygonF> contours = glyph.toSubpathPolygons();
  if (contours.isEmpty()) return;
  FillFace(sink, contours, 0.0, 1.0);
  FillFace(sink, contours, -double(depth), -1.0);
  for (const QPolygonF& c : contours) {
    const int n = int(c.size());
    if (n < 2) continue;
    sink.Begin(glmode::kQuads);
    for (int i = 0; i < n; ++i) {
      const QPointF a = c[i], b = c[(i + 1) % n];
      // A contour whose last point repeats the first meets itself here on the wrap-around;
      // skipping equal points also keeps the length below from being 0.
      if (a == b) continue;
      const double ex = b.x() - a.x(), ey = b.y() - a.y();
      const double l = std::hypot(ex, ey);
      // The normal points to the right of the edge as it runs: an edge along +x gives (0, -1). The
      // four vertices wind counterclockwise seen from that side.
      sink.Normal(float(ey / l), float(-ex / l), 0.0f);
      sink.Vertex(a.x(), a.y(), 0.0);
      sink.Vertex(a.x(), a.y(), -double(depth));
      sink.Vertex(b.x(), b.y(), -double(depth));
      sink.Vertex(b.x(), b.y(), 0.0);
    }
    sink.End();
  }
}

int GLFontSet::BuildBitmap(const std::string& face, int height) {
  FreeBitmap();
  const GLuint base = glGenLists(kCount);
  if (base == 0) return 0;
  const QFont font = BitmapQtFont(face, height);
  const QFontMetricsF fm(font);
  const int ascent = int(std::ceil(fm.ascent())), descent = int(std::ceil(fm.descent()));
  const int h = std::max(1, ascent + descent);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // The rows below are packed to whole bytes. With an alignment of 4, a row of 10 pixels, 2 bytes
  // long, would be read as if it took 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < kCount; ++i) {
    const QChar ch(kFirst + i);
    const double advance = fm.horizontalAdvance(ch);
    bitmapAdvance[std::size_t(i)] = float(advance);
    const int w = std::max(1, int(std::ceil(advance)) + 2);
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::white);
      // Drawn one pixel in from the left with the baseline at the ascent; the origin passed to
      // glBitmap (1, descent) takes both offsets back out.
      painter.drawText(QPointF(1.0, ascent), QString(ch));
    }
    // One bit a pixel, rows from the bottom up, as glBitmap reads them.
    const int stride = (w + 7) / 8;
    std::vector<GLubyte> bits(std::size_t(stride * h), 0);
    for (int y = 0; y < h; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
      // The leftmost pixel is the highest bit of its byte: pixel 10 sets 0x20 in byte 1.
      for (int x = 0; x < w; ++x)
        if (qAlpha(row[x]) >= 128) bits[std::size_t(y * stride + x / 8)] |= GLubyte(0x80 >> (x % 8));
    }
    glNewList(base + GLuint(i), GL_COMPILE);
    // The bits are copied while the list is compiled, so the vector may go away afterwards.
    glBitmap(w, h, 1.0f, float(descent), float(advance), 0.0f, bits.data());
    glEndList();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  bitmapBase = base;
  return 1;
}

int GLFontSet::BuildOutline(const std::string& face) {
  FreeOutline();
  const GLuint base = glGenLists(kCount);
  if (base == 0) return 0;
  const QFont font = OutlineQtFont(face);
  class ListSink : public GLSink {
   public:
    void Begin(unsigned mode) override { glBegin(mode); }
    void Vertex(double x, double y, double z) override { glVertex3d(x, y, z); }
    void End() override { glEnd(); }
    void Normal(float x, float y, float z) override { glNormal3f(x, y, z); }
    void Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { glColor4ub(r, g, b, a); }
    void Material(unsigned face, unsigned p, const float rgba[4]) override { glMaterialfv(face, p, rgba); }
    void Quadric(const QuadricCall&) override {}
  } sink;
  for (int i = 0; i < kCount; ++i) {
    metrics[std::size_t(i)] = OutlineGlyphMetrics(font, kFirst + i);
    glNewList(base + GLuint(i), GL_COMPILE);
    EmitOutlineGlyph(sink, OutlineGlyphPath(font, kFirst + i), 0.1f);
    // Moves on to the next glyph's place. The shift stays in the current matrix after the text, so
    // a caller that needs the old matrix must save it.
    glTranslatef(metrics[std::size_t(i)].cellIncX, metrics[std::size_t(i)].cellIncY, 0.0f);
    glEndList();
  }
  outlineBase = base;
  return 1;
}

void GLFontSet::FreeBitmap() {
  if (bitmapBase) glDeleteLists(bitmapBase, kCount);
  bitmapBase = 0;
}

void GLFontSet::FreeOutline() {
  if (outlineBase) glDeleteLists(outlineBase, kCount);
  outlineBase = 0;
}

namespace {
// Keeps the characters 32 to 127 that have a list. Drawing and measuring share this filter, so
// widths match what is drawn and the table index stays within 0 to 95.
std::vector<GLubyte> Drawable(const std::string& text) {
  std::vector<GLubyte> out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= kFirst && u < kFirst + kCount) out.push_back(u);
  }
  return out;
}
}  // namespace

void GLFontSet::CallBitmap(const std::string& text) const {
  if (!bitmapBase) return;
  const std::vector<GLubyte> chars = Drawable(text);
  if (chars.empty()) return;
  glPushAttrib(GL_LIST_BIT);
  // With the first code taken off, 'A' (65) calls list base + 33. The attribute push brings the
  // caller's list base back.
  glListBase(bitmapBase - kFirst);
  glCallLists(GLsizei(chars.size()), GL_UNSIGNED_BYTE, chars.data());
  glPopAttrib();
}

void GLFontSet::CallOutline(const std::string& text) const {
  if (!outlineBase) return;
  const std::vector<GLubyte> chars = Drawable(text);
  if (chars.empty()) return;
  glPushAttrib(GL_LIST_BIT);
  glListBase(outlineBase - kFirst);
  glCallLists(GLsizei(chars.size()), GL_UNSIGNED_BYTE, chars.data());
  glPopAttrib();
}

// In units of the font size, while BitmapWidth is in pixels.
float GLFontSet::OutlineWidth(const std::string& text) const {
  float w = 0.0f;
  for (GLubyte c : Drawable(text)) w += metrics[std::size_t(c - kFirst)].cellIncX;
  return w;
}

float GLFontSet::BitmapWidth(const std::string& text) const {
  float w = 0.0f;
  for (GLubyte c : Drawable(text)) w += bitmapAdvance[std::size_t(c - kFirst)];
  return w;
}
