// set.: the model view and the OpenGL view, the single ray and the acoustic
// rays, the shadow display, the site's north angle, daylight saving, date
// and time, the transform origin and the model script in the project notes.
#include <algorithm>
#include "common/angles.h"
#include <cmath>
#include <sstream>
#include <string>

#include "analysis/solar/climate.h"
#include "commands/interface_events.h"
#include "commands/program_interface.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace {


// The notes with every old script block removed and one block holding the
// new one-line script in the place of the first (at the end without one).
std::string NotesWithScript(const std::string& notes, std::string_view script) {
  std::vector<std::string> lines;
  std::istringstream in(notes);
  bool copying = true, placed = false;
  const std::string block[3] = {"!#SCRIPT-Start", std::string(script), "!#SCRIPT-Stop"};
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("!#SCRIPT-Start") != std::string::npos) {
      if (!placed) lines.insert(lines.end(), block, block + 3);
      placed = true;
      copying = false;
    } else if (line.find("!#SCRIPT-Stop") != std::string::npos) {
      copying = true;
    } else if (copying) {
      lines.push_back(line);
    }
  }
  if (!placed) lines.insert(lines.end(), block, block + 3);
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace

int ScriptInterpreter::SetViewsAndSite(const Command& c, int subject, std::string_view key) {
  Model3DClass& m = program_.Model();
  const std::string_view args = c.args;
  switch (SetSubject(subject)) {
    case SetSubject::kNorth: {
      float degrees = 0.0f;
      if (ReadFloats(args, &degrees, 1) != 1) return 0;
      if (!testMode) SunPosition.SetNorthAngle(degrees * kRadiansPerDegreeF, -1);
      return 1;
    }
    case SetSubject::kDaylight:
      if (!testMode) SunPosition.SetDaylightSaving(ParseFlag(args, 1));
      return 1;
    case SetSubject::kDate: {
      float v[3] = {1.0f, 1.0f, SunPosition.hour};
      ReadFloats(args, v, 3);
      if (testMode) return 1;
      int dayOfMonth = int(v[0]), month = int(v[1]) - 1;
      const int day = SunPositionClass::DateToDayOfYear(&dayOfMonth, &month);
      SunPosition.SetDayAndHour(day, v[2]);
      TheCurrentClimate().SetGraphDay(SunPosition.dayOfYear - 1);
      m.UpdateInterface(-olx::app::kEvDay);
      return 1;
    }
    case SetSubject::kDay: {
      // A day must be given: without one nothing changes.
      float v[2] = {0.0f, SunPosition.hour};
      if (ReadFloats(args, v, 2) < 1) return 0;
      if (testMode) return 1;
      SunPosition.SetDayAndHour(int(v[0]), v[1]);
      TheCurrentClimate().SetGraphDay(SunPosition.dayOfYear - 1);
      m.UpdateInterface(-olx::app::kEvDay);
      return 1;
    }
    case SetSubject::kTime: {
      float hour = 0.0f;
      if (ReadFloats(args, &hour, 1) != 1) return 0;
      if (testMode) return 1;
      SunPosition.SetHour(hour);
      m.UpdateInterface(-olx::app::kEvTime);
      return 1;
    }
    case SetSubject::kOrigin: {
      Vector3D& o = transforms.transform.origin;
      float v[3] = {o.x, o.y, o.z};
      ReadFloats(args, v, 3);
      if (!testMode) o = Vector3D{v[0], v[1], v[2]};
      return 1;
    }
    case SetSubject::kScript: {
      ProjectInfo* info = program_.ProjectInformation();
      if (!info) return 0;
      info->notes = NotesWithScript(info->notes, args);
      if (window_.modelScriptChanged) window_.modelScriptChanged(info->notes, remoteDepth_ > 0);
      m.SetModified(1);
      return 1;
    }
    case SetSubject::kRay: {
      AnalysisClass& a = program_.Analysis();
      if (MatchesWord(key, "src", 3) || MatchesWord(key, "sour", 4)) {
        float v[3] = {0, 0, 0};
        if (ReadFloats(args, v, 3) != 3) return 0;
        a.SetRayDirection(0, v[0], v[1], v[2]);
        return 1;
      }
      if (MatchesWord(key, "maxd", 4)) {
        a.SetMaxReflections(ReadWhole(args, a.GetMaxReflections()));
        return 1;
      }
      if (MatchesWord(key, "dept", 4)) {
        const int n = AnalysisClass::ClampReflections(ReadWhole(args, 0));
        a.SetMaxReflections(n);
        for (int k = 0; k < n; ++k) a.SetRayPoint(k, 0.0f, 0.0f, 0.0f, -1);
        return 1;
      }
      if (MatchesWord(key, "pos", 3)) {
        float v[5] = {-1, 0, 0, 0, -1};
        if (ReadFloats(args, v, 5) < 4 || v[0] < 0) return 0;
        a.SetRayPoint(int(v[0]), v[1], v[2], v[3], int(v[4]));
        return 1;
      }
      if (MatchesWord(key, "obj", 3)) {
        int v[2] = {-1, -1};
        if (ReadInts(args, v, 2) < 1 || v[0] < 0 || v[0] > a.GetMaxReflections()) return 0;
        a.SetRayObject(v[0], v[1]);
        return 1;
      }
      return 0;
    }
    default:
      break;
  }
  // The model view's and the OpenGL view's settings, the acoustic rays and
  // the shadow display come with those windows' words.
  Log(std::string(c.text.substr(0, c.text.size() - args.size())) + "is not available yet in this version of ORIELUX.");
  return 0;
}

}  // namespace olx::scripting
