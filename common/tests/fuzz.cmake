# The mutation tests of the common library's file readers, in a program of
# their own so that CI can run them under AddressSanitizer and
# UndefinedBehaviorSanitizer as well (scripts/test).
file(GLOB common_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(common_fuzz_tests SOURCES ${common_fuzz_sources} LIBS common TIMEOUT 300)
