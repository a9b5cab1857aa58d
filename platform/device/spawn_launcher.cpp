#include <spawn.h>
#include <sys/wait.h>

#include <memory>

#include "platform/device/url_opener.h"

extern char** environ;

namespace engine {

ProgramLauncher SpawnLauncher() {
  auto children = std::make_shared<std::vector<pid_t>>();
  return [children](const std::vector<std::string>& argv) {
    // Reap our own earlier launches that have exited, so none lingers as a zombie; other
    // children of the process are not ours to wait for.
    std::erase_if(*children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    children->push_back(child);
    return true;
  };
}

}  // namespace engine
