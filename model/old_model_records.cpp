#include "model/old_model_records.h"

namespace {

// Reads fields in file order. Packed members cannot be bound to references,
// so every field comes back by value; after a failed read the values are 0
// and the cursor stays failed.
class Fields {
 public:
  explicit Fields(ByteCursor& in) : in_(in) {}

  std::int32_t Int32() {
    std::int32_t v = 0;
    in_.ReadInt32(v);
    return v;
  }
  std::int16_t Int16() {
    std::int16_t v = 0;
    in_.ReadRecord(v);
    return v;
  }
  std::int8_t Int8() {
    std::int8_t v = 0;
    in_.ReadRecord(v);
    return v;
  }
  float Float() {
    float v = 0.0f;
    in_.ReadFloat(v);
    return v;
  }
  Vector3D Vector() {
    const float x = Float(), y = Float(), z = Float();
    return {x, y, z};
  }
  void Text(char* out, std::size_t size) { in_.ReadText(out, size); }
  template <std::size_t N>
  void Unused(std::uint8_t (&out)[N]) {
    in_.ReadBytes(out, N);
  }
  bool Ok() const { return !in_.Failed(); }

 private:
  ByteCursor& in_;
};

}  // namespace

float OldElementRecord::At(int offset) const {
  if (offset >= 172 && offset <= 224 && offset % 4 == 0) return values172[(offset - 172) / 4];
  switch (offset) {
    case 236: return old236;
    case 240: return old240;
    case 244: return old244;
    case 248: return old248;
    case 256: return old256;
    case 268: return old268;
    case 272: return old272;
    case 276: return old276;
    default: return 0.0f;
  }
}

bool ReadOldRecord(ByteCursor& in, OldLocationRecord& out) {
  Fields f(in);
  out.latitude = f.Float();
  out.longitude = f.Float();
  out.meridian = f.Float();
  out.hour = f.Float();
  out.northAngle = f.Float();
  f.Unused(out.unused20);
  out.daylightSaving = f.Int32();
  out.dayOfYear = f.Int32();
  out.month = f.Int32();
  f.Text(out.placeName, sizeof(out.placeName));
  f.Unused(out.unused68);
  return f.Ok();
}

bool ReadOldRecord(ByteCursor& in, OldViewRecord& out) {
  Fields f(in);
  f.Unused(out.unused0);
  out.modelMax = f.Vector();
  out.modelMin = f.Vector();
  out.gridStep = f.Vector();
  out.snapStep = f.Float();
  f.Unused(out.unused44);
  out.kind = f.Int32();
  out.tilt = f.Float();
  out.azimuth = f.Float();
  f.Unused(out.unused68);
  return f.Ok();
}

bool ReadOldRecord(ByteCursor& in, OldElementRecord& out) {
  Fields f(in);
  out.type = f.Int32();
  f.Text(out.name, sizeof(out.name));
  for (float& v : out.acoustic) v = f.Float();
  f.Unused(out.unused164);
  for (float& v : out.values172) v = f.Float();
  out.internalColour = f.Int32();
  out.externalColour = f.Int32();
  out.old236 = f.Float();
  out.old240 = f.Float();
  out.old244 = f.Float();
  out.old248 = f.Float();
  out.costMeasure = f.Int32();
  out.old256 = f.Float();
  out.defaultMark = f.Int32();
  f.Unused(out.unused264);
  out.old268 = f.Float();
  out.old272 = f.Float();
  out.old276 = f.Float();
  return f.Ok();
}

bool ReadOldRecord(ByteCursor& in, OldZonesHeader& out) {
  Fields f(in);
  out.zoneCapacity = f.Int32();
  out.zoneCount = f.Int32();
  out.objectCapacity = f.Int32();
  out.objectCount = f.Int32();
  out.nodeCapacity = f.Int32();
  out.nodeCount = f.Int32();
  f.Unused(out.unused24);
  out.profileStep = f.Float();
  out.profileStart = f.Float();
  out.profileStop = f.Float();
  f.Unused(out.unused68);
  out.terrainClass = f.Int32();
  f.Unused(out.unused96);
  out.currentZone = f.Int32();
  out.currentObject = f.Int32();
  out.selectedCount = f.Int32();
  out.cuttingPlane = f.Int32();
  f.Unused(out.unused220);
  return f.Ok();
}

bool ReadOldRecord(ByteCursor& in, OldZoneRecord& out) {
  Fields f(in);
  f.Text(out.name, sizeof(out.name));
  out.flags = f.Int32();
  out.unused44 = std::uint8_t(f.Int8());
  out.systemEfficiency = f.Float();
  out.comfortUpper = f.Float();
  out.comfortLower = f.Float();
  out.systemWeekdayStop = f.Int8();
  out.systemWeekendStop = f.Int8();
  out.systemWeekdayStart = f.Int8();
  out.systemWeekendStart = f.Int8();
  out.latentGains = f.Float();
  out.sensibleGains = f.Float();
  out.infiltration = f.Float();
  out.ventilation = f.Float();
  f.Unused(out.unused77);
  out.surfaceArea = f.Float();
  out.floorArea = f.Float();
  f.Unused(out.unused89);
  out.totalAdmittance = f.Float();
  out.totalUValue = f.Float();
  f.Unused(out.unused309);
  out.volume = f.Float();
  out.volumePrecision = f.Int32();
  out.volumeAxis = f.Int32();
  f.Unused(out.unused369);
  out.occupants = f.Int16();
  out.percentageFull = f.Int16();
  out.seatingType = f.Int16();
  f.Unused(out.unused475);
  return f.Ok();
}

bool ReadOldRecord(ByteCursor& in, OldObjectRecord& out) {
  Fields f(in);
  out.type = f.Int32();
  out.flags = f.Int32();
  f.Unused(out.unused8);
  out.zone = f.Int32();
  out.firstNode = f.Int32();
  out.lastNode = f.Int32();
  out.group = f.Int32();
  out.link = f.Int32();
  out.planeAxis = f.Int32();
  out.planeA = f.Float();
  out.planeB = f.Float();
  out.planeD = f.Float();
  out.planeC = f.Float();
  out.vector = f.Vector();
  out.center = f.Vector();
  out.area = f.Float();
  out.material = f.Int32();
  out.alternate = f.Int32();
  f.Unused(out.unused90);
  out.exposed = f.Float();
  f.Unused(out.unused102);
  out.startTime = f.Float();
  out.stopTime = f.Float();
  f.Unused(out.unused114);
  return f.Ok();
}

bool ReadOldRecord(ByteCursor& in, OldNodeRecord& out) {
  Fields f(in);
  out.type = f.Int32();
  out.flags = f.Int32();
  f.Unused(out.unused8);
  out.link = f.Int32();
  out.modifier = f.Float();
  out.position = f.Vector();
  return f.Ok();
}
