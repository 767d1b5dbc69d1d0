/*
 * Computes the sun's position, sunrise and sunset for a site, day and clock hour, along with
 * shadow angles and the stepping of time and date fields. Changes of site, day or daylight saving
 * run through SetDay, which derives the day's values and ends in SetHour, which derives altitude
 * and azimuth. That order matters, because SetHour limits the hour by the sunrise and sunset
 * SetDay has just stored. Angles are held in radians and times in hours. The date and time texts
 * share one buffer in the object, so each new text replaces the last.
 */
#include "common/sun_position.h"
#include "common/angles.h"

#include "common/geometry.h"
#include "common/text_compare.h"

#include <cmath>
#include <cstring>

namespace {

// Stops short of the pole, where the tangent in the day-length formula would grow without bound.
constexpr float kLatitudeLimit = 1.5550884f;  // 89.1 degrees
constexpr double kDeclinationLimitDeg = 89.9;

// Hours by which the sun runs ahead of the zone's meridian, at 4 minutes a degree. Longitude 116
// with meridian 120 gives -16/60, about -0.27, which puts solar noon 16 minutes later.
double LocalTimeCorrection(float longitude, float meridian) {
  return (longitude * kDegreesPerRadian - meridian * kDegreesPerRadian) * 4.0 / 60.0;
}

}  // namespace

// constinit guarantees initialisation before any dynamic initialiser runs, so other globals may
// use this object while they are being constructed.
constinit SunPositionClass SunPosition;

void SunPositionClass::SetLocation(float newLatitude, float newLongitude, float newMeridian) {
  latitude = newLatitude;
  longitude = newLongitude;
  meridian = newMeridian;
  localTimeCorrection = static_cast<float>(LocalTimeCorrection(longitude, meridian));
  SetDay(dayOfYear);
}

void SunPositionClass::SetNorthAngle(float angle, int daylightSavingFlag) {
  northAngle = angle;
  // A negative flag leaves daylight saving alone. The north angle itself needs no recalculation,
  // since altitude and azimuth do not depend on it.
  if (daylightSavingFlag >= 0) SetDaylightSaving(daylightSavingFlag);
}

void SunPositionClass::SetDaylightSaving(int flag) {
  daylightSaving = flag != 0 ? 1 : 0;
  SetDay(dayOfYear);
}

// Wraps by one year at most and then limits the result: 366 becomes 1, -5 becomes 360, 0 becomes 1
// and 800 ends at 365.
void SunPositionClass::SetDay(int day) {
  int n = day;
  if (n > 365) n -= 365;
  else if (n < 0) n += 365;
  if (n < 1) n = 1;
  if (n > 365) n = 365;
  dayOfYear = n;
  ::DayOfYearToDate(n, &dayOfMonth, &month);

  // Declination (degrees) as a Fourier series of the day angle.
  const float b = static_cast<float>((n - 1) * (1.0 / 365.0) * 2.0 * kPi);
  // Day 172 comes out at about 23.4 degrees, near the June solstice.
  double dec = 0.322003 - 22.9711 * std::cos(b) - 0.357898 * std::cos(2.0 * b) -
               0.14398 * std::cos(3.0 * b) + 3.94638 * std::sin(b) +
               0.019334 * std::sin(2.0 * b) + 0.05928 * std::sin(3.0 * b);
  if (dec < -kDeclinationLimitDeg) dec = -kDeclinationLimitDeg;
  if (dec > kDeclinationLimitDeg) dec = kDeclinationLimitDeg;
  declination = static_cast<float>(dec * kRadiansPerDegree);

  // Equation of time in seconds; its angle uses the day itself, not day - 1.
  const double t = (0.985647 * n + 279.134) * kRadiansPerDegree;
  equationOfTime = static_cast<float>(
      5.0323 - 100.976 * std::sin(t) + 595.275 * std::sin(2.0 * t) + 3.6858 * std::sin(3.0 * t) -
      12.47 * std::sin(4.0 * t) - 430.847 * std::cos(t) + 12.5024 * std::cos(2.0 * t) +
      18.25 * std::cos(3.0 * t));
  // Converted to hours, the unit of the sums below and in SetHour.
  equationOfTime = static_cast<float>(equationOfTime * (1.0 / 3600.0));

  localTimeCorrection = static_cast<float>(LocalTimeCorrection(longitude, meridian));
  const double solarNoon =
      12.0 - equationOfTime - localTimeCorrection + static_cast<double>(daylightSaving);

  // The limited latitude is written back to the field, so a site nearer the pole does not keep its
  // given value.
  if (latitude < -kLatitudeLimit) latitude = -kLatitudeLimit;
  if (latitude > kLatitudeLimit) latitude = kLatitudeLimit;

  // The cosine of the hour angle at sunrise and sunset. Outside -1..1 the sun does not cross the
  // horizon and acos would give NaN. At the equator x is 0, so half a day is 6 hours.
  const double x = -std::tan(static_cast<double>(latitude)) *
                   std::tan(static_cast<double>(declination));
  double halfDay;
  if (x < -1.0) halfDay = 12.0;       // polar day
  else if (x > 1.0) halfDay = 0.0;    // polar night
  else halfDay = std::acos(x) * 3.8197186342054885;  // 12 / pi

  double rise = solarNoon - halfDay;
  double set = solarNoon + halfDay;
  // Times past midnight are cut to the day, not wrapped into the next one.
  if (rise < 0.0) rise = 0.0;
  if (rise > 24.0) rise = 24.0;
  if (set > 24.0) set = 24.0;
  if (set < 0.0) set = 0.0;
  sunrise = static_cast<float>(rise);
  sunset = static_cast<float>(set);

  // The kept hour may lie outside the new day's daylight, so it is limited again and the angles
  // follow.
  SetHour(hour);
}

void SunPositionClass::SetHour(float h) {
  // NaN would pass every comparison below unchanged and spoil the angles.
  if (std::isnan(h)) h = 0.0f;
  // Holds the hour to daylight: with sunset at 18, an hour of 20 becomes 18. In polar night
  // sunrise and sunset coincide, which pins the hour to solar noon.
  if (sunrise > 0.0f && h < sunrise) h = sunrise;
  if (sunset > 0.0f && h > sunset) h = sunset;
  if (h < 0.0f) h = 0.0f;
  if (h > 24.0f) h = 24.0f;
  hour = h;

  // The hour angle, 15 degrees an hour: zero at solar noon, negative before it. The corrections
  // are those of solarNoon in SetDay with their signs reversed.
  const double w = (static_cast<double>(h) + equationOfTime + localTimeCorrection -
                    daylightSaving - 12.0) * 0.2617993877991494;  // pi / 12
  const double sd = std::sin(static_cast<double>(declination));
  const double cd = std::cos(static_cast<double>(declination));
  const double sp = std::sin(static_cast<double>(latitude));
  const double cp = std::cos(static_cast<double>(latitude));
  const double cw = std::cos(w);

  double sinAlt = sd * sp + cd * cp * cw;
  // Rounding can carry the sum just past 1, where asin gives NaN.
  if (sinAlt < -1.0) sinAlt = -1.0;
  if (sinAlt > 1.0) sinAlt = 1.0;
  const double alt = std::asin(sinAlt);
  altitude = static_cast<float>(alt);

  const double a = std::cos(alt);
  double s = 0.0, c = 0.0;
  if (a != 0.0) {
    // Sine and cosine of the azimuth, clockwise from north; morning hours give a positive sine, so
    // east is positive.
    s = -cd * std::sin(w) / a;
    c = (sd * cp - cd * sp * cw) / a;
  }
  if (s < -1.0) s = -1.0;
  if (s > 1.0) s = 1.0;
  if (c < -1.0) c = -1.0;
  if (c > 1.0) c = 1.0;
  double az;
  // asin covers only the northern half, so the southern half is mirrored: a sine of 0.5 gives 30
  // degrees with c positive and 150 with c negative.
  if (c >= 0.0) az = std::asin(s);
  else if (s >= 0.0) az = kPi - std::asin(s);
  else az = -kPi - std::asin(s);
  azimuth = static_cast<float>(az);
}

void SunPositionClass::SetDayAndHour(int day, float h) {
  // Stored first because SetDay finishes by applying the hour field, limited to the new day's
  // daylight.
  hour = h;
  SetDay(day);
}

void SunPositionClass::CopyFrom(const SunPositionClass& source, int day) {
  northAngle = source.northAngle;
  meridian = source.meridian;
  latitude = source.latitude;
  longitude = source.longitude;
  localTimeCorrection = static_cast<float>(LocalTimeCorrection(longitude, meridian));
  // A day outside 1..365 means the source's own day. The place name is not copied.
  const int newDay = (day >= 1 && day <= 365) ? day : source.dayOfYear;
  daylightSaving = source.daylightSaving;
  hour = source.hour;
  SetDay(newDay);
}

void SunPositionClass::SetPlaceName(const char* name) {
  // Clearing first ends a cut name with a NUL and makes a null name empty; name must therefore not
  // point into this field.
  std::memset(placeName, 0, sizeof placeName);
  // Cut to the field without halving a UTF-8 character.
  if (name != nullptr) std::memcpy(placeName, name, TextCutLength(name, sizeof placeName - 1));
}

void SunPositionClass::PointTowardsSun(Vector3D* out, float x, float y, float z,
                                       float distance) const {
  // The point (x + distance, y, z) turned up by the altitude, then round by
  // the plan angle, about (x, y, z).
  const float plan = static_cast<float>(kPi / 2.0 - azimuth - northAngle);
  const Vector3D centre(x, y, z);
  RotationClass rotation(plan, altitude);
  *out = rotation.RotatePoint(Vector3D(x + distance, y, z), centre);
}

float SunPositionClass::GetHorizontalShadowAngle(float orientation) const {
  // fmod in place of repeated steps of 2 pi: a huge or infinite orientation
  // cannot make it spin.
  double a = std::fmod(static_cast<double>(azimuth) - orientation, 2.0 * kPi);
  // fmod leaves less than one full turn, so a single correction suffices: azimuth 170 against
  // orientation -170 gives 340, then -20 degrees.
  if (a < -kPi) a += 2.0 * kPi;
  if (a > kPi) a -= 2.0 * kPi;
  return static_cast<float>(a);
}

float SunPositionClass::GetVerticalShadowAngle(float tiltOffset,
                                               float horizontalShadowAngle) const {
  const double e = static_cast<double>(altitude) - tiltOffset;
  // atan2 keeps the angle past 90 degrees when the sun is behind the surface. Altitude 45 with a
  // horizontal angle of 60 gives about 63.4.
  return static_cast<float>(
      std::atan2(std::sin(e), std::cos(e) * std::cos(static_cast<double>(horizontalShadowAngle))));
}

int SunPositionClass::GetMirrorDay(int day, float h) const {
  // An hour below 0.01 stands for the object's current hour.
  return MirrorDay(day, h < 0.01f ? hour : h);
}

const char* SunPositionClass::GetDateText(int day, int style, int noSpace, int withWeekday) {
  return FormatDateText(textBuffer, sizeof textBuffer, day, style, noSpace, withWeekday);
}

const char* SunPositionClass::GetTimeText(double h, int compact) {
  return FormatTimeText(textBuffer, sizeof textBuffer, h, compact);
}

double SpinTimeEdit(std::string& text, SunPositionClass& sun, int direction, SpinKeys keys) {
  // Stepping starts from the text, so a typed time counts even if the sun object does not hold it
  // yet. The text is then rewritten from the hour SetHour accepted.
  const double before = ParseTimeText(text.c_str());
  if (keys.alt) sun.SetHour(direction < 0 ? sun.sunrise : sun.sunset);
  else sun.SetHour(static_cast<float>(SpinHourStep(before, direction, keys)));
  text = sun.GetTimeText(sun.hour, 0);
  return before;
}

int SpinDateEdit(std::string& text, SunPositionClass& sun, int direction, SpinKeys keys) {
  const int n = sun.dayOfYear;
  const int m = sun.month;
  // Alt jumps to an end of the year, Ctrl steps a day and no key a week. Shift steps by a month's
  // length while month is 1 to 11, and otherwise by a week. SetDay wraps the result, so a week on
  // from day 363 is day 5.
  if (keys.alt) sun.SetDay(direction < 0 ? 1 : 365);
  else if (keys.ctrl) sun.SetDay(n + direction);
  else if (m <= 0 || m > 11 || !keys.shift) sun.SetDay(n + 7 * direction);
  else if (direction <= 0) sun.SetDay(n - GetMonthLength(m - 1));
  else sun.SetDay(n + GetMonthLength(m));
  text = sun.GetDateText(sun.dayOfYear, -1, 0, 0);
  return sun.dayOfYear;
}
