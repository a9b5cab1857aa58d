#pragma once
// SIGINT and SIGTERM ask the host to quit cleanly (quit hooks run) instead of killing it.

namespace engine {

void InstallQuitSignalHandlers();
bool QuitSignalled();

}  // namespace engine
