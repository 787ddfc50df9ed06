# The map data compiler: zrv_atlas library, zrv-atlas program, the data folder as a build step.

set(atlas_dir ${CMAKE_CURRENT_SOURCE_DIR})
file(GLOB atlas_srcs CONFIGURE_DEPENDS ${atlas_dir}/*.cpp)
list(FILTER atlas_srcs EXCLUDE REGEX ".*/(help|forms[^/]*|main_[^/]*)\\.cpp$")
add_library(zrv_atlas STATIC ${atlas_srcs})
# The national picture and the previews are drawn with the map's own drawing (zrv_map_draw),
# and the map's rules (extent, abbreviation cells, shown and named locations, time-zone bands)
# are taken from it.
target_link_libraries(zrv_atlas PUBLIC zrv_options zrv_atlas_text zrv_map_draw zrv_shared
                                       zrv_records zrv_support zrv_runtime zrv_city)
# Until the pictures have their own source, the compiler carries stand-ins that draw nothing.
if(NOT EXISTS ${atlas_dir}/picture.cpp)
  target_compile_definitions(zrv_atlas PRIVATE ZRV_ATLAS_PICTURE_STANDIN=1)
endif()

add_executable(zrv_atlas_program ${atlas_dir}/main_atlas.cpp)
target_link_libraries(zrv_atlas_program PRIVATE zrv_atlas)
set_target_properties(zrv_atlas_program PROPERTIES OUTPUT_NAME zrv-atlas
                                                   RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# The data folder: every file the programs read, compiled from data/src whenever a source or the
# compiler changes. The build needs no network.
set(ZRV_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(ZRV_PREVIEW_DIR ${CMAKE_BINARY_DIR}/atlas-preview)
file(GLOB_RECURSE atlas_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/*)
list(FILTER atlas_sources EXCLUDE REGEX ".*/data/src/forms/.*")
set(atlas_outputs)
foreach(name ZRV32.DBF ZRV33.DBF ZRV31.IDX ZRV32.IDX ZRV31.XYC ZRV32.XYC ZRV33.XYC ZRV34.XYC
             ZRV35.XYC ZRV3U.PCX ZRV31.DTA ZRV30.HLP ZRV32.DTA ZRV31.DBF ZRV33.DTC ZRV33.DTW
             ZRV33.DTE atlas-report.txt)
  list(APPEND atlas_outputs ${ZRV_DATA_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${atlas_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZRV_DATA_DIR}
  COMMAND $<TARGET_FILE:zrv_atlas_program> --src ${CMAKE_SOURCE_DIR}/data/src --out ${ZRV_DATA_DIR}
          --preview ${ZRV_PREVIEW_DIR}
  DEPENDS zrv_atlas_program ${atlas_sources}
  COMMENT "Compiling the map data into ${ZRV_DATA_DIR}"
  VERBATIM)
add_custom_target(zrv_data ALL DEPENDS ${atlas_outputs})
