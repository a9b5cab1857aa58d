# The audio port's outside libraries on the web: emscripten's own OpenAL, written in JavaScript
# over Web Audio (<AL/al.h> from its sysroot, -lopenal at the link), not OpenAL Soft.
add_library(orvane_web_openal INTERFACE)
target_link_options(orvane_web_openal INTERFACE -lopenal "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/audio_unlock.pre.js")
set(AUDIO_DEPS orvane_web_openal)
# stb_vorbis decodes the packaged Ogg Vorbis sounds, from the libraries' prefix.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
list(APPEND AUDIO_DEPS PkgConfig::STB)
