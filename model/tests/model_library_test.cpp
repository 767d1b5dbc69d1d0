// The model with the real element library behind it.
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"

namespace {

// Runs a model on a filled library: elements go into a LibraryClass, a LibraryElementCatalog wraps
// it, and the model finds defaults and replacements through that catalog. Catalog and message sink
// are handed over by address before NewModel, and are declared before the model so that they
// outlive it.
ElementRecord Element(int type, const char* name) {
  ElementRecord r{};
  r.type = type;
  // The record is zero-filled, so copying at most size - 1 characters leaves a final 0 even when a
  // long name is cut.
  std::strncpy(r.name, name, sizeof(r.name) - 1);
  return r;
}

TEST(ModelWithLibrary, NewObjectsTakeTheDefaultElementAndDeletedElementsAreReplaced) {
  LibraryClass library;
  library.NewLibrary();
  library.AddElement(Element(kWall, "Brick"), 0);
  library.AddElement(Element(kFloor, "Slab"), 0);
  library.AddElement(Element(kWall, "Block"), 0);
  LibraryElementCatalog catalog(library);
  RecordingMessages messages;
  Model3DClass model;
  model.SetElementCatalog(&catalog);
  model.SetMessageSink(&messages);
  model.NewModel();
  const int wall = model.AddObject(kWall, 0);
  const int floor = model.AddObject(kFloor, 0);
  EXPECT_EQ(model.GetObjectMaterial(wall), 0);
  EXPECT_EQ(model.GetObjectMaterial(floor), 1);
  ASSERT_EQ(model.DeleteMaterial(0), 1);
  EXPECT_EQ(messages.shown[0].text,
            "1 model objects currently use Brick.  These will be assigned  Block,\n\nContinue "
            "anyway ?");
  EXPECT_EQ(library.GetCount(), 2);
  // Compared by name, as an index may stand for another element after the deletion.
  EXPECT_STREQ(library.GetName(model.GetObjectMaterial(wall)), "Block");
  EXPECT_STREQ(library.GetName(model.GetObjectMaterial(floor)), "Slab");
}

}  // namespace
