/*
 * Checks when coroutine routines resume from each kind of wait, and what ends them early. Tests
 * typically start WaitOnce on an Owner, step a TestWorld and read the Trace that the coroutine
 * writes to. The coroutine also holds a copy of the trace's shared pointer, so the tests can tell
 * a routine that merely stopped from one whose frame has been freed. The trace is held by
 * reference and has to stay alive for as long as its routine can resume.
 */
#include "platform/time/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/time/routine_scheduler.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::TestWorld;

// Owns routines and counts its fixed steps; records its per-frame hooks when given a journal.
class Owner : public Component {
 public:
  int fixedUpdates = 0;
  std::vector<std::string>* journal = nullptr;
  // Lets a test start a routine from inside Update, in the middle of a frame, which it cannot do
  // between RunFrames calls.
  std::function<void()> onFirstUpdate;

  void Note(const std::string& what) {
    // The frame number goes in front, so a journal shows both the order of events and the frame
    // each one fell in.
    if (journal) journal->push_back(std::to_string(ClockOf(GetScene()).FrameCount()) + " " + what);
  }

 protected:
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override {
    Note("Update");
    // The hook is emptied before it is called, so later frames find it null and it runs only once.
    if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
  }
  void LateUpdate() override { Note("LateUpdate"); }
};

// What one routine did. `frameAlive` is shared with the coroutine frame, so its use count tells
// whether the frame has been freed.
struct Trace {
  // Set before the first wait, so it tells a routine that started and is waiting from one that
  // never ran.
  bool began = false;
  int resumes = 0;
  // Stays negative until the routine resumes, so it cannot be mistaken for a clock time.
  double resumedAtRealTime = -1.0;
  std::shared_ptr<int> frameAlive = std::make_shared<int>(0);
  // The trace itself is one owner and the coroutine's keepAlive parameter is the other. Copying a
  // Trace would add an owner and make this false for good.
  bool FrameFreed() const { return frameAlive.use_count() == 1; }
};

// keepAlive is taken by value so that the coroutine frame holds its own copy until it is
// destroyed. The trace and clock are references and must outlive the routine.
Routine WaitOnce(WaitKind kind, float seconds, Trace& trace, std::shared_ptr<int> keepAlive, const Clock& clock) {
  trace.began = true;
  switch (kind) {
    case WaitKind::Seconds: co_await WaitForSeconds{seconds}; break;
    case WaitKind::RealSeconds: co_await WaitForSecondsRealtime{seconds}; break;
    case WaitKind::NextFrame: co_await WaitForNextFrame{}; break;
    case WaitKind::EndOfFrame: co_await WaitForEndOfFrame{}; break;
    case WaitKind::None: break;
  }
  ++trace.resumes;
  trace.resumedAtRealTime = clock.UnscaledTime();
  (void)keepAlive;
}

const char* KindName(WaitKind kind) {
  switch (kind) {
    case WaitKind::Seconds: return "scaled seconds";
    case WaitKind::RealSeconds: return "real seconds";
    case WaitKind::NextFrame: return "next frame";
    case WaitKind::EndOfFrame: return "end of frame";
    case WaitKind::None: return "none";
  }
  return "?";
}

Owner& MakeOwner(TestWorld& world, const std::string& name = "Owner", SceneObject* parent = nullptr) {
  return world.GetScene().CreateObject(name, parent).AddComponent<Owner>();
}

// Calling WaitOnce builds the coroutine frame without running its body. StartRoutine then runs it
// up to the first wait, or refuses it and returns an empty id if the owner cannot run routines.
RoutineId Start(TestWorld& world, Owner& owner, WaitKind kind, float seconds, Trace& trace) {
  return StartRoutine(owner, WaitOnce(kind, seconds, trace, trace.frameAlive, world.GetClock()));
}

// For scaled waits the expected time is waitSeconds / timeScale, so 1.5 s at scale 0.5 takes 3
// real seconds and 1 s at scale 2 takes half a second. For real-time waits it equals waitSeconds
// whatever the scale.
struct TimedCase {
  WaitKind kind;
  float timeScale;
  float waitSeconds;
  double frameSeconds;
  double expectedRealSeconds;
};

TEST(RoutineTest, TimedWaitsResumeOnTheFrameTheirTimeIsUpNotOneEarlierOrLater) {
  const TimedCase cases[] = {
      {WaitKind::Seconds, 0.5f, 1.5f, 0.1, 3.0},
      {WaitKind::Seconds, 0.5f, 1.5f, 1.0 / 60, 3.0},
      {WaitKind::Seconds, 1.0f, 1.5f, 1.0 / 60, 1.5},
      {WaitKind::Seconds, 2.0f, 1.0f, 1.0 / 60, 0.5},
      {WaitKind::RealSeconds, 0.5f, 1.5f, 0.1, 1.5},
      {WaitKind::RealSeconds, 0.5f, 1.5f, 1.0 / 60, 1.5},
      {WaitKind::RealSeconds, 2.0f, 1.5f, 1.0 / 30, 1.5},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " " + std::to_string(c.waitSeconds) + " at scale " +
                 std::to_string(c.timeScale) + ", frames of " + std::to_string(c.frameSeconds) + " s");
    TestWorld world;
    world.GetClock().SetTimeScale(c.timeScale);
    Owner& owner = MakeOwner(world);
    Trace trace;
    Start(world, owner, c.kind, c.waitSeconds, trace);
    // 3 s in frames of 1/60 s gives 180: nothing may happen in the first 179 and the resume
    // belongs to the last. Thirty frames of 0.1 s need not add up to exactly 3.0 in floating
    // point, so a wait has to count as over despite a tiny rounding error.
    const int frames = static_cast<int>(std::llround(c.expectedRealSeconds / c.frameSeconds));

    world.RunFrames(frames - 1, c.frameSeconds);
    EXPECT_EQ(trace.resumes, 0) << "resumed a frame early";
    world.RunFrames(1, c.frameSeconds);
    EXPECT_EQ(trace.resumes, 1) << "not resumed on the frame its time was up";
    EXPECT_NEAR(trace.resumedAtRealTime, c.expectedRealSeconds, 1e-9);
    // Runs the same span again, so that a wait firing a second time would be counted.
    world.RunFrames(frames, c.frameSeconds);
    EXPECT_EQ(trace.resumes, 1);
    EXPECT_TRUE(trace.FrameFreed());
  }
}

TEST(RoutineTest, TimeScaleZeroFreezesScaledWaitsAndFixedStepsButNotRealTime) {
  TestWorld world;
  Owner& owner = MakeOwner(world);
  world.GetClock().SetTimeScale(0.0f);
  Trace scaled;
  Trace real;
  Start(world, owner, WaitKind::Seconds, 0.5f, scaled);
  Start(world, owner, WaitKind::RealSeconds, 0.5f, real);

  // Four times the length of both waits, so only the time scale can be holding the scaled one
  // back.
  world.RunSeconds(2.0);
  EXPECT_EQ(scaled.resumes, 0);
  EXPECT_EQ(real.resumes, 1);
  EXPECT_EQ(owner.fixedUpdates, 0);
  EXPECT_EQ(world.GetClock().Time(), 0.0);
  EXPECT_EQ(world.GetClock().DeltaTime(), 0.0f);

  // The frozen wait still has its whole half second to go.
  world.GetClock().SetTimeScale(1.0f);
  // Leaves exactly one frame of the wait, so time credited during the freeze would make it resume
  // too early.
  world.RunSeconds(0.5 - TestWorld::kFrameSeconds);
  EXPECT_EQ(scaled.resumes, 0);
  world.RunFrames(1);
  EXPECT_EQ(scaled.resumes, 1);
  // Half a second in fixed steps of 0.02 s is 25. Steps saved up during the two frozen seconds
  // would push the count higher.
  EXPECT_EQ(owner.fixedUpdates, 25);
}

TEST(RoutineTest, LongFrameAddsAtMostAThirdOfASecondOfScaledTime) {
  TestWorld world;
  Owner& owner = MakeOwner(world);
  Trace scaled;
  Trace real;
  Start(world, owner, WaitKind::Seconds, 0.5f, scaled);
  Start(world, owner, WaitKind::RealSeconds, 0.5f, real);

  // A single frame of one second: the scaled clock takes only a third of it, too little for the
  // half-second wait, while the real clock takes it whole.
  world.RunFrames(1, 1.0);
  const Clock& clock = world.GetClock();
  EXPECT_NEAR(clock.Time(), 1.0 / 3, 1e-6);
  EXPECT_NEAR(clock.DeltaTime(), 1.0f / 3, 1e-6f);
  EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 1.0);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 1.0f);
  // A third of a second holds 16 whole steps of 0.02 s; the remainder is too short for a 17th.
  EXPECT_EQ(owner.fixedUpdates, 16);
  EXPECT_EQ(scaled.resumes, 0);
  EXPECT_EQ(real.resumes, 1);
}

TEST(RoutineTest, LongFrameIsCappedInScaledTimeAtAnyTimeScale) {
  TestWorld world;
  Owner& owner = MakeOwner(world);
  world.GetClock().SetTimeScale(2.0f);
  // The cap has to come after scaling: 1 s at scale 2 is 2 s, cut to 1/3 s. Capping first would
  // give 2/3 s and 33 fixed steps.
  world.RunFrames(1, 1.0);
  EXPECT_NEAR(world.GetClock().DeltaTime(), 1.0f / 3, 1e-6f);
  EXPECT_EQ(owner.fixedUpdates, 16) << "a hitch runs at most a third of a second of physics";
}

TEST(RoutineTest, FrameWaitsResumeInTheirFrameAndPhase) {
  TestWorld world;
  std::vector<std::string> journal;
  Owner& owner = MakeOwner(world);
  owner.journal = &journal;
  // The owner comes in as a parameter, which is kept in the coroutine frame, and not as a capture,
  // which would live in the lambda object.
  auto routine = [](Owner& self) -> Routine {
    self.Note("routine began");
    co_await WaitForEndOfFrame{};
    self.Note("end of frame");
    co_await WaitForNextFrame{};
    self.Note("next frame");
    co_await WaitForNextFrame{};
    self.Note("next frame");
    co_await WaitForEndOfFrame{};
    self.Note("end of frame");
    // This wait begins during the end-of-frame phase of frame 3 and must last until the end of
    // frame 4. The one before it began earlier in frame 3 and is over within that same frame.
    co_await WaitForEndOfFrame{};
    self.Note("end of frame");
  };
  // Starting inside the Update of frame 1 leaves that frame's end still to come, so the first wait
  // is over in frame 1.
  owner.onFirstUpdate = [&] { StartRoutine(owner, routine(owner)); };

  world.RunFrames(5);
  // Next-frame waits resume between Update and LateUpdate, end-of-frame waits after LateUpdate.
  // Frame 5 shows only the hooks because the routine finished in frame 4.
  EXPECT_THAT(journal, ElementsAre("1 Update", "1 routine began", "1 LateUpdate", "1 end of frame",  //
                                   "2 Update", "2 next frame", "2 LateUpdate",                      //
                                   "3 Update", "3 next frame", "3 LateUpdate", "3 end of frame",    //
                                   "4 Update", "4 LateUpdate", "4 end of frame",                    //
                                   "5 Update", "5 LateUpdate"));
}

TEST(RoutineTest, NextFrameWaitStartedBetweenFramesResumesInTheFirstFrame) {
  TestWorld world;
  Owner& owner = MakeOwner(world);
  Trace trace;
  // No frame has run yet, so the next frame is the first one, not the one after it.
  Start(world, owner, WaitKind::NextFrame, 0.0f, trace);
  EXPECT_TRUE(trace.began) << "a routine runs up to its first wait at once";
  EXPECT_EQ(trace.resumes, 0);
  world.RunFrames(1);
  EXPECT_EQ(trace.resumes, 1);
}

// With Parent the owner's own object is never switched off; it becomes inactive only through the
// object above it.
struct EndCase {
  WaitKind kind;
  enum { Self, Parent } deactivate;
  bool reactivate;
};

TEST(RoutineTest, DeactivatingTheOwnerEndsItsRoutinesEvenIfReactivatedInTime) {
  const EndCase cases[] = {
      {WaitKind::Seconds, EndCase::Self, true},       {WaitKind::RealSeconds, EndCase::Self, true},
      {WaitKind::NextFrame, EndCase::Self, true},     {WaitKind::EndOfFrame, EndCase::Self, true},
      {WaitKind::Seconds, EndCase::Parent, true},     {WaitKind::EndOfFrame, EndCase::Parent, true},
      {WaitKind::Seconds, EndCase::Self, false},      {WaitKind::NextFrame, EndCase::Parent, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + (c.deactivate == EndCase::Self ? ", owner" : ", parent") +
                 (c.reactivate ? " deactivated and reactivated" : " deactivated"));
    TestWorld world;
    SceneObject& parent = world.GetScene().CreateObject("Parent");
    Owner& owner = MakeOwner(world, "Owner", &parent);
    Trace trace;
    const RoutineId id = Start(world, owner, c.kind, 1.0f, trace);
    ASSERT_TRUE(id);

    SceneObject& target = c.deactivate == EndCase::Self ? owner.Object() : parent;
    target.SetActive(false);
    // The routine has to end inside SetActive, before any frame runs. If ending it were left to
    // the next frame, the reactivation below would hide that the owner had been inactive.
    EXPECT_FALSE(RoutinesOf(owner).IsRunning(id));
    if (c.reactivate) target.SetActive(true);
    // Twice the longest wait, so a routine that had survived would have resumed by now.
    world.RunSeconds(2.0);
    EXPECT_EQ(trace.resumes, 0);
    EXPECT_TRUE(trace.FrameFreed());

    if (c.reactivate) {
      Trace again;
      Start(world, owner, c.kind, 1.0f, again);
      world.RunSeconds(2.0);
      EXPECT_EQ(again.resumes, 1) << "the reactivated owner runs new routines";
    }
  }
}

TEST(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  enum class Destroy { Object, Component, Parent };
  struct Case {
    WaitKind kind;
    Destroy destroy;
  };
  // Every wait here would be over in the very frame whose end carries out the destruction.
  const Case cases[] = {
      {WaitKind::Seconds, Destroy::Object},    {WaitKind::RealSeconds, Destroy::Component},
      {WaitKind::NextFrame, Destroy::Object},  {WaitKind::NextFrame, Destroy::Component},
      {WaitKind::EndOfFrame, Destroy::Parent}, {WaitKind::EndOfFrame, Destroy::Component},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + ", destroying the " +
                 (c.destroy == Destroy::Object ? "object" : c.destroy == Destroy::Component ? "component" : "parent"));
    TestWorld world;
    Scene& scene = world.GetScene();
    SceneObject& parent = scene.CreateObject("Parent");
    Owner& owner = MakeOwner(world, "Owner", &parent);
    Trace trace;
    // Half a frame is shorter than the first frame, so the timed waits fall due in it. The frame
    // waits ignore the length.
    Start(world, owner, c.kind, TestWorld::kFrameSeconds / 2, trace);

    switch (c.destroy) {
      case Destroy::Object: scene.Destroy(owner.Object()); break;
      case Destroy::Component: scene.Destroy(owner); break;
      case Destroy::Parent: scene.Destroy(parent); break;
    }
    // The owner still exists during the first of these frames, so the request to destroy it must
    // already keep its routines from resuming. Afterwards only the trace may be read, as the owner
    // reference dangles.
    world.RunFrames(3);
    EXPECT_EQ(trace.resumes, 0);
    EXPECT_TRUE(trace.FrameFreed());
  }
}

TEST(RoutineTest, StoppingByHandleEndsOnlyThatRoutine) {
  TestWorld world;
  Owner& owner = MakeOwner(world);
  Trace stopped;
  Trace kept;
  // Both routines have the same owner and the same wait, so only the id can tell them apart.
  const RoutineId stoppedId = Start(world, owner, WaitKind::Seconds, 0.5f, stopped);
  const RoutineId keptId = Start(world, owner, WaitKind::Seconds, 0.5f, kept);
  ASSERT_TRUE(stoppedId && keptId);
  ASSERT_NE(stoppedId, keptId);

  StopRoutine(owner, stoppedId);
  StopRoutine(owner, RoutineId{});  // the empty id names nothing
  EXPECT_FALSE(RoutinesOf(owner).IsRunning(stoppedId));
  EXPECT_TRUE(RoutinesOf(owner).IsRunning(keptId));
  // No frame has run since the stop, so stopping has to free the coroutine at once.
  EXPECT_TRUE(stopped.FrameFreed());

  world.RunSeconds(1.0);
  EXPECT_EQ(stopped.resumes, 0);
  EXPECT_EQ(kept.resumes, 1);
  EXPECT_FALSE(RoutinesOf(owner).IsRunning(keptId));
}

TEST(RoutineTest, RoutineStoppedByAnotherInTheSamePassDoesNotResume) {
  TestWorld world;
  Owner& owner = MakeOwner(world);
  Trace victim;
  RoutineId victimId;
  int stopperResumes = 0;
  // The lambda captures by reference, so victimId may be filled in after the stopper has started:
  // it is read only on the resume. The lambda object has to outlive the routine because the
  // captures live in it.
  auto stopper = [&](Owner& self) -> Routine {
    co_await WaitForNextFrame{};
    ++stopperResumes;
    StopRoutine(self, victimId);
  };
  // Started before the victim so that it resumes first. Both waits are over in the same pass, and
  // the victim must be skipped although it was due when the pass began.
  StartRoutine(owner, stopper(owner));
  victimId = Start(world, owner, WaitKind::NextFrame, 0.0f, victim);

  world.RunFrames(2);
  EXPECT_EQ(stopperResumes, 1);
  EXPECT_EQ(victim.resumes, 0);
  EXPECT_TRUE(victim.FrameFreed());
}

TEST(RoutineTest, OwnerThatCannotRunRoutinesRefusesThemWithALogLine) {
  enum class Why { Inactive, InactiveParent, BeingDestroyed };
  for (const Why why : {Why::Inactive, Why::InactiveParent, Why::BeingDestroyed}) {
    TestWorld world;
    Scene& scene = world.GetScene();
    SceneObject& parent = scene.CreateObject("Parent");
    Owner& owner = MakeOwner(world, "Refusing", &parent);
    switch (why) {
      case Why::Inactive: owner.Object().SetActive(false); break;
      case Why::InactiveParent: parent.SetActive(false); break;
      // The component is only marked here and goes at the end of a frame, so it can still be asked
      // to start a routine.
      case Why::BeingDestroyed: scene.Destroy(owner); break;
    }
    SCOPED_TRACE(static_cast<int>(why));
    Trace trace;
    const RoutineId id = Start(world, owner, WaitKind::NextFrame, 0.0f, trace);
    EXPECT_FALSE(id);
    EXPECT_FALSE(trace.began) << "a refused routine must not run even up to its first wait";
    EXPECT_TRUE(trace.FrameFreed());
    int lines = 0;
    // Counts only the lines whose context is the owner's name, so other log output cannot upset
    // the result.
    for (const LogLine& line : world.Logs().Lines()) lines += line.context == "Refusing" ? 1 : 0;
    EXPECT_EQ(lines, 1);
  }
}

}  // namespace
}  // namespace engine
