#pragma once
// Runs the built game executable as a child process, as a player or a script would, and reads
// what it printed and wrote.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvane::launch {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;  // -1 when it did not exit by itself (signal or timeout)
  std::string out;
  std::string err;
};

// Runs the executable with `arguments`; a run that hangs is killed after `timeout`, so a
// missing --frames cannot stall the suite.
inline Outcome Launch(const std::vector<std::string>& arguments, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  std::vector<std::string> argv{ORVANE_RUNNER_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> cArgv;
  for (std::string& argument : argv) cArgv.push_back(argument.data());
  cArgv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    execv(cArgv[0], cArgv.data());
    _exit(127);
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
