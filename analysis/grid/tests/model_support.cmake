# The fitting tests build their models with the model tests' builders.
target_sources(analysis_grid_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
