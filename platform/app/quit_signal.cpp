/*
 * Turns SIGINT and SIGTERM into a polled flag; the handler does no more than store a sig_atomic_t.
 */
#include "platform/app/quit_signal.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t quitSignalled = 0;

void OnQuitSignal(int) { quitSignalled = 1; }

}  // namespace

void InstallQuitSignalHandlers() {
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignalled() { return quitSignalled != 0; }

}  // namespace engine
