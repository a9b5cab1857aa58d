#pragma once
// Calls due after some seconds of real time, run from Update on the main thread. The local
// SDKs answer through it, so their callbacks arrive the way a real SDK's do: later, never
// inside the call that caused them, and unaffected by the game's time scale.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class DeferredCalls {
 public:
  // Runs `call` in the first Update at which `delaySeconds` of real time have passed; with 0,
  // in the next Update. Calls due together run in the order they were posted.
  void Post(double delaySeconds, std::function<void()> call);
  // Advances real time by `realSeconds` and runs what is due. A call posted from a call runs
  // in a later Update at the earliest.
  void Update(double realSeconds);
  size_t Pending() const { return calls_.size(); }
  void Clear() { calls_.clear(); }

 private:
  struct Call {
    double due;
    uint64_t order;
    std::function<void()> call;
  };
  std::vector<Call> calls_;
  double now_ = 0;
  uint64_t nextOrder_ = 0;
};

}  // namespace engine
