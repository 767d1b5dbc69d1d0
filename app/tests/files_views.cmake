# The window test of opening, viewing and saving a model drives the real
# model canvas, and the open-model benchmark draws its first frame on it:
# both link the canvas once the window folder has made its targets.
cmake_language(DEFER CALL olx_link_canvas_to_window_tests)
function(olx_link_canvas_to_window_tests)
  if(TARGET app_window_gui_tests AND TARGET canvas_widgets)
    target_link_libraries(app_window_gui_tests PRIVATE canvas_widgets)
  endif()
  if(TARGET bench_open_model AND TARGET canvas)
    target_link_libraries(bench_open_model PRIVATE canvas)
  endif()
endfunction()
