#pragma once
// The executable's start-up in a real window under a virtual X server with the software GL
// driver, for tests that shoot what a player sees. The window needs a display, so such a test
// runs itself a second time inside `xvfb-run`, in a process of its own; the outer run only
// reports what the inner one found.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/level/map.h"
#include "game/game_startup.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_win.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_device.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/window/letterbox.h"
#include "platform/window/screenshot.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/window_host.h"
#include "services/services_startup.h"
#include "tests/support/picture.h"
#include "tests/support/shell.h"
#include "tests/support/test_world.h"

namespace Orvane::windowed {

namespace fs = std::filesystem;

// Set for the inner run, the one that has a display.
inline constexpr const char* kInsideDisplay = "ORVANE_GAME_SCREENS_DISPLAY";

template <class T>
T& Live(T* target) {
  if (!target) throw std::runtime_error("a scene object the screens need is gone");
  return *target;
}

inline bool InsideVirtualDisplay() { return std::getenv(kInsideDisplay) != nullptr; }

using engine::testing::CanStartVirtualDisplay;

// Runs the current test again inside a virtual display and fails with its output unless it
// passed there.
inline void RunAgainInsideVirtualDisplay() {
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  const std::string command = std::string(kInsideDisplay) + "=1 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                              fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter='" +
                              test.test_suite_name() + "." + test.name() + "' 2>&1";
  const engine::testing::ShellRun run = engine::testing::RunShell(command);
  if (!run.started) {
    ADD_FAILURE() << "could not start " << command;
  } else if (run.exitCode != 0) {
    ADD_FAILURE() << "inside the virtual display:\n" << run.output;
  } else if (run.output.find("[  PASSED  ] 1 test.") == std::string::npos) {
    // A run that skipped or matched nothing exits 0 too.
    ADD_FAILURE() << "inside the virtual display the test did not pass:\n" << run.output;
  }
}

// Opens a test that needs a window. Outside the virtual display it runs this test again inside
// one and ends here (skipped without xvfb-run); inside, it goes on once the display answers.
#define ORVANE_NEEDS_VIRTUAL_DISPLAY()                                                        \
  do {                                                                                        \
    if (!::Orvane::windowed::InsideVirtualDisplay()) {                                        \
      if (!::Orvane::windowed::CanStartVirtualDisplay()) {                                    \
        GTEST_SKIP() << "no xvfb-run/Xvfb to give the window a display";                      \
      }                                                                                       \
      ::Orvane::windowed::RunAgainInsideVirtualDisplay();                                     \
      return;                                                                                 \
    }                                                                                         \
    ASSERT_TRUE(::engine::DisplayAvailable()) << "the virtual X server gave no display";      \
  } while (false)

struct Shot : engine::testing::Picture {
  // A UI reference pixel (bottom-left origin, y up) in the picture (rows from the top).
  glm::vec2 FromReference(glm::vec2 reference) const {
    const engine::Viewport viewport = engine::Letterbox(width, height);
    return {viewport.x + reference.x * viewport.width / engine::kReferenceWidth,
            height - (viewport.y + reference.y * viewport.height / engine::kReferenceHeight)};
  }
};

// The share of light a colour (0..1, sRGB) gives the eye, as contrast ratios weigh it.
inline double RelativeLuminance(glm::vec3 colour) {
  const auto linear = [](float channel) {
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

// The executable's start-up in a window of its default size, every frame drawn and shown. Frames
// are 1/60 s of game time each, so a run repeats exactly.
class WindowedGame {
 public:
  // Without a content root, the repository's own content/ is used. `deviceLanguage` (an English
  // language name, "Japanese") stands for the phone's; empty keeps the machine's.
  explicit WindowedGame(fs::path contentRoot = {}, const std::string& deviceLanguage = {}) : world_(std::move(contentRoot)) {
    if (!deviceLanguage.empty()) world_.GetEngine().Device().SetSystemLanguage(deviceLanguage);
    device_ = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                    world_.GetEngine().RealTime());
    world_.GetScene().Services().Provide(*device_);
    Velmora::StartServices(world_.GetScene());
    RegisterGame();
  }
  // The game scene and the window over it; false (with a failure saying why) when either fails.
  bool Open(const engine::WindowOptions& options = {}) {
    if (!world_.GetEngine().LoadScene("Scenes/Game")) {
      ADD_FAILURE() << "the game scene does not load: " << LoggedErrors();
      return false;
    }
    window_ = engine::WindowHost::Open(options);
    if (!window_) {
      ADD_FAILURE() << "no window: " << LoggedErrors();
      return false;
    }
    drawer_ = std::make_unique<engine::UiDrawer>(world_.GetResources().Files());
    // The shot is taken where the runner's is: after the UI, before the swap.
    window_->Hooks().overlay = [this](const engine::Viewport& viewport) {
      drawer_->Draw(world_.GetEngine().Ui(), viewport, window_->DrawableSize(), world_.GetClock().UnscaledTime());
      if (pendingShot_.empty()) return;
      const glm::ivec2 size = window_->DrawableSize();
      shotWritten_ = engine::SaveBackBuffer(pendingShot_.string(), size.x, size.y);
      pendingShot_.clear();
    };
    return true;
  }
  // The drawer's GL objects go before the window's context, the window before the engine.
  ~WindowedGame() {
    drawer_.reset();
    window_.reset();
    world_.GetScene().Services().Withdraw<engine::AudioDevice>();
  }

  engine::testing::TestWorld& World() { return world_; }
  Game& game() { return Live(OVBehaviour::GAME.Get()); }
  Character& character() { return Live(Live(OVBehaviour::PLAYER.Get()).character.Get()); }
  engine::RigidBody& Body() { return Live(Live(OVBehaviour::PLAYER.Get()).rbCharacter.Get()); }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) window_->RunFrame(world_.GetEngine(), engine::testing::TestWorld::kFrameSeconds);
  }
  // Frames until `done` or `seconds` of game time; true when it came.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0) && !done(); ++frame) RunFrames(1);
    return done();
  }

  // As the window's pointer translator reports a finger: reference pixels, fingers from id 1.
  void Finger(engine::PointerPhase phase, glm::vec2 at) { world_.GetEngine().Input().Push({1, phase, at}); }
  void Tap(const engine::Ref<engine::Button>& button) { Tap(Live(button.Get()).Object()); }
  void Tap(const engine::SceneObject& element) {
    const glm::vec2 centre = world_.GetEngine().Ui().ScreenRect(element).Center();
    Finger(engine::PointerPhase::Down, centre);
    Finger(engine::PointerPhase::Up, centre);
    RunFrames(1);
  }

  // The middle of the map's collider tagged `tag` that lies nearest to the character's body.
  std::optional<glm::vec3> Nearest(std::string_view tag) {
    const glm::vec3 from = Body().Position();
    std::optional<glm::vec3> nearest;
    for (engine::Collider* collider : Live(game().map.Get()).Object().GetComponentsInChildren<engine::Collider>()) {
      if (collider->Tag() != tag) continue;
      const glm::vec3 centre = collider->Object().Transform().TransformPoint(collider->Center());
      if (!nearest || glm::distance(centre, from) < glm::distance(*nearest, from)) nearest = centre;
    }
    return nearest;
  }
  // Moves the character's body towards `target` over the track, at the height it runs at,
  // `metresPerFrame` a frame, and holds it there until the character's run ends; the contact that
  // ends it is the physics' own. True when it ended.
  bool MoveUntilTheRunEnds(glm::vec3 target, float metresPerFrame) {
    glm::vec3 at = Body().Position();
    // A target's middle lies lower than the body's: heading for it would sink the character
    // into the ground.
    target.y = at.y;
    return RunUntil(
        [&] {
          if (!character().isAlive()) return true;
          const glm::vec3 way = target - at;
          at = glm::length(way) <= metresPerFrame ? target : at + glm::normalize(way) * metresPerFrame;
          // The player moves the body on every physics step, so the test places its node.
          Body().Object().Transform().SetPosition(at);
          return false;
        },
        5.0);
  }

  // The next frame, drawn and shot into the build folder as `name`, for people to look at.
  Shot Screenshot(const std::string& name) {
    std::error_code ignored;
    fs::create_directories(ORVANE_SCREENSHOT_DIR, ignored);
    pendingShot_ = fs::path(ORVANE_SCREENSHOT_DIR) / name;
    const fs::path path = pendingShot_;
    shotWritten_ = false;
    RunFrames(1);
    if (!shotWritten_) {
      ADD_FAILURE() << path << " was not written: " << LoggedErrors();
      return {};
    }
    return {engine::testing::Picture::Read(path)};
  }

  // The main menus active now, by object name.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (engine::SceneObject* menu : {&Live(game().menuHome.Get()).Object(), &Live(game().menuGame.Get()).Object(),
                                      &Live(game().menuLose.Get()).Object(), &Live(game().menuWin.Get()).Object()}) {
      if (menu->ActiveInHierarchy()) shown.push_back(menu->Name());
    }
    return shown;
  }

  // How far the picture is, inside the button near its left edge (clear of its label), from the
  // colour the button is drawn in over whatever lies behind it.
  float ButtonMiss(const Shot& shot, const engine::Ref<engine::Button>& button) {
    const engine::SceneObject& object = Live(button.Get()).Object();
    const auto& graphic = Live(object.GetComponent<engine::Graphic>());
    const engine::UiRect rect = world_.GetEngine().Ui().ScreenRect(object);
    const glm::vec3 seen = shot.At(shot.FromReference({rect.min.x + rect.Size().x * 0.06f, rect.Center().y}));
    // A see-through button mixes in the background: up to the whole colour cube's diagonal.
    const float allowed = 0.04f + (1.0f - graphic.color.a) * 1.75f;
    return glm::distance(seen, glm::vec3(graphic.color)) - allowed;
  }

  // The luminance contrast ratio (1 to 21) between a text's colour and what borders its letters in
  // the picture, whatever lies behind them: below about 3 a player struggles to read it.
  double LetterContrast(const Shot& shot, const engine::Text& text) {
    const engine::UiRect rect = world_.GetEngine().Ui().ScreenRect(text.Object());
    const glm::vec2 topLeft = shot.FromReference({rect.min.x, rect.max.y});
    const glm::vec2 bottomRight = shot.FromReference({rect.max.x, rect.min.y});
    const glm::vec3 ink(text.color);
    const auto isInk = [&](glm::vec2 p) { return glm::distance(shot.At(p), ink) < 0.15f; };
    // Two pixels out of a letter: inside a rim, or on the background where there is none.
    constexpr float kOut = 2.0f;
    std::vector<double> border;
    for (float y = topLeft.y; y <= bottomRight.y; y += 1.0f) {
      for (float x = topLeft.x; x <= bottomRight.x; x += 1.0f) {
        const glm::vec2 at(x, y);
        if (!isInk(at)) continue;
        for (const glm::vec2 step : {glm::vec2(kOut, 0), glm::vec2(-kOut, 0), glm::vec2(0, kOut), glm::vec2(0, -kOut)}) {
          if (!isInk(at + step)) border.push_back(RelativeLuminance(shot.At(at + step)));
        }
      }
    }
    if (border.empty()) {
      ADD_FAILURE() << "no letters of \"" << text.text << "\" in the picture";
      return 1.0;
    }
    std::nth_element(border.begin(), border.begin() + static_cast<std::ptrdiff_t>(border.size() / 2), border.end());
    const double behind = border[border.size() / 2];
    const double letters = RelativeLuminance(ink);
    return (std::max(letters, behind) + 0.05) / (std::min(letters, behind) + 0.05);
  }

  // Pixels of a text's colour in a band just above its rectangle. A text that needs more lines
  // than its rectangle holds spills out on both sides of it; over a plain background there
  // should be none.
  int InkAboveItsBox(const Shot& shot, const engine::Text& text, float bandUnits) {
    const engine::UiRect rect = world_.GetEngine().Ui().ScreenRect(text.Object());
    const glm::vec2 bandTop = shot.FromReference({rect.min.x, rect.max.y + bandUnits});
    const glm::vec2 boxTop = shot.FromReference({rect.max.x, rect.max.y});
    int ink = 0;
    for (float y = bandTop.y; y < boxTop.y; y += 1.0f) {
      for (float x = bandTop.x; x <= boxTop.x; x += 1.0f) {
        if (glm::distance(shot.At({x, y}), glm::vec3(text.color)) < 0.15f) ++ink;
      }
    }
    return ink;
  }

  // Every line logged at `level` so far, one a line.
  std::string Logged(engine::LogLevel level) {
    std::string lines;
    for (const engine::LogLine& line : world_.Logs().Lines()) {
      if (line.level == level) lines += line.text + "\n";
    }
    return lines;
  }
  std::string LoggedErrors() { return Logged(engine::LogLevel::Error); }

 private:
  engine::testing::TestWorld world_;
  std::unique_ptr<engine::AudioDevice> device_;
  std::unique_ptr<engine::WindowHost> window_;
  std::unique_ptr<engine::UiDrawer> drawer_;
  fs::path pendingShot_;
  bool shotWritten_ = false;
};

// Long enough for a menu's entrance and the camera to come to rest.
inline constexpr int kSettleFrames = 30;

inline void ExpectAPicture(const Shot& shot) {
  ASSERT_FALSE(shot.rgba.empty());
  EXPECT_GT(shot.Varied(), 0.01) << "the shot is one flat colour";
}

}  // namespace Orvane::windowed
