# The program started under a window manager (openbox on the test's own X
# server): what only a framed window shows, such as its place on the screen.
file(GLOB weather_ui_xvfb_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xvfb/*_test.cpp)
if(weather_ui_xvfb_tests)
  olx_test(weather_ui_xvfb_tests XVFB SOURCES ${weather_ui_xvfb_tests} LIBS weather_ui Qt6::Widgets)
  if(TARGET weather_ui_xvfb_tests)
    add_dependencies(weather_ui_xvfb_tests Skyvane)
    target_compile_definitions(weather_ui_xvfb_tests PRIVATE SKYVANE_PATH="$<TARGET_FILE:Skyvane>")
  endif()
endif()
