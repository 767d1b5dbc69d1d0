#include "exchange/dxf_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/angles.h"

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
// Degrees above this are evaluated as this (the work per point grows with
// its square; drawings use 1 to 3, at most 11).
constexpr int kMostDegree = 25;
// A span is divided into at most this many segments, and a curve into at
// most kMostCurvePoints points whatever its spans.
constexpr int kMostSegmentsPerSpan = 64;
constexpr size_t kMostCurvePoints = 1000000;

bool Finite(const DxfPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The knot span of u (the i with U[i] <= u < U[i+1], the last non-empty one
// at the end of the domain); n is the last control point's index.
int FindSpan(int n, int p, double u, const std::vector<double>& U) {
  if (u >= U[size_t(n) + 1]) {
    int i = n;
    while (i > p && U[size_t(i)] >= U[size_t(n) + 1]) --i;
    return i;
  }
  if (u <= U[size_t(p)]) {
    int i = p;
    while (i < n && U[size_t(i) + 1] <= u) ++i;
    return i;
  }
  int low = p, high = n + 1;
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    if (u < U[size_t(mid)]) high = mid;
    else low = mid;
  }
  return low;
}

// The p + 1 basis functions that do not vanish on span i, at u.
void BasisFunctions(int i, double u, int p, const std::vector<double>& U, double* N) {
  std::array<double, kMostDegree + 1> left{}, right{};
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[size_t(j)] = u - U[size_t(i + 1 - j)];
    right[size_t(j)] = U[size_t(i + j)] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double d = right[size_t(r + 1)] + left[size_t(j - r)];
      const double t = d != 0.0 ? N[r] / d : 0.0;
      N[r] = saved + right[size_t(r + 1)] * t;
      saved = left[size_t(j - r)] * t;
    }
    N[j] = saved;
  }
}

struct Curve {
  int p = 1;
  const std::vector<DxfPoint>* control = nullptr;
  std::vector<double> knots;
  std::vector<double> weights;  // empty: all 1

  DxfPoint At(int span, double u) const {
    std::array<double, kMostDegree + 1> N{};
    BasisFunctions(span, u, p, knots, N.data());
    DxfPoint sum;
    double w = 0.0;
    for (int j = 0; j <= p; ++j) {
      const size_t k = size_t(span - p + j);
      const double b = N[size_t(j)] * (weights.empty() ? 1.0 : weights[k]);
      sum = sum + (*control)[k] * b;
      w += b;
    }
    return w != 0.0 ? sum * (1.0 / w) : DxfPoint(kUndefined, kUndefined, kUndefined);
  }
};

// The angle between two directions (0 when either has no length).
double Turn(const DxfPoint& a, const DxfPoint& b) {
  const double la = a.Length(), lb = b.Length();
  if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
  return std::acos(std::clamp(DotD(a, b) / (la * lb), -1.0, 1.0));
}

std::vector<DxfPoint> Sample(const Curve& c, double step) {
  const std::vector<DxfPoint>& P = *c.control;
  const int n = int(P.size()) - 1, p = c.p;
  const std::vector<double>& U = c.knots;
  std::vector<int> spans;
  for (int i = p; i <= n; ++i)
    if (U[size_t(i)] < U[size_t(i) + 1]) spans.push_back(i);
  std::vector<DxfPoint> out;
  if (spans.empty()) return out;
  const int room = int(std::max<size_t>(1, kMostCurvePoints / spans.size()));
  out.push_back(c.At(spans.front(), U[size_t(spans.front())]));
  for (int i : spans) {
    const double a = U[size_t(i)], b = U[size_t(i) + 1];
    int segments = 1;
    if (p > 1) {
      // How far the span turns, from eight chords along it.
      constexpr int kProbe = 8;
      DxfPoint previous = c.At(i, a), chord;
      double turn = 0.0;
      for (int k = 1; k <= kProbe; ++k) {
        const DxfPoint q = c.At(i, a + (b - a) * k / kProbe);
        const DxfPoint d = q - previous;
        if (k > 1) turn += Turn(chord, d);
        chord = d;
        previous = q;
      }
      // The chords meet at kProbe - 1 corners, each turning by about a
      // kProbe-th of the span's turn.
      turn *= double(kProbe) / double(kProbe - 1);
      segments = std::clamp(int(std::ceil(turn / step - 1e-6)), 1, std::min(kMostSegmentsPerSpan, room));
    }
    for (int k = 1; k <= segments; ++k) out.push_back(c.At(i, k == segments ? b : a + (b - a) * k / segments));
  }
  return out;
}

// Clamped knots spread evenly over 0..1 for n + 1 control points.
std::vector<double> ClampedUniform(int n, int p) {
  std::vector<double> U;
  for (int i = 0; i <= p; ++i) U.push_back(0.0);
  const int inner = n - p;
  for (int i = 1; i <= inner; ++i) U.push_back(double(i) / double(inner + 1));
  for (int i = 0; i <= p; ++i) U.push_back(1.0);
  return U;
}

bool UsableKnots(const std::vector<double>& U, size_t count, int p, int n) {
  if (U.size() != count) return false;
  for (size_t i = 0; i < U.size(); ++i) {
    if (!std::isfinite(U[i])) return false;
    if (i > 0 && U[i] < U[i - 1]) return false;
  }
  return U[size_t(p)] < U[size_t(n) + 1];
}

// The unit tangent at the first point of q (chords q[1..]) by the
// five-point estimate, or the first chord's direction when it gives none.
DxfPoint FivePointTangent(const DxfPoint& qm1, const DxfPoint& q0, const DxfPoint& q1, const DxfPoint& q2) {
  const double a = CrossD(qm1, q0).Length(), b = CrossD(q1, q2).Length();
  const double alpha = a + b > 0.0 ? a / (a + b) : 0.5;
  DxfPoint v = q0 * (1.0 - alpha) + q1 * alpha;
  double l = v.Length();
  if (!(l > 0.0)) {
    v = q1;
    l = v.Length();
  }
  return l > 0.0 ? v * (1.0 / l) : DxfPoint();
}

// Solves the banded system (half bandwidth 3, no pivoting: the matrix of a
// B-spline interpolation is totally positive) for three right-hand sides.
bool SolveBanded(std::vector<std::array<double, 7>>& A, std::vector<DxfPoint>& rhs) {
  const int n = int(A.size());
  auto at = [&](int r, int c) -> double& { return A[size_t(r)][size_t(c - r + 3)]; };
  for (int i = 0; i < n; ++i) {
    const double pivot = at(i, i);
    if (!(std::fabs(pivot) > 1e-14)) return false;
    for (int r = i + 1; r <= std::min(n - 1, i + 3); ++r) {
      const double f = at(r, i) / pivot;
      if (f == 0.0) continue;
      for (int c = i; c <= std::min(n - 1, i + 3); ++c)
        if (c - r >= -3 && c - r <= 3) at(r, c) -= f * at(i, c);
      rhs[size_t(r)] = rhs[size_t(r)] - rhs[size_t(i)] * f;
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    DxfPoint s = rhs[size_t(i)];
    for (int c = i + 1; c <= std::min(n - 1, i + 3); ++c) s = s - rhs[size_t(c)] * at(i, c);
    rhs[size_t(i)] = s * (1.0 / at(i, i));
  }
  return true;
}

// The cubic through the fit points: control points and knots in `out`.
bool InterpolateFitPoints(const DxfSpline& s, std::vector<DxfPoint>& control, std::vector<double>& knots) {
  std::vector<DxfPoint> Q;
  for (const DxfPoint& f : s.fit)
    if (Q.empty() || !(f == Q.back())) Q.push_back(f);
  const int m = int(Q.size());
  if (m < 2) return false;
  std::vector<double> u(size_t(m), 0.0);
  double L = 0.0;
  for (int k = 1; k < m; ++k) L += (Q[size_t(k)] - Q[size_t(k) - 1]).Length();
  if (!(L > 0.0) || !std::isfinite(L)) return false;
  double run = 0.0;
  for (int k = 1; k < m; ++k) {
    run += (Q[size_t(k)] - Q[size_t(k) - 1]).Length();
    u[size_t(k)] = k == m - 1 ? 1.0 : run / L;
  }
  // The chords, with two made-up ones beyond each end.
  const int n = m - 1;
  std::vector<DxfPoint> q(size_t(n) + 4);  // q[k + 1] holds chord k, k = -1 .. n + 2
  auto chord = [&](int k) -> DxfPoint& { return q[size_t(k + 1)]; };
  for (int k = 1; k <= n; ++k) chord(k) = Q[size_t(k)] - Q[size_t(k) - 1];
  if (n == 1) {
    chord(0) = chord(1);
    chord(2) = chord(1);
  } else {
    chord(0) = chord(1) * 2.0 - chord(2);
    chord(n + 1) = chord(n) * 2.0 - chord(n - 1);
  }
  chord(-1) = chord(0) * 2.0 - chord(1);
  chord(n + 2) = chord(n + 1) * 2.0 - chord(n);
  auto given = [](bool has, const DxfPoint& t) {
    const double l = t.Length();
    return has && l > 0.0 && std::isfinite(l) ? t * (1.0 / l) : DxfPoint();
  };
  DxfPoint t0 = given(s.hasStartTangent, s.startTangent), t1 = given(s.hasEndTangent, s.endTangent);
  if (t0 == DxfPoint()) t0 = FivePointTangent(chord(-1), chord(0), chord(1), chord(2));
  if (t1 == DxfPoint()) t1 = FivePointTangent(chord(n - 1), chord(n), chord(n + 1), chord(n + 2));
  const DxfPoint D0 = t0 * L, D1 = t1 * L;

  const int count = m + 2;  // control points
  knots.assign(4, 0.0);
  for (int k = 1; k <= m - 2; ++k) knots.push_back(u[size_t(k)]);
  for (int k = 0; k < 4; ++k) knots.push_back(1.0);
  control.assign(size_t(count), DxfPoint());
  control[0] = Q[0];
  control[1] = Q[0] + D0 * ((m > 2 ? u[1] : 1.0) / 3.0);
  control[size_t(m)] = Q[size_t(m) - 1] - D1 * ((1.0 - (m > 2 ? u[size_t(m) - 2] : 0.0)) / 3.0);
  control[size_t(m) + 1] = Q[size_t(m) - 1];
  const int unknowns = m - 2;
  if (unknowns == 0) return true;
  std::vector<std::array<double, 7>> A(static_cast<size_t>(unknowns));
  std::vector<DxfPoint> rhs(static_cast<size_t>(unknowns));
  for (int k = 1; k <= m - 2; ++k) {
    const int r = k - 1;
    std::array<double, 4> N{};
    const int span = FindSpan(count - 1, 3, u[size_t(k)], knots);
    BasisFunctions(span, u[size_t(k)], 3, knots, N.data());
    DxfPoint b = Q[size_t(k)];
    for (int j = 0; j < 4; ++j) {
      const int index = span - 3 + j;
      if (index <= 1 || index >= m) {
        b = b - control[size_t(index)] * N[size_t(j)];
      } else {
        const int c = index - 2;
        if (c - r < -3 || c - r > 3) return false;
        A[size_t(r)][size_t(c - r + 3)] += N[size_t(j)];
      }
    }
    rhs[size_t(r)] = b;
  }
  if (!SolveBanded(A, rhs)) return false;
  for (int k = 0; k < unknowns; ++k) control[size_t(k) + 2] = rhs[size_t(k)];
  return true;
}

}  // namespace

float ModelFloat(double v) {
  return std::fabs(v) < 1e38 ? float(v) : std::numeric_limits<float>::quiet_NaN();
}

double DxfPoint::Length() const { return std::sqrt(x * x + y * y + z * z); }

DxfPoint CrossD(const DxfPoint& a, const DxfPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double DotD(const DxfPoint& a, const DxfPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

DxfPoint DxfTransform::Apply(const DxfPoint& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

DxfPoint DxfTransform::ApplyLinear(const DxfPoint& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

DxfTransform DxfTransform::operator*(const DxfTransform& inner) const {
  DxfTransform r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double v = j == 3 ? m[i][3] : 0.0;
      for (int k = 0; k < 3; ++k) v += m[i][k] * inner.m[k][j];
      r.m[i][j] = v;
    }
  }
  return r;
}

bool DxfTransform::IsIdentity() const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      if (m[i][j] != (i == j ? 1.0 : 0.0)) return false;
  return true;
}

DxfTransform DxfTransform::Translation(const DxfPoint& t) {
  DxfTransform r;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

DxfTransform DxfTransform::Scaling(double sx, double sy, double sz) {
  DxfTransform r;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  r.m[2][2] = sz;
  return r;
}

DxfTransform DxfTransform::RotationZ(double radians) {
  DxfTransform r;
  const double c = std::cos(radians), s = std::sin(radians);
  r.m[0][0] = c;
  r.m[0][1] = -s;
  r.m[1][0] = s;
  r.m[1][1] = c;
  return r;
}

DxfTransform DxfTransform::FromAxes(const DxfPoint& ax, const DxfPoint& ay, const DxfPoint& az) {
  DxfTransform r;
  const DxfPoint axes[3] = {ax, ay, az};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = axes[c].x;
    r.m[1][c] = axes[c].y;
    r.m[2][c] = axes[c].z;
  }
  return r;
}

bool ObjectCoordinateSystem(const DxfPoint& extrusion, DxfTransform& out) {
  const double l = extrusion.Length();
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  const DxfPoint n = extrusion * (1.0 / l);
  out = DxfTransform();
  if (n.x == 0.0 && n.y == 0.0 && n.z > 0.0) return true;
  // The arbitrary axis algorithm: x is the world's y (near the poles) or z
  // crossed with the normal.
  constexpr double kPole = 1.0 / 64.0;
  const DxfPoint wy(0, 1, 0), wz(0, 0, 1);
  DxfPoint ax = (std::fabs(n.x) < kPole && std::fabs(n.y) < kPole) ? CrossD(wy, n) : CrossD(wz, n);
  ax = ax * (1.0 / ax.Length());
  DxfPoint ay = CrossD(n, ax);
  ay = ay * (1.0 / ay.Length());
  out = DxfTransform::FromAxes(ax, ay, n);
  return true;
}

int ArcSegmentCount(double sweep, double step) {
  const double q = std::fabs(sweep) / step;
  // Within rounding of a whole number of steps is that number (the step is
  // kept as a float).
  int n = q < 1e7 ? int(q * (1.0 + 1e-6) + 1e-6) : 10000000;
  return std::max(n, 3);
}

void AppendBulgeArc(const DxfPoint& a, const DxfPoint& b, double bulge, double step, std::vector<DxfPoint>& out) {
  if (!std::isfinite(bulge)) {
    out.push_back({kUndefined, kUndefined, kUndefined});
    out.push_back(b);
    return;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double c = std::hypot(dx, dy);
  if (bulge == 0.0 || !(c > 0.0)) {
    out.push_back(b);
    return;
  }
  const double sweep = 4.0 * std::atan(bulge);
  // The centre lies on the left of a -> b for a counter-clockwise arc
  // shorter than half a turn, at h from the chord's middle.
  const double h = c * (1.0 - bulge * bulge) / (4.0 * bulge);
  const double cx = (a.x + b.x) * 0.5 - dy / c * h, cy = (a.y + b.y) * 0.5 + dx / c * h;
  const double r = std::hypot(a.x - cx, a.y - cy);
  const double start = std::atan2(a.y - cy, a.x - cx);
  const int n = std::min(ArcSegmentCount(sweep, step), 3600);
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    const double angle = start + sweep * t;
    out.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), a.z + (b.z - a.z) * t});
  }
  out.push_back(b);
}

std::vector<DxfPoint> SplinePoints(const DxfSpline& s, double step) {
  for (const DxfPoint& p : s.control)
    if (!Finite(p)) return {{kUndefined, kUndefined, kUndefined}};
  Curve c;
  std::vector<DxfPoint> control;
  if (s.control.size() >= 2) {
    const int n = int(s.control.size()) - 1;
    c.p = std::clamp(s.degree, 1, std::min(n, kMostDegree));
    c.control = &s.control;
    const size_t count = s.control.size() + size_t(c.p) + 1;
    c.knots = UsableKnots(s.knots, count, c.p, n) ? s.knots : ClampedUniform(n, c.p);
    bool weighted = s.weights.size() == s.control.size();
    for (double w : s.weights) weighted = weighted && std::isfinite(w) && w > 0.0;
    if (weighted) c.weights = s.weights;
  } else if (!s.control.empty()) {
    return {};
  } else {
    for (const DxfPoint& p : s.fit)
      if (!Finite(p)) return {{kUndefined, kUndefined, kUndefined}};
    if (!InterpolateFitPoints(s, control, c.knots)) {
      // Points on one spot, or a system without a solution: the fit points
      // themselves, when they are at least two.
      std::vector<DxfPoint> straight;
      for (const DxfPoint& f : s.fit)
        if (straight.empty() || !(f == straight.back())) straight.push_back(f);
      if (straight.size() < 2) return {};
      return straight;
    }
    c.p = 3;
    c.control = &control;
  }
  std::vector<DxfPoint> out = Sample(c, step);
  // Two points on one spot make no curve.
  bool distinct = false;
  for (size_t i = 1; i < out.size() && !distinct; ++i) distinct = !(out[i] == out[0]);
  if (!distinct) out.clear();
  return out;
}
