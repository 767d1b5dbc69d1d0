/*
 * Does the view's matrix and vector arithmetic without any OpenGL call. Element (row, column) of a
 * matrix sits at index column * 4 + row, and points are columns multiplied from the right.
 * Projecting a point applies the model-view, then the projection, divides by w and scales to the
 * viewport; the way back inverts the product of the two matrices once. Nothing is kept between
 * calls, and degenerate input gives either false or a default matrix or direction.
 */
#include "opengl/gl_matrix.h"
#include "common/angles.h"

#include <cmath>

namespace glmath {

namespace {


double Length(const Point3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Point3 CrossP(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Normalise(Point3& v) {
  const double l = Length(v);
  // The negated comparison also catches NaN. On false the vector is left unscaled, and LookAt puts
  // in a direction of its own.
  if (!(l > 1e-300) || !std::isfinite(l)) return false;
  v.x /= l;
  v.y /= l;
  v.z /= l;
  return true;
}
void Transform(const double m[16], const double in[4], double out[4]) {
  // out must not overlap in, because each row reads the whole input after earlier rows have been
  // written.
  for (int i = 0; i < 4; ++i) out[i] = m[i] * in[0] + m[4 + i] * in[1] + m[8 + i] * in[2] + m[12 + i] * in[3];
}

}  // namespace

void Identity(double m[16]) {
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// The product applies b to a point first and a second, which is why Unproject passes the
// projection as a and the model-view as b.
void Multiply(const double a[16], const double b[16], double out[16]) {
  double r[16];
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r[c * 4 + row] = a[row] * b[c * 4] + a[4 + row] * b[c * 4 + 1] + a[8 + row] * b[c * 4 + 2] +
                       a[12 + row] * b[c * 4 + 3];
  for (int i = 0; i < 16; ++i) out[i] = r[i];
}

// Builds the transposed cofactor matrix and divides it by the determinant. Collecting it in a
// separate array keeps m readable to the end, so out may be m.
bool Invert(const double m[16], double out[16]) {
  double inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The first column of m times its cofactors gives the determinant. Only an exact zero or a
  // non-finite value is refused, so a nearly singular matrix still passes and can give very large
  // entries.
  const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0 || !std::isfinite(det)) return false;
  for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
  return true;
}

void Perspective(double fovY, double aspect, double zNear, double zFar, double out[16]) {
  Identity(out);
  const double half = fovY / 2.0 * kPi / 180.0;
  const double s = std::sin(half);
  const double depth = zFar - zNear;
  // In these cases out keeps the identity written above.
  if (s == 0.0 || depth == 0.0 || aspect == 0.0) return;  // as GLU: nothing
  // f is the cotangent of half the angle, so 90 degrees gives 1. With zNear 1 and zFar 101,
  // entries 10 and 14 are -1.02 and -2.02: eye z = -1 then maps to depth -1, and z = -101 to 1,
  // after the division by w = -z.
  const double f = std::cos(half) / s;
  out[0] = f / aspect;
  out[5] = f;
  out[10] = -(zFar + zNear) / depth;
  out[11] = -1.0;
  out[14] = -2.0 * zNear * zFar / depth;
  out[15] = 0.0;
}

void LookAt(const Point3& eye, const Point3& centre, const Point3& up, double out[16]) {
  Point3 f{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
  // With the eye on the target there is no line of sight, so the view looks along -x.
  if (!Normalise(f)) f = {-1.0, 0.0, 0.0};
  Point3 u = up;
  if (!Normalise(u)) u = {0.0, 0.0, 1.0};
  Point3 s = CrossP(f, u);
  if (!Normalise(s)) {
    // Looking along the up vector: any perpendicular will do.
    u = std::fabs(f.z) < 0.9 ? Point3{0.0, 0.0, 1.0} : Point3{0.0, 1.0, 0.0};
    // Looking straight down, f = (0, 0, -1), takes the y axis: s becomes (1, 0, 0) and the final
    // up vector (0, 1, 0). The 0.9 test keeps the chosen axis well away from f, so this product
    // cannot vanish.
    s = CrossP(f, u);
    Normalise(s);
  }
  // Makes up perpendicular to the line of sight; s and f are perpendicular unit vectors, so the
  // result needs no scaling.
  u = CrossP(s, f);
  Identity(out);
  out[0] = s.x;
  out[4] = s.y;
  out[8] = s.z;
  out[1] = u.x;
  out[5] = u.y;
  out[9] = u.z;
  out[2] = -f.x;
  out[6] = -f.y;
  out[10] = -f.z;
  // The translation is minus the eye measured along the new axes, so the eye itself maps to the
  // origin.
  out[12] = -(s.x * eye.x + s.y * eye.y + s.z * eye.z);
  out[13] = -(u.x * eye.x + u.y * eye.y + u.z * eye.z);
  out[14] = f.x * eye.x + f.y * eye.y + f.z * eye.z;
}

bool Project(const Point3& p, const double modelView[16], const double projection[16], const int viewport[4],
             Point3& out) {
  const double in[4] = {p.x, p.y, p.z, 1.0};
  double eye[4], clip[4];
  Transform(modelView, in, eye);
  Transform(projection, eye, clip);
  // Only w = 0 is refused. Under a perspective projection a point behind the eye has a negative w
  // and still returns true.
  if (clip[3] == 0.0) return false;
  const double nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
  out.x = viewport[0] + (nx * 0.5 + 0.5) * viewport[2];
  out.y = viewport[1] + (ny * 0.5 + 0.5) * viewport[3];
  out.z = nz * 0.5 + 0.5;
  return true;
}

bool Unproject(const Point3& win, const double modelView[16], const double projection[16], const int viewport[4],
               Point3& out) {
  if (viewport[2] == 0 || viewport[3] == 0) return false;
  double both[16], inverse[16];
  Multiply(projection, modelView, both);
  if (!Invert(both, inverse)) return false;
  // Undoes the viewport scaling: x = 600 in a viewport 800 wide starting at 0 gives 0.5, and depth
  // 0 gives -1.
  const double in[4] = {(win.x - viewport[0]) / viewport[2] * 2.0 - 1.0,
                        (win.y - viewport[1]) / viewport[3] * 2.0 - 1.0, win.z * 2.0 - 1.0, 1.0};
  double r[4];
  Transform(inverse, in, r);
  if (r[3] == 0.0) return false;
  out = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
  return true;
}

}  // namespace glmath
