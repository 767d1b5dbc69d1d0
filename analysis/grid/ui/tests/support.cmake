# The grid tests' hooks serve the panel and dialog tests too.
target_sources(analysis_grid_ui_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/analysis/grid/tests/support/grid_test_hooks.cpp)
