#pragma once
// A test world with animation registered and wired into the frame as the engine will do it:
// animators in the motion stage, constraints after the LateUpdates. A Recorder component
// notes when its operations are called by name.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/motion/animation_components.h"
#include "platform/motion/animator_system.h"
#include "platform/motion/constraints.h"
#include "platform/time/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace engine::testing {

class Recorder : public Component {
 public:
  std::vector<double> clacks;  // scaled time of each call
  int steps = 0;

  void Clack() { clacks.push_back(ClockOf(GetScene()).Time()); }
  void Step() { ++steps; }
  void Describe(auto& fields) {
    fields.Operation("Clack", &Recorder::Clack);
    fields.Operation("Step", &Recorder::Step);
  }
};

// Writes resources into its own content folder and reads the log back.
class AnimationTestBase : public ::testing::Test {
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

class AnimationTest : public AnimationTestBase {
 protected:
  AnimationTest() {
    world.Logs().Clear();
    RegisterAnimationComponents();
    RegisterAnimationResources(resources());
    ComponentTypes::Register<Recorder>("Recorder");
    FrameStages& stages = world.GetEngine().Driver().Stages();
    stages.motion = [this] { AdvanceAnimators(scene(), world.GetClock().DeltaTime()); };
    stages.constraints = [this] { EvaluateConstraints(scene()); };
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
