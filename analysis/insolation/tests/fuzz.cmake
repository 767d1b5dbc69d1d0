# The mutation tests of the mean radiant side file, in a program of their own
# so that CI can run them under AddressSanitizer and UndefinedBehaviorSanitizer
# as well (scripts/test).
file(GLOB insolation_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(insolation_fuzz_tests SOURCES ${insolation_fuzz_sources} LIBS insolation TIMEOUT 300)
