// Which objects cast in the stencil shadow passes, and the shade blended
// over a shadow: darkness from the contrast, halved when shadows are also
// projected onto windows, black on light backgrounds, grey on dark ones, the
// model's shadow colour with the model canvas's settings.
#include <gtest/gtest.h>

#include <string>

#include "analysis/solar/shadow_projection.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_stencil_shadows.h"

namespace {

TEST(GLShadowsShade, DarknessAndColourFollowContrastBackgroundAndSettings) {
  const struct Row {
    int32_t flags;
    float contrast;
    int32_t background;
    float rgb;    // all three channels (the shadow colour row checks its own)
    float alpha;
  } rows[] = {
      {0, 0.5f, 0xFFFFFF, 0.0f, 0.5f},
      {0, 1.0f, 0xFFFFFF, 0.0f, 0.1f},
      {0, 0.0f, 0xFFFFFF, 0.0f, 0.9f},
      {kGLShadowsOnWindows, 0.5f, 0xFFFFFF, 0.0f, 0.25f},
      {kGLShadowsOnWindows, 1.0f, 0xFFFFFF, 0.0f, 0.05f},
      {0, 0.5f, 0x101010, 0.5f, 0.5f},  // dark (luminance below 0.08): grey
      {0, 0.5f, 0x000000, 0.5f, 0.5f},
      {0, 0.5f, 0x151515, 0.0f, 0.5f},  // the view's own dark background (0.082): black
      {0, 0.5f, 0x141414, 0.5f, 0.5f},  // just below 0.08: grey
      {0, 0.5f, 0x303030, 0.0f, 0.5f},
  };
  for (const Row& r : rows) {
    const GLShadowShade s = StencilShadowShade(r.flags, r.contrast, r.background, 0x0000FF);
    EXPECT_NEAR(s.rgba[3], r.alpha, 1e-6) << r.flags << " " << r.contrast;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s.rgba[i], r.rgb) << r.background;
  }
  const GLShadowShade own = StencilShadowShade(kGLCanvasShadowSettings, 0.5f, 0x151515, 0x0000FF);
  EXPECT_FLOAT_EQ(own.rgba[0], 1.0f);  // 0x00BBGGRR: red
  EXPECT_FLOAT_EQ(own.rgba[1], 0.0f);
  EXPECT_FLOAT_EQ(own.rgba[2], 0.0f);
  EXPECT_FLOAT_EQ(own.rgba[3], 0.5f);
}

TEST(GLShadowsCasting, WhichObjectsCastInEachPass) {
  ModelFixtureParts parts;
  Model3DClass& m = parts.model;
  std::string names[3] = {"Shown", "Hidden", "Frozen"};
  const int shown = m.AddZone(names[0]);
  const int hidden = m.AddZone(names[1]);
  const int frozen = m.AddZone(names[2]);
  m.zones[hidden].flags |= kZoneHidden;
  m.zones[frozen].flags |= kZoneOff;
  auto wall = [&](int zone, int32_t flags) {
    const int o = m.AddObject(kWall, 0);
    m.objects[o].zone = zone;
    m.objects[o].flags |= flags;
    return o;
  };
  const int plain = wall(shown, 0), glass = wall(shown, kObjOpenGL), onHidden = wall(hidden, 0),
            onFrozen = wall(frozen, 0), picked = wall(shown, 0);
  m.objects[picked].state = kSelected;
  const int32_t canvas = kGLCanvasShadowSettings;
  const struct Row {
    int object;
    bool windows;
    int32_t viewFlags;
    int32_t canvasFlags;
    bool casts;
  } rows[] = {
      {plain, false, 0, 0, true},
      {plain, true, 0, 0, false},
      {glass, false, 0, 0, false},
      {glass, true, 0, 0, true},
      {onFrozen, false, canvas, kShadeHiddenCast, false},
      {onHidden, false, 0, kShadeHiddenCast, false},  // without the canvas's settings hidden zones never cast
      {onHidden, false, canvas, 0, false},
      {onHidden, false, canvas, kShadeHiddenCast, true},
      {plain, false, canvas, kShadeSelectedOnly, false},  // one object is selected
      {picked, false, canvas, kShadeSelectedOnly, true},
      {plain, false, 0, kShadeSelectedOnly, true},
      {-1, false, 0, 0, false},
      {9999, false, 0, 0, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CastsShadow(m, r.object, r.windows, r.viewFlags, r.canvasFlags, true), r.casts)
        << r.object << " windows " << r.windows << " flags " << r.viewFlags << "/" << r.canvasFlags;
  }
  // With nothing selected, "selected only" lets every object cast.
  EXPECT_TRUE(CastsShadow(m, plain, false, canvas, kShadeSelectedOnly, false));
}

}  // namespace
