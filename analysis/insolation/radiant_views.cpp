/*
 * Computes what the nodes of the analysis grid see above and below them and keeps it in a side
 * file. RadiantViewCaster works out the transmissions and ray directions once; Record then has
 * CastAhead list the surfaces along each direction and reduces them to a sky percentage and two
 * object numbers. Encoding and decoding copy the records as raw memory, so the struct's layout is
 * the file's layout. What LoadRadiantViews reads passes all the decoder's checks before the
 * caller's views change.
 */
#include "analysis/insolation/radiant_views.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/solar/object_shading.h"
#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr int kPropShadingCoefficient = 2;
// Bytes of the largest file read: a grid's nodes are capped far below this.
constexpr std::size_t kMaxRecords = 4 * 1024 * 1024;

RadiantFileResult Fail(RadiantFileStatus status, std::string reason) { return {status, std::move(reason)}; }

void PutFloat(std::vector<std::uint8_t>& out, std::size_t at, float v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

std::string RadiantSidePath(const std::string& modelPath) {
  std::string path = modelPath;
  SetFileExtension(path, "mrt", 1);
  return path;
}

std::vector<std::uint8_t> EncodeRadiantViews(const RadiantViews& v) {
  std::vector<std::uint8_t> out(kRadiantHeaderBytes + v.records.size() * sizeof(RadiantViewRecord));
  std::memcpy(out.data(), &v.stamp, 4);
  const float header[5] = {float(kRadiantColumns), float(kRadiantRows), float(v.nx), float(v.ny), float(v.nz)};
  // The stamp takes bytes 0..3 and the five floats bytes 4..23, which fills the 24-byte header.
  // Columns come before rows, and DecodeRadiantViews compares in this same order.
  for (int i = 0; i < 5; ++i) PutFloat(out, 4 + std::size_t(i) * 4, header[i]);
  if (!v.records.empty())
    std::memcpy(out.data() + kRadiantHeaderBytes, v.records.data(), v.records.size() * sizeof(RadiantViewRecord));
  return out;
}

RadiantFileResult DecodeRadiantViews(std::span<const std::uint8_t> bytes, std::int32_t stamp, int nx, int ny, int nz,
                                     int nodes, int objectCount, RadiantViews& out) {
  if (bytes.size() < kRadiantHeaderBytes)
    return Fail(RadiantFileStatus::Corrupt, "The mean radiant file is empty or cut short.");
  std::uint32_t fileStamp = 0;
  std::memcpy(&fileStamp, bytes.data(), 4);
  // Compared unsigned: calendar seconds past 2038 stay equal to themselves.
  if (fileStamp != std::uint32_t(stamp))
    return Fail(RadiantFileStatus::StampMismatch, "The mean radiant file belongs to other geometry.");
  float header[5];
  std::memcpy(header, bytes.data() + 4, sizeof header);
  const int expected[5] = {kRadiantColumns, kRadiantRows, nx, ny, nz};
  // NaN and infinity are turned away before the conversion to int, which is undefined for them.
  for (int i = 0; i < 5; ++i)
    if (!(std::isfinite(header[i])) || int(header[i]) != expected[i])
      return Fail(RadiantFileStatus::HeaderMismatch, "The mean radiant file belongs to another grid.");
  const std::size_t body = bytes.size() - kRadiantHeaderBytes;
  // The cap is a number of records and is tested before the multiplication, as is a negative
  // count, which the cast would turn into a huge one. For 100 nodes the body must be exactly
  // 291600 bytes.
  if (nodes < 0 || std::size_t(nodes) > kMaxRecords || body != std::size_t(nodes) * sizeof(RadiantViewRecord))
    return Fail(RadiantFileStatus::Corrupt, "The mean radiant file does not hold one record per grid node.");
  RadiantViews fresh;
  fresh.stamp = stamp;
  fresh.nx = nx;
  fresh.ny = ny;
  fresh.nz = nz;
  fresh.records.resize(std::size_t(nodes));
  if (nodes > 0) std::memcpy(fresh.records.data(), bytes.data() + kRadiantHeaderBytes, body);
  for (const RadiantViewRecord& r : fresh.records)
    for (int c = 0; c < kRadiantCells; ++c) {
      // An object number must index the present model, with -1 for no hit: for 50 objects 49
      // passes and 50 does not.
      const bool sound = r.sky[c] >= 0 && r.sky[c] <= 100 && r.below[c] >= -1 && r.below[c] < objectCount &&
                         r.aboveOpaque[c] >= -1 && r.aboveOpaque[c] < objectCount;
      if (!sound) return Fail(RadiantFileStatus::Corrupt, "The mean radiant file holds impossible values.");
    }
  out = std::move(fresh);
  return {};
}

RadiantFileResult SaveRadiantViews(const std::string& path, const RadiantViews& views) {
  AtomicFile file(path);
  if (!file.Open()) return Fail(RadiantFileStatus::CannotCreate, "Could not create mean radiant file.");
  std::vector<std::uint8_t> bytes = EncodeRadiantViews(views);
  // The stamp last: a file cut short never carries a valid stamp.
  const std::int32_t placeholder = 0;
  std::memcpy(bytes.data(), &placeholder, 4);
  bool ok = file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
  ok = ok && file.seek(0) && file.write(reinterpret_cast<const char*>(&views.stamp), 4) == 4;
  // Every write, the flush and the sync are checked before the old file is
  // replaced; after a failure it stays as it was.
  if (!ok || !file.Commit())
    return Fail(RadiantFileStatus::WriteFailed, "The mean radiant file could not be written completely.");
  return {};
}

RadiantFileResult LoadRadiantViews(const std::string& path, std::int32_t stamp, int nx, int ny, int nz, int nodes,
                                   int objectCount, RadiantViews& out) {
  // A side file that is not a regular file (a pipe, a device) is never
  // opened: reading it could wait for ever.
  if (!UserFileProblem(path).empty()) return Fail(RadiantFileStatus::CannotOpen, "No mean radiant file.");
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return Fail(RadiantFileStatus::CannotOpen, "No mean radiant file.");
  // A negative node count is taken as 0 here; a file of only the header then gets past the size
  // check and is refused in DecodeRadiantViews.
  const qint64 want = qint64(kRadiantHeaderBytes) + qint64(std::max(nodes, 0)) * qint64(sizeof(RadiantViewRecord));
  // Never more than the grid's records: a longer file is refused unread.
  if (file.size() != want) return Fail(RadiantFileStatus::Corrupt, "The mean radiant file has the wrong size.");
  const QByteArray data = file.readAll();
  return DecodeRadiantViews({reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())}, stamp,
                            nx, ny, nz, nodes, objectCount, out);
}

// The transmissions are worked out here only, so a change to zones, materials or objects needs a
// new caster. The model and engine are kept by reference and have to outlive it.
RadiantViewCaster::RadiantViewCaster(const Model3DClass& m, const AnalysisClass& engine, int cleanliness,
                                     CandidateSearch search)
    : model_(m), engine_(engine), search_(search), transmission_(std::size_t(m.GetObjectCount()), -1.0f) {
  const float window = ObjectShading::CleanlinessFactor(cleanliness);
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const ObjectData& o = m.objects[k];
    if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed) || IsObjectOnZoneOff(m, k)) continue;
    float t = ElementPropertyOf(o.material, kPropTransparency);
    if (o.type == kWindow) t *= ElementPropertyOf(o.material, kPropShadingCoefficient) * window;
    // A window with transparency 0.8, coefficient 0.9 and factor 1 lets through 0.72. The clamp
    // also keeps a target from going below 0, which would mark it as no target.
    transmission_[std::size_t(k)] = std::clamp(t, 0.0f, 1.0f);
  }
  for (int i = 0; i < kRadiantRows; ++i)
    for (int j = 0; j < kRadiantColumns; ++j) {
      // Cell centres: altitudes 5..85 and azimuths 5..355 degrees, stored at i * 36 + j. Both
      // lists share the index, so cell c has the same azimuth upwards and downwards.
      const float a = (float(j) + 0.5f) * 10.0f, h = (float(i) + 0.5f) * 10.0f;
      up_.push_back(ObjectShading::SunVector(a, h));
      down_.push_back(ObjectShading::SunVector(a, -h));
    }
}

void CastAhead(const Model3DClass& model, const AnalysisClass& engine, CandidateSearch search, const Vector3D& p,
               const Vector3D& v, const std::vector<float>& targets, std::vector<RayAhead>& hits) {
  hits.clear();
  const Vector3D t = p + v;
  const float vv = v.x * v.x + v.y * v.y + v.z * v.z;
  // Written so that a zero direction and a NaN both end with no hits, before anything is divided
  // by vv.
  if (!(vv > 0.0f)) return;
  auto test = [&](int k) {
    if (k < 0 || k >= int(targets.size()) || targets[std::size_t(k)] < 0.0f) return;
    const Vector3D x = model.IntersectObjectPlane(k, p, t);
    const Vector3D d = x - p;
    // From p at height 2 with v = (0, 0, -1), a floor at height 0 gives 2 / 1 = 2; with v twice as
    // long it gives 4 / 4 = 1. The limit that follows drops a surface p itself lies on.
    const float along = (d.x * v.x + d.y * v.y + d.z * v.z) / vv;
    // Only what lies ahead along the direction.
    if (!(along > 1e-4f) || !std::isfinite(along)) return;
    if (search == CandidateSearch::kIndexed && !engine.MayBeOnSurface(k, x)) return;
    if (!engine.IsInsideSurface(k, x, search)) return;
    hits.push_back({k, along});
  };
  if (search == CandidateSearch::kBruteForce) {
    for (int k = 0; k < model.GetObjectCount(); ++k) test(k);
    return;
  }
  thread_local std::vector<int> candidates;
  candidates.clear();
  const float scale = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  // The query begins a little behind p, further back the larger the coordinates are, to leave room
  // for rounding: 0.01 at the origin, 0.011 at a coordinate of 10000. Hits behind p are dropped in
  // test.
  const float slack = (1.0f + 1e-5f * scale) / 100.0f;
  engine.Index().QueryLine(p, v, -slack, std::numeric_limits<float>::infinity(), candidates, &p, &t);
  // Object order, as the brute force loop has it, so that both searches resolve equal distances
  // alike.
  std::sort(candidates.begin(), candidates.end());
  for (int k : candidates) test(k);
}

void RadiantViewCaster::Record(const Vector3D& p, RadiantViewRecord& out, std::vector<Vector3D>* marks) const {
  std::vector<RayAhead> hits;
  // The nearest hit; ties go to the lower object, as in the walk.
  const Vector3D* along = nullptr;
  // A mark is placed on the ray of the current direction, so along must point to that direction
  // before each call.
  auto nearest = [&](const std::vector<RayAhead>& h, auto keep) {
    int best = -1;
    float d = std::numeric_limits<float>::infinity();
    for (const RayAhead& x : h)
      if (keep(x) && x.distance < d) {
        d = x.distance;
        best = x.object;
      }
    if (marks && best >= 0) marks->push_back(p + *along * d);
    return best;
  };
  for (int c = 0; c < kRadiantCells; ++c) {
    along = &down_[std::size_t(c)];
    CastAhead(model_, engine_, search_, p, *along, transmission_, hits);
    out.below[c] = nearest(hits, [](const RayAhead&) { return true; });
    along = &up_[std::size_t(c)];
    CastAhead(model_, engine_, search_, p, *along, transmission_, hits);
    // Every surface ahead counts, whatever its distance: two windows of 0.72 give 0.5184, stored
    // as 51, and no hit gives 100. Three panes of 0.2 come to 0 although none is opaque, so sky 0
    // can go with aboveOpaque -1.
    float transmission = 1.0f;
    for (const RayAhead& h : hits) transmission *= transmission_[std::size_t(h.object)];
    out.aboveOpaque[c] = nearest(hits, [this](const RayAhead& h) { return transmission_[std::size_t(h.object)] < 0.01f; });
    out.sky[c] = std::int8_t(std::clamp(int(transmission * 100.0f), 0, 100));
  }
}
