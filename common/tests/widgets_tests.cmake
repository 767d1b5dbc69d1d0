# The widget glue of the common library (common/widgets), tested offscreen.
file(GLOB widget_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/widgets/*_gui_test.cpp)
if(widget_tests)
  olx_test(common_widgets_gui_tests GUI SOURCES ${widget_tests} LIBS common_widgets Qt6::Widgets Qt6::Test)
endif()
