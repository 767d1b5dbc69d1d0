# The acoustic tests build their rooms with the model tests' builders.
target_sources(acoustics_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
target_sources(acoustics_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
