# The mutation tests of the suite's binary files, in a program of their own so
# that CI can build and run them under AddressSanitizer and
# UndefinedBehaviorSanitizer as well (scripts/test).
file(GLOB fuzz_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(file_fuzz_tests SOURCES ${fuzz_tests} LIBS model libraries common TIMEOUT 900)
