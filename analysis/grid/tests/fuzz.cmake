# The mutation tests of the grid's readers, in a program of their own so
# that scripts/test can build and run them under AddressSanitizer and
# UndefinedBehaviorSanitizer as well.
file(GLOB grid_fuzz_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(grid_fuzz_tests SOURCES ${grid_fuzz_tests} ${CMAKE_CURRENT_LIST_DIR}/support/grid_test_hooks.cpp
         LIBS analysis_grid TIMEOUT 900)
