# The mutation tests of the inter-zonal adjacency file reader, in a program
# of their own so that the sanitizer build can run them as well.
file(GLOB thermal_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(thermal_fuzz_tests SOURCES ${thermal_fuzz_sources} LIBS thermal_engine TIMEOUT 300)
