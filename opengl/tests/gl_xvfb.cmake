# The tests that need a real OpenGL context: under Xvfb with Mesa.
file(GLOB xvfb_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xvfb/*_test.cpp)
if(xvfb_tests)
  olx_test(opengl_view_xvfb_tests XVFB SOURCES ${xvfb_tests} ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp
           LIBS opengl_view Qt6::Widgets Qt6::Test)
endif()
