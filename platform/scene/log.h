#pragma once
// Logging: one facade, three kinds of sink. The console and the log file are spdlog sinks;
// the capture sink keeps every line in memory so tests can assert on what was said.
// Texts are passed through unchanged: the game and the services quote exact log lines.
// Any thread may log; each line is written whole.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  std::string context;  // name of the scene object the line is about; empty when none
};

// Receives every line after the facade has decided to write it.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// Keeps every line it receives; the tests' window onto the log.
class LogCapture final : public LogSink {
 public:
  void Write(const LogLine& line) override { lines_.push_back(line); }
  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines whose text contains `fragment`.
  int Count(std::string_view fragment) const;
  bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

namespace log {

void Info(std::string_view text, std::string_view context = {});
void Warning(std::string_view text, std::string_view context = {});
void Error(std::string_view text, std::string_view context = {});
void Write(LogLevel level, std::string_view text, std::string_view context = {});

// The console sink is on from the start; tests turn it off to keep their output readable.
// Turning it on again takes standard error as it is then. A terminal that takes no output does
// not hold the thread that logs: the lines it misses are counted and said once it takes lines.
void SetConsole(bool enabled);
// Adds a log file at `path`, begun afresh at each call: the previous files move to
// name.1.log … name.3.log (the oldest is dropped), and a file past 1 MiB rotates the same way. False,
// with a console line, when it cannot be created.
bool OpenFile(const std::string& path);
void CloseFile();

// Sinks added here receive every line until removed; the caller keeps them alive.
void AddSink(LogSink& sink);
void RemoveSink(LogSink& sink);

}  // namespace log
}  // namespace engine
