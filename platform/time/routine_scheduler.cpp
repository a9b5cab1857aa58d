#include "platform/time/routine_scheduler.h"

#include <algorithm>

#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& running : running_) {
    if (running->handle) running->handle.destroy();
  }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (!owner.Object().ActiveInHierarchy() || owner.IsBeingDestroyed()) {
    log::Warning("routine not started: its owner is inactive", owner.Object().Name());
    handle.destroy();
    return {};
  }
  auto running = std::make_unique<Running>();
  running->id = RoutineId{++lastId_};
  running->handle = handle;
  running->owner = owner;
  running->ownerEpoch = owner.ActivationEpoch();
  Running& started = *running;
  running_.push_back(std::move(running));
  Step(started);
  return started.id;
}

void RoutineScheduler::Arm(Running& running) {
  const Wait& wait = running.handle.promise().wait;
  running.waitFrame = clock_.FrameCount();
  switch (wait.kind) {
    case WaitKind::Seconds: running.wakeTime = clock_.Time() + wait.seconds; break;
    case WaitKind::RealSeconds: running.wakeTime = clock_.UnscaledTime() + wait.seconds; break;
    default: break;
  }
}

void RoutineScheduler::Step(Running& running) {
  ++resuming_;
  running.handle.resume();
  --resuming_;
  if (running.handle.done()) {
    running.done = true;
  } else {
    Arm(running);
  }
}

bool RoutineScheduler::OwnerGone(const Running& running) const {
  // An owner asked to be destroyed still exists until the end of the frame but gets no more
  // hooks; its routines must not resume in that last frame either.
  const Component* owner = running.owner.Get();
  return owner == nullptr || owner->IsBeingDestroyed() || owner->ActivationEpoch() != running.ownerEpoch;
}

void RoutineScheduler::ResumeFrameWaits() {
  // Summed frame lengths round: 90 frames of 1/60 s add up to a hair under 1.5 s, and a
  // 1.5 s wait must not slip to the 91st frame for it. A microsecond is far below any frame.
  constexpr double kSlack = 1e-6;
  // Routines started while resuming wait for their own turn in a later pass.
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& running = *running_[i];
    if (running.done) continue;
    if (OwnerGone(running)) {
      running.done = true;
      continue;
    }
    const Wait& wait = running.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case WaitKind::Seconds: ready = clock_.Time() + kSlack >= running.wakeTime; break;
      case WaitKind::RealSeconds: ready = clock_.UnscaledTime() + kSlack >= running.wakeTime; break;
      case WaitKind::NextFrame: ready = clock_.FrameCount() > running.waitFrame; break;
      case WaitKind::None:
      case WaitKind::EndOfFrame: break;
    }
    if (ready) Step(running);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& running = *running_[i];
    if (running.done || running.handle.promise().wait.kind != WaitKind::EndOfFrame) continue;
    if (OwnerGone(running)) {
      running.done = true;
      continue;
    }
    Step(running);
  }
  Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& running : running_) {
    if (running->id == id) running->done = true;
  }
  Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& running : running_) {
    if (running->owner.Get() == &owner) running->done = true;
  }
  Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(running_.begin(), running_.end(), [&](const auto& running) {
    return running->id == id && !running->done && !OwnerGone(*running);
  });
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [&](const auto& running) {
    return !running->done && !OwnerGone(*running);
  }));
}

void RoutineScheduler::Compact() {
  // A routine cannot be destroyed while it, or one that stopped it, is still on the stack.
  if (resuming_ > 0) return;
  std::erase_if(running_, [](const auto& running) {
    if (!running->done) return false;
    running->handle.destroy();
    return true;
  });
}

RoutineScheduler& RoutinesOf(const Component& component) {
  return component.GetScene().Services().Get<RoutineScheduler>();
}

RoutineId StartRoutine(Component& owner, Routine routine) {
  return RoutinesOf(owner).Start(owner, std::move(routine));
}

void StopRoutine(const Component& owner, RoutineId id) { RoutinesOf(owner).Stop(id); }

}  // namespace engine
