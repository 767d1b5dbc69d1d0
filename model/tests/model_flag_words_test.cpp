// The setters and tests of the zones' and objects' flag words.
#include <gtest/gtest.h>

#include <string>

#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"

namespace {

class FlagWords : public ::testing::Test, public ModelFixtureParts {};

// One flag word: its setter, its clearer, its test and the raw word.
struct Word {
  const char* name;
  int (Model3DClass::*set)(int, int32_t);
  int (Model3DClass::*clear)(int, int32_t);
  int (Model3DClass::*isSet)(int, int32_t) const;
  bool zone;    // indexed by zone, else by object
  bool tags;    // the object's tags, else its flags
};

const Word kWords[] = {
    {"zone flags", &Model3DClass::SetZoneFlag, &Model3DClass::ClearZoneFlag, &Model3DClass::IsZoneFlagSet,
     true, false},
    {"object flags", &Model3DClass::SetObjectFlag, &Model3DClass::ClearObjectFlag,
     &Model3DClass::IsObjectFlagSet, false, false},
    {"object tags", &Model3DClass::SetObjectState, &Model3DClass::ClearObjectState,
     &Model3DClass::IsObjectStateSet, false, true},
};

TEST_F(FlagWords, SetAndClearTouchOnlyTheirBitsOfTheirWordAndMarkTheModel) {
  std::string name = "Hall";
  const int zone = model.AddZone(name);
  const int object = model.AddObject(kWall, 0);
  constexpr int32_t kBits = 0x00500000, kOther = 0x00020000;
  for (const Word& w : kWords) {
    SCOPED_TRACE(w.name);
    const int index = w.zone ? zone : object;
    int32_t& word = w.zone ? model.zones[zone].flags
                           : (w.tags ? model.objects[object].tags : model.objects[object].flags);
    const int32_t otherZone = model.zones[zone].flags, otherObject = w.tags ? model.objects[object].flags
                                                                           : model.objects[object].tags;
    word = kOther;
    model.modified = 0;
    EXPECT_EQ((model.*w.set)(index, kBits), 1);
    EXPECT_EQ(word, kOther | kBits);
    EXPECT_EQ(model.modified, 1);
    EXPECT_EQ((model.*w.isSet)(index, 0x00100000), 1);
    EXPECT_EQ((model.*w.isSet)(index, 0x00080000), 0);
    model.modified = 0;
    EXPECT_EQ((model.*w.clear)(index, 0x00100000 | kOther), 1);
    EXPECT_EQ(word, 0x00400000);
    EXPECT_EQ(model.modified, 1);
    if (!w.zone) {  // the object's other word and the zone stay as they were
      EXPECT_EQ(w.tags ? model.objects[object].flags : model.objects[object].tags, otherObject);
      EXPECT_EQ(model.zones[zone].flags, otherZone);
    }

    model.modified = 0;
    for (int bad : {-1, 1000}) {
      EXPECT_EQ((model.*w.set)(bad, kBits), 0);
      EXPECT_EQ((model.*w.clear)(bad, kBits), 0);
      EXPECT_EQ((model.*w.isSet)(bad, -1), 0);
    }
    EXPECT_EQ(model.modified, 0);  // no record, no change
  }
}

}  // namespace
