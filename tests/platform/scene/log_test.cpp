#include "platform/scene/log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// A file size limit of one byte makes every write fail, as a full disk or a folder turned
// read-only would: the game says so once and goes on without the file.
TEST(LogFileTest, AFileThatCannotBeWrittenIsOneWarningAndThenLeftAlone) {
  testing::TempDir dir;
  LogCapture capture;
  log::SetConsole(false);
  log::AddSink(capture);
  ASSERT_TRUE(log::OpenFile((dir / "game.log").string()));

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  tiny.rlim_cur = 1;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  for (int i = 0; i < 3; ++i) log::Info("a line the disk has no room for");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  log::Info("after");

  log::CloseFile();
  log::RemoveSink(capture);
  log::SetConsole(true);
  EXPECT_EQ(capture.Count("log file: "), 1);
  EXPECT_EQ(capture.Count("after"), 1);
}

}  // namespace
}  // namespace engine
