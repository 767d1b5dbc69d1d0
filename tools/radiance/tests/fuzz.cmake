# The mutation tests of the run file, batch table and picture readers, in a
# program of their own so that CI also runs them under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test).
file(GLOB lumora_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(lumora_fuzz_tests SOURCES ${lumora_fuzz_sources} LIBS lumora common TIMEOUT 120)
