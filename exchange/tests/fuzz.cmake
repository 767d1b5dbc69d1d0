# The mutation tests of the six readers, in a program of their own so that
# the sanitizer stage of scripts/test can build and run them under
# AddressSanitizer and UndefinedBehaviorSanitizer as well.
file(GLOB exchange_fuzz_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/*_test.cpp)
olx_test(exchange_fuzz_tests SOURCES ${exchange_fuzz_tests} LIBS exchange TIMEOUT 900)
