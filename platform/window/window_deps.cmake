# The window host's outside libraries, beside the folder that alone may use them.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
set(WINDOW_GL PkgConfig::EPOXY)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
