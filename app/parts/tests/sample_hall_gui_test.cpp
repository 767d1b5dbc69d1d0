// The community hall as it ships (data/samples/community_hall.olx), opened in
// the real main window: its thermal zones take the thermal analysis with the
// sample weather file and its speaker and seating the reverberation and
// acoustic response pages, with numbers a building-physics engineer can
// check by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QCloseEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "common/widgets/drawing_panel.h"
#include "app/parts/tests/iso_early_decay.h"
#include "app/parts/tests/weather_file_hours.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "app/window/file_drop.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/building_physics.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/zone_operation.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SampleHallTest : MainWindowTest {
  int hall = -1, foyer = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "hall.olx");
    ASSERT_FALSE(HasFailure());
    for (int z = 1; z < M().GetZoneCount(); ++z) {
      const std::string name = M().GetZoneName(z, 0);
      if (name == "Hall") hall = z;
      if (name == "Foyer") foyer = z;
    }
    ASSERT_GT(hall, 0);
    ASSERT_GT(foyer, 0);
    boxes.answer = kResultOk;  // "Recalculate now?" and the like
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  TFormGraph& Form() { return Results().Window(); }
  std::string Memo(int page) { return Form().Memo(page)->toPlainText().toStdString(); }
  static std::string SampleWeather() { return olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"; }
  // The sample weather file dropped on the window, the site moved to it.
  void LoadSampleWeather() {
    boxes.answers = {kResultYes};
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, SampleWeather(), 0, 1), kFileWeather);
  }
  // The hall chosen in the thermal page's zone list.
  void ChooseHall(ThermalPage& page) {
    const int item = page.ComboBoxZone->findData(hall);
    ASSERT_GE(item, 0);
    page.ComboBoxZone->setCurrentIndex(item);
  }
  // The thermal analysis of the model as it stands, with the sample weather,
  // its page set to the graph `type` (the list's index) and, when asked, to
  // the hall; the caller recalculates.
  void OpenThermal(int type, bool withHall) {
    ASSERT_NO_FATAL_FAILURE(LoadSampleWeather());
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
    ThermalPage& page = Results().Thermal();
    page.ComboBoxType->setCurrentIndex(type);
    if (withHall) {
      ASSERT_NO_FATAL_FAILURE(ChooseHall(page));
    }
  }
  // The results graph as drawn.
  QImage GraphPicture() { return Form().ImageGraph->Canvas().Image()->copy(); }
  // Whether the graph's `picture` has `colour` within a pixel above or
  // below the model point (x, y).
  bool PenNear(const QImage& picture, double x, double y, const QColor& colour) {
    float at[2];
    Results().Graph().drawing.ModelToScreen(at, float(x), float(y), 0.0f);
    for (int dy = -1; dy <= 1; ++dy)
      if (picture.pixelColor(int(at[0] + 0.5f), int(at[1] + 0.5f) + dy) == colour) return true;
    return false;
  }
};

TEST_F(SampleHallTest, TheShippedHallHasThermalZonesASpeakerAndMaterials) {
  EXPECT_TRUE(M().IsActiveThermalZone(hall));
  EXPECT_TRUE(M().IsActiveThermalZone(foyer));
  int speakers = 0, bare = 0, surfaces = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    speakers += M().objects[o].type == kSpeaker;
    if (!(M().objects[o].flags & kObjSurface)) continue;
    ++surfaces;
    bare += !program.Library().IsValidIndex(M().objects[o].material);
  }
  EXPECT_EQ(speakers, 1);
  EXPECT_GE(surfaces, 15);
  EXPECT_EQ(bare, 0) << "every surface is built of a library element";
  EXPECT_NEAR(M().zones[hall].values[0], 432.0f, 0.01f);
}

// The thermal analysis with the sample weather: the foyer, heated only,
// needs heat in midwinter and none in midsummer; the hall, full of people
// and cooled, needs cooling in summer and more than in winter; every load
// is a finite number of kWh.
TEST_F(SampleHallTest, ThermalAnalysisGivesSensibleNumbers) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(2, false));  // monthly loads
  ThermalPage& page = Results().Thermal();
  page.Recalculate();
  const std::string memo = Memo(kPageThermal);
  EXPECT_EQ(memo.rfind("MONTHLY HEATING/COOLING LOADS", 0), 0u) << memo;
  const ZoneData& h = M().zones[hall];
  const ZoneData& f = M().zones[foyer];
  for (int month = 0; month < 12; ++month) {
    for (float v : {h.heating[month], h.cooling[month], f.heating[month], f.cooling[month]}) {
      EXPECT_TRUE(std::isfinite(v)) << month;
      EXPECT_GE(v, 0.0f) << month;
    }
    EXPECT_EQ(f.cooling[month], 0.0f) << "the foyer has heating only";
  }
  EXPECT_GT(f.heating[0], 50000.0f);  // Wh: January
  EXPECT_EQ(f.heating[6], 0.0f);      // July
  EXPECT_GT(h.cooling[6], 500000.0f);  // Wh: a July of evening and weekend events still needs cooling
  EXPECT_GT(h.cooling[6], 2.0f * h.cooling[0]);
  // The annual figures per square metre of floor lie where a hall's do.
  double total = 0.0;
  for (int month = 0; month < 12; ++month) total += h.heating[month] + h.cooling[month] + f.heating[month];
  const double perSquareMetre = total * 0.001 / (96.0 + 32.0);
  EXPECT_GT(perSquareMetre, 20.0);
  EXPECT_LT(perSquareMetre, 1000.0);
}

// The reverberation of the hall at its stored occupancy: about 0.7 s at
// 500 Hz, the speech optimum of its volume, and each time the Sabine formula
// of the page's own absorption, the audience (60 people in 120
// cloth-covered seats) and the air (ISO 9613-1: 4 m V).
TEST_F(SampleHallTest, ReverberationTimesOfTheHall) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  const std::string memo = Memo(kPageReverberation);
  EXPECT_EQ(memo.rfind("STATISTICAL ACOUSTICS - Hall", 0), 0u) << memo;
  EXPECT_NE(memo.find("Volume:  \t432.000 m\u00b3"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Occupancy:\t60\t(120 x 50%)"), std::string::npos) << memo;
  double absorption = 0, sabine = 0;
  std::istringstream lines(memo);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("500Hz:", 0) == 0) std::sscanf(line.c_str() + 6, "%lf %lf", &absorption, &sabine);
  ASSERT_GT(absorption, 0.0) << memo;
  const double audience = 120 * 0.28 / 2 + 120 * 0.5 * 0.18;  // seats / (kind + 1) + people
  const double air = 4.0 * (0.0027281 / (10.0 * std::log10(std::exp(1.0)))) * 432.0;
  EXPECT_NEAR(sabine, 0.161 * 432.0 / (absorption + audience + air), 0.006) << memo;
  EXPECT_GT(sabine, 0.5);
  EXPECT_LT(sabine, 1.2);
}

// The hall's reverberation by Eyring's formula, worked out by hand from its
// surfaces as shipped: 12 x 8 x 4.5 m (432 m3); a carpeted concrete floor
// and a tiled ceiling of 96 m2 each, 164.4 m2 of plastered brick and 15.6 m2
// of glazing (372 m2), with the elements' coefficients; the air by
// ISO 9613-1 at 20 C and 50 % (dB/km), 4 m V with m = a / (10 log10 e).
double HallEyringSeconds(int band) {
  const double floorAlpha[9] = {0.02, 0.08, 0.24, 0.57, 0.69, 0.71, 0.73, 0.73, 0.73};
  const double ceiling[9] = {0.3, 0.29, 0.1, 0.05, 0.04, 0.07, 0.09, 0.1, 0.1};
  const double plaster[9] = {0.01, 0.01, 0.01, 0.02, 0.02, 0.02, 0.03, 0.03, 0.03};
  const double glazing[9] = {0.15, 0.15, 0.05, 0.03, 0.03, 0.02, 0.02, 0.02, 0.02};
  const double airDbPerKm[9] = {0.1225, 0.4398, 1.310, 2.728, 4.665, 9.887, 29.67, 105.3, 364.5};
  const double volume = 432.0, area = 372.0;
  const double absorption =
      96.0 * floorAlpha[band] + 96.0 * ceiling[band] + 164.4 * plaster[band] + 15.6 * glazing[band];
  const double m = airDbPerKm[band] * 0.001 / (10.0 * std::log10(std::exp(1.0)));
  return 0.161 * volume / (-area * std::log(1.0 - absorption / area) + 4.0 * m * volume);
}

// Calculate > Acoustic Response finds the hall's speaker and estimates its
// decay from traced rays (the pilots widen the 1.5 s range); the report
// gives the T30 each band's curve holds, or says why a band has none. The
// rays reflect like mirrors: those that skim the carpet between the
// plastered walls keep the curves' late decay many times the hall's (some
// 8 s at 1 kHz, where Eyring gives 0.85 s), so no band's T30 is given as
// the hall's unless it lies near the diffuse time, which the line names.
TEST_F(SampleHallTest, TheAcousticResponseTracesFromTheSpeaker) {
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 31;
  page.ButtonAcousticResponse->click();
  ASSERT_GT(page.estimate.rays, 0) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_GT(page.estimate.timeRangeMs, 1500.0);
  EXPECT_EQ(page.EditResponseTime->text().toDouble(), page.estimate.timeRangeMs * 0.001);
  const std::string memo = Memo(kPageAcoustic);
  EXPECT_NE(memo.find("Decay Fit T30 (-5 to -35 dB):"), std::string::npos) << memo;
  for (int band = 0; band < 9; ++band) {
    SCOPED_TRACE(OctaveBandName(band));
    const DecayFit fit = FitDecayTime(page.estimate, band);
    const double eyring = HallEyringSeconds(band);
    // Each band's line is in the page: its time, or why it has none.
    char line[32];
    std::snprintf(line, sizeof line, "%5s:\t", OctaveBandName(band));
    const size_t at = memo.find(line);
    ASSERT_NE(at, std::string::npos) << line << memo;
    const std::string rest = memo.substr(at + std::strlen(line), memo.find('\n', at) - at - std::strlen(line));
    double mirrored = 0.0, diffuse = 0.0;
    if (std::sscanf(rest.c_str(), "not given (mirror-like rays %lf sec; diffuse %lf sec)",
                    &mirrored, &diffuse) == 2) {
      EXPECT_EQ(fit.reason, DecayFit::kNotDiffuse) << rest;
      // The hall's own diffuse time, from the rays' mean free path (the
      // hall's 4 V / S is 4.65 m) and their mean absorption.
      EXPECT_NEAR(diffuse, eyring, 0.15 * eyring) << rest;
      EXPECT_GT(mirrored, 1.5 * diffuse) << rest;
      continue;
    }
    if (!fit.reached()) {
      EXPECT_TRUE(rest.rfind("not reached (", 0) == 0 || rest.rfind("no fit (", 0) == 0) << rest;
      continue;
    }
    // A time given as the hall's lies near the hall's.
    double seconds = 0.0;
    ASSERT_EQ(std::sscanf(rest.c_str(), "%lf sec", &seconds), 1) << rest;
    EXPECT_NEAR(seconds, fit.seconds, 0.006);
    EXPECT_NEAR(seconds, eyring, 0.6 * eyring) << rest;
  }
  // At 1 kHz the rays that skim the carpet hold the curve up past the
  // range the pilots set: no T30 is given as the hall's, and the page says
  // what would fit it.
  EXPECT_FALSE(FitDecayTime(page.estimate, 4).reached()) << memo;
  EXPECT_NE(memo.find("A time range that fits the decay, the -60dB range or more bounces fits the rest."),
            std::string::npos)
      << memo;
}

// 300 random rays of 40 reflections sprayed from the hall's speaker on the
// Rays page, read at 1 kHz in absolute levels as Existing Rays/Particles on
// the Acoustic Response page: the early decay time is that of the energy
// the reflections carry, summed backwards from the last and fitted over its
// first 10 dB (ISO 3382-1: six times the 10 dB fall), written out here from
// the stored nodes. The nodes that stay above -10 dB late are the few rays
// skimming the carpet between the hard walls: a line through them alone
// gave some 8.6 s, the mirror-like rays' late decay, not their early one.
TEST_F(SampleHallTest, TheStoredRaysEarlyDecayIsTheHallsEnergyDecay) {
  int speaker = -1;
  for (int o = 0; o < M().GetObjectCount() && speaker < 0; ++o)
    if (M().objects[o].type == kSpeaker) speaker = o;
  ASSERT_GE(speaker, 0);
  M().SelectObject(-1, speaker);
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  acoustics.seed = 7;
  RaysPage* rays = acoustics.RaysPanel();
  rays->Generation()->setCurrentIndex(kRaysRandom);
  rays->AngleEdit()->setText("300");
  rays->BouncesEdit()->setText("40");
  rays->findChild<QPushButton*>("ButtonRaySpray")->click();
  const RayManagementClass& store = acoustics.Rays();
  ASSERT_EQ(store.GetCount(), 300);

  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxResponseMethod->setCurrentIndex(1);
  page.ComboBoxResponseAbsolute->setCurrentIndex(0);
  page.ComboBoxFrequency->setCurrentIndex(4);
  page.ButtonAcousticResponse->click();
  ASSERT_EQ(store.results.band, 4);
  ASSERT_EQ(store.results.levelReference, 0);
  const std::string memo = Memo(kPageAcoustic);
  double shown = 0.0;
  const size_t at = memo.find("Best Fit Early Decay Time (10dB): ");
  ASSERT_NE(at, std::string::npos) << memo;
  ASSERT_EQ(std::sscanf(memo.c_str() + at + 34, "%lf sec", &shown), 1) << memo;

  const IsoEarlyDecay iso = IsoEarlyDecayOf(store);
  ASSERT_GT(iso.points, 100);
  EXPECT_NEAR(shown, iso.seconds, 0.002) << memo;
}

}  // namespace

namespace {

// The temperature distribution of the year with the shipped weather file:
// the outdoor bins (zone 0) count the file's hours by 2-degree bands,
// trunc(t / 2), from above -2 degC up to below 48 degC, read here from the
// file's own hourly records.
TEST_F(SampleHallTest, TheTemperatureDistributionCountsTheWeatherFilesHours) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(3, false));  // Temperature Distribution
  ThermalPage& page = Results().Thermal();
  page.Recalculate();
  const std::string memo = Memo(kPageThermal);
  const WeatherFileHours file(SampleWeather());
  ASSERT_TRUE(file.Whole());
  double bins[24] = {};
  for (int day = 0; day < 365; ++day)
    for (int hour = 0; hour < 24; ++hour) {
      const double t = file.Temperature(day, hour);
      if (t > -2.0 && t < 48.0) bins[int(t / 2.0)] += 1.0;
    }
  const ZoneData& outside = M().zones[0];
  for (int k = 0; k < 24; ++k) {
    const double got = k < 12 ? outside.heating[k] : outside.cooling[k - 12];
    EXPECT_EQ(got, bins[k]) << "bin " << k << " (" << 2 * k << " to " << 2 * k + 2 << " degC)\n" << memo;
  }
  EXPECT_NE(memo.find("Select a zone to display frequency data."), std::string::npos) << memo;

  // The hall highlighted: its hours of operation by bin, those at 2i degC
  // within the comfort band counted in comfort, and each as a share.
  const int item = page.ComboBoxZone->findData(hall);
  ASSERT_GE(item, 0);
  page.ComboBoxZone->setCurrentIndex(item);
  const std::string table = Memo(kPageThermal);
  const ZoneData& z = M().zones[hall];
  const float lower = z.values[kValueComfortLower], upper = z.values[kValueComfortUpper];
  double total = 0, comfort = 0, hallBins[24];
  for (int k = 0; k < 24; ++k) {
    hallBins[k] = k < 12 ? z.heating[k] : z.cooling[k - 12];
    total += hallBins[k];
    if (2 * k >= lower && 2 * k <= upper) comfort += hallBins[k];
  }
  ASSERT_GT(total, 1000.0) << table;
  char line[128];
  std::snprintf(line, sizeof line, "Comfort Band: %0.1f - %0.1f \u00b0C", double(lower), double(upper));
  EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;
  std::snprintf(line, sizeof line, "In Comfort: %0.0fhrs (%0.1f%%)", comfort, comfort / total * 100.0);
  EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;
  for (int k = 0; k < 24; ++k) {
    std::snprintf(line, sizeof line, "\n%2d\u00b0C\t%7.0f\t%7.1f%%\n", 2 * k, hallBins[k], hallBins[k] / total * 100.0);
    EXPECT_NE(table.find(line), std::string::npos) << line << table;
  }
  std::snprintf(line, sizeof line, "COMFORT\t%7.0f\t%7.1f%%", comfort, comfort / total * 100.0);
  EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;

  // Saved with "Save full results to disk": the bands from 00-02 up to
  // 46-48 and each thermal zone's bins, the outdoor bins first.
  const std::string saved = olx::testing::TestFolder() + "/distribution.csv";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, saved}; });
  ASSERT_EQ(Do(cmd::kSaveResults), 1);
  SetFileDialogFunction({});
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string head = "// TEMP (\u00b0C), ", hallLine = "Hall, ";
  for (int k = 0; k < 24; ++k) {
    std::snprintf(line, sizeof line, "%02d-%02d, ", 2 * k, 2 * k + 2);
    head += line;
    std::snprintf(line, sizeof line, "%0.0f, ", hallBins[k]);
    hallLine += line;
  }
  EXPECT_NE(text.find("// DATA, TEMPERATURE ANNUAL DISTRIBUTION (Hrs)\n//\n" + head + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + hallLine + "\n"), std::string::npos) << hallLine << "\n" << text;
}

}  // namespace

namespace {

// The estimate's button reads "&Cancel" while it traces: a click on it (as
// the user's click arrives, queued while the run polls for Esc) stops the
// run as Esc does, with the rays traced so far; so does closing the results
// window, by the user (the window system's close) or by the program. The
// button reads "&Recalculate" again and a later click (in the window opened
// again) runs in full.
TEST_F(SampleHallTest, TheEstimatesCancelButtonEscAndClosingItsWindowStopIt) {
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 31;
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  const DecayEstimateSettings full;
  // A long range (the -60dB range, 6 s) keeps the run going while the user acts.
  page.ComboBoxRange->setCurrentIndex(1);
  page.EditResponseTime->setText("6");
  for (const char* how : {"the Cancel button", "Esc", "the user's close", "the program's close"}) {
    SCOPED_TRACE(how);
    const bool closing = std::strstr(how, "close") != nullptr;
    int sent = 0;
    std::string label;
    const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int v) {
      // The user acts while the bar moves: once a block of rays is in (the
      // bar's return to 0 at the run's start comes before any ray is
      // traced, and a stop then may leave none), before the last.
      if (v <= bar->minimum() || v >= bar->maximum() || sent++ > 0) return;
      label = page.ButtonAcousticResponse->text().toStdString();
      QWidget* target = page.ButtonAcousticResponse;
      if (std::strcmp(how, "Esc") == 0) {
        QCoreApplication::postEvent(&Form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return;
      }
      if (std::strcmp(how, "the user's close") == 0) {
        // As the window system delivers it: spontaneous, to the window.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(Form().windowHandle(), &close);
        return;
      }
      if (closing) {
        QMetaObject::invokeMethod(&Form(), "close", Qt::QueuedConnection);
        return;
      }
      const QPointF at(target->width() / 2.0, target->height() / 2.0);
      const QPointF global = target->mapToGlobal(at);
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
    });
    page.ButtonAcousticResponse->click();
    QApplication::processEvents();
    QObject::disconnect(watch);
    ASSERT_GT(sent, 0) << "the progress bar did not move";
    EXPECT_EQ(label, "&Cancel");
    EXPECT_GT(page.estimate.rays, 0);
    EXPECT_LT(page.estimate.rays, full.rays) << "the run was not stopped";
    EXPECT_EQ(page.ButtonAcousticResponse->text().toStdString(), "&Recalculate");
    if (closing) {
      EXPECT_FALSE(Form().isVisible());
      ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
      page.EditResponseTime->setText("6");
    }
  }
  page.ButtonAcousticResponse->click();
  EXPECT_GT(page.estimate.rays, full.rays * 9 / 10) << "a run after a stopped one goes on to its end";
}

}  // namespace

namespace {

// "Occupancy Range" with Sabine on the hall: the 500 Hz row gives the time
// empty, at its stored occupancy (50 %) and full, each by the Sabine formula
// of the page's own absorption, the 120 cloth-covered seats (0.28 / 2 each
// at 500 Hz) plus the people in them (0.18 each) and the air (ISO 9613-1:
// 4 m V), as the whole-hall test above works it out at 50 %.
TEST_F(SampleHallTest, TheOccupancyRangeGivesTheHallEmptyHalfAndFull) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ReverberationPage& page = window->Part<AcousticPages>()->Reverberation();
  page.ComboBoxMethod->setCurrentIndex(0);  // Sabine
  page.ComboBoxRTCalc->setCurrentIndex(2);  // Occupancy Range
  page.ButtonRTCalc->click();
  const std::string memo = Memo(kPageReverberation);
  EXPECT_NE(memo.find("      \t     TOT.\tEMPTY\t50%\tFULL\n FREQ.\t     ABS.\tRT(60)\tRT(60)\tRT(60)"), std::string::npos) << memo;
  double absorption = 0, empty = 0, half = 0, full = 0;
  std::istringstream lines(memo);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("500Hz:", 0) == 0) std::sscanf(line.c_str() + 6, "%lf %lf %lf %lf", &absorption, &empty, &half, &full);
  ASSERT_GT(absorption, 0.0) << memo;
  const double seats = 120 * 0.28 / 2, people = 120 * 0.18;
  const double air = 4.0 * (0.0027281 / (10.0 * std::log10(std::exp(1.0)))) * 432.0;
  EXPECT_NEAR(empty, 0.161 * 432.0 / (absorption + seats + air), 0.006) << memo;
  EXPECT_NEAR(half, 0.161 * 432.0 / (absorption + seats + 0.5 * people + air), 0.006) << memo;
  EXPECT_NEAR(full, 0.161 * 432.0 / (absorption + seats + people + air), 0.006) << memo;
}

}  // namespace

namespace {

// The axes the thermal runs leave for their graphs on the hall: the hourly
// temperature profile from -10 to 50 degC; the monthly loads up to the
// largest month of the outside total and the conditioned zones rounded up
// by its own power of ten (10^e + v to the nearest multiple of 10^e, e the
// whole part of log10 v: 3456 gives 4000).
TEST_F(SampleHallTest, TheThermalGraphsAxesFollowTheirRuns) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(0, false));  // Hourly Temperature Profile
  ThermalPage& page = Results().Thermal();
  ThermalAnalysisClass& e = window->Part<ThermalParts>()->Engine();
  page.Recalculate();
  EXPECT_EQ(e.graphMinimum, -10.0f);
  EXPECT_EQ(e.graphMaximum, 50.0f);

  page.ComboBoxType->setCurrentIndex(2);  // Monthly Loads/Discomfort
  page.Recalculate();
  double largest = 0.0;
  for (int z = 0; z < M().GetZoneCount(); ++z) {
    if (z > 0 && M().zones[z].systemType < 2) continue;
    for (int month = 0; month < 12; ++month)
      largest = std::max({largest, double(M().zones[z].heating[month]), double(M().zones[z].cooling[month])});
  }
  ASSERT_GT(largest, 0.0);
  const double step = std::pow(10.0, std::floor(std::log10(largest)));
  const double expected = std::floor((step + largest) / step + 0.5) * step;
  EXPECT_NEAR(e.graphMaximum, expected, expected * 1e-6) << largest;
}

}  // namespace
namespace {

// "Internal Gains - sQi" shown as loads on the hall with the sample weather:
// each month-by-hour cell is the mean, over the month's days and the two
// zones, of the people (120 seats x 70 W, sedentary, by the occupancy
// schedule), the sensible gains (5 W/m2 of the 12 x 8 m hall and the 4 x 8
// m foyer, by their schedule) and the speaker's 50 W, on all day. The
// schedules' hourly fractions are read from their records as stored; each
// month holds its own calendar days.
TEST_F(SampleHallTest, TheInternalGainsProfileIsThePeopleTheSensibleGainsAndTheSpeaker) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleWeather());
  const std::string weather = SampleWeather();
  const ZoneData& h = M().zones[hall];
  const ZoneData& f = M().zones[foyer];
  ASSERT_EQ(h.occupants, 120);
  ASSERT_EQ(h.occupantActivity, 0);  // 70 W a person
  ASSERT_EQ(f.occupants, 0);
  ASSERT_FLOAT_EQ(h.values[12], 5.0f);
  ASSERT_FLOAT_EQ(f.values[12], 5.0f);
  const ScheduleClass& schedules = program.Schedules();
  const ScheduleRecord* people = schedules.GetSchedule(h.occupantSchedule);
  const ScheduleRecord* hallSensible = schedules.GetSchedule(h.sensibleSchedule);
  const ScheduleRecord* foyerSensible = schedules.GetSchedule(f.sensibleSchedule);
  ASSERT_NE(people, nullptr);
  ASSERT_NE(hallSensible, nullptr);
  ASSERT_NE(foyerSensible, nullptr);
  int speaker = -1;
  for (int o = 0; o < M().GetObjectCount(); ++o)
    if (M().objects[o].type == kSpeaker) speaker = o;
  ASSERT_GE(speaker, 0);
  ASSERT_EQ(M().GetObjectZone(speaker), hall);
  ASSERT_EQ(int(M().objects[speaker].startTime), 0);
  ASSERT_EQ(int(M().objects[speaker].stopTime), 24);  // on all day
  ASSERT_FLOAT_EQ(program.Library().GetElementProperty(M().objects[speaker].material, 1), 50.0f);
  auto fraction = [](const ScheduleRecord* s, int day, int hour) {
    return s->dayTypes[s->dayMap[day]].values[hour] / 10000.0;
  };
  auto gain = [&](int day, int hour) {
    return 120 * 70.0 * fraction(people, day, hour) + 5.0 * 96.0 * fraction(hallSensible, day, hour) + 50.0 +
           5.0 * 32.0 * fraction(foyerSensible, day, hour);
  };
  const int firstDay[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int lastDay[12] = {30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333, 364};

  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(8);  // Internal Gains - sQi
  page.Recalculate();
  const std::string memo = Memo(kPageThermal);
  ASSERT_EQ(memo.rfind("ANNUAL LOADS TABLE\nInternal Gains - sQi\n", 0), 0u) << memo;
  std::istringstream lines(memo);
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    int hour = -1;
    double cells[12];
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &hour, &cells[0], &cells[1],
                    &cells[2], &cells[3], &cells[4], &cells[5], &cells[6], &cells[7], &cells[8], &cells[9], &cells[10],
                    &cells[11]) != 13)
      continue;
    ++rows;
    for (int m = 0; m < 12; ++m) {
      double sum = 0.0;
      for (int d = firstDay[m]; d <= lastDay[m]; ++d) sum += gain(d, hour);
      const double expected = sum / double((lastDay[m] - firstDay[m] + 1) * 2);
      EXPECT_NEAR(cells[m], expected, 0.51) << "month " << m << " hour " << hour << "\n" << memo;
    }
  }
  EXPECT_EQ(rows, 24) << memo;
}

}  // namespace

namespace {

// The hourly temperature profile of 30 June drawn: the blue dashed outdoor
// curve passes through each hour's dry bulb of the weather file, read from
// disk (hour h drawn at h + 0.5).
TEST_F(SampleHallTest, TheTemperatureProfileDrawsTheFilesDryBulbHourByHour) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleWeather());
  const std::string weather = SampleWeather();
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  ThermalAnalysisClass& e = window->Part<ThermalParts>()->Engine();
  const int day = 180;
  e.SetGraphDay(day);
  page.ComboBoxType->setCurrentIndex(0);  // Hourly Temperature Profile
  page.Recalculate();
  ASSERT_EQ(e.GraphDay(), day);
  ASSERT_EQ(e.graphCode, 1);
  const WeatherFileHours file(weather);
  ASSERT_TRUE(file.Whole());
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  auto blueNear = [&](float x, float y) {
    float at[2];
    d.ModelToScreen(at, x, y, 0.0f);
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const QPoint p(int(at[0] + 0.5f) + dx, int(at[1] + 0.5f) + dy);
        if (image.valid(p) && image.pixelColor(p) == QColor(0, 0, 255)) return true;
      }
    return false;
  };
  int missing = 0, seen = 0;
  for (int h = 0; h < 24; ++h) {
    const double t = file.Temperature(day, h);
    // A zone's curve drawn later over the outdoor one hides it there.
    bool covered = false;
    for (int z = 1; z < M().GetZoneCount(); ++z) covered |= std::fabs(M().zones[z].temperature[h] - t) < 1.5;
    if (covered) continue;
    ++seen;
    if (!blueNear(h + 0.5f, float(t))) {
      ++missing;
      ADD_FAILURE() << "hour " << h << ": no outdoor curve at " << t << " C";
    }
  }
  EXPECT_EQ(missing, 0);
  EXPECT_GE(seen, 10);
  // Away from the curve (10 degrees below it) there is no blue.
  EXPECT_FALSE(blueNear(12.5f, float(file.Temperature(day, 12) - 10.0)));
}

// Monthly Loads of the hall with the shipped weather file, read off the
// picture through the graph's own projection: each month's red bar stands
// from 0 up to the hall's heating of that month and the blue one hangs down
// to its cooling, as the table gives them; neither reaches past its value.
TEST_F(SampleHallTest, TheMonthlyLoadsBarsStandToEachMonthsHeatingAndCooling) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(2, true));  // Monthly Loads/Discomfort
  ThermalPage& page = Results().Thermal();
  page.Recalculate();
  const ZoneData& z = M().zones[hall];
  ASSERT_EQ(z.flags & kZoneDiscomfort, 0) << "a load result";
  const std::string table = Memo(kPageThermal);
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  auto pixel = [&](float x, float y) {
    float at[2];
    d.ModelToScreen(at, x, y, 0.0f);
    return image.pixelColor(int(at[0] + 0.5f), int(at[1] + 0.5f));
  };
  const QColor red(255, 0, 0), blue(0, 0, 255);
  int heated = 0, cooled = 0;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const float x = float(i) + 0.5f, h = z.heating[i], c = z.cooling[i];
    if (h > 0.1f * Results().Engine().graphMaximum) {
      ++heated;
      EXPECT_EQ(pixel(x, 0.5f * h), red) << h;
      EXPECT_EQ(pixel(x, 0.9f * h), red) << h;
      EXPECT_NE(pixel(x, 1.1f * h), red) << h;
    }
    if (c > 0.1f * Results().Engine().graphMaximum) {
      ++cooled;
      EXPECT_EQ(pixel(x, -0.5f * c), blue) << c;
      EXPECT_EQ(pixel(x, -0.9f * c), blue) << c;
      EXPECT_NE(pixel(x, -1.1f * c), blue) << c;
    }
  }
  EXPECT_GT(heated, 0) << table;
  EXPECT_GT(cooled, 0) << table;
}

}  // namespace

namespace {

// The hall's zones left free-running (no system): Monthly Loads/Discomfort
// in "Total Hours" counts, for each occupied hour, the zone above its comfort
// band as heating discomfort and below it as cooling discomfort. The bands
// worked here from the weather file on disk: the running mean Tm of day Y is
// the mean of the daily means of days Y - 29 .. Y + 30 (wrapping over the
// year); "Thermal Neutrality" centres the band on 17.6 + 0.31 Tm, "Adaptive:
// Free Run" (free-running zones, Humphreys 1978) on 11.9 + 0.534 Tm and
// "Adaptive: Average" on 24.2 + 0.43 (Tm - 22) exp(-((Tm - 22) / 28.284)^2),
// each 1.75 K either side; "Flat Comfort  Bands" uses the zone's own limits;
// "Degree Hours" sums the differences from the band, "Percentage of Time"
// gives the hours as a share of the month's.
// The zone temperatures of each day are the program's daily solution.
TEST_F(SampleHallTest, DiscomfortHoursFollowEachComfortModelsBandOfTheRunningMean) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleWeather());
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].systemType = kSystemNone;
  const WeatherFileHours file(SampleWeather());
  ASSERT_TRUE(file.Whole());
  auto dailyMean = [&](int d) {
    d = (d % 365 + 365) % 365;
    double s = 0;
    for (int h = 0; h < 24; ++h) s += file.Temperature(d, h);
    return s / 24.0;
  };
  auto runningMean = [&](int day) {
    double s = 0;
    for (int d = day - 29; d <= day + 30; ++d) s += dailyMean(d);
    return s / 60.0;
  };
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  ThermalAnalysisClass& engine = Results().Engine();
  const ZoneOperation operation(M(), engine.Schedules());
  // The zones' hourly temperatures of January and July, day by day.
  struct Month {
    int index, first, days;
  };
  const Month months[] = {{0, 0, 31}, {6, 181, 31}};
  std::vector<std::vector<std::vector<float>>> temperature(std::size_t(M().GetZoneCount()));
  for (const Month& m : months)
    for (int d = m.first; d < m.first + m.days; ++d) {
      engine.SetGraphDay(d);
      ASSERT_EQ(engine.CalcDailyTemperatures(), 1) << d;
      for (int z = 1; z < M().GetZoneCount(); ++z)
        temperature[std::size_t(z)].emplace_back(M().zones[z].temperature, M().zones[z].temperature + 24);
    }
  // Each comfort model counted in hours; "Thermal Neutrality" also in
  // degree hours (the differences from the band) and as a percentage of the
  // month's hours (hours / (days x 24) x 100).
  struct Run {
    int model;
    const char* name;
    int value;
    const char* valueName;
  };
  const Run runs[] = {{kComfortFlatBands, "Flat Comfort  Bands", 2, "Total Hours"},
                      {kComfortNeutrality, "Thermal Neutrality", 2, "Total Hours"},
                      {kComfortAdaptiveFreeRun, "Adaptive: Free Run", 2, "Total Hours"},
                      {kComfortAdaptiveAverage, "Adaptive: Average", 2, "Total Hours"},
                      {kComfortNeutrality, "Thermal Neutrality", 0, "Degree Hours"},
                      {kComfortNeutrality, "Thermal Neutrality", 1, "Percentage of Time"}};
  int counted = 0;
  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.name) + ", " + run.valueName);
    page.ComboBoxComfort->setCurrentIndex(run.model);
    ASSERT_EQ(page.ComboBoxComfort->currentText().toStdString(), run.name);
    page.ComboBoxComfortValue->setCurrentIndex(run.value);
    ASSERT_EQ(page.ComboBoxComfortValue->currentText().toStdString(), run.valueName);
    page.ComboBoxType->setCurrentIndex(2);  // Monthly Loads/Discomfort
    page.Recalculate();
    ASSERT_EQ(engine.resultState, 1);
    for (int z = 1; z < M().GetZoneCount(); ++z) {
      const ZoneData& zone = M().zones[z];
      if (!M().IsActiveThermalZone(z) || zone.occupants <= 0) continue;
      SCOPED_TRACE(M().GetZoneName(z, 0));
      EXPECT_NE(zone.flags & kZoneDiscomfort, 0);
      std::size_t row = 0;
      for (const Month& m : months) {
        SCOPED_TRACE(m.index);
        double above = 0, below = 0, edge = 0;
        for (int d = m.first; d < m.first + m.days; ++d, ++row) {
          const double tm = runningMean(d), x = tm - 22.0;
          double lower = zone.values[kValueComfortLower], upper = zone.values[kValueComfortUpper];
          if (run.model != kComfortFlatBands) {
            const double n = run.model == kComfortNeutrality        ? 17.6 + 0.31 * tm
                             : run.model == kComfortAdaptiveFreeRun ? 11.9 + 0.534 * tm
                                                                    : 24.2 + 0.43 * x * std::exp(-std::pow(x / 28.284, 2));
            lower = n - 1.75, upper = n + 1.75;
          }
          for (int h = 0; h < 24; ++h) {
            if (operation.GetZoneOccupants(z, d, h) <= 0.0f) continue;
            const double t = temperature[std::size_t(z)][row][std::size_t(h)];
            if (t > upper) above += run.value == 0 ? t - upper : 1.0;
            if (t < lower) below += run.value == 0 ? lower - t : 1.0;
            edge += std::fabs(t - upper) < 0.01 || std::fabs(t - lower) < 0.01;
          }
        }
        counted += run.value == 2 ? int(above + below) : 0;
        double slack = edge;
        if (run.value == 0) slack = 0.01 * edge + 1e-3 * (above + below) + 0.01;
        if (run.value == 1) {
          above /= m.days * 0.24, below /= m.days * 0.24;
          slack = edge / (m.days * 0.24) + 1e-4;
        }
        EXPECT_NEAR(zone.heating[m.index], above, slack);
        EXPECT_NEAR(zone.cooling[m.index], below, slack);
      }
    }
  }
  EXPECT_GT(counted, 50) << "the check holds hours out of the bands";
}

}  // namespace

namespace {

// "Hourly Heat Gains/Losses" of the hall made a Mixed-Mode System: in every
// hour whose outdoor temperature (the weather file on disk) lies within the
// hall's comfort band the system is off and the load is 0, while the same
// hours of the hall under Full Air Conditioning carry loads.
TEST_F(SampleHallTest, AMixedModeHallHasNoLoadWhileOutdoorsIsWithinItsBand) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(1, true));
  ThermalPage& page = Results().Thermal();
  ThermalAnalysisClass& engine = Results().Engine();
  ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Hourly Heat Gains/Losses");
  const WeatherFileHours file(SampleWeather());
  ASSERT_TRUE(file.Whole());
  ZoneData& zone = M().zones[hall];
  const double lower = zone.values[kValueComfortLower], upper = zone.values[kValueComfortUpper];
  ASSERT_LT(lower, upper);
  // The hours of the season's days within the band, outdoors.
  auto loadsWithinTheBand = [&](int system) {
    zone.systemType = system;
    std::vector<double> loads;
    for (int day = 91; day < 274; day += 6) {
      page.DateMoved(day);
      page.Recalculate();
      EXPECT_EQ(engine.GraphDay(), day);
      for (int h = 0; h < 24; ++h) {
        const double t = file.Temperature(day, h);
        if (t > lower + 0.05 && t < upper - 0.05) loads.push_back(engine.graph->rows[0][h]);
      }
    }
    return loads;
  };
  const std::vector<double> conditioned = loadsWithinTheBand(kSystemFullAirConditioning);
  const std::vector<double> mixed = loadsWithinTheBand(kSystemMixedMode);
  ASSERT_EQ(mixed.size(), conditioned.size());
  int loaded = 0;
  for (double v : conditioned) loaded += std::fabs(v) > 1.0;
  EXPECT_GT(loaded, 10) << "the check holds hours in which the system would run";
  for (std::size_t i = 0; i < mixed.size(); ++i) EXPECT_EQ(mixed[i], 0.0) << i;
}

}  // namespace


namespace {

// "Ventilation Gains - sQv" as loads for the hall alone, its air change by
// wind set to nothing and 1.5 air changes an hour of infiltration with no
// schedule: each month-by-hour cell is the mean over the month's days of
// 0.33 Wh/m3K x 1.5 x 432 m3 times how far the weather file's outdoor
// temperature lies outside the comfort band at that hour (below it a loss).
TEST_F(SampleHallTest, TheVentilationProfileIsTheInfiltrationTimesTheStepOutOfTheBand) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleWeather());
  ZoneData& z = M().zones[hall];
  z.values[kZoneVentilation] = 0.0f;
  z.values[kZoneInfiltration] = 1.5f;
  z.ventilationSchedule = -1;
  z.flags &= ~kZoneDoubleWind;
  const double volume = z.values[kZoneVolume];
  ASSERT_NEAR(volume, 432.0, 0.01);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(7);  // "Ventilation Gains - sQv"
  page.ComboBoxGains->setCurrentIndex(0);  // "Show As Loads"
  ASSERT_NO_FATAL_FAILURE(ChooseHall(page));
  page.Recalculate();
  const std::string memo = Memo(kPageThermal);
  ASSERT_EQ(memo.rfind("ANNUAL LOADS TABLE", 0), 0u) << memo;
  const double lower = z.values[kValueComfortLower], upper = z.values[kValueComfortUpper];
  const WeatherFileHours file(SampleWeather());
  const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int h : {0, 6, 12, 15, 21}) {
    SCOPED_TRACE(h);
    char head[8];
    std::snprintf(head, sizeof head, "\n%02d\t", h);
    const std::size_t at = memo.find(head);
    ASSERT_NE(at, std::string::npos) << memo;
    std::istringstream cells(memo.substr(at + 4, memo.find('\n', at + 1) - at - 4));
    int first = 0;
    for (int m = 0; m < 12; ++m) {
      double sum = 0.0;
      for (int d = first; d < first + days[m]; ++d) {
        const double t = file.Temperature(d, h);
        const double step = t > upper ? t - upper : t < lower ? t - lower : 0.0;
        sum += 0.33 * 1.5 * volume * step;
      }
      first += days[m];
      double shown = 0.0;
      ASSERT_TRUE(cells >> shown) << memo;
      EXPECT_NEAR(shown, sum / days[m], 0.6 + 1e-4 * std::fabs(sum / days[m])) << "month " << m + 1;
    }
  }
}

}  // namespace

namespace {

// The hall left free-running with its people is a discomfort zone: Monthly
// Loads/Discomfort in "Total Hours" draws each month's too-hot hours as a
// maroon bar up and its too-cool hours as a navy bar down, scaled by the
// plot's height over the axis maximum (the bars read off the picture at 50,
// 90 and 110 % of each month's figure).
TEST_F(SampleHallTest, TheDiscomfortBarsStandToEachMonthsHoursTooHotAndTooCool) {
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].systemType = kSystemNone;
  ASSERT_NO_FATAL_FAILURE(OpenThermal(2, true));  // Monthly Loads/Discomfort
  ThermalPage& page = Results().Thermal();
  page.ComboBoxComfortValue->setCurrentIndex(2);  // "Total Hours"
  page.Recalculate();
  const ZoneData& z = M().zones[hall];
  ASSERT_NE(z.flags & kZoneDiscomfort, 0) << "a discomfort result";
  const std::string table = Memo(kPageThermal);
  ASSERT_EQ(table.rfind("DISCOMFORT PERIOD", 0), 0u) << table;
  Draw3DClass& d = Results().Graph().drawing;
  const double top = std::max(1.0f, Results().Engine().graphMaximum);
  const double f = d.view.modelMax.y / top;
  const QImage image = GraphPicture();
  auto pixel = [&](double x, double y) {
    float at[2];
    d.ModelToScreen(at, float(x), float(y), 0.0f);
    return image.pixelColor(int(at[0] + 0.5f), int(at[1] + 0.5f));
  };
  const QColor maroon(128, 0, 0), navy(0, 0, 128);
  int hot = 0, cool = 0;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const double x = i + 0.5, h = z.heating[i] * f, c = z.cooling[i] * f;
    if (h > 0.1 * d.view.modelMax.y) {
      ++hot;
      EXPECT_EQ(pixel(x, 0.5 * h), maroon) << z.heating[i];
      EXPECT_EQ(pixel(x, 0.9 * h), maroon) << z.heating[i];
      EXPECT_NE(pixel(x, 1.1 * h), maroon) << z.heating[i];
    }
    if (c > 0.1 * d.view.modelMax.y) {
      ++cool;
      EXPECT_EQ(pixel(x, -0.5 * c), navy) << z.cooling[i];
      EXPECT_EQ(pixel(x, -0.9 * c), navy) << z.cooling[i];
      EXPECT_NE(pixel(x, -1.1 * c), navy) << z.cooling[i];
    }
  }
  EXPECT_GT(hot + cool, 0) << table;
}

}  // namespace

namespace {

// "Hourly Heat Gains/Losses" of the hall on 21st January: each path's curve
// passes through (hour + 0.5, the table's value scaled by the plot's height
// over the axis maximum) in its own pen; read off the picture for the HVAC
// load (lime), ventilation (green) and internal gains (blue) wherever the
// path stands clear of the others (the table's fabric column adds the two
// conduction curves, drawn apart).
TEST_F(SampleHallTest, TheHourlyGainsCurvesPassThroughTheTablesValues) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(1, true));  // "Hourly Heat Gains/Losses"
  ThermalPage& page = Results().Thermal();
  page.TrackBarDate->setValue(20);
  page.Recalculate();
  const std::string memo = Memo(kPageThermal);
  ASSERT_EQ(memo.rfind("HOURLY GAINS", 0), 0u) << memo;
  // HOUR, HVAC, FABRIC, SOLAR, VENT., INTERN, ZONAL.
  double table[24][6] = {};
  for (int h = 0; h < 24; ++h) {
    char head[8];
    std::snprintf(head, sizeof head, "\n%02d\t", h);
    const std::size_t at = memo.find(head);
    ASSERT_NE(at, std::string::npos) << memo;
    std::istringstream cells(memo.substr(at + 4, memo.find('\n', at + 1) - at - 4));
    for (double& v : table[h]) ASSERT_TRUE(cells >> v) << memo;
  }
  Draw3DClass& d = Results().Graph().drawing;
  const double top = Results().Engine().graphMaximum > 1.0f ? Results().Engine().graphMaximum : 1000.0;
  const double f = d.view.modelMax.y / top;
  const QImage image = GraphPicture();
  auto near = [&](double x, double y, const QColor& colour) { return PenNear(image, x, y, colour); };
  const struct {
    int column;
    QColor pen;
    const char* name;
  } paths[] = {{0, QColor(0, 255, 0), "HVAC"}, {3, QColor(0, 128, 0), "ventilation"}, {4, QColor(0, 0, 255), "internal"}};
  int looked = 0;
  for (const auto& p : paths) {
    SCOPED_TRACE(p.name);
    for (int h = 0; h < 23; ++h) {  // the line stops a pixel short of its last point
      bool clear = std::fabs(table[h][p.column]) > 0.02 * top;
      for (int c = 0; c < 6; ++c)
        if (c != p.column && std::fabs(table[h][c] - table[h][p.column]) < 0.04 * top) clear = false;
      if (!clear) continue;
      ++looked;
      EXPECT_TRUE(near(h + 0.5, table[h][p.column] * f, p.pen)) << h << ": " << table[h][p.column];
    }
  }
  EXPECT_GE(looked, 24) << memo;
}

}  // namespace

namespace {

// "Temperature Distribution" with the hall highlighted: its curve, in the
// zone's colour two pixels wide, passes through (bin + 0.5, the bin's hours
// scaled by the plot's height over the axis maximum), read off the picture
// wherever it stands clear of the outdoor and foyer curves; bin i holds the
// hours at 2i degC.
TEST_F(SampleHallTest, TheHallsDistributionCurvePassesThroughItsBins) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(3, true));  // "Temperature Distribution"
  ThermalPage& page = Results().Thermal();
  page.Recalculate();
  auto bins = [&](int z) {
    std::vector<double> b(24);
    for (int k = 0; k < 24; ++k) b[std::size_t(k)] = k < 12 ? M().zones[z].heating[k] : M().zones[z].cooling[k - 12];
    return b;
  };
  const std::vector<double> mine = bins(hall), outside = bins(0), other = bins(foyer);
  Draw3DClass& d = Results().Graph().drawing;
  const double f = d.view.modelMax.y / std::max(1.0f, Results().Engine().graphMaximum);
  const int32_t c = M().GetZoneColour(hall, 0);  // 0x00BBGGRR
  const QColor pen(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  const QImage image = GraphPicture();
  auto near = [&](double x, double y) { return PenNear(image, x, y, pen); };
  const double top = d.view.modelMax.y / f;
  int looked = 0;
  for (int k = 0; k < 23; ++k) {
    if (mine[std::size_t(k)] < 0.02 * top) continue;
    if (std::fabs(mine[std::size_t(k)] - outside[std::size_t(k)]) < 0.04 * top ||
        std::fabs(mine[std::size_t(k)] - other[std::size_t(k)]) < 0.04 * top)
      continue;
    ++looked;
    EXPECT_TRUE(near(k + 0.5, mine[std::size_t(k)] * f)) << 2 * k << " degC: " << mine[std::size_t(k)];
  }
  EXPECT_GE(looked, 2);
}

}  // namespace

namespace {

// The hall's monthly loads stored for comparison, then worked out again
// with a narrower comfort band: the stored heating shows as red hatching in
// the wider bar behind each month's new bar (from 0.1 to 0.9 of the month),
// up to the stored value and not above it, read off the picture beside the
// new bar.
TEST_F(SampleHallTest, StoredMonthlyLoadsShowAsHatchedBarsBehindTheNewOnes) {
  ASSERT_NO_FATAL_FAILURE(OpenThermal(2, true));  // Monthly Loads/Discomfort
  ThermalPage& page = Results().Thermal();
  page.Recalculate();
  ZoneData& z = M().zones[hall];
  ASSERT_EQ(z.flags & kZoneDiscomfort, 0);
  Form().StoreForComparison();
  ASSERT_EQ(Results().Engine().storedGraphCode, kGraphMonthlyLoads);
  float stored[12];
  std::copy(z.heating, z.heating + 12, stored);
  z.values[kValueComfortLower] -= 2.0f;  // less heating now
  page.Recalculate();
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  const QColor red(255, 0, 0);
  // Red pixels in the strip between 0.12 and 0.23 of month i (left of the
  // new bar) and between heights y0 and y1.
  auto redIn = [&](int i, double y0, double y1) {
    float a[2], b[2];
    d.ModelToScreen(a, float(i) + 0.12f, float(y1), 0.0f);
    d.ModelToScreen(b, float(i) + 0.23f, float(y0), 0.0f);
    int n = 0;
    for (int x = int(a[0] + 0.5f); x <= int(b[0] + 0.5f); ++x)
      for (int y = int(a[1] + 0.5f); y <= int(b[1] + 0.5f); ++y) n += image.pixelColor(x, y) == red;
    return n;
  };
  const float top = Results().Engine().graphMaximum;
  int looked = 0;
  for (int i = 0; i < 12; ++i) {
    if (stored[i] < 0.2f * top) continue;
    ++looked;
    EXPECT_GT(redIn(i, 0.2 * stored[i], 0.8 * stored[i]), 0) << i << ": " << stored[i];
    EXPECT_EQ(redIn(i, 1.05 * stored[i], std::min(1.3 * stored[i], 0.98 * double(top))), 0) << i;
  }
  EXPECT_GE(looked, 2);
}

}  // namespace

namespace {

// "Internal Gains - sQi" as loads for the hall alone, its speaker moved out,
// 50 occupants at 100 W each (activity 2) present while its system runs
// (start 9, stop 17 every day: the hours 10 to 17), and 5 W/m2 of sensible
// gains all day: each month-by-hour cell is 50 x 100 + 5 x floor area in
// those hours and 5 x floor area outside them, in every month ("Show As
// Loads"); "Show As Factors" shows each less the day's mean.
TEST_F(SampleHallTest, TheInternalProfileIsTheOccupantsAndSensibleGainsByTheHour) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleWeather());
  for (int o = 0; o < M().GetObjectCount(); ++o)
    if (M().objects[o].zone == hall &&
        (M().objects[o].type == kSpeaker || M().objects[o].type == kLight || M().objects[o].type == kAppliance))
      M().objects[o].zone = 0;
  ZoneData& z = M().zones[hall];
  z.occupants = 50;
  z.occupantActivity = 2;
  z.occupantSchedule = -1;
  z.sensibleSchedule = -1;
  z.values[kZoneSensibleGains] = 5.0f;
  z.systemWeekdayStart = z.systemWeekendStart = 9;
  z.systemWeekdayStop = z.systemWeekendStop = 17;
  const double floor = z.values[kZoneFloorArea];
  ASSERT_GT(floor, 0.0);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(8);   // "Internal Gains - sQi"
  ASSERT_NO_FATAL_FAILURE(ChooseHall(page));
  // As factors the gains are the admittance method's swing about the
  // day's mean, (8 x 5000) / 24 + 5 x floor area.
  const double mean = 8.0 * 5000.0 / 24.0 + 5.0 * floor;
  for (int display : {0, 1}) {
    SCOPED_TRACE(display);
    page.ComboBoxGains->setCurrentIndex(display);
    page.Recalculate();
    const std::string memo = Memo(kPageThermal);
    ASSERT_EQ(memo.rfind(display == 0 ? "ANNUAL LOADS TABLE" : "ADMITTANCE FACTOR TABLE", 0), 0u) << memo;
    for (int h : {3, 9, 10, 12, 17, 18, 20}) {
      SCOPED_TRACE(h);
      char head[8];
      std::snprintf(head, sizeof head, "\n%02d\t", h);
      const std::size_t at = memo.find(head);
      ASSERT_NE(at, std::string::npos) << memo;
      std::istringstream cells(memo.substr(at + 4, memo.find('\n', at + 1) - at - 4));
      const double load = (h > 9 && h <= 17 ? 50.0 * 100.0 : 0.0) + 5.0 * floor;
      const double expected = display == 0 ? load : load - mean;
      for (int m = 0; m < 12; ++m) {
        double shown = 0.0;
        ASSERT_TRUE(cells >> shown) << memo;
        EXPECT_NEAR(shown, expected, 0.6) << "month " << m + 1;
      }
    }
  }
}

}  // namespace

namespace {

// One model after another in one run of the program: the hourly gains of
// the shipped house, worked out after the hall (a model of another zone
// count) had its own, are those of the house worked out first, and name
// the house's zones only; the engine keeps one result block per zone of
// the model it last worked on.
TEST_F(SampleHallTest, TheHousesGainsAfterTheHallsAreTheHousesOwn) {
  const std::string weather = SampleWeather();
  SetFileDialogFunction([weather](const FileDialogRequest&) { return FileDialogAnswer{1, weather}; });
  auto gains = [&](const char* sample) {
    M().SetModified(0);  // worked out, not edited: nothing to save
    // A copy, so that the side files the run writes stay out of the samples.
    StartWithSampleCopy(sample, std::string(sample) + "-again.olx");
    boxes.answer = kResultOk;  // the adjacencies and the climate: OK
    boxes.asked.clear();
    EXPECT_EQ(Do(cmd::kThermalAnalysis), 1) << sample << ::testing::PrintToString(boxes.asked);
    ThermalPage& page = Results().Thermal();
    page.ComboBoxType->setCurrentIndex(1);  // "Hourly Heat Gains/Losses"
    page.ComboBoxZone->setCurrentIndex(0);  // all thermal zones
    page.DateMoved(200);
    page.Recalculate();
    EXPECT_EQ(Engine().resultState, 1) << sample;
    EXPECT_EQ(int(Engine().results.size()), M().GetZoneCount()) << sample;
    return Memo(kPageThermal);
  };
  const std::string first = gains("small_house");
  ASSERT_NE(first.find("\n12"), std::string::npos) << "no hourly rows: " << first;
  const int houseCount = M().GetZoneCount();
  const std::string hallMemo = gains("community_hall");
  ASSERT_NE(M().GetZoneCount(), houseCount) << "the check needs models of other zone counts";
  EXPECT_NE(hallMemo, first);
  const std::string again = gains("small_house");
  EXPECT_EQ(again, first);
  EXPECT_EQ(again.find("Foyer"), std::string::npos) << again;
  SetFileDialogFunction({});
}

}  // namespace
