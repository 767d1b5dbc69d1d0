# Helpers that keep every folder's CMakeLists short and alike.

# olx_library(name SOURCES ... [LIBS ...])
# A library of one subsystem folder; the repository root is on its include path
# so that headers are included as "common/vector3d.h", "model/model3d.h", ...
function(olx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC ORIELUX_SOURCE_DATA_DIR="${ORIELUX_SOURCE_DATA_DIR}")
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# olx_test(name SOURCES ... [LIBS ...] [GUI] [XVFB] [TIMEOUT seconds])
# A GoogleTest program run through CTest. Each test case runs in its own
# process with its own settings, runtime and temporary folders (see testing/).
# GUI: the test main creates a QApplication (offscreen platform) instead of a
# QCoreApplication. XVFB: the test needs a real X server (OpenGL widgets).
function(olx_test name)
  cmake_parse_arguments(ARG "GUI;XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI OR ARG_XVFB)
    set(main olx_test_main_gui)
  else()
    set(main olx_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env "")
  if(ARG_XVFB)
    set(env "QT_QPA_PLATFORM=xcb")
    set(launcher "${CMAKE_SOURCE_DIR}/scripts/with-xvfb")
  else()
    set(env "QT_QPA_PLATFORM=offscreen")
    set(launcher "")
  endif()
  if(launcher)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${launcher})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env};ORIELUX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# olx_bench(name SOURCES ... [LIBS ...]): a Google Benchmark program, built
# with the project, never run by the tests.
function(olx_bench name)
  if(NOT ORIELUX_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# olx_subsystem(name LIBS ... [TEST_LIBS ...])
# The usual shape of a subsystem folder: every *.cpp of the folder makes the
# library <name>; tests/*_test.cpp make <name>_tests (headless) and
# tests/*_gui_test.cpp make <name>_gui_tests (QApplication, offscreen);
# tests/*.cmake add further test programs; bench/bench_<x>.cpp make bench_<x>.
function(olx_subsystem name)
  cmake_parse_arguments(ARG "" "" "LIBS;TEST_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  olx_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})

  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp)
  list(FILTER tests EXCLUDE REGEX "_gui_test\\.cpp$")
  file(GLOB gui_tests CONFIGURE_DEPENDS ${dir}/tests/*_gui_test.cpp)
  file(GLOB test_support CONFIGURE_DEPENDS ${dir}/tests/support/*.cpp)
  if(tests)
    olx_test(${name}_tests SOURCES ${tests} ${test_support} LIBS ${name} ${ARG_TEST_LIBS})
  endif()
  if(gui_tests)
    olx_test(${name}_gui_tests GUI SOURCES ${gui_tests} ${test_support} LIBS ${name} Qt6::Widgets Qt6::Test ${ARG_TEST_LIBS})
  endif()
  file(GLOB extras CONFIGURE_DEPENDS ${dir}/tests/*.cmake)
  foreach(extra ${extras})
    include(${extra})
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench/bench_*.cpp)
  foreach(src ${benches})
    get_filename_component(bench_name ${src} NAME_WE)
    olx_bench(${bench_name} SOURCES ${src} LIBS ${name} ${ARG_TEST_LIBS})
  endforeach()
endfunction()
