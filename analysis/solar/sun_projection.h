#pragma once
// The sun's apparent paths seen from one point and carried onto a plane: for
// a series of sun positions, where the straight line from the point to the
// sun crosses a surface's plane. Two families use it:
//
// - the point lists of the shading-device constructions (a day's path, the
//   design day's time range, one hour across a run of dates), at most 60
//   points each, and the search for the moment the sun reaches an azimuth;
// - the commands that draw day paths, analemmas and solar profiles onto the
//   selected surfaces as new Line and Partition objects.
//
// Every operation works on its own copy of a sun; the caller's suns are
// never moved.
#include <functional>
#include <vector>

#include "common/vector3d.h"

class Model3DClass;
class SunPositionClass;
struct AnalysisSettings;

// Most points one projection stores.
inline constexpr int kMaxProjectedPoints = 60;

// The selected planar surfaces (selection byte 1, surface flag), in index
// order: the targets of the sun-path projections and solar profiles.
std::vector<int> SelectedSurfaces(const Model3DClass& model);

// The diagonal of the model's extents (the view's when the model has one,
// else the nodes' bounding box; at least 1000).
float ModelDiagonal(Model3DClass& model);

// The line from P towards the sun of `sun`, `length` long, cut by the plane
// of `object`: true with X when P and the sun point lie on opposite sides of
// the plane (tolerance 1); false otherwise, with `plane` still set to the
// point where the line meets the plane.
bool ProjectSunOntoObject(const Model3DClass& model, int object, const Vector3D& p, const SunPositionClass& sun,
                          float length, Vector3D& x, Vector3D* plane = nullptr);

// An hour held between a design sun's start and end limits (its sunrise and
// sunset fields) and the working sun's own daylight.
float ClampToLimits(float hour, const SunPositionClass& limits);

// The day path of `day` through P onto the object's plane, in half-hour
// steps from sunrise to sunset (the sunset always last), with the crossings
// of the object's edges between successive points. `source` gives the site.
// The number of points stored (0 when P lies on the plane).
int ProjectDayPathOnObject(Model3DClass& model, int object, const Vector3D& p, int day,
                           const SunPositionClass& source, std::vector<Vector3D>& points);
// One hour on the dates from the solstice to the design day (every 8th day
// and the design day). Returns the number of points stored minus one (0, not
// -1, when P lies on the plane).
int ProjectAnalemmaOnObject(Model3DClass& model, int object, const Vector3D& p, float hour,
                            const SunPositionClass& design, std::vector<Vector3D>& points);
// The design day from start to end hour in half-hour steps, held within the
// design sun's limits. The number of points stored (0 when start > end).
int ProjectHourRangeOnObject(Model3DClass& model, int object, const Vector3D& p, const SunPositionClass& design,
                             std::vector<Vector3D>& points, float startHour, float endHour);

// The moment between the design sun's limits at which the sun's azimuth
// (compass bearing) passes `azimuth`, rising or falling, on the date (day of
// month, month 0..11) at the design sun's site. 1 with the interpolated
// altitude (0..pi/2) and hour; 0 with both 0 when the sun never passes it.
int FindTimeAtSunAzimuth(int dayOfMonth, int month, float azimuth, float& altitude, float& hour,
                         const SunPositionClass& design);

// The period start..end (days) folded about the solstices onto one side of
// one of them, as sun paths repeat there; end may be raised by 365 for a
// period over the new year. a and b are the folded start and end.
void FoldPeriodAboutSolstice(bool southern, int start, int end, int& a, int& b);

// --- Commands on the selected surfaces.

// Draws from P onto every selected surface (selection 1, a plane): mode -1
// seven day paths and 23 hourly analemmas per surface (one group each), 0
// the current day's path, 1 the current hour's analemma (one group for the
// command). With clipping only the parts inside the surfaces are drawn.
// The new lines are the selection afterwards, the surfaces are not. The sum
// of the path operations' results (0: nothing to draw on).
int ProjectSunPaths(Model3DClass& model, const SunPositionClass& sun, const Vector3D& p, int mode, int clip);
// One day's path (or one hour's analemma) onto one surface as line
// objects; 1 (also when nothing crosses), 0 when a line cannot be made.
int ProjectDayPathLines(Model3DClass& model, const SunPositionClass& sun, int surface, const Vector3D& p, int day,
                        int clip, int& groupHead);
int ProjectAnalemmaLines(Model3DClass& model, const SunPositionClass& sun, int surface, const Vector3D& p,
                         float hour, int clip, int& groupHead);

// One closed Partition per selected surface outlining, as seen from P, the
// sun positions of the calculation period (settings' days and hours, folded
// about the solstices). Returns the folded end day; the settings are left as
// they were. A period of one day draws nothing and returns -1.
int CreateSolarProfile(Model3DClass& model, const SunPositionClass& sun, AnalysisSettings& settings,
                       const Vector3D& p);

// The four passes round the rectangle of dates a..b and hours from..to
// (start hour along the dates, the end date along the hours, the end hour
// back, the start date back): `visit` sees each sun position. Shared by the solar
// profile and the node profiles of the shading devices.
void WalkPeriodOutline(SunPositionClass& work, int a, int b, float from, float to,
                       const std::function<void(const SunPositionClass&)>& visit);
