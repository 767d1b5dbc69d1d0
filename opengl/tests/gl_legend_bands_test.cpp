// The value bands of the OpenGL view's legend: labels from the top band
// ("max+") down to the minimum, their step and format, a band count of 0
// drawn as 10, equal bounds giving a step of 1.
#include <gtest/gtest.h>

#include "opengl/gl_legends.h"

namespace {

TEST(GLLegendsBands, LabelsStepAndCount) {
  const struct Row {
    float minimum, maximum;
    int bands;
    std::size_t rows;
    float step;
    const char* first;
    const char* second;
    const char* last;
  } rows[] = {
      {0.0f, 100.0f, 5, 6, 20.0f, "100+", " 80-100 ", " 0-20 "},
      {0.0f, 100.0f, 0, 11, 10.0f, "100+", " 90-100 ", " 0-10 "},
      {0.0f, 1.0f, 4, 5, 0.25f, "1.00+", " 0.75-1.00 ", " 0.00-0.25 "},
      {5.0f, 5.0f, 3, 4, 1.0f, "5.0+", " 4.0-5.0 ", " 2.0-3.0 "},
  };
  for (const Row& r : rows) {
    SimpleLegendClass legend;
    legend.minimum = r.minimum;
    legend.maximum = r.maximum;
    legend.bandCount = r.bands;
    const GLLegendBands b = LegendBandsGL(legend);
    ASSERT_EQ(b.bands.size(), r.rows) << r.maximum << " " << r.bands;
    EXPECT_FLOAT_EQ(b.step, r.step);
    EXPECT_EQ(b.bands.front().label, r.first);
    EXPECT_EQ(b.bands[1].label, r.second);
    EXPECT_EQ(b.bands.back().label, r.last);
    // Each band in the legend's colour of its value.
    EXPECT_EQ(b.bands.front().colour, int32_t(legend.GetValueColour(r.maximum)));
  }
}

}  // namespace
