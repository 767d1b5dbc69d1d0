// The settings dialogs' Help buttons: hidden while the caller gives no help
// window (no button that does nothing), shown once it does, and opening the
// dialog's own topic.
#include <gtest/gtest.h>

#include <QPushButton>

#include <string>
#include <vector>

#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "analysis/solar/ui/shading_dialogs.h"

namespace {

// Shows the dialog, checks that Help stays hidden until given somewhere to
// go, then clicks it; the topics it asked for.
template <class D>
std::vector<std::string> TopicsOf(D& d) {
  std::vector<std::string> topics;
  d.show();
  EXPECT_NE(d.HelpButton(), nullptr);
  if (!d.HelpButton()) return topics;
  EXPECT_FALSE(d.HelpButton()->isVisible());
  d.SetHelp([&topics](const std::string& topic) { topics.push_back(topic); });
  EXPECT_TRUE(d.HelpButton()->isVisible());
  EXPECT_EQ(d.HelpButton()->text(), "&Help");
  d.HelpButton()->click();
  d.SetHelp({});
  EXPECT_FALSE(d.HelpButton()->isVisible());
  d.reject();
  return topics;
}

using Topics = std::vector<std::string>;

TEST(DialogHelp, EachDialogOpensItsOwnTopic) {
  LengthUnits mm;
  SubdivisionDialog subdivision(SubdivisionSettings{}, mm);
  EXPECT_EQ(TopicsOf(subdivision), Topics{"technical/dialog-boxes/calcset-subdivision-tab.htm"});
  AdjacencyDialog adjacency(AdjacencyValues{}, mm);
  EXPECT_EQ(TopicsOf(adjacency), Topics{"technical/dialog-boxes/calcset-adjacencies-tab.htm"});
  SurfaceShadingDialog shading(SurfaceShadingValues{});
  EXPECT_EQ(TopicsOf(shading), Topics{"technical/dialog-boxes/calcset-surface-shading-tab.htm"});
  SprayRaysDialog rays(SprayRaySettings{});
  EXPECT_EQ(TopicsOf(rays), Topics{"technical/dialog-boxes/calcset-rays-tab.htm"});
  CostsDialog costs(CostSettings{}, "$", {}, {});
  EXPECT_EQ(TopicsOf(costs), Topics{"technical/dialog-boxes/calc-consumption-tab.htm#EnergyCosts"});
  AnalysisSettings period;
  SolarProfileDialog profile(353.0f, 90.0f, period);
  EXPECT_EQ(TopicsOf(profile), Topics{"technical/dialog-boxes/shading-profile.htm"});
  ColourScaleDialog scale(nullptr, false);
  EXPECT_EQ(TopicsOf(scale), Topics{"technical/dialog-boxes/colour-scale.htm"});
}

}  // namespace
