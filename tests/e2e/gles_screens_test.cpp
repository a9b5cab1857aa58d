// The UI on an OpenGL ES 3.0 context, the API phones and WebGL2 have, under a virtual X server
// with the software GL driver: the shipped game's home screen must show the UI there as desktop
// GL does, the Play button and all, not just the 3D scene under it; and the draw-list renderer
// must draw what only ES makes it work around.

#include <cmath>
#include <cstdlib>
#include <string>

#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/window/draw_data_renderer.h"
#include "platform/window/gl_textures.h"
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

// A list with 16-bit indices that grows past 65536 vertices goes on at a vertex offset, which ES
// 3.0 cannot draw with glDrawElementsBaseVertex: the shapes after the offset must still land
// where they were put, and the GL state the scene renderer relies on must be as it was.
TEST(GlesScreens, ADrawListPastSixteenBitIndicesDrawsItsLastShapesOnOpenGlEs) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  engine::WindowOptions options;
  options.api = engine::GlApi::Es30;
  const auto window = engine::WindowHost::Open(options);
  ASSERT_TRUE(window);
  ASSERT_FALSE(epoxy_is_desktop_gl()) << "the driver gave no ES context";
  const glm::ivec2 size = window->DrawableSize();
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
  unsigned char* pixels = nullptr;
  int atlasWidth = 0;
  int atlasHeight = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &atlasWidth, &atlasHeight);
  const GLuint atlas = engine::UploadCoverage(atlasWidth, atlasHeight, pixels);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlas)));
  {
    engine::DrawDataRenderer renderer;
    ASSERT_TRUE(renderer.Ready());
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // 20000 rectangles of 4 vertices each, all in the top-left corner, then a green one.
    for (int i = 0; i < 20000; ++i) list.AddRectFilled(ImVec2(0, 0), ImVec2(4, 4), IM_COL32(255, 0, 0, 255));
    list.AddRectFilled(ImVec2(40, 60), ImVec2(80, 100), IM_COL32(0, 255, 0, 255));
    ImGui::Render();
    const ImDrawData& data = *ImGui::GetDrawData();
    ASSERT_GT(data.CmdLists[0]->CmdBuffer.back().VtxOffset, 0u) << "the list did not need a vertex offset";

    glViewport(10, 20, 30, 40);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Render(data, atlas);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_THAT(viewport, ::testing::ElementsAre(10, 20, 30, 40));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Rows from the bottom: (60, 80) from the top left is the green rectangle's middle.
    unsigned char seen[4] = {};
    glReadPixels(60, size.y - 1 - 80, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, seen);
    EXPECT_THAT(seen, ::testing::ElementsAre(0, 255, 0, 255)) << "the shape after the offset is not where it was put";
    glReadPixels(2, size.y - 1 - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, seen);
    EXPECT_THAT(seen, ::testing::ElementsAre(255, 0, 0, 255));
  }
  glDeleteTextures(1, &atlas);
  ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace Orvane
