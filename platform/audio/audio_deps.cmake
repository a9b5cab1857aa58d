# The audio port's outside libraries, beside the folder that alone may use them.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
set(AUDIO_DEPS PkgConfig::OPENAL ${CMAKE_DL_LIBS})
