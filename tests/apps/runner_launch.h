#pragma once
// Runs the built game executable as a child process, as a player or a script would, and reads
// what it printed and wrote.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Orvane::launch {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;  // -1 when it did not exit by itself (signal or timeout)
  std::string out;
  std::string err;
};

// In a forked child: becomes the executable with `arguments`.
[[noreturn]] inline void BecomeRunner(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{ORVANE_RUNNER_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> cArgv;
  for (std::string& argument : argv) cArgv.push_back(argument.data());
  cArgv.push_back(nullptr);
  execv(cArgv[0], cArgv.data());
  _exit(127);
}

// Runs the executable with `arguments`; a run that hangs is killed after `timeout`, so a
// missing --frames cannot stall the suite.
inline Outcome Launch(const std::vector<std::string>& arguments, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    BecomeRunner(arguments);
  }
  close(outPipe[1]);
  close(errPipe[1]);

  Outcome outcome;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open = 2;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timedOut = false;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (timedOut) kill(child, SIGKILL);
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_FALSE(timedOut) << "still running after " << timeout.count() << " s";
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}

// The executable run with `arguments`, its output thrown away, and killed with SIGKILL as a
// crash or a phone's task killer would end it: `after` the file `watched` has grown by `bytes`
// since the start. A journal begun afresh grows by the same bytes for the same commits, however
// fast the machine, so this places a kill among the run's commits where a clock would not.
struct Killed {
  bool killed = false;  // false: it exited before
  std::uintmax_t grown = 0;  // the bytes `watched` grew by until then
};

inline std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(file, missing);
  return missing ? 0 : size;
}

inline Killed KillAfterGrowth(const std::vector<std::string>& arguments, const fs::path& watched, std::uintmax_t bytes,
                              std::chrono::microseconds after) {
  const int events = inotify_init1(IN_CLOEXEC);
  if (events < 0 || inotify_add_watch(events, watched.parent_path().c_str(), IN_MODIFY) < 0) {
    ADD_FAILURE() << "cannot watch " << watched;
    return {};
  }
  const std::uintmax_t start = SizeOf(watched);
  const pid_t child = fork();
  if (child == 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
    BecomeRunner(arguments);
  }
  Killed outcome;
  int status = 0;
  bool exited = false;
  while (outcome.grown < bytes && !(exited = waitpid(child, &status, WNOHANG) == child)) {
    pollfd ready{events, POLLIN, 0};
    if (poll(&ready, 1, 1) <= 0) continue;
    alignas(inotify_event) char buffer[4096];
    if (read(events, buffer, sizeof buffer) <= 0) continue;
    // The journal goes when the run closes the file; what it had grown by stays.
    const std::uintmax_t size = SizeOf(watched);
    if (size > start) outcome.grown = std::max(outcome.grown, size - start);
  }
  close(events);
  if (exited) return outcome;
  std::this_thread::sleep_for(after);
  // Not reaped yet, an exited child is still ours: the kill cannot reach another process.
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return outcome;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline std::vector<std::string> ErrorLines(const Outcome& outcome) {
  std::vector<std::string> errors;
  for (const std::string& line : Lines(outcome.err)) {
    if (line.find("[error]") != std::string::npos) errors.push_back(line);
  }
  return errors;
}

inline std::string Read(const fs::path& file) {
  std::string bytes(fs::file_size(file), '\0');
  std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace Orvane::launch
