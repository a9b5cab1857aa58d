#pragma once
// Keeps the running routines and resumes each when its wait is over: the frame and second
// waits after the updates, the end-of-frame waits after rendering. Before resuming, it checks
// that the owner still exists, is not being destroyed, and has not been deactivated since the
// routine started.

#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs `routine` up to its first wait. An owner that is not active in the hierarchy cannot
  // start one: that is logged and the routine is dropped (the id is then empty).
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineId id) const;

  // Frame-driver steps.
  void ResumeFrameWaits();
  void ResumeEndOfFrameWaits();

  size_t RunningCount() const;

 private:
  struct Running {
    RoutineId id;
    Routine::Handle handle;
    Ref<Component> owner;
    uint64_t ownerEpoch = 0;
    uint64_t waitFrame = 0;     // frame in which the wait began
    double wakeTime = 0.0;      // scaled or real, as the wait says
    bool done = false;
  };

  void Arm(Running& running);
  bool OwnerGone(const Running& running) const;
  void Step(Running& running);
  void Compact();

  const Clock& clock_;
  std::vector<std::unique_ptr<Running>> running_;
  uint64_t lastId_ = 0;
  int resuming_ = 0;
};

// The routines of the scene `component` lives in, as the host provided them.
RoutineScheduler& RoutinesOf(const Component& component);
RoutineId StartRoutine(Component& owner, Routine routine);
void StopRoutine(const Component& owner, RoutineId id);

}  // namespace engine
