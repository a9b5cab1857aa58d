#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the frame driver.
//
//   Routine Blink(Light& light) {
//     co_await WaitForSeconds{0.5f};   // scaled time: frozen while the time scale is 0
//     light.Toggle();
//   }
//   StartRoutine(*this, Blink(light));
//
// A routine runs at once up to its first wait. It ends without resuming when its owner is
// deactivated or destroyed, or when it is stopped by handle.

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

struct WaitForSeconds {
  float seconds;  // scaled game time
};
struct WaitForSecondsRealtime {
  float seconds;  // real time, whatever the time scale
};
struct WaitForNextFrame {};
struct WaitForEndOfFrame {};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame };

struct Wait {
  WaitKind kind = WaitKind::None;
  float seconds = 0.0f;
};

class Routine {
 public:
  struct promise_type {
    Wait wait;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitForSeconds w) { return Suspend({WaitKind::Seconds, w.seconds}); }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      return Suspend({WaitKind::RealSeconds, w.seconds});
    }
    std::suspend_always await_transform(WaitForNextFrame) { return Suspend({WaitKind::NextFrame, 0.0f}); }
    std::suspend_always await_transform(WaitForEndOfFrame) { return Suspend({WaitKind::EndOfFrame, 0.0f}); }

   private:
    std::suspend_always Suspend(Wait next) {
      wait = next;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.Release()) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// Names a started routine; zero is none.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
