#include <gtest/gtest.h>

#include "model/model3d.h"

TEST(ModelRecords, NewModelHasOutsideZone) {
  Model3DClass model;
  ASSERT_EQ(model.NewModel(), 1);
  EXPECT_EQ(model.GetZoneCount(), 1);
  EXPECT_STREQ(model.GetZoneName(0, 0), "Outside");
}
