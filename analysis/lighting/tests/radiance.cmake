# The comparison with Radiance in a program of its own: the first run on a
# machine may build Radiance (scripts/build-radiance, a few minutes), hence the
# longer time limit; later runs find it in the machine's cache.
file(GLOB lighting_radiance_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/radiance/*_test.cpp)
olx_test(lighting_radiance_tests
         SOURCES ${lighting_radiance_sources} ${CMAKE_CURRENT_LIST_DIR}/support/room_scene.cpp
                 ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp
         LIBS lighting TIMEOUT 1200)
