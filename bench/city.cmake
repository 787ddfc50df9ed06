# The city screens on the shipped data: the city map's drawing, the points screen's opening, the
# chart, and the city part of the data compile.
if(TARGET zrv_atlas)
  add_executable(zrv_bench_city ${CMAKE_CURRENT_SOURCE_DIR}/city_bench.cpp)
  target_link_libraries(zrv_bench_city PRIVATE zrv_city zrv_atlas zrv_forms zrv_shared zrv_machine
                                               benchmark::benchmark)
  target_compile_definitions(zrv_bench_city PRIVATE ZRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                    ZRV_DATA_DIR="${CMAKE_BINARY_DIR}/data")
  add_dependencies(zrv_bench_city zrv_data zrv_forms_data)
  set_target_properties(zrv_bench_city PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                  ${CMAKE_CURRENT_BINARY_DIR})
endif()
