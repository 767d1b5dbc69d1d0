/*
 * Turns thermal results into two comma-separated text files. The loads file is written while a run
 * goes on: LoadsFileWriter is started once, given the solved days one by one, and then finished or
 * cancelled. The results file is made in one go from what the engine and the model's zones hold,
 * with graphCode choosing the section and so how the shared arrays are read. Both are written
 * through a SideFileWriter and need its Commit to succeed. Numbers are formatted under the C
 * numeric locale, since a decimal comma would be taken for a column break.
 */
#include "analysis/thermal/thermal_files.h"
#include "common/angles.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "analysis/thermal/resource_run.h"
#include "analysis/thermal/side_file_writer.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/zone_solution.h"
#include "common/app_title.h"
#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/time_text.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/zone_operation.h"

namespace {

constexpr float kSetPointMargin = 0.01f;
// The order and number of these headings must match the nine reverberation times printed under
// them from the zone's spare words.
const float kBandFrequencies[9] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// printf onto the end of a string; the caller holds the C numeric locale.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a stack buffer first; vsnprintf returns the full length even when the text was cut,
// which tells whether a second pass is needed. A formatting error appends nothing.
void Append(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  if (std::size_t(n) < sizeof buffer) {
    out.append(buffer, std::size_t(n));
    return;
  }
  // One byte more than the text, for the terminator that vsnprintf writes; only the n characters
  // before it are appended.
  std::string longer(std::size_t(n) + 1, '\0');
  // The first pass has used up the argument list, so it must be started again before it is read a
  // second time.
  va_start(args, format);
  std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  out.append(longer.data(), std::size_t(n));
}

// Latin-1 text (the model's names, the single-byte signs) as UTF-8.
std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char ch : text) {
    // Plain char may be signed, and a byte such as 0xB0 would then be negative and pass for ASCII
    // in the test below.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      // The top two bits go into the lead byte and the low six into the second: the degree sign
      // 0xB0 becomes 0xC2 0xB0.
      out += char(0xC0 | (b >> 6));
      out += char(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// Without a host clock the time handed on is 0, not the system time.
std::string DateText(const ThermalAnalysisClass& e) {
  const std::int64_t now = e.host.clock ? std::int64_t(e.host.clock()) : 0;
  return GetDateTimeText(now, 0);
}

// The format must take exactly one double; as it arrives in a variable, the compiler cannot check
// it against the argument as it does for literals.
void AppendHours(std::string& out, const char* format, const float* values) {
  for (int h = 0; h < kHoursInDay; ++h) Append(out, format, double(values[h]));
}

// Reads the first twelve rows of the graph data as months, each with 24 hourly values. The caller
// must know that the current graph code stored months there, since the same rows hold days for
// other graphs.
void AppendMonthRows(std::string& out, const GraphData& graph) {
  for (int month = 0; month < 12; ++month) {
    const char* name = GetMonthName(month);
    Append(out, "%c%c%c, ", name[0], name[1], name[2]);
    AppendHours(out, "%0.0f, ", graph.rows[month]);
    out += "\n";
  }
}

}  // namespace

// --- Loads file.

std::string ThermalAnalysisClass::LoadsFilePath() const {
  // A model without a file writes its loads to "Orielux.csv" in the current
  // folder, where they outlast the program (the run's own folder, where its
  // other side files go, is removed at exit).
  if (links.modelPath.size() < 2) {
    // The error code overload does not throw when the current folder cannot be had; the empty path
    // returned then makes LoadsFileWriter::Start fail with its message.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::string() : (folder / "Orielux.csv").string();
  }
  return SidePath("csv");
}

// Only a reference is kept, so the engine must outlive the writer.
LoadsFileWriter::LoadsFileWriter(ThermalAnalysisClass& engine) : engine_(engine) {}
LoadsFileWriter::~LoadsFileWriter() = default;

bool LoadsFileWriter::Start() {
  const std::string path = engine_.LoadsFilePath();
  file_ = std::make_unique<SideFileWriter>(path);
  // The empty path is tested first, so that no open is tried on it. After a failure file_ is null,
  // which turns later AddDay, Finish and Cancel calls into no-ops.
  if (path.empty() || file_->Open() != SideFileWriter::Problem::None) {
    file_.reset();
    engine_.Message("Could not create thermal data file.");
    return false;
  }
  // The locale is held by this object until the function returns, so it has to be declared before
  // the first Append.
  const CNumericLocale c;
  std::string header;
  const Model3DClass& m = engine_.Model();
  Append(header, "\n//\n// ORIELUX THERMAL LOADS FILE\n");
  Append(header, "// Created by: %s\n", GetApplicationTitle());
  Append(header, "// On: %s", DateText(engine_).c_str());
  header += "\n//\n";
  Append(header, "Model: %s\n", engine_.links.modelPath.c_str());
  if (engine_.selectedZone > 0 && m.IsValidZone(engine_.selectedZone)) {
    // The zone name is Latin-1 and is converted by itself, because the model path already in this
    // header is UTF-8 and must not be encoded again.
    header += "Zone: " + Latin1ToUtf8(m.zones[engine_.selectedZone].name) + "\n";
  } else {
    header += "Zone: All Visible Thermal Zones\n";
  }
  header += "\nHour, Day, Temp, Fabric, Direct, Internal, Ventilation, Interzonal, SpaceCooling, SpaceHeating\n";
  file_->Write(header);
  return true;
}

// Appends 24 rows for one solved day, in the order the calls arrive, so the caller must hand the
// days over in sequence. Gains are summed over the chosen zone or all zones from 1 up; the two
// load columns take only zones whose system is running and called for.
void LoadsFileWriter::AddDay(const DaySolution& day) {
  if (!file_) return;
  const Model3DClass& m = engine_.Model();
  const ZoneOperation ops(m, engine_.Schedules());
  // With this model option a running system counts in every hour, whatever the zone's temperature;
  // without it the set points below decide.
  const bool everyHour = (m.options2 & kOpt2EverySystemHour) != 0;
  const int zones = int(day.blocks.size());
  const CNumericLocale c;
  std::string text;
  for (int h = 0; h < kHoursInDay; ++h) {
    Append(text, "%d, ", h);
    // Days are counted from 0 inside the engine and from 1 in the file, while hours stay 0 to 23.
    Append(text, "%d, ", day.day + 1);
    // The temperature column comes from entry 0 of the day, which the zone loop below leaves out;
    // dashes keep the column in place when that entry was not solved.
    if (zones > 0 && day.solved[0]) Append(text, "%9.1f, ", double(day.temperatures[0][std::size_t(h)]));
    else text += "--, ";
    float fabric = 0, direct = 0, internal = 0, ventilation = 0, interZonal = 0, cooling = 0, heating = 0;
    for (int z = 1; z < zones; ++z) {
      if (engine_.selectedZone > 0 && z != engine_.selectedZone) continue;
      const ZoneResultBlock& b = day.blocks[std::size_t(z)];
      fabric += b.Fabric(h);
      direct += b.directSolar[h];
      internal += b.internal[h];
      ventilation += b.ventilation[h];
      interZonal += b.interZonal[h];
      const ZoneData& zone = m.zones[z];
      // The gains above are already added at this point, so a zone without a suitable system, or
      // one not solved, still shows in the gain columns and drops out of the load columns only.
      // The comparison relies on the order of the system type values.
      if (zone.systemType < kSystemMixedMode || !day.solved[std::size_t(z)]) continue;
      if (!ops.IsZoneHvacOn(z, h, IsWeekday(day.day + 1), 0)) continue;
      // The sign of the hour's net gain picks the column: a surplus has to be cooled away, a
      // deficit heated. Zones are not netted against each other, so one with +500 and another with
      // -300 give 500 of cooling and -300 of heating in the same row. Heating is therefore written
      // as a negative number.
      const float F = b.Sum(h);
      const float t = day.temperatures[std::size_t(z)][std::size_t(h)];
      if (F > 0.0f && zone.systemType != kSystemHeatingOnly &&
          (everyHour || t > zone.values[kValueComfortUpper] - kSetPointMargin)) {
        cooling += F;
      } else if (F < 0.0f && zone.systemType != kSystemCoolingOnly &&
                 (everyHour || t < zone.values[kValueComfortLower] + kSetPointMargin)) {
        heating += F;
      }
    }
    Append(text, "%9.1f, %9.1f, %9.1f, %9.1f, %9.1f, %9.1f, %9.1f\n", double(fabric), double(direct),
           double(internal), double(ventilation), double(interZonal), double(cooling), double(heating));
  }
  file_->Write(text);
}

// Returns true only when the file was committed. The writer is released either way, so a second
// call returns false, as does a call after a failed Start, which has already told the user.
bool LoadsFileWriter::Finish() {
  if (!file_) return false;
  const bool ok = file_->Commit();
  if (!ok) engine_.Message("Could not create thermal data file.\n" + file_->Error());
  file_.reset();
  return ok;
}

// May be called without a successful Start. It ends the writer, so a later Finish reports false.
void LoadsFileWriter::Cancel() {
  if (file_) file_->Cancel();
  file_.reset();
}

// --- Results file.

bool ThermalAnalysisClass::HasResults() const {
  // The link is tested before Model() dereferences it. A count of 1 means that only zone 0 exists,
  // which is not enough to have results.
  return resultState != 0 && links.model && Model().GetZoneCount() > 1;
}

std::string ThermalAnalysisClass::ResultsText(int headerFlag) const {
  const Model3DClass& m = Model();
  const int zones = m.GetZoneCount();  // every zone: no cap on their number
  if (!HasResults()) return {};
  const CNumericLocale c;
  // The file is UTF-8 text: the header's model path is one already, the
  // rest (the signs, the zone and element names of the model) is Latin-1
  // and is turned into UTF-8 at the end.
  std::string head;
  if (headerFlag) {
    head += "// ORIELUX RESULTS FILE\n";
    Append(head, "// MODEL, %s\n", links.modelPath.c_str());
    Append(head, "// CREATED, %s\n", DateText(*this).c_str());
    head += "// \n";
  }
  // Everything added here is converted at the end, the currency and the resource label included,
  // so it has to be Latin-1; UTF-8 text would be encoded twice.
  std::string out;
  auto thermal = [&](int z) { return (m.zones[z].flags & kZoneThermal) != 0; };
  auto dateLine = [&]() {
    if (!headerFlag) return;
    char date[64];
    // The graph day counts from 0, so day 0 is printed as 1/365.
    FormatDateText(date, sizeof date, GraphDay() + 1, 0, 0, 0);
    Append(out, "// DATE, %s (%d/365)\n//\n", date, GraphDay() + 1);
  };
  const GraphData& g = *graph;
  // The graph code must still describe the last calculation, because several cases read the same
  // storage with different meanings: the zones' heating and cooling arrays, and the rows of the
  // graph data.
  switch (graphCode) {
    case kGraphTemperatures:
      // The literal is split after the degree sign because C is a hexadecimal digit and would
      // otherwise be read as part of the escape.
      out += "// DATA, TEMPERATURES HOURLY (\xB0" "C)\n";
      dateLine();
      for (int z = 0; z < zones; ++z) {
        if (!thermal(z)) continue;
        Append(out, "%s, ", m.zones[z].name);
        AppendHours(out, "%0.1f, ", m.zones[z].temperature);
        out += "\n";
      }
      break;
    case kGraphHourlyGains:
      out += "// DATA, GAINS HOURLY (W)\n";
      dateLine();
      // The buffer is sized apart from the model, so the loop stops at whichever of the two is
      // shorter. Zone 0 is left out here, unlike in the temperature section.
      for (int z = 1; z < zones && z < int(results.size()); ++z) {
        if (!thermal(z)) continue;
        const ZoneResultBlock& b = results[std::size_t(z)];
        float conduction[kHoursInDay], total[kHoursInDay];
        for (int h = 0; h < kHoursInDay; ++h) {
          conduction[h] = b.Conduction(h);
          total[h] = b.Sum(h);
        }
        Append(out, "\nZONE, %s\n", m.zones[z].name);
        out += "Conduction, ";
        AppendHours(out, "%0.0f, ", conduction);
        out += "\nSolAir, ";
        AppendHours(out, "%0.0f, ", b.indirectSolar);
        out += "\nSolar, ";
        AppendHours(out, "%0.0f, ", b.directSolar);
        out += "\nVentilation, ";
        AppendHours(out, "%0.0f, ", b.ventilation);
        out += "\nInternal, ";
        AppendHours(out, "%0.0f, ", b.internal);
        out += "\nInter-Zonal, ";
        AppendHours(out, "%0.0f, ", b.interZonal);
        out += "\nTOTAL, ";
        AppendHours(out, "%0.0f, ", total);
        out += "\n";
      }
      break;
    case kGraphMonthlyLoads: {
      // A zone's heating and cooling arrays hold either loads or discomfort, as its
      // kZoneDiscomfort flag says. Each thermal zone is therefore listed in two of the four
      // sections below, and the flag must not change between the calculation and the saving.
      auto section = [&](const char* title, bool discomfort, bool heating) {
        out += title;
        for (int z = 0; z < zones; ++z) {
          if (!thermal(z) || ((m.zones[z].flags & kZoneDiscomfort) != 0) != discomfort) continue;
          Append(out, "%s, ", m.zones[z].name);
          const float* values = heating ? m.zones[z].heating : m.zones[z].cooling;
          for (int month = 0; month < 12; ++month) Append(out, "%0.0f, ", double(values[month]));
          out += "\n";
        }
      };
      section("// DATA, LOADS HEATING MONTHLY (Wh)\n//\n", false, true);
      section("\n// DATA, LOADS COOLING MONTHLY (Wh)\n//\n", false, false);
      section("\n// DATA, DISCOMFORT HEAT MONTHLY (Hrs)\n//\n", true, true);
      section("\n// DATA, DISCOMFORT COLD MONTHLY (Hrs)\n//\n", true, false);
      break;
    }
    case kGraphDistribution:
      out += "// DATA, TEMPERATURE ANNUAL DISTRIBUTION (Hrs)\n//\n";
      if (headerFlag) {
        out += "// TEMP (\xB0" "C), ";
        for (int k = 0; k < 24; ++k) Append(out, "%02d-%02d, ", 2 * k, 2 * k + 2);
        out += "\n";
      }
      for (int z = 0; z < zones; ++z) {
        if (!thermal(z)) continue;
        Append(out, "%s, ", m.zones[z].name);
        // The 24 bins of two degrees run on from the heating array into the cooling array: k = 9
        // is heating[9] under the heading 18-20, and k = 13 is cooling[1] under 26-28.
        for (int k = 0; k < 24; ++k)
          Append(out, "%0.0f, ", double(k < 12 ? m.zones[z].heating[k] : m.zones[z].cooling[k - 12]));
        out += "\n";
      }
      break;
    case kGraphSolarDay:
      out += "// DATA, RADIATION HOURLY SOLAR (W/m\xB2)\n//\n";  // the unit of its radiation columns
      if (headerFlag) out += "// Hr, Received, Available, Reflected, Shading, Angle\n";
      // Shading is kept as a fraction and the angle in radians, so 0.25 is written as 25% and 0.5
      // as 28.6 degrees.
      for (int h = 0; h < kHoursInDay; ++h)
        Append(out, "%02d, %0.0f, %0.0f, %0.0f, %0.0f%%, %0.1f\n", h, double(solar.received[h]),
               double(solar.available[h]), double(solar.reflected[h]), double(solar.shading[h] * 100.0f),
               double(solar.angle[h] * kDegreesPerRadianF));
      out += "\n";
      break;
    case kGraphSolarYear:
      // The result state tells what the rows hold: above 2 there is one row for each of the 365
      // days, otherwise one for each of twelve months.
      if (resultState > 2) {
        out += "// DATA, RADIATION ANNUAL SOLAR (W/m\xB2)\n//\n";
        for (int d = 0; d < kDaysInYear; ++d) {
          Append(out, "%03d, ", d + 1);
          AppendHours(out, "%0.0f, ", g.rows[d]);
          out += "\n";
        }
      } else {
        // Monthly totals (state 2) or the average day of each month (1).
        out += resultState > 1 ? "// DATA, RADIATION MONTHLY SOLAR (Wh/m\xB2)\n//\n"
                               : "// DATA, RADIATION DAILY AVERAGE (Wh/m\xB2)\n//\n";
        AppendMonthRows(out, g);
      }
      break;
    case kGraphCosts: {
      out += "// DATA, COSTS FABRIC ENVIRONMENTAL\n";
      if (headerFlag) {
        out += "// , COST, GREENHOUSE, EMBODIED, MAINTEN., MAINTEN., AREA\n//\n";
        Append(out, "// ELEMENT, (%s), GAS(kg), ENERGY(MJ), ENERGY(MJ), COST(%s), (M\xB2)\n", currency.c_str(),
               currency.c_str());
      }
      // The tally leaves no total of the counted areas (row 5): the total
      // line sums them. The maintenance energy is megajoules, not a share.
      double area = 0.0;
      for (int t = 0; t < 16; ++t) area += g.rows[5][t];
      // In the cost tally a row is a quantity and a column an element type. Column 16 holds the
      // totals and is no type, so it gets its own label instead of a library name.
      for (int t = 1; t <= 16; ++t) {
        if (t == 16) out += "TOTAL, ";
        else Append(out, "%s, ", LibraryClass::GetTypeName(t));
        Append(out, "%s%0.2f, %0.3f, %0.3f, %0.3f, %0.3f, %0.3f\n", currency.c_str(), double(g.rows[0][t]),
               double(g.rows[1][t]), double(g.rows[2][t]), double(g.rows[3][t]), double(g.rows[4][t]),
               t == 16 ? area : double(g.rows[5][t]));
      }
      break;
    }
    case kGraphReverberation:
      out += "// DATA, REVERBERATION TIMES, (ms)\n//\n";
      if (headerFlag) {
        out += "// FREQ (Hz), ";
        for (float f : kBandFrequencies) Append(out, "%0.0f, ", double(f));
        out += "\n";
      }
      for (int z = 0; z < zones; ++z) {
        // An auditorium need not be a thermal zone: a zone whose times were
        // worked out is listed too.
        const bool timed = z > 0 && std::any_of(std::begin(m.zones[z].spare), std::end(m.zones[z].spare),
                                                [](float t) { return t > 0.0f; });
        if (!thermal(z) && !timed) continue;
        Append(out, "%s, ", m.zones[z].name);
        // The nine band reverberation times are the nine words the zone
        // record keeps after its monthly loads, in seconds: the section
        // gives them in milliseconds, as its heading says.
        for (float rt : m.zones[z].spare) Append(out, "%0.0f, ", double(rt) * 1000.0);
        out += "\n";
      }
      break;
    // Nothing is written for this graph, which leaves the optional header alone, or an empty text
    // without it.
    case kGraphAcousticResponse:
      break;
    case kGraphResources: {
      Append(out, "// DATA, RESOURCE USE - %s\n//\n", resourceLabel.c_str());
      const int first = std::clamp(startDay, 0, kDaysInYear - 1);
      int last = std::clamp(endDay, 0, kDaysInYear - 1);
      // A period from day 350 to day 10 gets last = 375, and the rows are read modulo 365, so 375
      // reads row 10. The printed day number is not wrapped and runs on to 375.
      if (last < first) last += kDaysInYear;  // over the year's end
      if (!resourceIsElectricity) {
        // The unit the run kept: electricity and the two gases in watt
        // hours, coal in kilograms, oils and water in litres.
        if (headerFlag)
          out += resourceIndex <= kResourceLpGas ? "// DAY, HOUR, WATT HOURS (W)\n"
                 : resourceIndex == kResourceCoal ? "// DAY, HOUR, KILOGRAMS (kg)\n"
                                                  : "// DAY, HOUR, LITRES (lt)\n";
        for (int d = first; d <= last; ++d)
          for (int h = 0; h < kHoursInDay; ++h) Append(out, "%d, %d, %0.0f\n", d, h, double(g.rows[d % kDaysInYear][h]));
      } else {
        if (headerFlag) out += "// JULIAN DATE, ELECTRICITY USED (Wh), ELECTRICITY COLLECTED (Wh)\n";
        // For electricity the first two positions of a day's row are the amounts used and
        // collected that day, not hours 0 and 1 as in the branch above.
        for (int d = first; d <= last; ++d)
          Append(out, "%d, %0.0f, %0.0f\n", d, double(g.rows[d % kDaysInYear][0]), double(g.rows[d % kDaysInYear][1]));
      }
      break;
    }
    default: {
      // The titles are indexed by the distance from kGraphFabricProfile, so their order must
      // follow the graph codes. A code outside the range gets its month rows without a title.
      static const char* const kProfileTitles[6] = {
          "// DATA, GAINS MONTHLY FABRIC sQc+sQs (Wh)\n//\n",
          "// DATA, GAINS MONTHLY INDIRECT-SOLAR sQs (Wh)\n//\n",
          "// DATA, GAINS MONTHLY DIRECT-SOLAR sQg (Wh)\n//\n",
          "// DATA, GAINS MONTHLY VENTILATION sQv (Wh)\n//\n",
          "// DATA, GAINS MONTHLY INTERNAL sQi (Wh)\n//\n",
          "// DATA, GAINS MONTHLY INTER-ZONAL sQz (Wh)\n//\n"};
      if (graphCode >= kGraphFabricProfile && graphCode <= kGraphInterZonalProfile)
        out += kProfileTitles[graphCode - kGraphFabricProfile];
      AppendMonthRows(out, g);
      break;
    }
  }
  return head + Latin1ToUtf8(out);
}

// Checks for results before the file is opened, so an existing file is not touched when there is
// nothing to save. Returns 1 only after a successful commit.
int ThermalAnalysisClass::SaveResultsFile(const std::string& path, int headerFlag) {
  if (!HasResults()) {
    Message("No results to save.\nTo generate some results, select the 'Recalculate' button below the main graph.");
    return 0;
  }
  SideFileWriter file(path);
  if (file.Open() != SideFileWriter::Problem::None) {
    Message("Write failed!  Could not create data file.");
    return 0;
  }
  Feedback().Status("Saving Data", "Please wait...");
  file.Write(ResultsText(headerFlag));
  // A file that opened can still fail while it is being written, so the commit decides the
  // outcome. The status is reset before that test, so that it happens on failure too.
  const bool ok = file.Commit();
  Feedback().Status(nullptr, nullptr);
  if (!ok) {
    Message("Write failed!  Could not create data file.");
    return 0;
  }
  return 1;
}
