#include "platform/scene/log.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/writes_fail.h"

namespace engine {
namespace {

// A disk that is full, or a folder turned read-only: the game says so once and goes on without
// the file.
TEST(LogFileTest, AFileThatCannotBeWrittenIsOneWarningAndThenLeftAlone) {
  testing::TempDir dir;
  LogCapture capture;
  log::SetConsole(false);
  log::AddSink(capture);
  ASSERT_TRUE(log::OpenFile((dir / "game.log").string()));

  {
    const testing::WritesFail full;
    for (int i = 0; i < 3; ++i) log::Info("a line the disk has no room for");
  }
  log::Info("after");

  log::CloseFile();
  log::RemoveSink(capture);
  log::SetConsole(true);
  EXPECT_EQ(capture.Count("log file: "), 1);
  EXPECT_EQ(capture.Count("after"), 1);
}

}  // namespace
}  // namespace engine
