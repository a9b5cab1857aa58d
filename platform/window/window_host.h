#pragma once
// Runs the engine in a real window: SDL2 with an OpenGL 3.3 core context (ES 3.0 where that
// is what the platform has, or first when asked for), vsync on, portrait and letterboxed to the reference screen.
// Each frame: window events (quit, focus, input) in the engine's platform-events stage, the
// engine's frame, the scene drawn in its render stage, then whatever is drawn on top, then the
// swap. SDL and GL stay behind this header.
//
// While attached the host feeds the engine: the mouse and touch fingers as pointer events in
// reference pixels (the engine's UI screen size stays at the reference, which the letterbox
// scales to the window), typed text and Enter, Backspace and Escape to the keyboard port while
// a session is open, otherwise Escape as the back button (quitting when no screen answers it),
// and a game pad's rumble as the haptics port.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/app/frame_pacer.h"
#include "platform/app/frame_stats.h"
#include "platform/window/letterbox.h"
#include "platform/window/scene_renderer.h"

namespace engine {

class Engine;
struct PointerEvent;

// The OpenGL the window asks for first; the other one is what it falls back to. Everything
// that draws speaks both, so ES 3.0 on the desktop is how the phones' and WebGL2's path is tried
// where the desktop driver has both.
enum class GlApi { Desktop33, Es30 };

struct WindowOptions {
  int width = 416;  // logical pixels; the drawable is larger on high-DPI screens
  int height = 896;
  bool fullscreen = false;  // the desktop's own resolution, letterboxed
  // Desktop GL 3.3 core, or OpenGL ES 3.0 where the driver has no desktop GL; with Es30, ES 3.0
  // first and desktop GL (with a warning) where the driver has no ES.
  GlApi api = GlApi::Desktop33;
  // Quit after this many frames; none runs until a quit. Each frame is run with a step of 1/60 s,
  // which the engine's real-time source keeps (frame time, so that runs repeat) or replaces
  // with the time gone (the wall clock, for a player).
  std::optional<uint64_t> frames;
  // Written after the last frame, before its swap; needs `frames`.
  std::string screenshotPath;
  SceneRendererSettings renderer;
  // Frames per second of Run's loop. None: the display paces the swap (vsync), or, where it
  // cannot, the loop holds to the display's refresh rate (60 when unknown). A number: the
  // display's pacing is turned off and the loop holds to it; 0 draws as fast as it can.
  // Runs with `frames` are never held back.
  std::optional<int> framesPerSecond;
  FrameStats* stats = nullptr;  // when set, every frame's work and draws are added to it
};

// A pointer as the window saw it (the mouse is 0, fingers from 1), already in reference pixels
// with the origin at the bottom left and y up, the space the UI lays out in. The engine's
// input system gets the same events; the hook is for whatever else watches them.
struct WindowPointer {
  enum class Phase { Down, Move, Up, Cancel };
  Phase phase = Phase::Down;
  glm::vec2 position{0.0f};
  int id = 0;
};

// Where more drawing and input watchers plug in. Unset hooks are skipped.
struct WindowHooks {
  std::function<void(const WindowPointer&)> pointer;
  std::function<void(std::string_view utf8)> text;
  // After the 3D pass, into the same viewport, before the swap.
  std::function<void(const Viewport&)> overlay;
};

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts.
bool DisplayAvailable();

class WindowHost {
 public:
  // Nothing, with a log line saying why, when no window or GL context can be had.
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  WindowHooks& Hooks() { return hooks_; }
  // In pixels, what GL draws into (larger than the window on high-DPI screens).
  glm::ivec2 DrawableSize() const;

  // Runs frames until a quit request, the window's close button, an unanswered Escape, a quit signal or the
  // frame count; then the quit hooks. Returns the process exit code (1 when a screenshot was
  // asked for and could not be written).
  int Run(Engine& engine);
  // Run's loop a frame at a time, for a caller that owns the loop (the browser's animation
  // frames): one frame, drawn, shown and paced, unless the run is over; false once it is.
  // EndPlay then runs the quit hooks and returns the exit code.
  bool PlayFrame(Engine& engine);
  int EndPlay(Engine& engine);

  // One frame of step `realSeconds` (see Engine::RunFrame), drawn and shown, for callers that keep their own loop
  // (benchmarks, the autoplayer). The first call wires the host into the engine's stages; the
  // host unwires itself when destroyed, so it must go before the engine does. Given a path, the
  // frame is also saved there as a PNG; false when it could not be.
  bool RunFrame(Engine& engine, double realSeconds, const std::string& screenshotPath = {});

 private:
  struct Platform;
  WindowHost(const WindowOptions& options, std::unique_ptr<Platform> platform, int pacedFramesPerSecond);

  void Attach(Engine& engine);
  void Detach();
  void PumpEvents(Engine& engine);
  // To the engine's input and to the pointer hook.
  void Deliver(Engine& engine, const PointerEvent& pointer);
  void DrawFrame(Engine& engine);
  // Losing the focus, or the page going out of sight, pauses the application; coming back
  // resumes it. Nothing stays pressed while paused.
  void SetPaused(Engine& engine, bool paused);
  // The engine's frame, drawing included, timed for the statistics when they are kept.
  void WorkFrame(Engine& engine, double realSeconds);

  WindowOptions options_;
  std::unique_ptr<Platform> platform_;
  FramePacer pacer_;
  std::unique_ptr<SceneRenderer> renderer_;
  WindowHooks hooks_;
  bool paused_ = false;
  uint64_t played_ = 0;  // frames PlayFrame has shown
  int exitCode_ = 0;
  Engine* attached_ = nullptr;
  // What the stages held before the host wired itself in.
  std::function<void()> previousEvents_;
  std::function<void()> previousRender_;
};

}  // namespace engine
