# The map data compiler: zrv_atlas library, zrv-atlas program, the data folder as a build step.
