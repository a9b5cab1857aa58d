#pragma once
// A test world over a content folder the test writes itself. The content root is a folder
// inside a temporary one, so a test can also put files just outside it, where no resource path
// may reach.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/data/template.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace engine::testing {

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() { world.Logs().Clear(); }

  // Writes `text` as the resource `path` (no extension) under the content root.
  void Write(std::string_view path, std::string_view text, std::string_view extension = ".json") {
    WriteFile(contentRoot / (std::string(path) + std::string(extension)), text);
  }
  static void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Writes a template, copies it into the scene and returns its root's T; null on failure.
  template <class T>
  T* Spawn(std::string_view path, std::string_view json) {
    Write(path, json);
    const auto loaded = GetResources().Load<Template>(path);
    return loaded ? Instantiate(GetScene(), *loaded).GetComponent<T>() : nullptr;
  }

  std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    for (const LogLine& line : world.Logs().Lines()) {
      if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
  }

  Resources& GetResources() { return world.GetResources(); }
  Scene& GetScene() { return world.GetScene(); }

  TempDir temp;
  std::filesystem::path contentRoot = temp / "content";
  TestWorld world{contentRoot};
};

}  // namespace engine::testing
