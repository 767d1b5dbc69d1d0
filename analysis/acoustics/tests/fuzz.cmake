# The mutation tests of the ray readers, in a program of their own so that
# scripts/test can build and run them under AddressSanitizer and
# UndefinedBehaviorSanitizer as well.
file(GLOB acoustics_fuzz_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(acoustics_fuzz_tests SOURCES ${acoustics_fuzz_tests} LIBS acoustics TIMEOUT 900)
