# The itinerary program's work at its largest sizes, on the shipped location database and form.
add_executable(zrv_bench_itinerary ${CMAKE_CURRENT_SOURCE_DIR}/itinerary_bench.cpp)
target_link_libraries(zrv_bench_itinerary PRIVATE zrv_itinerary zrv_machine benchmark::benchmark)
target_compile_definitions(zrv_bench_itinerary PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/data")
add_dependencies(zrv_bench_itinerary zrv_data zrv_forms_data)
set_target_properties(zrv_bench_itinerary PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                     ${CMAKE_CURRENT_BINARY_DIR})
