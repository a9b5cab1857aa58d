/*
 * Logs what a routine throws and destroys coroutine frames that were not released to another
 * holder.
 */
#include "platform/time/routine.h"

#include <exception>
#include <string>

#include "platform/scene/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // A throwing routine ends; the frame goes on.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& error) {
    log::Error(std::string("routine ended by an exception: ") + error.what());
  } catch (...) {
    log::Error("routine ended by an exception");
  }
  // Drops the last wait; the coroutine then reaches its final suspend, where the scheduler sees it
  // as done.
  wait = {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.Release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace engine
