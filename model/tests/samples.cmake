# The program that writes the sample models, and the test that the committed
# samples are what it writes. Regenerate with: build/model/make_samples data/samples
add_executable(make_samples ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_samples.cpp)
target_link_libraries(make_samples PRIVATE model)
add_test(NAME model_samples_match
         COMMAND make_samples --check ${PROJECT_SOURCE_DIR}/data/samples)
set_tests_properties(model_samples_match PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
