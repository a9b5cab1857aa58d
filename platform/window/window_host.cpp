#include "platform/window/window_host.h"

#include <SDL.h>
#include "platform/window/gl_api.h"

#include <algorithm>
#include <cstdlib>

#include "platform/app/engine.h"
#include "platform/app/host_input.h"
#include "platform/app/quit_signal.h"
#include "platform/scene/log.h"
#include "platform/window/draw_counts.h"
#include "platform/window/driver_leak_check.h"
#include "platform/window/gamepad_haptics.h"
#include "platform/window/pointer_translator.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_platform.h"

namespace engine {
namespace {

constexpr double kFrameStep = 1.0 / 60.0;

}  // namespace

struct WindowHost::Platform {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  ~Platform() {
    CheckLeaksWhileTheDriverIsLoaded();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  PointerTranslator pointers;
  std::unique_ptr<GamepadHaptics> haptics;
  bool textInput = false;

  glm::ivec2 Drawable() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {width, height};
  }

  WindowMetrics Metrics() const {
    WindowMetrics metrics;
    SDL_GetWindowSize(window, &metrics.windowSize.x, &metrics.windowSize.y);
    metrics.drawableSize = Drawable();
    return metrics;
  }

  // SDL starts with text input on; it is on only while a field is being edited, so that the
  // platform's input method does not pop up over the game.
  void SetTextInput(bool on) {
    if (on == textInput) return;
    textInput = on;
    on ? SDL_StartTextInput() : SDL_StopTextInput();
  }
};

namespace {

void AskFor(GlApi api) {
  if (api == GlApi::Desktop33) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  }
}

const char* NameOf(GlApi api) { return api == GlApi::Desktop33 ? "OpenGL 3.3 core" : "OpenGL ES 3.0"; }

// The API asked for first, then the other: ES is what phones have and what some Linux drivers
// offer alone, and desktop GL is what a desktop driver without ES still has. Asking for ES
// first on the desktop runs the phones' and WebGL2's path there.
SDL_GLContext CreateContext(SDL_Window* window, GlApi first) {
  AskFor(first);
  if (SDL_GLContext context = SDL_GL_CreateContext(window)) return context;
  const GlApi second = first == GlApi::Desktop33 ? GlApi::Es30 : GlApi::Desktop33;
  // Without desktop GL the fallback is the usual way of a driver that has ES alone; asked for,
  // ES missing is worth a line, as the run then does not try what it was asked to.
  if (first == GlApi::Es30) {
    log::Warning(std::string("no ") + NameOf(first) + " context (" + SDL_GetError() + "); asking for " +
                 NameOf(second));
  }
  AskFor(second);
  return SDL_GL_CreateContext(window);
}

// Runs what was in the stage before the host came, then the host's part.
std::function<void()> Chain(std::function<void()> before, std::function<void()> after) {
  if (!before) return after;
  return [before = std::move(before), after = std::move(after)] {
    before();
    after();
  };
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error(std::string("no window: the video system does not start (") + SDL_GetError() + ")");
    return nullptr;
  }
  auto platform = std::make_unique<Platform>();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  platform->window = SDL_CreateWindow("Orvane Runner", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!platform->window) {
    log::Error(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  platform->context = CreateContext(platform->window, options.api);
  if (!platform->context) {
    log::Error(std::string("no OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(platform->window, platform->context);
  const int paced = window_platform::PacedFramesPerSecond(options);
  log::Info(std::string("window open: ") + (DesktopGlContext() ? "desktop OpenGL" : "OpenGL ES") + " context, " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  SDL_StopTextInput();
  platform->haptics = std::make_unique<GamepadHaptics>();
  return std::unique_ptr<WindowHost>(new WindowHost(options, std::move(platform), paced));
}

WindowHost::WindowHost(const WindowOptions& options, std::unique_ptr<Platform> platform, int pacedFramesPerSecond)
    : options_(options),
      platform_(std::move(platform)),
      pacer_(pacedFramesPerSecond) {}

// The renderer's GL objects go before the context that holds them.
WindowHost::~WindowHost() {
  Detach();
  renderer_.reset();
}

glm::ivec2 WindowHost::DrawableSize() const { return platform_->Drawable(); }

namespace {

std::optional<WindowTouch> TouchOf(const SDL_Event& event) {
  WindowTouch touch;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      touch.phase = event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
      touch.position = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
      touch.synthesized = event.button.which == SDL_TOUCH_MOUSEID;
      return touch;
    case SDL_MOUSEMOTION:
      touch.phase = PointerPhase::Move;
      touch.position = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
      touch.synthesized = event.motion.which == SDL_TOUCH_MOUSEID;
      return touch;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      touch.source = WindowTouch::Source::Finger;
      touch.phase = event.type == SDL_FINGERDOWN   ? PointerPhase::Down
                    : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                 : PointerPhase::Move;
      touch.finger = event.tfinger.fingerId;
      touch.position = {event.tfinger.x, event.tfinger.y};
      touch.synthesized = event.tfinger.touchId == SDL_MOUSE_TOUCHID;
      return touch;
    default: return std::nullopt;
  }
}

WindowPointer::Phase HookPhase(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down: return WindowPointer::Phase::Down;
    case PointerPhase::Move: return WindowPointer::Phase::Move;
    case PointerPhase::Up: return WindowPointer::Phase::Up;
    case PointerPhase::Cancel: return WindowPointer::Phase::Cancel;
  }
  return WindowPointer::Phase::Cancel;
}

}  // namespace

void WindowHost::Deliver(Engine& engine, const PointerEvent& pointer) {
  ApplyHostInput(engine, HostInput::Touch(pointer));
  if (hooks_.pointer) hooks_.pointer({HookPhase(pointer.phase), pointer.position, pointer.pointerId});
}

void WindowHost::PumpEvents(Engine& engine) {
  DesktopKeyboard& keyboard = engine.Keyboard();
  platform_->SetTextInput(keyboard.HasOpenSession());
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (const auto touch = TouchOf(event)) {
      if (const auto pointer = platform_->pointers.Translate(*touch, platform_->Metrics())) Deliver(engine, *pointer);
      continue;
    }
    switch (event.type) {
      case SDL_QUIT: ApplyHostInput(engine, HostInput::Of(HostInput::Kind::Close)); break;
      case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;  // a touch screen's own scrolling
        const float flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        WheelEvent wheel;
        wheel.position = PointerTranslator::MouseAt(
            {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)}, platform_->Metrics());
        wheel.notches = glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * flipped;
        ApplyHostInput(engine, HostInput::Turned(wheel));
        break;
      }
      case SDL_KEYDOWN:
        // The keys of the text field only while one is open, so that a recording holds the
        // presses that did something.
        switch (event.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK: ApplyHostInput(engine, HostInput::Of(HostInput::Kind::BackKey)); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            if (keyboard.HasOpenSession()) ApplyHostInput(engine, HostInput::Of(HostInput::Kind::Enter));
            break;
          case SDLK_BACKSPACE:
            if (keyboard.HasOpenSession()) ApplyHostInput(engine, HostInput::Of(HostInput::Kind::Backspace));
            break;
          default: break;
        }
        break;
      case SDL_TEXTINPUT:
        if (keyboard.HasOpenSession()) ApplyHostInput(engine, HostInput::Typed(event.text.text));
        if (hooks_.text) hooks_.text(event.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED: platform_->haptics->OnPadAdded(event.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: platform_->haptics->OnPadRemoved(event.cdevice.which); break;
      case SDL_WINDOWEVENT:
        // Only changes are passed on: a window that gains focus as it opens was never paused.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetPaused(engine, true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetPaused(engine, false);
        break;
      default: break;
    }
  }
  platform_->SetTextInput(keyboard.HasOpenSession());
  platform_->haptics->Update();
}

void WindowHost::SetPaused(Engine& engine, bool paused) {
  // Only changes are passed on: a window that gains focus as it opens was never paused.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // The lifts will go to another window: nothing may stay pressed here.
    for (const PointerEvent& cancelled : platform_->pointers.CancelAll()) Deliver(engine, cancelled);
  }
  ApplyHostInput(engine, HostInput::Of(paused ? HostInput::Kind::FocusLost : HostInput::Kind::FocusGained));
}

void WindowHost::DrawFrame(Engine& engine) {
  const glm::ivec2 drawable = platform_->Drawable();
  const Viewport viewport = renderer_->Draw(engine.GetScene(), drawable.x, drawable.y);
  if (hooks_.overlay) hooks_.overlay(viewport);
}

void WindowHost::Attach(Engine& engine) {
  if (attached_ == &engine) return;
  Detach();
  attached_ = &engine;
  renderer_ = std::make_unique<SceneRenderer>(engine.GetResources().Files(), options_.renderer);
  engine.SetScreenSize(glm::vec2(kReferenceWidth, kReferenceHeight));
  engine.SetHaptics(*platform_->haptics);
  FrameStages& stages = engine.Driver().Stages();
  previousEvents_ = stages.platformEvents;
  previousRender_ = stages.render;
  stages.platformEvents = Chain(previousEvents_, [this, &engine] { PumpEvents(engine); });
  stages.render = Chain(previousRender_, [this, &engine] { DrawFrame(engine); });
  window_platform::WatchVisibility([this, &engine](bool hidden) { SetPaused(engine, hidden); });
}

void WindowHost::Detach() {
  if (!attached_) return;
  window_platform::WatchVisibility({});
  FrameStages& stages = attached_->Driver().Stages();
  stages.platformEvents = std::move(previousEvents_);
  stages.render = std::move(previousRender_);
  // The engine may outlive the host; its haptics must not.
  static NullHaptics detached;
  attached_->SetHaptics(detached);
  attached_ = nullptr;
}

void WindowHost::WorkFrame(Engine& engine, double realSeconds) {
  FrameStats* stats = options_.stats;
  if (!stats) return engine.RunFrame(realSeconds);
  TakeDrawCounts();  // what was drawn outside the frame is not its cost
  stats->Time([&] { engine.RunFrame(realSeconds); });
  const DrawCounts drawn = TakeDrawCounts();
  stats->AddDraws(drawn.draws, drawn.triangles);
}

bool WindowHost::RunFrame(Engine& engine, double realSeconds, const std::string& screenshotPath) {
  Attach(engine);
  WorkFrame(engine, realSeconds);
  bool saved = true;
  if (!screenshotPath.empty()) {
    const glm::ivec2 drawable = platform_->Drawable();
    saved = SaveBackBuffer(screenshotPath, drawable.x, drawable.y);
  }
  SDL_GL_SwapWindow(platform_->window);
  return saved;
}

bool WindowHost::PlayFrame(Engine& engine) {
  Attach(engine);
  if (engine.QuitRequested() || QuitSignalled() || (options_.frames && played_ >= *options_.frames)) return false;
  WorkFrame(engine, kFrameStep);
  ++played_;
  const bool last = options_.frames && played_ >= *options_.frames;
  if (last && !options_.screenshotPath.empty()) {
    const glm::ivec2 drawable = platform_->Drawable();
    if (!SaveBackBuffer(options_.screenshotPath, drawable.x, drawable.y)) exitCode_ = 1;
  }
  // The last frame is shown too: a count of frames is a count of frames presented.
  SDL_GL_SwapWindow(platform_->window);
  if (!options_.frames && !last) pacer_.Pace();
  return true;
}

int WindowHost::EndPlay(Engine& engine) {
  engine.Quit();
  Detach();
  return exitCode_;
}

int WindowHost::Run(Engine& engine) {
  while (PlayFrame(engine)) {
  }
  return EndPlay(engine);
}

}  // namespace engine
