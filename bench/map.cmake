# The map program's drawing and searches, on the data folder the build compiles.
add_executable(zrv_bench_map ${CMAKE_CURRENT_SOURCE_DIR}/map_bench.cpp)
target_link_libraries(zrv_bench_map PRIVATE zrv_map zrv_machine benchmark::benchmark)
target_compile_definitions(zrv_bench_map PRIVATE ZRV_DATA_DIR="${CMAKE_BINARY_DIR}/data")
set_target_properties(zrv_bench_map PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
if(TARGET zrv_data)
  add_dependencies(zrv_bench_map zrv_data)
endif()
