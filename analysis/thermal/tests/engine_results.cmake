# The engine's results written for the results viewer's tests (a program
# they start: the viewer never links the engine).
if(ORIELUX_SANITIZE)
  set(engine_results_writer_all EXCLUDE_FROM_ALL)
else()
  set(engine_results_writer_all "")
endif()
add_executable(engine_results_writer ${engine_results_writer_all}
               ${CMAKE_CURRENT_LIST_DIR}/tools/engine_results_writer.cpp
               ${CMAKE_CURRENT_LIST_DIR}/support/thermal_scene.cpp ${CMAKE_CURRENT_LIST_DIR}/support/export_scene.cpp
               ${CMAKE_SOURCE_DIR}/model/tests/support/ray_test_models.cpp)
target_compile_options(engine_results_writer PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
target_link_libraries(engine_results_writer PRIVATE thermal_engine)
