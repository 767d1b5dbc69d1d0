// Builds the sample models through the model's own editing calls and writes
// them with the model file writer:
//   make_samples <folder>          writes the samples into the folder
//   make_samples --check <folder>  writes them into a temporary folder and
//                                  compares them byte for byte with the
//                                  folder's (exit status 1 on a difference)
#include <QCoreApplication>
#include "common/angles.h"
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/project_info.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/object_links.h"

namespace {


struct Sample {
  Model3DClass model;
  LibraryClass elements;
  ScheduleClass schedules;  // a model without schedules writes none
  SunPositionClass sun;
  ModelProject project;

  Sample() {
    model.NewModel();
    for (const ElementRecord& e : DefaultElements()) elements.AddElement(e, 0);
    project.model = &model;
    project.elements = &elements;
    project.schedules = &schedules;
    project.sun = &sun;
    // The prices the program starts with, so a sample's energy costs are
    // not all nil with the first schedule taken for the price schedules.
    GeneralPayload& g = project.contents.general;
    std::copy(std::begin(kDefaultFuelPrices), std::end(kDefaultFuelPrices), g.fuelPrices);
    g.electricityBaseRate = kDefaultElectricityBaseRate;
    g.electricityBuyBackRate = kDefaultElectricityBuyBackRate;
    g.baseRateSchedule = g.buyBackSchedule = -1;
  }

  // One hour range of a day type: the hours starting at `from` up to `to`
  // take `fraction`.
  struct Hours {
    int from, to;
    float fraction;
  };
  struct DayKind {
    const char* name;
    std::vector<Hours> hours;
  };
  // A schedule of the week: `week[k]` is the day type of the k-th day of the
  // week counted from Monday (1 January is a Monday in the calendar).
  int Schedule(const char* name, const std::vector<DayKind>& kinds, const std::array<int, 7>& week) {
    ScheduleRecord r = NewScheduleRecord(0);
    std::snprintf(r.name, sizeof(r.name), "%s", name);
    for (std::size_t t = 0; t < kinds.size(); ++t) {
      DayProfile& day = r.dayTypes[t];
      std::snprintf(day.name, sizeof(day.name), "%s", kinds[t].name);
      for (const Hours& h : kinds[t].hours)
        for (int hour = h.from; hour < h.to; ++hour) day.values[hour] = uint16_t(h.fraction * kScheduleValueScale + 0.5f);
    }
    for (int d = 0; d < kDaysPerYear; ++d) r.dayMap[d] = int8_t(week[std::size_t(d % 7)]);
    return schedules.AddSchedule(r);
  }

  int Zone(const char* name, int32_t colour) {
    std::string text = name;
    const int zone = model.AddZone(text);
    model.zones[zone].color = colour;
    return zone;
  }

  int Object(int zone, int type, int32_t flags, const std::vector<Vector3D>& points) {
    model.currentZone = zone;
    const int o = model.AddObject(type, flags);
    model.objects[o].zone = zone;
    model.objects[o].material = elements.GetDefaultElement(type);
    // A window's alternate (its state when operated) is the same glazing, so
    // the thermal checks find a window material in both.
    if (type == kWindow) model.objects[o].alternate = model.objects[o].material;
    for (size_t k = 0; k < points.size(); ++k)
      model.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
    model.UpdateObjectGeometry(o);
    return o;
  }
  int Surface(int zone, int type, const std::vector<Vector3D>& points) {
    return Object(zone, type, kObjSurface | kObjClosed, points);
  }

  // A box of floor, roof and four walls; returns the first wall (south,
  // y = lo.y); east, north and west follow it.
  int Box(int zone, Vector3D lo, Vector3D hi, int roofType = kRoof) {
    Surface(zone, kFloor, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
    Surface(zone, roofType, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
    const int south =
        Surface(zone, kWall, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
    Surface(zone, kWall, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
    Surface(zone, kWall, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
    Surface(zone, kWall, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
    return south;
  }

  // Links an opening into its wall and updates the wall, as the editor does,
  // so that the wall's stored area is its net area (without its openings).
  int Opening(int wall, int opening) {
    model.LinkObjects(wall, opening, kLinkInPlane | kLinkInside);
    model.UpdateObjectGeometry(wall);
    return opening;
  }
  // A window in a wall of constant y, linked into it.
  int WindowInY(int wall, float y, float x0, float x1, float z0, float z1) {
    return Opening(wall, Surface(model.objects[wall].zone, kWindow, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}));
  }
  // A window in a wall of constant x, linked into it.
  int WindowInX(int wall, float x, float y0, float y1, float z0, float z1) {
    return Opening(wall, Surface(model.objects[wall].zone, kWindow, {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}));
  }

  void Site(const char* place, float latitude, float longitude, float meridian, int day, float hour) {
    sun.SetPlaceName(place);
    sun.SetLocation(latitude * kRadiansPerDegreeF, longitude * kRadiansPerDegreeF, meridian * kRadiansPerDegreeF);
    sun.SetDayAndHour(day, hour);
  }

  void Project(const char* job, const char* reference, const char* description, const char* notes) {
    ProjectInfo& p = project.contents.project;
    p.jobName = job;
    p.reference = reference;
    p.description = description;
    p.client = "Sample client";
    p.notes = notes;
  }

  // A plan view of the model's box, and an axonometric stored view, each
  // fitted to a view of 800 x 600 pixels as the program saves them.
  void Views(Vector3D lo, Vector3D hi) {
    ViewChunkState& v = project.contents.views;
    Draw3DClass d;
    d.width = 800;
    d.height = 600;
    d.uniformScale = 1;  // as the program sets it at start-up
    d.SetMinExtents(lo.x, lo.y, lo.z);
    d.SetMaxExtents(hi.x, hi.y, hi.z);
    d.view.gridStep = Vector3D(1000.0f, 1000.0f, 1000.0f);
    d.view.fillFactor = 0.8f;
    d.view.markerSize = 100.0f;
    d.view.eyeDistance = 2.0f;
    d.view.snapStep = 100.0f;
    d.view.tilt = 0.0f;
    d.view.azimuth = 0.0f;
    d.ViewKey(kPlan, 0);
    const ViewRecord plan = d.view;
    d.view.tilt = 30.0f * kRadiansPerDegreeF;
    d.view.azimuth = -45.0f * kRadiansPerDegreeF;
    d.ViewKey(kAxonometric, 0);
    v.current = plan;
    v.stored[0] = plan;
    v.stored[1] = d.view;
  }
};

void BoxRoom(Sample& s) {
  const int room = s.Zone("Office", 0xC0E0FF);
  const int south = s.Box(room, {0, 0, 0}, {5000, 4000, 3000});
  s.WindowInY(south, 0.0f, 1000.0f, 4000.0f, 900.0f, 2400.0f);
  s.Site("Perth", -32.0f, 116.0f, 120.0f, 172, 12.0f);
  s.Project("Box room", "S-001", "A single room with one window", "One zone, six surfaces and a window.");
  s.Views({0, 0, 0}, {5000, 4000, 3000});
}

void SmallHouse(Sample& s) {
  const int living = s.Zone("Living", 0xB0FFB0);
  const int kitchen = s.Zone("Kitchen", 0xFFE0B0);
  const int bedroom = s.Zone("Bedroom", 0xE0B0FF);
  const int roofSpace = s.Zone("Roof space", 0xD0D0D0);
  const int shading = s.Zone("Shading", 0x808080);
  const int livingSouth = s.Box(living, {0, 0, 0}, {6000, 5000, 2700}, kCeiling);
  s.WindowInY(livingSouth, 0.0f, 800.0f, 3200.0f, 800.0f, 2200.0f);
  s.WindowInY(livingSouth, 0.0f, 4000.0f, 5200.0f, 800.0f, 2200.0f);
  const int kitchenSouth = s.Box(kitchen, {6000, 0, 0}, {10000, 5000, 2700}, kCeiling);
  s.WindowInX(kitchenSouth + 1, 10000.0f, 1500.0f, 3500.0f, 1000.0f, 2100.0f);
  const int bedroomSouth = s.Box(bedroom, {0, 5000, 0}, {10000, 9000, 2700}, kCeiling);
  s.WindowInY(bedroomSouth + 2, 9000.0f, 2000.0f, 4000.0f, 900.0f, 2100.0f);
  s.WindowInY(bedroomSouth + 2, 9000.0f, 6500.0f, 8500.0f, 900.0f, 2100.0f);
  // A gable roof over the whole plan, ridge along x, with its two gables.
  s.Surface(roofSpace, kRoof, {{-300, -300, 2700}, {10300, -300, 2700}, {10300, 4500, 4500}, {-300, 4500, 4500}});
  s.Surface(roofSpace, kRoof, {{10300, 9300, 2700}, {-300, 9300, 2700}, {-300, 4500, 4500}, {10300, 4500, 4500}});
  s.Surface(roofSpace, kWall, {{-300, -300, 2700}, {-300, 4500, 4500}, {-300, 9300, 2700}});
  s.Surface(roofSpace, kWall, {{10300, -300, 2700}, {10300, 9300, 2700}, {10300, 4500, 4500}});
  // An overhang over the living room's windows and a fin beside them.
  s.Surface(shading, kPanel, {{500, -900, 2400}, {5500, -900, 2400}, {5500, 0, 2400}, {500, 0, 2400}});
  s.Surface(shading, kPanel, {{5600, 0, 600}, {5600, -700, 600}, {5600, -700, 2400}, {5600, 0, 2400}});
  s.Site("Sydney", -33.9f, 151.2f, 150.0f, 355, 10.5f);
  s.Project("Small house", "S-002", "A house of three rooms, roof and shading",
            "Living, kitchen and bedroom zones; a gable roof; an overhang and a fin over the living "
            "room's windows.");
  s.Views({-300, -900, 0}, {10300, 9300, 4500});
  s.model.buildingType = 1;
}

void SiteWithNeighbours(Sample& s) {
  const int building = s.Zone("Building", 0xB0D0FF);
  const int south = s.Box(building, {0, 0, 0}, {12000, 8000, 6000});
  s.WindowInY(south, 0.0f, 1000.0f, 11000.0f, 1000.0f, 5000.0f);
  const int neighbours = s.Zone("Neighbours", 0xA0A0A0);
  s.model.zones[neighbours].flags |= kZoneLocked;
  s.Box(neighbours, {-2000, -20000, 0}, {14000, -12000, 18000});
  s.Box(neighbours, {20000, -4000, 0}, {30000, 10000, 9000});
  s.Box(neighbours, {-18000, 2000, 0}, {-8000, 12000, 12000});
  const int ground = s.Zone("Ground", 0x70A070);
  s.Surface(ground, kFloor, {{-30000, -30000, 0}, {-30000, 30000, 0}, {40000, 30000, 0}, {40000, -30000, 0}});
  s.Site("London", 51.5f, -0.1f, 0.0f, 80, 14.0f);
  s.Project("Site with neighbours", "S-003", "One building among three others",
            "An office block with a south facade, overshadowed by its neighbours.");
  s.Views({-30000, -30000, 0}, {40000, 30000, 18000});
}

// A community hall with a foyer: two thermal zones built of the library's
// materials (carpeted slab, plastered brick cavity walls, an insulated tiled
// roof, double glazing, a timber door), the hall's seating and a speaker on
// its stage, so the thermal and acoustic analyses run on it as shipped.
void CommunityHall(Sample& s) {
  auto use = [&s](int object, const char* element) {
    ObjectData& o = s.model.objects[object];
    o.material = s.elements.FindElement(element);
    if (o.type == kWindow) o.alternate = o.material;
  };
  auto clad = [&](int firstFace) {
    use(firstFace - 2, "ConcreteSlab_OnGround");
    use(firstFace - 1, "TiledRoof_Insulated");
    for (int w = 0; w < 4; ++w) use(firstFace + w, "BrickCavity_Plastered");
  };
  const int hall = s.Zone("Hall", 0xB0E0FF);
  const int foyer = s.Zone("Foyer", 0xC0FFC0);
  const int hallSouth = s.Box(hall, {0, 0, 0}, {12000, 8000, 4500});
  clad(hallSouth);
  for (float x0 : {1500.0f, 7500.0f})
    use(s.WindowInY(hallSouth, 0.0f, x0, x0 + 3000.0f, 1000.0f, 2800.0f), "DoubleGlazed_AluminiumFrame");
  use(s.WindowInY(hallSouth + 2, 8000.0f, 4500.0f, 7500.0f, 1200.0f, 2800.0f), "DoubleGlazed_AluminiumFrame");
  const int foyerSouth = s.Box(foyer, {12000, 0, 0}, {16000, 8000, 3000});
  clad(foyerSouth);
  use(s.WindowInY(foyerSouth, 0.0f, 12800.0f, 15200.0f, 900.0f, 2400.0f), "DoubleGlazed_AluminiumFrame");
  const int door = s.Surface(foyer, kDoor, {{16000, 3400, 0}, {16000, 4600, 0}, {16000, 4600, 2100}, {16000, 3400, 2100}});
  s.Opening(foyerSouth + 1, door);
  use(door, "SolidTimber_Door");
  // The speaker on the stage at the west end, aimed down the hall.
  const int speaker = s.Object(hall, kSpeaker, kObjLine, {{1200, 4000, 1800}, {2200, 4000, 1800}});
  use(speaker, "Omni_Speaker");
  // A hall is let for events, not used all day: Monday to Thursday a class
  // or club of 30 from 19:00 to 21:00, on Friday an event of 96 from 19:00 to
  // 23:00, on Saturday a party of 48 from 14:00 to 17:00 and a full house of
  // 120 from 19:00 to 23:00, on Sunday a meeting of 60 from 10:00 to 13:00.
  // The lights and equipment (the zones' sensible gains) are on while the
  // hall is in use.
  using DayKind = Sample::DayKind;
  using Hours = Sample::Hours;
  const std::vector<DayKind> people = {
      {"Weekday evening", {{19, 21, 0.25f}}},
      {"Friday event", {{19, 23, 0.8f}}},
      {"Saturday", {{14, 17, 0.4f}, {19, 23, 1.0f}}},
      {"Sunday", {{10, 13, 0.5f}}},
  };
  std::vector<DayKind> inUse = people;
  for (DayKind& kind : inUse)
    for (Hours& h : kind.hours) h.fraction = 1.0f;
  const std::array<int, 7> week = {0, 0, 0, 0, 1, 2, 3};
  const int occupancy = s.Schedule("Hall occupancy", people, week);
  const int lights = s.Schedule("Hall in use", inUse, week);
  // Heated and cooled (the foyer heated only) from an hour before the day's
  // first booking: weekdays 18:00 to 23:00, weekends 9:00 to 23:00.
  for (int zone : {hall, foyer}) {
    ZoneData& z = s.model.zones[zone];
    z.flags |= kZoneThermal;
    z.systemType = zone == hall ? 3 : 4;
    z.systemWeekdayStart = 18;
    z.systemWeekendStart = 9;
    z.systemWeekdayStop = z.systemWeekendStop = 23;
    z.sensibleSchedule = lights;
  }
  s.model.SetZoneVolume(hall, 12.0f * 8.0f * 4.5f, 0);
  s.model.SetZoneVolume(foyer, 4.0f * 8.0f * 3.0f, 0);
  ZoneData& h = s.model.zones[hall];
  h.occupants = 120;
  h.occupantSchedule = occupancy;
  h.percentageFull = 50;
  h.seatingType = 1;  // cloth-covered
  s.Site("Lyon", 45.8f, 4.8f, 15.0f, 172, 12.0f);
  s.Project("Community hall", "S-004", "A hall with a foyer, two thermal zones and a speaker",
            "A 12 x 8 m hall, 4.5 m high, with 120 cloth-covered seats and a speaker on its stage; a 4 x 8 m "
            "foyer, 3 m high. Carpeted slab, plastered brick cavity walls, an insulated tiled roof, double "
            "glazing. Let for events: weekday evenings, Saturday afternoon and evening, Sunday morning.");
  s.Views({0, 0, 0}, {16000, 8000, 4500});
}

struct SampleSpec {
  const char* name;
  void (*build)(Sample&);
};
constexpr SampleSpec kSamples[] = {
    {"box_room.olx", BoxRoom},
    {"small_house.olx", SmallHouse},
    {"site_with_neighbours.olx", SiteWithNeighbours},
    {"community_hall.olx", CommunityHall},
};

// The zones' surface and floor areas as the thermal totals work them out,
// so that a sample opens with them rather than with zeros.
void ZoneAreas(Model3DClass& m) {
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    float surface = 0.0f, floor = 0.0f;
    for (int k = 0; k < m.GetObjectCount(); ++k) {
      const ObjectData& o = m.objects[k];
      if (o.zone != z || !(o.flags & kObjSurface)) continue;
      surface += o.area;
      if (o.type == kFloor) floor += o.area;
    }
    m.SetZoneProperty(z, 1, surface);  // the surface area
    m.SetZoneProperty(z, 2, floor);    // the floor area
  }
}

bool WriteSamples(const std::string& folder) {
  for (const SampleSpec& spec : kSamples) {
    Sample s;
    spec.build(s);
    ZoneAreas(s.model);
    s.model.currentZone = 0;
    if (!WriteModelFile(s.project, folder + "/" + spec.name)) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), spec.name);
      return false;
    }
  }
  return true;
}

QByteArray Contents(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: make_samples [--check] <folder>\n");
    return 2;
  }
  const std::string target = argv[argc - 1];
  if (!check) return WriteSamples(target) ? 0 : 1;
  QTemporaryDir scratch;
  if (!scratch.isValid() || !WriteSamples(scratch.path().toStdString())) return 1;
  int differences = 0;
  for (const SampleSpec& spec : kSamples) {
    const QByteArray expected = Contents(target + "/" + spec.name);
    if (expected.isEmpty() || expected != Contents(scratch.path().toStdString() + "/" + spec.name)) {
      std::fprintf(stderr, "%s differs from what make_samples writes\n", spec.name);
      ++differences;
    }
  }
  return differences == 0 ? 0 : 1;
}
