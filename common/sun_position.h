#pragma once
// The site of the model and the current date and clock time, with the sun's
// declination, equation of time, sunrise, sunset, altitude and azimuth
// derived from them. One global instance (SunPosition) is the current sun of
// the views and dialogs; calculations that step through days and hours copy
// it into local instances (CopyFrom) and step those, so the object is plain
// data, cheap to copy and free of hidden state.
//
// Angles are radians, latitude positive north, longitude and time-zone
// meridian positive east; hours are decimal clock hours; days 1..365.
#include <cstddef>
#include <string>
#include <type_traits>

#include "common/calendar.h"
#include "common/vector3d.h"

class SunPositionClass {
 public:
  constexpr SunPositionClass()
      : textBuffer{},
        latitude(-0.5585053606381855f),     // -32 degrees
        longitude(2.0245819323134224f),     // 116 degrees
        meridian(2.0943951023931953f),      // 120 degrees
        placeName{'P', 'e', 'r', 't', 'h'},
        localTimeCorrection(-0.26666668f),
        declination(0.0f),
        equationOfTime(0.0f),
        hour(12.0f),
        altitude(0.0f),
        azimuth(0.0f),
        sunrise(0.0f),
        sunset(0.0f),
        northAngle(0.0f),
        daylightSaving(0),
        dayOfYear(91),
        month(3),
        dayOfMonth(1),
        globalIrradiance(0.0f),
        diffuseIrradiance(0.0f),
        beamIrradiance(0.0f) {}

  // Site and clock set-up; each ends in SetDay with the current day.
  void SetLocation(float latitude, float longitude, float meridian);
  // Stores the north angle; a flag of 0 or more then goes to SetDaylightSaving.
  void SetNorthAngle(float angle, int daylightSavingFlag);
  void SetDaylightSaving(int flag);
  // Normalises the day (above 365 less 365, below 0 plus 365, then into
  // 1..365), derives the date, declination, equation of time, sunrise and
  // sunset, then applies the current hour.
  void SetDay(int day);
  // Limits the hour to sunrise..sunset and 0..24 and places the sun.
  void SetHour(float hour);
  void SetDayAndHour(int day, float hour);
  // Takes the site, time zone, north angle, daylight saving and hour of
  // source (not its place name) and the given day when it is 1..365, else
  // the source's day.
  void CopyFrom(const SunPositionClass& source, int day);

  // Place name, cut to 31 bytes (before a UTF-8 character that would not
  // fit whole).
  void SetPlaceName(const char* name);
  const char* GetPlaceName() const { return placeName; }

  int IsSouthern() const { return latitude < 0.0f ? 1 : 0; }
  // The point at distance from (x, y, z) towards the sun, in model
  // coordinates (north angle applied).
  void PointTowardsSun(Vector3D* out, float x, float y, float z, float distance) const;
  // Azimuth minus orientation, in -pi..pi.
  float GetHorizontalShadowAngle(float orientation) const;
  // The vertical shadow (profile) angle.
  float GetVerticalShadowAngle(float tiltOffset, float horizontalShadowAngle) const;
  // Mirror day for sun-path drawings; an hour below 0.01 means the current hour.
  int GetMirrorDay(int day, float hour) const;
  // Clear-sky estimate for the current sun (common/clear_sky.h): stores the
  // three irradiances and returns the global one.
  float CalcClearSkyRadiation(float siteAltitudeMetres, int climateKind, int beamOnHorizontal);

  // Calendar operations (no field used).
  static int DateToDayOfYear(int* dayOfMonth, int* month) {
    return ::DateToDayOfYear(dayOfMonth, month);
  }
  static int DayOfYearToDate(int day, int* dayOfMonth, int* month) {
    return ::DayOfYearToDate(day, dayOfMonth, month);
  }
  static const char* GetWeekdayName(int day) { return ::GetWeekdayName(day); }
  static double ParseTimeText(const char* text) { return ::ParseTimeText(text); }
  static int GetTimeZoneIndex(float meridianDegrees) { return ::GetTimeZoneIndex(meridianDegrees); }

  // Texts in the object's own buffer, valid until the next such call on it.
  const char* GetDateText(int day, int style, int noSpace, int withWeekday);
  const char* GetTimeText(double hour, int compact);

  // The 68-byte site payload of the model file (common/site_chunk.h).
  // Reading refuses a short payload and leaves the object unchanged; it
  // derives nothing (call SetLocation or SetDay afterwards). Returns 1 or 0.
  int ReadLocationChunk(const void* payload, std::size_t length);
  // Writes the payload into out; returns the bytes written (68), or 0 when
  // capacity is too small.
  std::size_t WriteLocationChunk(void* out, std::size_t capacity) const;

  // Fields in the order of the site record. Writers of the site fields
  // (chunk reader, dialogs, commands) call SetLocation or SetDay afterwards.
  char textBuffer[64];
  float latitude;             // clamped to -89.1..+89.1 degrees by SetDay
  float longitude;
  float meridian;             // time-zone meridian
  char placeName[32];         // NUL-terminated
  float localTimeCorrection;  // hours, (longitude - meridian) in degrees x 4 / 60
  float declination;
  float equationOfTime;       // hours
  float hour;                 // clock time 0..24
  float altitude;
  float azimuth;              // compass bearing: 0 north, +pi/2 east, +-pi south
  float sunrise;              // clock hours
  float sunset;
  float northAngle;           // true north from the model's +Y, clockwise
  int daylightSaving;         // 0 or 1 hour ahead
  int dayOfYear;              // 1..365
  int month;                  // 0..11
  int dayOfMonth;             // 1..31
  float globalIrradiance;     // W/m2, last clear-sky estimate
  float diffuseIrradiance;
  float beamIrradiance;
};
static_assert(std::is_trivially_copyable_v<SunPositionClass>);

// The current sun of the program.
extern SunPositionClass SunPosition;

// Spin steps of the date and time edit boxes, on the box's text; the widget
// reads the modifier keys at the moment of the step and passes them in.
// SpinTimeEdit steps the object's hour (Alt: to sunrise or sunset), shows it
// and returns the time read before the step.
double SpinTimeEdit(std::string& text, SunPositionClass& sun, int direction, SpinKeys keys);
// Steps the day of sun (the global one in the program) and shows it as
// "12th"; Alt goes to day 1 or 365, Ctrl one day, Shift one month (except in
// January), otherwise a week. Returns the new day.
int SpinDateEdit(std::string& text, SunPositionClass& sun, int direction, SpinKeys keys);
