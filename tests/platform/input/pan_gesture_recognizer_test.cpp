/*
 * Feeds hand-made pointer events to a PanGestureRecognizer and checks the states, focus points and
 * translations it reports. The fixture copies each report as StateUpdated fires, because the
 * recognizer returns to Possible once a gesture is over. A pan begins when a finger has moved as
 * far as the threshold, changes with each later move and ends when the last finger lifts.
 */
#include "platform/input/pan_gesture_recognizer.h"

#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Holds values copied during the callback, so later events cannot alter what an earlier report
// said.
struct Report {
  GestureState state;
  glm::vec2 focus;
  glm::vec2 translation;
};

class PanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pan.StateUpdated.Add([this](PanGestureRecognizer& recognizer) {
      reports.push_back({recognizer.State(), recognizer.FocusPoint(), recognizer.Translation()});
    });
  }
  void Send(int id, PointerPhase phase, glm::vec2 position) { pan.OnPointer({id, phase, position}); }
  std::vector<GestureState> States() const {
    std::vector<GestureState> states;
    for (const Report& report : reports) states.push_back(report.state);
    return states;
  }

  PanGestureRecognizer pan;
  std::vector<Report> reports;
};

TEST_F(PanTest, ThresholdZeroBeginsAtTouchThenChangesOnEachMoveAndEndsOnLift) {
  pan.threshold = 0.0f;
  Send(0, PointerPhase::Down, {100, 200});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, GestureState::Began);
  EXPECT_EQ(reports[0].focus, glm::vec2(100, 200));

  Send(0, PointerPhase::Move, {110, 200});
  Send(0, PointerPhase::Move, {130, 210});
  Send(0, PointerPhase::Up, {130, 210});
  EXPECT_EQ(States(), (std::vector{GestureState::Began, GestureState::Changed, GestureState::Changed, GestureState::Ended}));
  EXPECT_EQ(reports[2].focus, glm::vec2(130, 210));
  // Measured from the touch point, not the previous move: 130 - 100 = 30 and 210 - 200 = 10.
  EXPECT_EQ(reports[2].translation, glm::vec2(30, 10));
  EXPECT_EQ(pan.State(), GestureState::Possible);  // ready for the next touch

  Send(1, PointerPhase::Down, {5, 5});
  EXPECT_EQ(reports.back().state, GestureState::Began);
  EXPECT_EQ(reports.back().focus, glm::vec2(5, 5));
}

TEST_F(PanTest, ReportsNothingWithoutATouchThatBegan) {
  pan.threshold = 0.0f;
  Send(3, PointerPhase::Move, {10, 10});
  Send(3, PointerPhase::Up, {10, 10});
  Send(3, PointerPhase::Cancel, {10, 10});
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(pan.State(), GestureState::Possible);
}

TEST_F(PanTest, ThresholdHoldsBeganBackUntilTheFingerTravelledIt) {
  pan.threshold = 20.0f;
  Send(0, PointerPhase::Down, {100, 100});
  Send(0, PointerPhase::Move, {112, 100});
  // The finger is now 19.5 from where it landed, though its path is already longer than 20, so
  // straight distance is what counts.
  Send(0, PointerPhase::Move, {100, 119.5f});
  EXPECT_TRUE(reports.empty());

  // Exactly 20 is enough to begin, and the translation includes the distance spent reaching the
  // threshold.
  Send(0, PointerPhase::Move, {100, 120});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, GestureState::Began);
  EXPECT_EQ(reports[0].translation, glm::vec2(0, 20));
}

TEST_F(PanTest, LiftBeforeTheThresholdFailsAndCancelAfterBeganCancels) {
  pan.threshold = 20.0f;
  Send(0, PointerPhase::Down, {0, 0});
  Send(0, PointerPhase::Up, {5, 0});
  // The pan never began, so the lift reports Failed and not Ended.
  EXPECT_EQ(States(), std::vector{GestureState::Failed});

  reports.clear();
  Send(0, PointerPhase::Down, {0, 0});
  Send(0, PointerPhase::Move, {30, 0});
  Send(0, PointerPhase::Cancel, {30, 0});
  EXPECT_EQ(States(), (std::vector{GestureState::Began, GestureState::Cancelled}));
}

TEST_F(PanTest, SecondFingerMovesTheFocusWithoutJumpingTheTranslation) {
  pan.threshold = 0.0f;
  Send(0, PointerPhase::Down, {0, 0});
  Send(0, PointerPhase::Move, {10, 0});
  Send(1, PointerPhase::Down, {110, 0});
  // The focus is the mean of the fingers, (10 + 110) / 2 = 60. That jump of 50 must not enter the
  // translation, which stays at 10.
  EXPECT_EQ(pan.FocusPoint(), glm::vec2(60, 0));
  EXPECT_EQ(pan.Translation(), glm::vec2(10, 0));

  Send(1, PointerPhase::Move, {130, 0});  // the mean moves 10
  // The mean goes from 60 to (10 + 130) / 2 = 70, which adds 10 to the earlier 10.
  EXPECT_EQ(pan.Translation(), glm::vec2(20, 0));
  Send(0, PointerPhase::Up, {10, 0});  // one finger still down: the pan goes on
  EXPECT_EQ(reports.back().state, GestureState::Changed);
  Send(1, PointerPhase::Up, {130, 0});
  EXPECT_EQ(reports.back().state, GestureState::Ended);
}

}  // namespace
}  // namespace engine
