# The window host's outside libraries on the web (emscripten), beside the folder that alone may
# use them. SDL2 comes from the web prefix (platform/CMakeLists.txt); GL is emscripten's WebGL2
# (<GLES3/gl3.h>), so no libepoxy.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(orvane_webgl2 INTERFACE)
target_link_options(orvane_webgl2 INTERFACE "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2")
set(WINDOW_GL orvane_webgl2)
