#include "platform/scene/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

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

// Standard error replaced by a pipe that is full and that nobody reads, as a terminal whose output
// is suspended takes nothing; put back when the test ends.
class FullStandardError {
 public:
  FullStandardError() {
    if (::pipe(pipe_) != 0) return;
    ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (::write(pipe_[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(pipe_[1], F_SETFL, 0);
    ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(pipe_[1], STDERR_FILENO);
  }
  ~FullStandardError() {
    ::dup2(saved_, STDERR_FILENO);
    for (const int fd : {saved_, pipe_[0], pipe_[1]}) ::close(fd);
  }
  bool Ready() const { return saved_ >= 0; }
  // Everything in the pipe, which empties it.
  std::string Drain() {
    std::string text;
    char chunk[65536];
    for (ssize_t got; (got = ::read(pipe_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(got));
    return text;
  }

 private:
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

// A terminal that takes no output must not hold the game's frame, which logs on the main thread:
// the lines it cannot take are left out, and it is told how many once it takes lines again.
TEST(LogConsoleTest, ATerminalThatTakesNoOutputDoesNotHoldTheThreadThatLogs) {
  LogCapture capture;
  log::AddSink(capture);
  log::SetConsole(false);
  {
    FullStandardError terminal;
    ASSERT_TRUE(terminal.Ready());
    log::SetConsole(true);
    auto logging = std::async(std::launch::async, [] {
      for (int i = 0; i < 3; ++i) log::Info("a line the terminal has no room for");
    });
    // Only a hang guard: the lines take microseconds when they do not wait.
    const bool returned = logging.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    while (logging.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) terminal.Drain();
    EXPECT_TRUE(returned) << "logging waited for the terminal to read";
    terminal.Drain();

    log::Info("taken again");
    const std::string shown = terminal.Drain();
    EXPECT_NE(shown.find("3 lines were not shown here"), std::string::npos) << shown;
    EXPECT_NE(shown.find("taken again"), std::string::npos) << shown;
    log::SetConsole(false);
  }
  log::SetConsole(true);
  log::RemoveSink(capture);
  EXPECT_EQ(capture.Count("a line the terminal has no room for"), 3) << "the other sinks have every line";
}

}  // namespace
}  // namespace engine
