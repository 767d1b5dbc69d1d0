# The peer program of the inter-program message tests: the tests start it as
# the client in another process.
add_executable(dde_peer ${CMAKE_CURRENT_LIST_DIR}/dde_peer.cpp)
target_link_libraries(dde_peer PRIVATE common)
add_dependencies(common_tests dde_peer)
target_compile_definitions(common_tests PRIVATE DDE_PEER_PATH="$<TARGET_FILE:dde_peer>")
