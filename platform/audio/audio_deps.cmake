# The audio port's outside libraries, beside the folder that alone may use them.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
set(AUDIO_DEPS PkgConfig::OPENAL ${CMAKE_DL_LIBS})
# stb_vorbis decodes the packaged Ogg Vorbis sounds.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
list(APPEND AUDIO_DEPS PkgConfig::STB)
