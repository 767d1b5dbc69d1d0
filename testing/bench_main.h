#pragma once
// The main of a benchmark program that needs a Qt application object (text,
// pictures or widgets): the platform is offscreen, so no display is needed.
#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace olx::testing {

template <class Application>
int RunQtBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace olx::testing
