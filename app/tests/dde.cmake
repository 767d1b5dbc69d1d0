# The message-service test drives the program's service from the common
# library's peer program, a client in another process.
if(TARGET dde_peer)
  add_dependencies(app_tests dde_peer)
  target_compile_definitions(app_tests PRIVATE DDE_PEER_PATH="$<TARGET_FILE:dde_peer>")
endif()
