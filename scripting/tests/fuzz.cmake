# The mutation test of the command interpreter (table words with random and
# hostile arguments on a small model), in a program of its own so that the
# sanitizer stage of scripts/test can build and run it under
# AddressSanitizer and UndefinedBehaviorSanitizer as well.
file(GLOB scripting_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(scripting_fuzz_tests GUI SOURCES ${scripting_fuzz_sources} LIBS scripting Qt6::Widgets TIMEOUT 900)
target_include_directories(scripting_fuzz_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
