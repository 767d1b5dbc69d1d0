# The solar tests build their scenes with the model tests' builders.
target_sources(solar_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
if(TARGET solar_gui_tests)
  target_sources(solar_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
endif()
