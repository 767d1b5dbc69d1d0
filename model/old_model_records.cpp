/*
 * Reads version-3 records by copying their bytes out of a bounded cursor, with one ReadOldRecord
 * overload per record type. The overloads all go through CopyRecord. Those whose record holds a
 * name also force its last character to NUL, since nothing in the file guarantees that the stored
 * text ends with one.
 */
#include "model/old_model_records.h"

namespace {

// The whole record's bytes, copied: no field is referred to in place.
template <class Record>
bool CopyRecord(ByteCursor& in, Record& out) {
  static_assert(alignof(Record) == 1, "a packed record");
  return in.ReadRecord(out);
}

template <std::size_t N>
void EndText(char (&text)[N]) {
  text[N - 1] = '\0';
}

}  // namespace

float OldElementRecord::At(int offset) const {
  // Offsets 172 to 224 map to 14 floats: 180 gives (180 - 172) / 4 = 2, while 174 fails the modulo
  // test and ends as 0.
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
  if (!CopyRecord(in, out)) return false;
  EndText(out.placeName);
  return true;
}

bool ReadOldRecord(ByteCursor& in, OldViewRecord& out) { return CopyRecord(in, out); }

bool ReadOldRecord(ByteCursor& in, OldElementRecord& out) {
  if (!CopyRecord(in, out)) return false;
  EndText(out.name);
  return true;
}

bool ReadOldRecord(ByteCursor& in, OldZonesHeader& out) { return CopyRecord(in, out); }

bool ReadOldRecord(ByteCursor& in, OldZoneRecord& out) {
  if (!CopyRecord(in, out)) return false;
  EndText(out.name);
  return true;
}

bool ReadOldRecord(ByteCursor& in, OldObjectRecord& out) { return CopyRecord(in, out); }

bool ReadOldRecord(ByteCursor& in, OldNodeRecord& out) { return CopyRecord(in, out); }
