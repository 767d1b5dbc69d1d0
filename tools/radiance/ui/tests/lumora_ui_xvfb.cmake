# The program itself on the test's own X server, under a window manager
# (openbox): what a user at its real window meets, such as a start-up
# question answered while a later start hands over a file.
file(GLOB lumora_ui_xvfb_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xvfb/*_test.cpp)
if(lumora_ui_xvfb_tests)
  olx_test(lumora_ui_xvfb_tests XVFB SOURCES ${lumora_ui_xvfb_tests} LIBS lumora_ui Qt6::Widgets)
  if(TARGET lumora_ui_xvfb_tests)
    add_dependencies(lumora_ui_xvfb_tests Lumora)
    target_compile_definitions(lumora_ui_xvfb_tests PRIVATE LUMORA_PATH="$<TARGET_FILE:Lumora>")
  endif()
endif()
