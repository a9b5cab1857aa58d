// The shipped game's home screen in a window on an OpenGL ES 3.0 context, the API phones and
// WebGL2 have, under a virtual X server with the software GL driver: the UI must be drawn there
// as it is on desktop GL, the Play button and all, not just the 3D scene under it.

#include <cmath>
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;
using ::testing::HasSubstr;

// The home screen after its entrance, in a window that asks for `api` first.
struct Home {
  Shot shot;
  float playMiss = 1.0f;  // see WindowedGame::ButtonMiss
  std::string info;
  std::string errors;
};

Home ShootHome(engine::GlApi api, const std::string& name) {
  WindowedGame play;
  Home home;
  engine::WindowOptions options;
  options.api = api;
  if (!play.Open(options)) return home;
  play.RunFrames(kSettleFrames);
  EXPECT_EQ(play.game().state(), Game::States::Home);
  home.shot = play.Screenshot(name);
  if (!home.shot.rgba.empty()) home.playMiss = play.ButtonMiss(home.shot, Live(play.game().menuHome.Get()).bPlay);
  home.info = play.Logged(engine::LogLevel::Info);
  home.errors = play.LoggedErrors();
  return home;
}

// The share of pixels whose colour is further than `tolerance` from the other picture's.
double DifferentPixels(const Shot& a, const Shot& b, float tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
  int different = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
      different += glm::distance(a.At(at), b.At(at)) > tolerance;
    }
  }
  return static_cast<double>(different) / (static_cast<double>(a.width) * a.height);
}

TEST(GlesScreens, TheHomeScreenOnOpenGlEsShowsTheUiAsDesktopGlDoes) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  const Home es = ShootHome(engine::GlApi::Es30, "game_home_gles.png");
  ExpectAPicture(es.shot);
  ASSERT_THAT(es.info, HasSubstr("window open: OpenGL ES context")) << "the driver gave no ES context";
  EXPECT_EQ(es.errors, "");
  EXPECT_LE(es.playMiss, 0.0f) << "no play button in the picture";

  const Home desktop = ShootHome(engine::GlApi::Desktop33, "game_home_desktop_gl.png");
  ASSERT_THAT(desktop.info, HasSubstr("window open: desktop OpenGL context"));
  EXPECT_LE(desktop.playMiss, 0.0f) << "no play button in the desktop GL picture";
  // The same driver draws both; only rounding may tell them apart.
  EXPECT_LT(DifferentPixels(es.shot, desktop.shot, 0.06f), 0.005) << "the ES picture is not the desktop GL one";
}

}  // namespace
}  // namespace Orvane
