# The window needs a real OpenGL context: its tests run under Xvfb.
file(GLOB window_xvfb_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xvfb/*_test.cpp)
if(window_xvfb_tests)
  olx_test(opengl_widgets_xvfb_tests XVFB SOURCES ${window_xvfb_tests} LIBS opengl_widgets scripting Qt6::Widgets Qt6::Test)
endif()
