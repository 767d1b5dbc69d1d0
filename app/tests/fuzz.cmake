# The mutation tests of the command shortcut file's reader, in a program of
# their own (with just the reader) so that CI can run them under
# AddressSanitizer and UndefinedBehaviorSanitizer as well (scripts/test).
file(GLOB app_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(app_fuzz_tests SOURCES ${app_fuzz_sources} ${CMAKE_SOURCE_DIR}/app/command_entry.cpp LIBS common)
