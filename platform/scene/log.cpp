#include "platform/scene/log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include "platform/scene/terminal_sink.h"

namespace engine {

int LogCapture::Count(std::string_view fragment) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.text.find(fragment) != std::string::npos;
  }));
}

namespace {

constexpr size_t kLogFileBytes = 1024 * 1024;
constexpr size_t kKeptLogFiles = 3;

struct LogState {
  std::shared_ptr<TerminalSink> terminal = std::make_shared<TerminalSink>();
  std::shared_ptr<spdlog::logger> console = std::make_shared<spdlog::logger>("orvane", terminal);
  std::shared_ptr<spdlog::logger> file;
  std::string fileFailure;  // set by the file's error handler, acted on after the write
  bool consoleEnabled = true;
  std::vector<LogSink*> sinks;
  // Start-up work on other threads logs too. Recursive: a failing file write logs its warning
  // from inside the write.
  std::recursive_mutex lock;

  LogState() { console->set_pattern("%^[%l]%$ %v"); }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text, std::string_view context) {
  LogState& state = State();
  const std::lock_guard guard(state.lock);
  const auto spdLevel = ToSpdlog(level);
  auto emit = [&](spdlog::logger& logger) {
    if (context.empty()) {
      logger.log(spdLevel, "{}", text);
    } else {
      logger.log(spdLevel, "{} ({})", text, context);
    }
  };
  if (state.consoleEnabled) emit(*state.console);
  if (state.file) {
    emit(*state.file);
    // A folder that became read-only or a full disk: one warning, then the game goes on
    // without the file rather than failing (and saying so) on every line.
    if (!state.fileFailure.empty()) {
      const std::string failure = "log file: " + state.fileFailure + "; no more lines are written to it this run";
      state.file.reset();
      state.fileFailure.clear();
      Write(LogLevel::Warning, failure, {});
    }
  }
  if (!state.sinks.empty()) {
    const LogLine line{level, std::string(text), std::string(context)};
    for (LogSink* sink : state.sinks) sink->Write(line);
  }
}

void Info(std::string_view text, std::string_view context) { Write(LogLevel::Info, text, context); }
void Warning(std::string_view text, std::string_view context) { Write(LogLevel::Warning, text, context); }
void Error(std::string_view text, std::string_view context) { Write(LogLevel::Error, text, context); }

void SetConsole(bool enabled) {
  LogState& state = State();
  const std::lock_guard guard(state.lock);
  if (enabled && !state.consoleEnabled) state.terminal->Reopen();
  state.consoleEnabled = enabled;
}

bool OpenFile(const std::string& path) {
  LogState& state = State();
  const std::lock_guard guard(state.lock);
  try {
    // Each run starts its own file and the three before it are kept: a bug report attaches the
    // run it is about, and the folder never holds more than four small files.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kLogFileBytes, kKeptLogFiles,
                                                                       /*rotate_on_open=*/true);
    state.file = std::make_shared<spdlog::logger>("orvane-file", std::move(sink));
    state.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    state.file->flush_on(spdlog::level::info);
    state.file->set_error_handler([](const std::string& message) { State().fileFailure = message; });
    return true;
  } catch (const spdlog::spdlog_ex& error) {
    state.console->warn("log file {} could not be opened: {}", path, error.what());
    return false;
  }
}

void CloseFile() {
  const std::lock_guard guard(State().lock);
  State().file.reset();
}

void AddSink(LogSink& sink) {
  const std::lock_guard guard(State().lock);
  State().sinks.push_back(&sink);
}

void RemoveSink(LogSink& sink) {
  const std::lock_guard guard(State().lock);
  std::erase(State().sinks, &sink);
}

}  // namespace log
}  // namespace engine
