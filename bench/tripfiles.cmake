# The trip file program and the title screen: the listing and the copies in process, and whole
# runs of zrv that hand over to a drawn trip menu or title screen and leave it at once.
if(TARGET zrv_tripfiles AND TARGET zrv_program_startup)
  set(BENCH_TRIP_DIR ${CMAKE_CURRENT_BINARY_DIR}/trip)
  # The starter takes the launcher's place and hands over with BENCH_START_CODE: 741 to the
  # trip menu, or -421 straight to the map for the run to compare with. The map program ends
  # the system at once.
  foreach(variant menu direct)
    set(code 741)
    if(variant STREQUAL "direct")
      set(code -421)
    endif()
    add_executable(zrv_benchprog_trip_starter_${variant}
                   ${CMAKE_CURRENT_SOURCE_DIR}/trip_starter.cpp)
    target_link_libraries(zrv_benchprog_trip_starter_${variant} PRIVATE zrv_forms zrv_shared)
    target_compile_definitions(zrv_benchprog_trip_starter_${variant}
                               PRIVATE BENCH_START_CODE=${code})
    set_target_properties(zrv_benchprog_trip_starter_${variant}
                          PROPERTIES OUTPUT_NAME ZRV RUNTIME_OUTPUT_DIRECTORY
                                                     ${BENCH_TRIP_DIR}/${variant})
  endforeach()
  add_executable(zrv_benchprog_map_end ${CMAKE_CURRENT_SOURCE_DIR}/startup_standin.cpp)
  target_link_libraries(zrv_benchprog_map_end PRIVATE zrv_shared)
  target_compile_definitions(zrv_benchprog_map_end PRIVATE BENCH_PROGRAM_NAME="ZRV32")
  set_target_properties(zrv_benchprog_map_end PROPERTIES OUTPUT_NAME ZRV32
                                                         RUNTIME_OUTPUT_DIRECTORY ${BENCH_TRIP_DIR})

  add_executable(zrv_bench_tripfiles ${CMAKE_CURRENT_SOURCE_DIR}/tripfiles_bench.cpp)
  target_link_libraries(zrv_bench_tripfiles PRIVATE zrv_tripfiles zrv_runtime zrv_machine
                                                    zrv_records benchmark::benchmark)
  target_compile_definitions(zrv_bench_tripfiles PRIVATE ZRV_COMMAND="$<TARGET_FILE:zrv>"
                                                         ZRV_PROGRAM_DIR="${ZRV_PROGRAM_DIR}"
                                                         ZRV_DATA_DIR="${CMAKE_BINARY_DIR}/data"
                                                         BENCH_TRIP_DIR="${BENCH_TRIP_DIR}"
                                                         BENCH_STANDIN_DIR="${BENCH_STANDIN_DIR}")
  add_dependencies(zrv_bench_tripfiles zrv zrv_program_launcher zrv_program_startup
                   zrv_program_tripfiles zrv_benchprog_trip_starter_menu
                   zrv_benchprog_trip_starter_direct zrv_benchprog_map_end
                   zrv_benchprog_startup_standin zrv_forms_data)
  set_target_properties(zrv_bench_tripfiles PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                       ${CMAKE_CURRENT_BINARY_DIR})
endif()
