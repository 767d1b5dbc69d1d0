#pragma once
// Searching the place database by name or by a box of positions, as the
// place search's window asks: the result rows with their time zones, the
// closing status texts and the search mode and radius kept between searches.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/location/place_database.h"
#include "common/time_zone_picture.h"

struct PlaceRow {
  std::string name;
  double latitude = 0.0;
  double longitude = 0.0;
  int timeZoneMinutes = 0;  // standard time east of Greenwich
  // False when no time-zone picture could be read: the zone is then not
  // known, and timeZoneMinutes holds only the nominal zone of the longitude
  // (NominalZoneMinutes), which the list and the sender say.
  bool timeZoneKnown = true;

  // The list's texts: two decimals for the position; the time zone in hours
  // with " hrs" and a "+" above 0, one decimal for whole and half hours
  // ("+8.0 hrs", "0.0 hrs", "-5.0 hrs", "+9.5 hrs") and two for quarter
  // hours ("+5.75 hrs"), so that the text reads back as the zone; "unknown"
  // for a zone not known.
  std::string LatitudeText() const;
  std::string LongitudeText() const;
  std::string TimeZoneText() const;
  // The zone's hours and its meridian in degrees (15 an hour).
  double TimeZoneHours() const { return timeZoneMinutes / 60.0; }
  double MeridianDegrees() const { return timeZoneMinutes * 0.25; }
};

// The zone of a whole number of hours nearest a longitude, in minutes: what
// is known of a place's time without the time-zone picture.
int NominalZoneMinutes(double longitude);

// A position typed as "lat,lon[,radius]" or "lat lon [radius]" (at least two
// finite numbers); nothing otherwise.
struct TypedPosition {
  double latitude = 0.0;
  double longitude = 0.0;
  std::optional<double> radius;
};
std::optional<TypedPosition> ReadTypedPosition(std::string_view text);

// The places of `database` whose name holds `upperText` (every place for
// "*"), or that lie in the box |lat - c| <= r, |lon - c| <= r, in database
// order; at most `cap` of them. Whether more matched is in *more.
std::vector<std::size_t> FindByName(const PlaceDatabase& database, std::string_view upperText, std::size_t cap,
                                    bool* more);
std::vector<std::size_t> FindInBox(const PlaceDatabase& database, double latitude, double longitude, double radius,
                                   std::size_t cap, bool* more);

class PlaceSearch {
 public:
  enum class Mode { ByName, ByPosition };
  // The list holds at most this many places; more matching say so.
  static constexpr std::size_t kMaxRows = 2049;
  static constexpr double kDefaultRadius = 5.0;

  enum class Outcome {
    NoText,       // nothing typed
    BadPosition,  // a position search whose text is not two numbers
    NoDatabase,   // the database could not be read
    NoneFound,
    Found,
    TooMany,  // the list holds kMaxRows and more matched
  };

  struct Result {
    Outcome outcome = Outcome::NoneFound;
    std::vector<PlaceRow> rows;  // sorted by name
    bool switchedToPosition = false;
    std::string message;  // for NoDatabase: why
  };

  PlaceSearch();

  Mode GetMode() const { return mode_; }
  void SetMode(Mode mode) { mode_ = mode; }
  double Radius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }

  // The database in use: read on the first search and again when the file
  // changed or another path is set.
  const std::string& DatabasePath() const { return databasePath_; }
  void SetDatabasePath(const std::string& path) { databasePath_ = path; }
  // The database shipped with the program: searched when the one in use is
  // gone and the user does not find it.
  void SetShippedDatabase(const std::string& path) { shippedPath_ = path; }
  // Before a search (the window's): a database path that is no file is
  // looked for where it was last found, beside the program, or by the user
  // ("Please Locate the File - <path>"); failing that the shipped database
  // is used. The path in use becomes the one found.
  void LocateDatabase();
  // Reads the database now when it is not current; false with the reason.
  bool EnsureDatabase(std::string* error);
  const PlaceDatabase& Database() const { return database_; }

  TimeZonePicture& TimeZones() { return timeZones_; }
  const TimeZonePicture& TimeZones() const { return timeZones_; }

  // Runs a search for the typed text in the current mode.
  Result Search(std::string_view typed);

  // The texts the window shows for a result: the list's message row (empty
  // when the rows are places) and the first status panel. `connected`: a
  // service waits for a chosen place.
  static std::string MessageRow(const Result& result);
  static std::string StatusText(const Result& result, bool connected);

 private:
  PlaceRow RowOf(const LocationEntry& entry) const;

  Mode mode_ = Mode::ByName;
  double radius_ = kDefaultRadius;
  std::string databasePath_;
  std::string shippedPath_;
  PlaceDatabase database_;
  TimeZonePicture timeZones_;
};

// The row of `rows` nearest to the point whose squared distance in degrees
// is below `radius` (so within sqrt(radius) degrees: about 2.24 for the
// search radius of 5; the earlier row on a tie), or -1.
int FindNearestRow(const std::vector<PlaceRow>& rows, double latitude, double longitude, double radius);

// The second status panel's text for a point of the map:
// "Lat: 0.0°, Lng: 0.0°, Tz: 0.0° [+0.0hrs]" (a quarter-hour zone with two
// decimals: "Tz: 86.25° [+5.75hrs]").
std::string PositionStatusText(double latitude, double longitude, int timeZoneMinutes);

// A time zone in hours as the lists show it: one decimal, or two for a
// quarter hour ("8.0", "-5.0", "5.75"), without a sign of its own.
std::string TimeZoneHoursText(int minutes);

// A row as clipboard text: "\"NAME\", lat, lon, tz" or tab-separated.
std::string RowCopyText(const PlaceRow& row, bool tabs);
