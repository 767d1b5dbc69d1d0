# The mutation tests of the weather file and the shading side file, in a program of their own so
# that CI can run them under AddressSanitizer and UndefinedBehaviorSanitizer
# as well (scripts/test).
file(GLOB solar_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(solar_fuzz_tests SOURCES ${solar_fuzz_sources} LIBS solar TIMEOUT 300)
