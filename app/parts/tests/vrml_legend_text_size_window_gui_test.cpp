// The legend texts of a VRML 2.0 world (File > Export through the real main
// window) carry a font size a reader can draw: 4 marker sizes scaled to the
// world's metres, printed with one decimal only where that keeps it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/parts/tests/vrml_export_window_fixture.h"
#include "app/window/main_window.h"
#include "canvas/model_canvas.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct VrmlLegendTextSizeTest : VrmlExportWindowFixture {};

}  // namespace

TEST_F(VrmlLegendTextSizeTest, EveryLegendTextHasTheSizeOfFourMarkersInMetres) {
  OpenSample("small_house");
  M().displayMode = 8;  // the model view shows object attribute values: a legend
  M().valueRangeMin = 0.0f;
  M().valueRangeMax = 50.0f;
  // The view's marker size at its default, 4 (model millimetres): 16 mm of
  // text in the world, below what one decimal holds.
  window->Canvas().canvas.view.markerSize = 4.0f;
  const double marker = 4.0;
  const std::string folder = olx::testing::TestFolder() + "/legend_size";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/legend.wrl";
  ExportWorld(path, [](olx::exchange::VrmlOptionsDialog& d) {
    d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
    d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
  });
  const std::string text = olx::testing::ReadText(path);
  // By hand: 4 x the marker size (model millimetres) x 0.001 metres.
  const double expected = 4.0 * marker * 0.001;
  int texts = 0;
  const std::string key = "FontStyle { \n\t\t\t\tjustify \"BEGIN\"\n\t\t\t\tsize ";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    ++texts;
    const double size = std::stod(text.substr(at + key.size(), 16));
    EXPECT_GT(size, 0.0) << text.substr(at, 80);
    EXPECT_NEAR(size, expected, expected * 0.01 + (expected >= 0.05 ? 0.05 : 0.0)) << text.substr(at, 80);
  }
  EXPECT_GT(texts, 0);
  EXPECT_EQ(Problems(path), "");
}
