// The one main of every test program. It answers test listing before any Qt
// application exists (test discovery runs without a display), then creates
// the application the tests need inside a private test folder.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "testing/test_folder.h"

#ifdef OLX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
      ::testing::InitGoogleTest(&argc, argv);
      return RUN_ALL_TESTS();
    }
  }
  olx::testing::SetUpTestFolder();
#ifdef OLX_TEST_GUI
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
  TestApplication app(argc, argv);
  // File and settings numbers are always written in the C locale.
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
