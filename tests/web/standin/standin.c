// A stand-in for the game's web build, linked with the game's flags, so the page and the tools
// can be tested before the game itself builds for the browser. It says what it was given,
// proves the content package arrived, clears the canvas each frame, then exits with a chosen
// code: the behaviours the page and the play tool rely on.
//
//   --frames N       exit after N frames (default 3)
//   --exit-code C    the exit code (default 0)
//   --colour R,G,B   the clear colour, 0-255 each
//   --abort          abort after the first frame, as a crash would

#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int frames_left = 3;
static int exit_code = 0;
static int abort_after_first = 0;
static float colour[3] = {0.1f, 0.1f, 0.15f};

static void frame(void) {
  glClearColor(colour[0], colour[1], colour[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (abort_after_first) {
    fprintf(stderr, "standin: aborting\n");
    abort();
  }
  if (--frames_left > 0) return;
  printf("standin: exit %d\n", exit_code);
  emscripten_cancel_main_loop();
  exit(exit_code);
}

static void print_content(void) {
  FILE* file = fopen("/content/hello.txt", "r");
  if (!file) {
    fprintf(stderr, "standin: no content package\n");
    return;
  }
  char line[128] = {0};
  if (fgets(line, sizeof line, file)) printf("standin: content %s", line);
  fclose(file);
}

int main(int argc, char** argv) {
  printf("standin: %d arguments\n", argc - 1);
  for (int i = 1; i < argc; ++i) {
    printf("standin: arg %s\n", argv[i]);
    if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames_left = atoi(argv[i + 1]);
    if (strcmp(argv[i], "--exit-code") == 0 && i + 1 < argc) exit_code = atoi(argv[i + 1]);
    if (strcmp(argv[i], "--abort") == 0) abort_after_first = 1;
    if (strcmp(argv[i], "--colour") == 0 && i + 1 < argc) {
      int r = 0, g = 0, b = 0;
      if (sscanf(argv[i + 1], "%d,%d,%d", &r, &g, &b) == 3) {
        colour[0] = r / 255.0f;
        colour[1] = g / 255.0f;
        colour[2] = b / 255.0f;
      }
    }
  }
  fprintf(stderr, "standin: a line on stderr\n");
  print_content();

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    fprintf(stderr, "standin: no WebGL2 context (%d)\n", (int)context);
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
