// The Debian package as a user gets it: made by CPack from this build, unpacked into a folder
// standing in for the root, and its executable run from there with no --content.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& file) {
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

TEST(PackageTest, InstalledGameFindsItsContentAndRunsHeadless) {
  const engine::testing::TempDir work;
  const engine::testing::ShellRun packed = engine::testing::RunShell(
      "cpack -G DEB --config '" ORVANE_BUILD_DIR "/CPackConfig.cmake' -B '" + work.Path().string() + "' 2>&1");
  ASSERT_EQ(packed.exitCode, 0) << packed.output;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(work.Path())) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << packed.output;

  const fs::path root = work / "root";
  const engine::testing::ShellRun unpacked =
      engine::testing::RunShell("dpkg -x '" + deb.string() + "' '" + root.string() + "' 2>&1");
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
  for (const char* installed : {"usr/bin/orvane-runner", "usr/share/orvane-runner/content/Scenes/Game.json",
                                "usr/share/applications/orvane-runner.desktop",
                                "usr/share/icons/hicolor/256x256/apps/orvane-runner.png"}) {
    EXPECT_TRUE(fs::exists(root / installed)) << installed;
  }
  EXPECT_THAT(ReadText(root / "usr/share/applications/orvane-runner.desktop"), HasSubstr("Exec=orvane-runner"));

  const fs::path data = work / "data";
  const engine::testing::ShellRun run = engine::testing::RunShell(
      "'" + (root / "usr/bin/orvane-runner").string() + "' --headless --frames 60 --data-dir '" + data.string() +
      "' 2>&1");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The content it played is the package's own, not the source tree it was built from.
  EXPECT_THAT(ReadText(data / "orvane-runner.log"),
              HasSubstr("content " + (root / "usr/share/orvane-runner/content").string() + ","));
}

}  // namespace
}  // namespace Orvane
