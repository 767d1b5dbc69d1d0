# The window's default size is checked on a real screen (the offscreen
# platform's is 800 x 600, smaller than the window): these tests run under Xvfb.
file(GLOB heatlens_xvfb_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xvfb/*_test.cpp)
if(heatlens_xvfb_tests)
  olx_test(heatlens_ui_xvfb_tests XVFB SOURCES ${heatlens_xvfb_tests} LIBS heatlens_ui Qt6::Widgets Qt6::Test)
endif()
# The loaded-window test writes the core's sample block file.
if(TARGET heatlens_ui_xvfb_tests)
  target_sources(heatlens_ui_xvfb_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../tests/support/sample_results.cpp)
endif()
