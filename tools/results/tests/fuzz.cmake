# The mutation tests of the block-file, table and model-file readers, in a
# program of their own so that CI also runs them under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test).
file(GLOB heatlens_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(heatlens_fuzz_tests SOURCES ${heatlens_fuzz_sources} ${CMAKE_CURRENT_LIST_DIR}/support/sample_results.cpp
         LIBS heatlens common TIMEOUT 120)
