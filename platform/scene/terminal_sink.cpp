#include "platform/scene/terminal_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include <spdlog/details/os.h>

namespace engine {
namespace {

// The level's colour, as spdlog's console has it.
std::string_view Colour(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::warn: return "\033[33m\033[1m";
    case spdlog::level::err:
    case spdlog::level::critical: return "\033[31m\033[1m";
    default: return "\033[32m";
  }
}
constexpr std::string_view kColourOff = "\033[m";

}  // namespace

TerminalSink::TerminalSink() { Reopen(); }

TerminalSink::~TerminalSink() { Close(); }

void TerminalSink::Close() {
  if (ownFd_) ::close(fd_);
  fd_ = -1;
  ownFd_ = false;
}

void TerminalSink::Reopen() {
  const std::lock_guard guard(mutex_);
  Close();
  fd_ = STDERR_FILENO;
  // As spdlog's console decides it: a terminal that says it shows colours.
  colour_ = spdlog::details::os::in_terminal(stderr) && spdlog::details::os::is_color_terminal();
  struct stat given {};
  if (::fstat(STDERR_FILENO, &given) != 0 || !(S_ISCHR(given.st_mode) || S_ISFIFO(given.st_mode))) return;
  // A second opening of the same terminal or pipe has a non-blocking flag of its own; setting
  // the flag on the descriptor itself would change it for the shell that shares it too.
  const int own = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return;
  fd_ = own;
  ownFd_ = true;
}

void TerminalSink::sink_it_(const spdlog::details::log_msg& message) {
  spdlog::memory_buf_t formatted;
  formatter_->format(message, formatted);
  std::string line;
  if (missed_ > 0) {
    // Begins on a line of its own, in case the last line was cut short.
    line = "\n[warning] " + std::to_string(missed_) +
           " lines were not shown here while the terminal took no output; the log file has them\n";
  }
  const std::string_view text(formatted.data(), formatted.size());
  if (colour_ && message.color_range_end > message.color_range_start) {
    line.append(text.substr(0, message.color_range_start));
    line.append(Colour(message.level));
    line.append(text.substr(message.color_range_start, message.color_range_end - message.color_range_start));
    line.append(kColourOff);
    line.append(text.substr(message.color_range_end));
  } else {
    line.append(text);
  }
  if (WriteAtOnce(line)) {
    missed_ = 0;
  } else {
    ++missed_;
  }
}

bool TerminalSink::WriteAtOnce(const std::string& text) {
  if (fd_ < 0) return false;
  ssize_t written;
  do {
    written = ::write(fd_, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  // A part written to a terminal that then filled up counts as missed: the rest would have to
  // wait for it.
  return written == static_cast<ssize_t>(text.size());
}

}  // namespace engine
