# The form library at the sizes the itinerary screen uses it: loading and drawing its form, and
# one poll of a scroll bar.
add_executable(zrv_bench_forms ${CMAKE_CURRENT_SOURCE_DIR}/forms_bench.cpp)
target_link_libraries(zrv_bench_forms PRIVATE zrv_forms zrv_support zrv_runtime zrv_machine
                                              benchmark::benchmark)
set_target_properties(zrv_bench_forms PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
