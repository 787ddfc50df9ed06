# The form compiler: zrv_formc library, zrv-formc program, the compiled forms as a build step.
