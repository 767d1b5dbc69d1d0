/*
 * Answers a typed search with a sorted, capped list of places, matched either by part of the name
 * or by a box around a position. Search settles the mode from the text, makes sure the database is
 * loaded and current, collects matching indices, turns them into rows with a time zone, and
 * reports an outcome that MessageRow and StatusText put into words. The mode and the radius are
 * kept between calls, so one search can change how the next text is read. LocateDatabase changes
 * just the path; the next EnsureDatabase does the loading.
 */
#include "tools/location/place_search.h"

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/locate_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

std::string PlaceRow::LatitudeText() const { return FormatNumber("%0.2f", latitude); }
std::string PlaceRow::LongitudeText() const { return FormatNumber("%0.2f", longitude); }
std::string TimeZoneHoursText(int minutes) {
  // Whole and half hours need one decimal, other offsets two: 570 minutes gives 9.5, 345 gives
  // 5.75.
  return FormatNumber(minutes % 30 == 0 ? "%0.1f" : "%0.2f", minutes / 60.0);
}

std::string PlaceRow::TimeZoneText() const {
  if (!timeZoneKnown) return "unknown";
  // A negative number brings its own sign and zero gets none: 480 gives "+8.0 hrs", 0 gives "0.0
  // hrs".
  return (timeZoneMinutes > 0 ? "+" : "") + TimeZoneHoursText(timeZoneMinutes) + " hrs";
}

// Zones are 15 degrees wide and centred on multiples of 15, so the result is whole hours: 116 / 15
// = 7.73 rounds to 8, giving 480. A longitude of 190 first wraps to -170, giving -660.
int NominalZoneMinutes(double longitude) {
  if (!std::isfinite(longitude)) return 0;
  longitude = std::remainder(longitude, 360.0);  // -180 .. 180
  return int(std::lround(longitude / 15.0)) * 60;
}

std::optional<TypedPosition> ReadTypedPosition(std::string_view text) {
  // Bounded copy: a search text of any length reads the same at its start.
  const std::string copy(text.substr(0, 200));
  double v[3] = {0, 0, 0};
  int n = std::sscanf(copy.c_str(), "%lf,%lf,%lf", &v[0], &v[1], &v[2]);
  // The comma form stops after one number for "-32 116", so the text is read again with blanks
  // between. Fewer than two numbers in both forms means it is not a position.
  if (n < 2) n = std::sscanf(copy.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
  // The %lf conversion also accepts "inf" and "nan", which must not reach the distance
  // comparisons.
  if (n < 2 || !Finite(v[0]) || !Finite(v[1]) || (n == 3 && !Finite(v[2]))) return std::nullopt;
  TypedPosition position;
  position.latitude = v[0];
  position.longitude = v[1];
  if (n == 3) position.radius = v[2];
  return position;
}

std::vector<std::size_t> FindByName(const PlaceDatabase& database, std::string_view upperText, std::size_t cap,
                                    bool* more) {
  std::vector<std::size_t> found;
  *more = false;
  const bool all = upperText == "*";
  const auto& entries = database.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!all && entries[i].name.find(upperText) == std::string::npos) continue;
    // Tested once a further match has turned up, so exactly cap matches leave more false.
    if (found.size() == cap) {
      *more = true;
      break;
    }
    found.push_back(i);
  }
  return found;
}

std::vector<std::size_t> FindInBox(const PlaceDatabase& database, double latitude, double longitude, double radius,
                                   std::size_t cap, bool* more) {
  std::vector<std::size_t> found;
  *more = false;
  const auto& entries = database.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (std::fabs(entries[i].latitude - latitude) > radius || std::fabs(entries[i].longitude - longitude) > radius)
      continue;
    if (found.size() == cap) {
      *more = true;
      break;
    }
    found.push_back(i);
  }
  return found;
}

PlaceSearch::PlaceSearch() = default;

bool PlaceSearch::EnsureDatabase(std::string* error) {
  if (database_.IsCurrent(databasePath_)) return true;
  return database_.Load(databasePath_, error);
}

void PlaceSearch::LocateDatabase() {
  if (database_.IsCurrent(databasePath_) || FileExists(databasePath_)) return;
  std::string found = databasePath_;
  if (LocateFile(found, "dat", 0) && FileExists(found))
    databasePath_ = found;
  else if (!shippedPath_.empty() && FileExists(shippedPath_))
    databasePath_ = shippedPath_;
}

PlaceRow PlaceSearch::RowOf(const LocationEntry& entry) const {
  PlaceRow row;
  row.name = entry.name;
  row.latitude = entry.latitude;
  row.longitude = entry.longitude;
  row.timeZoneKnown = timeZones_.IsLoaded();
  // Without loaded time zone data the minutes are estimated from the longitude, while
  // timeZoneKnown stays false so that the row's text says "unknown".
  row.timeZoneMinutes = row.timeZoneKnown ? timeZones_.MinutesAt(entry.latitude, entry.longitude)
                                          : NominalZoneMinutes(entry.longitude);
  return row;
}

PlaceSearch::Result PlaceSearch::Search(std::string_view typed) {
  Result result;
  if (typed.empty()) {
    result.outcome = Outcome::NoText;
    return result;
  }
  std::string upper(typed);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');

  std::optional<TypedPosition> position;
  if (mode_ == Mode::ByName && upper != "*") {
    position = ReadTypedPosition(upper);
    if (position) {
      // The switch outlasts this call, even if the database then fails to load: a name typed next
      // gives BadPosition unless the caller sets the mode back.
      mode_ = Mode::ByPosition;
      result.switchedToPosition = true;
    }
  } else if (mode_ == Mode::ByPosition) {
    position = ReadTypedPosition(upper);
    if (!position) {
      result.outcome = Outcome::BadPosition;
      return result;
    }
  }
  double radius = radius_;
  if (position && position->radius) {
    radius = *position->radius;
    // A radius typed in the position mode is kept for later searches; one
    // typed with a name search's switch serves that search only.
    if (!result.switchedToPosition) radius_ = radius;
  }

  std::string error;
  if (!EnsureDatabase(&error)) {
    result.outcome = Outcome::NoDatabase;
    result.message = error;
    return result;
  }

  bool more = false;
  const std::vector<std::size_t> found =
      position ? FindInBox(database_, position->latitude, position->longitude, radius, kMaxRows, &more)
               : FindByName(database_, upper, kMaxRows, &more);
  result.rows.reserve(found.size());
  for (std::size_t i : found) result.rows.push_back(RowOf(database_.Entries()[i]));
  // The cap was applied in database order, so with TooMany these are the first matches in the
  // file, sorted, and not the alphabetically first ones. Places with equal names keep their file
  // order.
  std::stable_sort(result.rows.begin(), result.rows.end(),
                   [](const PlaceRow& a, const PlaceRow& b) { return a.name < b.name; });
  result.outcome = result.rows.empty() ? Outcome::NoneFound : (more ? Outcome::TooMany : Outcome::Found);
  return result;
}

std::string PlaceSearch::MessageRow(const Result& result) {
  switch (result.outcome) {
    case Outcome::NoText:
      return "ERROR: No search string entered...";
    case Outcome::NoDatabase:
      return "ERROR: " + result.message;
    case Outcome::NoneFound:
      return "No matching locations...";
    default:
      return "";
  }
}

std::string PlaceSearch::StatusText(const Result& result, bool connected) {
  switch (result.outcome) {
    case Outcome::NoText:
      return "Enter a name or a position.";
    case Outcome::BadPosition:
      return "Latitude and longitude are needed.";
    case Outcome::NoDatabase:
      return "No place database.";
    case Outcome::TooMany:
      return "Too many matching locations...";
    default:
      break;
  }
  if (connected && !result.rows.empty()) return "Double-click to select.";
  return std::to_string(result.rows.size()) + " matching location(s) found.";
}

int FindNearestRow(const std::vector<PlaceRow>& rows, double latitude, double longitude, double radius) {
  int best = -1;
  // The squared distance is held against the radius itself: a pick within
  // the square root of the search radius (about 2.24 degrees for 5).
  double bestDistance = radius;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double dx = longitude - rows[i].longitude, dy = latitude - rows[i].latitude;
    const double d = dx * dx + dy * dy;
    // Strictly smaller, so of equally near rows the first wins, and with radius 5 a row 2 degrees
    // by 1 away (4 + 1 = 5) is not picked.
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return best;
}

std::string PositionStatusText(double latitude, double longitude, int timeZoneMinutes) {
  // Four minutes of time are one degree, hence 0.25: 480 minutes is 120.0 degrees. Multiples of 30
  // give multiples of 7.5 and need one decimal; 345 gives 86.25.
  const std::string degrees = FormatNumber(timeZoneMinutes % 30 == 0 ? "%0.1f" : "%0.2f", timeZoneMinutes * 0.25);
  char buffer[96];
  std::snprintf(buffer, sizeof(buffer), "Lat: %0.1f\u00b0, Lng: %0.1f\u00b0, Tz: ", latitude, longitude);
  return buffer + degrees + "\u00b0 [" + (timeZoneMinutes >= 0 ? "+" : "") + TimeZoneHoursText(timeZoneMinutes) +
         "hrs]";
}

std::string RowCopyText(const PlaceRow& row, bool tabs) {
  if (tabs)
    return row.name + "\t" + row.LatitudeText() + "\t" + row.LongitudeText() + "\t" + row.TimeZoneText();
  // The quotes keep a name such as "NAME, REGION" in one field, since commas separate the fields
  // here.
  return "\"" + row.name + "\", " + row.LatitudeText() + ", " + row.LongitudeText() + ", " + row.TimeZoneText();
}
