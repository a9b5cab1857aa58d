// Renders the shop's portrait of every character from its template, in a real window (run it
// under xvfb-run where there is no display), facing the camera in front of a plain backdrop:
//   xvfb-run -a orvane-portraits content content/Sprites/Characters
// Each picture is written as NAME.png, square, named after the template's root object.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <stb_image.h>

#include "game/game_startup.h"
#include "platform/app/engine.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "platform/scene/log.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_host.h"
#include "tools/common/png_folder.h"

namespace {

namespace fs = std::filesystem;

// The figures the shop offers, in the player's order of character types.
const char* const kTemplates[] = {
    "Templates/Ririze",           "Templates/Characters/DiziZez",     "Templates/Characters/Zeve",
    "Templates/Characters/Claws", "Templates/Characters/Vision",      "Templates/Characters/Panther",
    "Templates/Characters/RirizeWhite", "Templates/Characters/RirizeBlack", "Templates/Characters/RirizeColorful"};

// Camera, light and backdrop of the studio; the figure stands at the origin with its feet on the
// floor line, turned towards the camera.
constexpr const char* kStudio = R"({"name": "Studio", "children": [
  {"name": "Camera", "position": [0, 3.9, 32], "rotation": [0, 180, 0], "components": [
      {"type": "Camera", "_fieldOfView": 30, "_near": 0.3, "_far": 100, "_background": [0.86, 0.92, 1, 1]}]},
  {"name": "Sun", "rotation": [35, 150, 0], "components": [{"type": "Light", "_color": [1, 0.97, 0.92, 1], "_intensity": 1.1}]}
]})";

constexpr int kWindowWidth = 416;
constexpr int kWindowHeight = 896;
constexpr int kSide = 416;  // the square cut from the middle of the window

struct Studio {
  engine::Engine& engine;
  engine::WindowHost& window;
  fs::path pendingShot;
  bool written = false;
};

std::vector<unsigned char> Cut(const unsigned char* pixels, int width, int height) {
  std::vector<unsigned char> out(static_cast<size_t>(kSide) * kSide * 4);
  const int left = (width - kSide) / 2;
  const int top = (height - kSide) / 2;
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      const size_t from = static_cast<size_t>(((top + row) * width + left + column) * 4);
      const size_t to = static_cast<size_t>((row * kSide + column) * 4);
      for (int c = 0; c < 4; ++c) out[to + static_cast<size_t>(c)] = pixels[from + static_cast<size_t>(c)];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CONTENT_ROOT OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / "orvane-portraits";
  fs::create_directories(scratch);
  engine::EngineSettings settings;
  settings.contentRoot = argv[1];
  settings.dataDir = scratch;
  settings.logToFile = false;
  settings.launchBrowser = false;
  engine::Engine engine(settings);
  Orvane::RegisterGame();

  engine::WindowOptions options;
  options.width = kWindowWidth;
  options.height = kWindowHeight;
  std::unique_ptr<engine::WindowHost> window = engine::WindowHost::Open(options);
  if (!window) {
    std::fprintf(stderr, "no window: a display (or xvfb-run) is needed\n");
    return 1;
  }
  Studio studio{engine, *window, {}, false};
  window->Hooks().overlay = [&studio](const engine::Viewport&) {
    if (studio.pendingShot.empty()) return;
    const glm::ivec2 size = studio.window.DrawableSize();
    studio.written = engine::SaveBackBuffer(studio.pendingShot.string(), size.x, size.y);
    studio.pendingShot.clear();
  };

  engine::LoadErrors errors;
  const auto room = engine::ParseTemplate(engine.GetResources(), "Studio", kStudio, errors);
  if (!room) {
    std::fprintf(stderr, "the studio does not load\n");
    return 1;
  }
  engine::Instantiate(engine.GetScene(), *room);

  std::vector<tools::RgbaImage> portraits;
  for (const char* path : kTemplates) {
    const auto figure = engine.GetResources().Load<engine::Template>(path);
    if (!figure) {
      std::fprintf(stderr, "cannot load %s\n", path);
      return 1;
    }
    engine::SceneObject& copy = engine::Instantiate(engine.GetScene(), *figure, nullptr,
                                                    engine::Placement{{0, 4.63f, 0}, glm::quat(1, 0, 0, 0)});
    for (int frame = 0; frame < 3; ++frame) window->RunFrame(engine, 1.0 / 60.0);
    studio.pendingShot = scratch / "shot.png";
    studio.written = false;
    window->RunFrame(engine, 1.0 / 60.0);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = studio.written ? stbi_load((scratch / "shot.png").c_str(), &width, &height, &channels, 4) : nullptr;
    if (!pixels || width < kSide || height < kSide) {
      std::fprintf(stderr, "no picture of %s\n", path);
      return 1;
    }
    portraits.push_back({copy.Name(), kSide, kSide, Cut(pixels, width, height)});
    stbi_image_free(pixels);
    engine.GetScene().Destroy(copy);
    window->RunFrame(engine, 1.0 / 60.0);
  }
  window.reset();
  char* folder[] = {argv[0], argv[2]};
  return tools::WritePngFolder(2, folder, portraits);
}
