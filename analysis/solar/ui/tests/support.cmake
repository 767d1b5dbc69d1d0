# The window tests build their scenes with the model tests' builders.
if(TARGET solar_widgets_gui_tests)
  target_sources(solar_widgets_gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
endif()
