#pragma once
// A test world with the render layer registered, over a content folder the test writes, and
// the render simulation wired into the motion stage as the engine will do.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/render/render_components.h"
#include "platform/render/render_simulation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace engine::testing {

// Writes resources into its own content folder and reads the log back.
class RenderTestBase : public ::testing::Test {
 protected:
  // Writes `text` as the resource `path` (no extension) under the content root.
  void Write(std::string_view path, std::string_view text) {
    const std::filesystem::path file = contentRoot / (std::string(path) + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    for (const LogLine& line : world.Logs().Lines()) {
      if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
  }
  Resources& resources() { return world.GetResources(); }
  Scene& scene() { return world.GetScene(); }

  TempDir temp;
  std::filesystem::path contentRoot = temp / "content";
  TestWorld world{contentRoot};
};

class RenderTest : public RenderTestBase {
 protected:
  RenderTest() {
    world.Logs().Clear();
    RegisterRenderComponents();
    RegisterRenderResources(resources());
    world.GetEngine().Driver().Stages().motion = [this] {
      RenderSimulation::Advance(scene(), world.GetClock().DeltaTime());
    };
  }

  // Writes a template, copies it into the scene and returns its root's T; null on failure.
  template <class T>
  T* Spawn(std::string_view path, std::string_view json) {
    Write(path, json);
    const auto loaded = resources().Load<Template>(path);
    return loaded ? Instantiate(scene(), *loaded).GetComponent<T>() : nullptr;
  }
};

}  // namespace engine::testing
