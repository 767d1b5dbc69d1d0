#pragma once
// The value types of the building model's geometry. Coordinates are
// millimetres with z vertical; stored values are 32-bit floats, arithmetic is
// done in double where it matters.

struct Vector3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vector3D() = default;
  Vector3D(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  Vector3D Set(float ax, float ay, float az) {
    x = ax;
    y = ay;
    z = az;
    return *this;
  }

  Vector3D operator+(const Vector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3D operator-(const Vector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3D operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3D& operator+=(const Vector3D& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3D& operator-=(const Vector3D& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  bool operator==(const Vector3D& o) const { return x == o.x && y == o.y && z == o.z; }
};
static_assert(sizeof(Vector3D) == 12);

inline double Dot(const Vector3D& a, const Vector3D& b) {
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
inline Vector3D Cross(const Vector3D& a, const Vector3D& b) {
  return {float(double(a.y) * b.z - double(a.z) * b.y),
          float(double(a.z) * b.x - double(a.x) * b.z),
          float(double(a.x) * b.y - double(a.y) * b.x)};
}

// A screen or drawing point.
struct Point2D {
  float x = 0.0f;
  float y = 0.0f;
};
static_assert(sizeof(Point2D) == 8);

// The plane a x + b y + c z + d = 0 of a surface. axis: 1 when |a| is the
// largest normal component, 2 when |b| is, 0 when |c| is; -1 inside an object
// record marks a plane not yet computed.
struct PlaneEquation {
  int axis = 0;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;

  Vector3D Normal() const { return {a, b, c}; }
};
static_assert(sizeof(PlaneEquation) == 20);
