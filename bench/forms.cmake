# The form library at the sizes the itinerary screen uses it: loading and drawing its form, one
# poll of a scroll bar, and the form editor's calls; the idle form screen uses the demonstration
# form the form compiler puts into the build's data folder.
add_executable(zrv_bench_forms ${CMAKE_CURRENT_SOURCE_DIR}/forms_bench.cpp)
target_link_libraries(zrv_bench_forms PRIVATE zrv_forms zrv_support zrv_runtime zrv_machine
                                              benchmark::benchmark)
target_compile_definitions(zrv_bench_forms PRIVATE FORMS_DATA_DIR="${CMAKE_BINARY_DIR}/data")
if(TARGET zrv_forms_data)
  add_dependencies(zrv_bench_forms zrv_forms_data)
endif()
set_target_properties(zrv_bench_forms PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
