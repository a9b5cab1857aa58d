/*
 * Pins down the order in which a frame calls component hooks, engine stages and routines, along
 * with fixed-step counts, deferred destruction and quitting. Recorder components and stubbed
 * stages write to one shared journal, frames of a chosen length are run, and the journal is
 * compared with the expected sequence. Making a component on an active object already writes Awake
 * and OnEnable, so tests clear the journal after setup to keep only what the frames add.
 * Fixed-step counts come from a separate component that tallies steps between updates.
 */
#include "platform/app/frame_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/headless_host.h"
#include "platform/scene/ref.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;
using testing::TestWorld;

// Writes "Name.Hook" for every hook it gets; the callbacks let a test act from inside a hook.
class Recorder : public Component {
 public:
  // Only a reference is kept, so the journal must outlive the component, its OnDestroy included.
  explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}

  // Callbacks are empty unless a test sets them, and calling an empty std::function throws, so
  // each hook checks first. The hook is noted before its callback runs, which puts whatever the
  // callback causes after it in the journal.
  std::function<void()> onStart;
  std::function<void()> onFixedUpdate;
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;

  void Note(const std::string& what) { journal_.push_back(Object().Name() + "." + what); }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart();
  }
  void FixedUpdate() override {
    Note("FixedUpdate");
    if (onFixedUpdate) onFixedUpdate();
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    Note("LateUpdate");
    if (onLateUpdate) onLateUpdate();
  }
  void OnDisable() override { Note("OnDisable"); }
  // The suffix records whether the scene was already quitting, which tells a shutdown from an
  // ordinary Destroy.
  void OnDestroy() override { Note(GetScene().IsQuitting() ? "OnDestroy(quitting)" : "OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  std::vector<std::string>& journal_;
};

class FrameDriverTest : public ::testing::Test {
 protected:
  Recorder& Make(const std::string& name, SceneObject* parent = nullptr) {
    return world.GetScene().CreateObject(name, parent).AddComponent<Recorder>(journal);
  }
  // Every stage a later layer fills, noted under its own name.
  void RecordStages() {
    FrameStages& stages = world.GetEngine().Driver().Stages();
    // The inner lambda copies the stage name pointer and this, so it stays valid after note goes
    // out of scope; the names are string literals and live for the whole run.
    auto note = [this](const char* stage) { return [this, stage] { journal.push_back(stage); }; };
    stages.platformEvents = note("events");
    stages.physicsStep = note("physics");
    stages.httpPump = note("http");
    stages.motion = note("motion");
    stages.constraints = note("constraints");
    stages.render = note("render");
  }

  // Declared before the world so that it is destroyed after it: a hook that runs while the world
  // is torn down still has a journal to write to.
  std::vector<std::string> journal;
  TestWorld world;
};

TEST_F(FrameDriverTest, OneFrameRunsItsStepsInOrder) {
  RecordStages();
  Recorder& a = Make("A");
  a.onStart = [&] {
    // The recorder is passed as a parameter, not captured. The lambda object is gone once this
    // statement ends, while the coroutine keeps its parameters across each wait.
    StartRoutine(a, [](Recorder& self) -> Routine {
      co_await WaitForEndOfFrame{};
      self.Note("routine(end of frame)");
      co_await WaitForNextFrame{};
      self.Note("routine(next frame)");
    }(a));
  };
  Recorder& doomed = Make("Doomed");
  // Requested before the first frame, so Doomed gets no Start or Update, yet its OnDisable and
  // OnDestroy still wait for the end of that frame.
  world.GetScene().Destroy(doomed.Object());
  journal.clear();

  // Two fixed steps a frame: 0.04 s of scaled time each.
  world.RunFrames(1, 0.04);
  EXPECT_THAT(journal, ElementsAre("events", "A.Start",                                   // 1, 2
                                   "A.FixedUpdate", "physics", "A.FixedUpdate", "physics",  // 3
                                   "http", "A.Update",                                     // 4
                                   "motion",                                               // 5
                                   "A.LateUpdate", "constraints",                          // 6
                                   "render", "A.routine(end of frame)",                    // 7
                                   "Doomed.OnDisable", "Doomed.OnDestroy"));               // 8
  journal.clear();
  world.RunFrames(1, 0.04);
  // Start does not repeat, and the routine waiting for the next frame resumes after Update but
  // before motion.
  EXPECT_THAT(journal, ElementsAre("events", "A.FixedUpdate", "physics", "A.FixedUpdate", "physics", "http",
                                   "A.Update", "A.routine(next frame)", "motion", "A.LateUpdate", "constraints",
                                   "render"));
}

// Start is caught up before each fixed step and again at the start of the next frame, but not in
// the middle of Update. A component made during Update therefore gets its Awake and OnEnable at
// once and everything else from the next frame on.
TEST_F(FrameDriverTest, StartRunsBeforeTheFirstFixedUpdateOrUpdateEvenForComponentsMadeMidFrame) {
  Recorder& a = Make("A");
  a.onFixedUpdate = [&] {
    // As a contact handler would: the new component must start before the next fixed step.
    if (!world.GetScene().FindObject("MadeInFixedUpdate")) Make("MadeInFixedUpdate");
  };
  a.onUpdate = [&] {
    if (!world.GetScene().FindObject("MadeInUpdate")) Make("MadeInUpdate");
  };
  journal.clear();

  world.RunFrames(1, 0.04);
  // MadeInFixedUpdate starts between the two steps and joins the second one. MadeInUpdate gets no
  // Update or LateUpdate in this frame, because it has not started yet.
  EXPECT_THAT(journal,
              ElementsAre("A.Start", "A.FixedUpdate", "MadeInFixedUpdate.Awake", "MadeInFixedUpdate.OnEnable",
                          "MadeInFixedUpdate.Start", "A.FixedUpdate", "MadeInFixedUpdate.FixedUpdate",  //
                          "A.Update", "MadeInUpdate.Awake", "MadeInUpdate.OnEnable", "MadeInFixedUpdate.Update",
                          "A.LateUpdate", "MadeInFixedUpdate.LateUpdate"));
  journal.clear();
  world.RunFrames(1, 0.02);
  EXPECT_THAT(journal, ElementsAre("MadeInUpdate.Start", "A.FixedUpdate", "MadeInFixedUpdate.FixedUpdate",
                                   "MadeInUpdate.FixedUpdate", "A.Update", "MadeInFixedUpdate.Update",
                                   "MadeInUpdate.Update", "A.LateUpdate", "MadeInFixedUpdate.LateUpdate",
                                   "MadeInUpdate.LateUpdate"));
}

// Counts fixed steps between updates, and checks the delta each hook reads.
class StepCounter : public Component {
 public:
  std::vector<int> stepsPerFrame;
  // Counted here and checked once by the test, instead of failing separately in every step.
  int wrongFixedDeltas = 0;
  std::vector<float> updateDeltas;

 protected:
  void FixedUpdate() override {
    ++steps_;
    if (ClockOf(GetScene()).DeltaTime() != Clock::kFixedStep) ++wrongFixedDeltas;
  }
  void Update() override {
    // A frame's fixed steps run before its Update, so the tally belongs to this very frame; the
    // exchange also resets it for the next one.
    stepsPerFrame.push_back(std::exchange(steps_, 0));
    updateDeltas.push_back(ClockOf(GetScene()).DeltaTime());
  }

 private:
  int steps_ = 0;
};

TEST_F(FrameDriverTest, FixedStepsOf20MillisecondsTakenPerFrame) {
  struct Case {
    double frameSeconds;
    float timeScale;
    std::vector<int> stepsPerFrame;
  };
  // Scaled time accumulates and each full 0.02 s is taken as a step, the rest being carried over.
  // Frames of 0.05 s hold 2.5 steps, so they alternate between 2 and 3; at half scale a 0.02 s
  // frame adds 0.01 s and every second frame steps.
  const Case cases[] = {
      {0.02, 1.0f, {1, 1, 1, 1}},
      {0.05, 1.0f, {2, 3, 2, 3}},
      {0.01, 1.0f, {0, 1, 0, 1}},
      {1.0 / 60, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {0.02, 0.5f, {0, 1, 0, 1}},
      {0.5, 1.0f, {16, 17, 17, 16}},  // capped at 1/3 s of scaled time a frame; the remainder carries over
      {0.1, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frames of " + std::to_string(c.frameSeconds) + " s at scale " + std::to_string(c.timeScale));
    // A new world for each case starts with no time carried over from the case before.
    TestWorld fresh;
    fresh.GetClock().SetTimeScale(c.timeScale);
    StepCounter& counter = fresh.GetScene().CreateObject("Counter").AddComponent<StepCounter>();
    fresh.RunFrames(static_cast<int>(c.stepsPerFrame.size()), c.frameSeconds);
    EXPECT_THAT(counter.stepsPerFrame, ElementsAreArray(c.stepsPerFrame));
    EXPECT_EQ(counter.wrongFixedDeltas, 0) << "DeltaTime reads the fixed step inside FixedUpdate";
    // The cap shows in Update's delta too: a 0.5 s frame reads as 1/3 s. At scale 0 the updates
    // still run, with a delta of zero.
    const float frameDelta = static_cast<float>(std::min(c.frameSeconds, 1.0 / 3) * c.timeScale);
    for (const float delta : counter.updateDeltas) EXPECT_FLOAT_EQ(delta, frameDelta);
  }
}

TEST_F(FrameDriverTest, DestroyIsCarriedOutAtTheEndOfTheFrame) {
  Recorder& target = Make("T");
  Make("Child", &target.Object());
  Recorder& watcher = Make("W");
  const Ref<Recorder> toComponent = target;
  const Ref<SceneObject> toObject = target.Object();
  const Ref<SceneObject> toChild = *world.GetScene().FindObject("T/Child");
  // All three references must hold, so a component, its object or the child going early would each
  // show up as "some gone".
  auto seen = [&] { return toComponent && toObject && toChild ? "all there" : "some gone"; };

  watcher.onUpdate = [&] {
    // The reference stays valid until the frame ends, so it cannot show that Destroy was already
    // called; IsBeingDestroyed can.
    if (toObject && !toObject->IsBeingDestroyed()) {
      world.GetScene().Destroy(*toObject);
      // The check is handed over by value, so the coroutine owns a copy. That copy still refers to
      // the three local references, which outlive the frame run below.
      StartRoutine(watcher, [](Recorder& self, auto look) -> Routine {
        co_await WaitForEndOfFrame{};
        self.Note(std::string("end of frame: ") + look());
      }(watcher, seen));
    }
  };
  watcher.onLateUpdate = [&] { watcher.Note(std::string("late: ") + seen()); };
  journal.clear();

  world.RunFrames(1);
  // T and Child already lack a LateUpdate, although references to them still hold. At the end the
  // whole subtree is disabled before any of it is destroyed, parent first each time.
  EXPECT_THAT(journal, ElementsAre("T.Start", "Child.Start", "W.Start", "T.Update", "Child.Update", "W.Update",
                                   "W.LateUpdate", "W.late: all there", "W.end of frame: all there",
                                   "T.OnDisable", "Child.OnDisable", "T.OnDestroy", "Child.OnDestroy"));
  EXPECT_FALSE(toComponent);
  EXPECT_FALSE(toObject);
  EXPECT_FALSE(toChild);
  EXPECT_TRUE(toComponent.IsDestroyed());
  EXPECT_EQ(world.GetScene().FindObject("T"), nullptr);
}

// Covers three states at quit: active, switched off after waking, and never awake. The last gets
// no hook at all, while the switched-off one still gets OnApplicationQuit and OnDestroy.
TEST_F(FrameDriverTest, QuitRunsEveryQuitHookThenDestroysWithQuittingSet) {
  Recorder& a = Make("A");
  Make("B", &a.Object());
  Recorder& sleeping = Make("Sleeping");
  SceneObject& never = world.GetScene().CreateObject("Never");
  never.SetActive(false);
  Make("NeverAwake", &never);
  world.RunFrames(1);
  // Switched off before the journal is cleared, so this OnDisable is not among the entries checked
  // later.
  sleeping.Object().SetActive(false);

  int frames = 0;
  a.onUpdate = [&] {
    if (++frames == 2) world.GetEngine().RequestQuit();
  };
  journal.clear();

  // Ten frames is only an upper limit; the request in the second frame ends the run sooner.
  EXPECT_EQ(RunHeadless(world.GetEngine(), {.frames = 10}), 0);
  EXPECT_EQ(frames, 2) << "a quit request ends the run after the frame that made it";
  // Drops Update, FixedUpdate and LateUpdate alike, so the result does not depend on how many
  // fixed steps the frames took.
  std::erase_if(journal, [](const std::string& entry) { return entry.ends_with("Update"); });
  // Three quit hooks, two OnDisable and three OnDestroy. Asserted because the slices below would
  // run past the end of a shorter journal.
  ASSERT_EQ(journal.size(), 8u);
  EXPECT_THAT(std::vector(journal.begin(), journal.begin() + 3),
              ElementsAre("A.OnApplicationQuit", "B.OnApplicationQuit", "Sleeping.OnApplicationQuit"));
  // Compared without order: what matters is that these all follow the quit hooks and that each
  // OnDestroy sees the quitting flag.
  EXPECT_THAT(std::vector(journal.begin() + 3, journal.end()),
              UnorderedElementsAre("A.OnDisable", "B.OnDisable", "A.OnDestroy(quitting)", "B.OnDestroy(quitting)",
                                   "Sleeping.OnDestroy(quitting)"));
  EXPECT_EQ(world.GetScene().RootCount(), 0);
}

}  // namespace
}  // namespace engine
