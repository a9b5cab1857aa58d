#pragma once
// The log's console: standard error, written so that it never holds the thread that logs. A
// terminal that stops taking output (its output suspended, as Ctrl-S does; a pipe nobody reads;
// a terminal program starved on a loaded machine) would otherwise stop the frame that logs, and
// with it the whole game, until it reads again; and since the console is written first, the log
// file would show nothing of it either. A line the terminal cannot take at once is left out and
// counted; the next line it takes is preceded by how many it missed. The log file has them all.
//
// Standard error is opened a second time, non-blocking, where it is a terminal or a pipe (the
// descriptor the process was given stays as it was, since the shell shares it); elsewhere (a
// file, the browser's console, a system without /proc) lines go to it as they are. Levels are
// coloured on a terminal, as spdlog's console colours them. Internal to the log.

#include <cstddef>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace engine {

class TerminalSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  TerminalSink();
  ~TerminalSink() override;
  TerminalSink(const TerminalSink&) = delete;
  TerminalSink& operator=(const TerminalSink&) = delete;

  // Takes standard error as it is now, for when it was replaced.
  void Reopen();

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override {}

 private:
  void Close();
  // True when all of `text` was written.
  bool WriteAtOnce(const std::string& text);

  int fd_ = -1;
  bool ownFd_ = false;  // fd_ is the second, non-blocking opening, closed with the sink
  bool colour_ = false;
  std::size_t missed_ = 0;
};

}  // namespace engine
