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

# The sanitizer stage of scripts/test: testing/sanitizer_runs.txt names, one
# run a line, the test programs and GoogleTest filters it runs. A build with
# ORIELUX_SANITIZE=ON builds those programs only (sanitizer_programs), each
# with just the test files that define the suites its filters name, and writes
# the runs with the programs' paths to sanitizer_runs.tsv for scripts/test.
set(ORIELUX_SANITIZER_RUNS_FILE ${CMAKE_SOURCE_DIR}/testing/sanitizer_runs.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORIELUX_SANITIZER_RUNS_FILE})
file(STRINGS ${ORIELUX_SANITIZER_RUNS_FILE} ORIELUX_SANITIZER_RUNS REGEX "^[ \t]*[^# \t]")
if(ORIELUX_SANITIZE)
  add_custom_target(sanitizer_programs)
  set(sanitizer_runs_table "")
  foreach(run ${ORIELUX_SANITIZER_RUNS})
    string(REGEX REPLACE "[ \t]+" ";" fields "${run}")
    list(LENGTH fields count)
    if(NOT count EQUAL 3)
      message(FATAL_ERROR "testing/sanitizer_runs.txt: want 'program leaks filter', have: ${run}")
    endif()
    list(GET fields 0 program)
    list(GET fields 1 leaks)
    list(GET fields 2 filter)
    if(NOT leaks MATCHES "^(check|ignore)$")
      message(FATAL_ERROR "testing/sanitizer_runs.txt: leaks are 'check' or 'ignore', have: ${run}")
    endif()
    string(APPEND sanitizer_runs_table "$<TARGET_FILE:${program}>\t${leaks}\t${filter}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/sanitizer_runs.tsv CONTENT "${sanitizer_runs_table}")
endif()

# olx_sanitizer_sources(program sources_var): in a sanitizer build, keeps of
# the program's test files (*_test.cpp) those that define a suite its runs
# name; every file when a run names no single suite ("*", "Suite*").
function(olx_sanitizer_sources program sources_var)
  set(suites "")
  foreach(run ${ORIELUX_SANITIZER_RUNS})
    string(REGEX REPLACE "[ \t]+" ";" fields "${run}")
    list(GET fields 0 listed)
    if(NOT listed STREQUAL program)
      continue()
    endif()
    list(GET fields 2 filter)
    string(REGEX REPLACE "-.*$" "" positive "${filter}")
    string(REPLACE ":" ";" patterns "${positive}")
    foreach(pattern ${patterns})
      string(REGEX MATCH "^[A-Za-z0-9_]+\\." suite "${pattern}")
      if(NOT suite)
        return()
      endif()
      string(REGEX REPLACE "\\.$" "" suite "${suite}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(kept "")
  set(found "")
  foreach(src ${${sources_var}})
    if(src MATCHES "_test\\.cpp$")
      file(READ ${src} text)
      set(defines_one OFF)
      foreach(suite ${suites})
        if(text MATCHES "(^|\n)[ \t]*(TYPED_)?TEST(_F|_P)?\\([ \t]*${suite}[ \t]*,")
          set(defines_one ON)
          list(APPEND found ${suite})
        endif()
      endforeach()
      if(NOT defines_one)
        continue()
      endif()
    endif()
    list(APPEND kept ${src})
  endforeach()
  foreach(suite ${suites})
    if(NOT suite IN_LIST found)
      message(FATAL_ERROR "testing/sanitizer_runs.txt: no test file of ${program} defines the suite ${suite}")
    endif()
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# olx_test(name SOURCES ... [LIBS ...] [GUI] [XVFB] [TIMEOUT seconds])
# A GoogleTest program run through CTest. Each test case runs in its own
# process with its own settings, runtime and temporary folders (see testing/).
# GUI: the test main creates a QApplication (offscreen platform) instead of a
# QCoreApplication. XVFB: the test needs a real X server (OpenGL widgets).
# Its tests carry the program's name as their label (ctest -L <program>).
# Test code is compiled at -O1: it sets up and checks, the libraries it tests
# keep -O2, and -O1 takes a third or more off the compile time of a test file.
# Its files are compiled sixteen to a unit, so the file-local names of a test
# program's files stay distinct.
function(olx_test name)
  cmake_parse_arguments(ARG "GUI;XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(ORIELUX_SANITIZE)
    # Only the programs of the sanitizer runs are built, and only with the
    # test files those runs need.
    set(listed OFF)
    foreach(run ${ORIELUX_SANITIZER_RUNS})
      if(run MATCHES "^[ \t]*${name}[ \t]")
        set(listed ON)
      endif()
    endforeach()
    if(listed)
      olx_sanitizer_sources(${name} ARG_SOURCES)
      add_executable(${name} ${ARG_SOURCES})
      add_dependencies(sanitizer_programs ${name})
    else()
      add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  # Sixteen test files to a unit rather than eight: GoogleTest's and Qt's
  # headers and the templates their checks instantiate are most of a test
  # file's compile time, and the test programs compile in a sixth less CPU
  # time so.
  set_property(TARGET ${name} PROPERTY UNITY_BUILD_BATCH_SIZE 16)
  if(ARG_GUI OR ARG_XVFB)
    set(main olx_test_main_gui)
  else()
    set(main olx_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  if(ORIELUX_SANITIZE)
    return()
  endif()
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
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ENVIRONMENT "${env};ORIELUX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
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
