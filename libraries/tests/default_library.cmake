# The tool that writes the shipped default element library.
add_executable(make_default_library ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_default_library.cpp)
target_link_libraries(make_default_library PRIVATE libraries)
