# The mutation tests of the place database reader, in a program of their own
# so that CI also runs them under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/test).
file(GLOB location_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(location_fuzz_tests SOURCES ${location_fuzz_sources} LIBS location common TIMEOUT 120)
