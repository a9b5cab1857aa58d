// Preloaded into both programs of the start-up figure. The figure is the time to the first
// presented frame, but a process's whole run also counts its teardown, which the player never
// waits for; this notes when the first swap returns, the same way in the game and in the bare
// program, without either knowing it is measured.
//
// FIRST_PRESENT_FILE names the file that gets one line: the wall clock in nanoseconds.

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  using Swap = void (*)(SDL_Window*);
  static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static bool noted = false;
  swap(window);
  if (noted) return;
  noted = true;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (const char* path = std::getenv("FIRST_PRESENT_FILE")) {
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fclose(out);
    }
  }
}
