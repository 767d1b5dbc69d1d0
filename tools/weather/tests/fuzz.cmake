# The mutation tests of the weather readers, in a program of their own so
# that CI can run them under AddressSanitizer and UndefinedBehaviorSanitizer
# as well (scripts/test).
file(GLOB weather_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(weather_fuzz_tests SOURCES ${weather_fuzz_sources} LIBS weather common TIMEOUT 300)
