# The map data compiler's benchmark: the whole compile of data/src, and its two biggest parts.
if(TARGET zrv_atlas)
  add_executable(zrv_bench_atlas ${CMAKE_CURRENT_SOURCE_DIR}/atlas_bench.cpp)
  target_link_libraries(zrv_bench_atlas PRIVATE zrv_atlas benchmark::benchmark)
  target_compile_definitions(zrv_bench_atlas PRIVATE ZRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(zrv_bench_atlas PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                   ${CMAKE_CURRENT_BINARY_DIR})
endif()
