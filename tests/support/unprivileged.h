#pragma once
// Runs a body in a forked child as a user who is not root: root writes anywhere, so a folder
// made read-only only means something to another user. No gtest assertions inside the body;
// only its return value (the child's exit code) reaches the parent.

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace engine::testing {

// The body's return value, or -1 when the child could not become another user or did not exit.
inline int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == -1) return -1;
  if (child == 0) {
    if (getuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(255);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace engine::testing
