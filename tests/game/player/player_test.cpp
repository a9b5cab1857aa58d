/*
 * Exercises the player in the shipped game scene: swapping characters, ending a level by physical
 * contact, steering, and the camera's target, boosts and shakes. Tests start the game through the
 * shared fixture, act on the player or the camera, then run a set number of frames or seconds
 * before they look at the scene again. The steering fixture narrows the ground and ties each frame
 * to one physics step, so distances can be worked out beforehand. Directions come in by three
 * routes: a direct Rotate, the joystick's own event, or pointer events that travel through the
 * input system.
 */
#include "game/player/player.h"

#include <string>

#include <gtest/gtest.h>

#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/ui_joystick.h"
#include "game/menus/menu_ads.h"
#include "platform/data/component_types.h"
#include "platform/input/input_system.h"
#include "platform/motion/constraints.h"
#include "platform/physics/rigid_body.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

// Matches level and whole text. Lines pile up as the scene runs, so callers clear the log just
// before the action they want to count.
int LogLines(engine::LogCapture& logs, engine::LogLevel level, const std::string& text) {
  int count = 0;
  for (const engine::LogLine& line : logs.Lines()) {
    if (line.level == level && line.text == text) ++count;
  }
  return count;
}

TEST_F(GameSceneTest, ChangeCharacterSwapsTheCopyTheBodyAndTheCameraTarget) {
  StartGame();
  // Held as a Ref, which turns empty when the old copy is destroyed and so shows that it is gone.
  const engine::Ref<Character> before = player().character;
  // Neither 0 nor 40 is the starting speed, so both values must be rewritten by the swap for the
  // last checks to pass.
  player().speed = 0;
  player().SetBaseSpeed(40);

  player().ChangeCharacter(CharacterType::Ririze);
  world.RunFrames(1);

  EXPECT_FALSE(before);
  Character& now = character();
  EXPECT_EQ(now.Object().Parent(), &player().Object());
  // The body and the camera's source both belonged to the old copy, so the swap has to point them
  // at the new one or they would be left referring to a destroyed object.
  EXPECT_EQ(player().rbCharacter.Get(), now.Object().GetComponent<engine::RigidBody>());
  EXPECT_EQ(Live(Live(OVBehaviour::CAM.Get()).Object().GetComponent<engine::PositionConstraint>()).GetSource(0).source.Get(), &now.Object());
  EXPECT_EQ(player().speed, Player::BASE_SPEED) << "a fresh character resets both speeds";
  EXPECT_EQ(player().baseSpeed(), Player::BASE_SPEED);
}

// Count is one past the last real type, so no template can belong to it. The old character must
// survive the failed swap, and the failure is logged once.
TEST_F(GameSceneTest, ATypeWithoutATemplateKeepsTheCurrentCharacter) {
  StartGame();
  const engine::Ref<Character> before = player().character;
  world.Logs().Clear();

  player().ChangeCharacter(CharacterType::Count);
  world.RunFrames(1);

  EXPECT_TRUE(before);
  EXPECT_EQ(player().character, before);
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Error, "Character missing Player script list"), 1);
}

// The character's body is put where the track places its obstacles and its finish, and physics
// reports the contact.
struct Contact {
  // Also used as the last part of the test's name, so it has to consist of letters and digits.
  const char* name;
  const char* target;  // an object of Map0
  States outcome;
  // By when the outcome must have been reached: 1.1 s covers the one-second delay of a loss, 1.0 s
  // the snap that ends a win.
  double afterSeconds;
};

class CharacterContact : public GameSceneTest, public ::testing::WithParamInterface<Contact> {};

// Goes through real contacts instead of calling Lose or Win. The character dies within three
// frames of the contact, while the game's state follows later, which is why the two are checked
// separately.
TEST_P(CharacterContact, EndsTheLevelOnce) {
  StartGame();
  Play();
  const Contact& contact = GetParam();
  engine::SceneObject& target = Live(Live(game().map.Get()).Object().FindChild(contact.target));

  // Put there, not moved: the player's own move of every physics step would win over a move.
  Live(player().rbCharacter.Get()).Transform().SetPosition(target.Transform().Position());
  world.RunFrames(3);
  EXPECT_FALSE(character().isAlive());
  world.RunSeconds(contact.afterSeconds);
  EXPECT_EQ(game().state(), contact.outcome);

  // Only the first outcome counts: a second contact of either kind changes nothing.
  character().Lose();
  character().Win();
  world.RunSeconds(1.5);
  EXPECT_EQ(game().state(), contact.outcome);
  // One death sound for a loss and none for a win, even though Lose was called again above.
  EXPECT_EQ(Plays("Death"), contact.outcome == States::Lose ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Map0, CharacterContact,
                         ::testing::Values(Contact{"Obstacle", "Obstacle 1", States::Lose, 1.1},
                                           Contact{"Finish", "Finish", States::Win, 1.0}),
                         [](const ::testing::TestParamInfo<Contact>& param) { return std::string(param.param.name); });

TEST_F(GameSceneTest, ReachingTheFinishWithNoPowerWinsAtOnce) {
  StartGame();
  Play();
  world.Logs().Clear();
  MenuWin& win = Live(game().menuWin.Get());
  // A leftover multiplier, so that the zero below shows it was written by this finish.
  win.mult = 4;

  character().Win();
  world.RunSeconds(1.0);  // the snap animation's event ends the level

  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win.mult, 0) << "no power, no wave: nothing multiplies the win";
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Info, "Win Clack"), 1);
  EXPECT_EQ(Plays("Snap"), 1);
  EXPECT_EQ(player().pan(), glm::vec2(0.0f));
}

// The delay of a loss runs on scaled time. With the scale at 0, three seconds of frames bring it
// no nearer, and once the scale is back it still takes its full second.
TEST_F(GameSceneTest, LosingWaitsForTheGameClock) {
  StartGame();
  Play();
  character().Lose();
  world.GetClock().SetTimeScale(0);  // a full-screen ad freezes the game
  world.RunSeconds(3);
  EXPECT_EQ(game().state(), States::Playing);
  world.GetClock().SetTimeScale(1);
  world.RunSeconds(1.1);
  EXPECT_EQ(game().state(), States::Lose);
}

// A level in play on Map0 with its ground narrowed to an 8-unit track, steered by calling the
// player as the joystick would. Frames of exactly one physics step each, so a run of frames
// is a known number of moves.
class SteeringTest : public GameSceneTest {
 protected:
  // Length of one physics step in seconds, used as the frame time.
  static constexpr double kStep = 0.02;
  // The ground's x scale is taken as the track's width, so a scale of 8 lets the character go from
  // -4 to 4.
  static constexpr float kHalfTrack = 4.0f;

  void SetUp() override {
    StartGame();
    Play();
    Map& map = Live(game().map.Get());
    ASSERT_TRUE(map.ground);
    engine::Node& ground = Live(map.ground.Get()).Transform();
    ground.SetLocalScale({2 * kHalfTrack, ground.LocalScale().y, ground.LocalScale().z});
  }

  engine::RigidBody& body() { return Live(player().rbCharacter.Get()); }
  glm::vec3 Where() { return body().Position(); }
  void Steps(int count) { world.RunFrames(count, kStep); }
  UiJoystick& joystick() { return Live(Live(game().menuGame.Get()).uiJoystick.Get()); }
};

// A direction as the joystick sends it, the value the player should keep and the resulting share
// of full speed. Each component is limited to 1 on its own, so (2, 0.5) is kept as (1, 0.5).
struct Steer {
  const char* name;
  glm::vec2 pan;
  glm::vec2 stored;
  float fraction;  // of full speed
};

class SteeringRule : public SteeringTest, public ::testing::WithParamInterface<Steer> {};

// The larger component sets the speed, so a slanted push is no faster than a straight one. For
// (0.25, 0.5) the share is 0.5, and five steps cover 22.5 * 0.02 * 5 * 0.5 = 1.125 units. Even at
// full speed that is 2.25, short of the edge at 4, so the track's limit does not shorten the way.
TEST_P(SteeringRule, AdvancesAlongTheFacingAtTheLargerComponentsShareOfTheSpeed) {
  const Steer& steer = GetParam();
  player().Rotate(steer.pan);
  EXPECT_EQ(player().pan(), steer.stored);
  const glm::vec3 facing = character().Transform().Forward();
  // A zero vector has no direction to normalise, and the same goes for a character that has not
  // moved.
  if (steer.pan != glm::vec2(0.0f)) {
    // Taken from the pan as received, so (2, 0.5) faces along 2 to 0.5 and not along the kept 1 to
    // 0.5.
    const glm::vec3 expected = glm::normalize(glm::vec3(steer.pan.x, 0.0f, steer.pan.y));
    EXPECT_NEAR(glm::dot(facing, expected), 1.0f, 1e-4f) << "faces along the vector as received";
  }

  const glm::vec3 before = Where();
  Steps(5);
  const glm::vec3 moved = Where() - before;
  EXPECT_NEAR(glm::length(moved), Player::BASE_SPEED * 0.02f * 5 * steer.fraction, 1e-3f);
  if (steer.fraction > 0) {
    EXPECT_NEAR(glm::dot(glm::normalize(moved), facing), 1.0f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Joystick, SteeringRule,
                         ::testing::Values(Steer{"Untouched", {0, 0}, {0, 0}, 0},
                                           Steer{"OnTheEdgeOfTheSquare", {0.3f, -1}, {0.3f, -1}, 1},
                                           Steer{"Overlong", {2, 0.5f}, {1, 0.5f}, 1},
                                           Steer{"Half", {0.25f, 0.5f}, {0.25f, 0.5f}, 0.5f}),
                         [](const ::testing::TestParamInfo<Steer>& param) { return std::string(param.param.name); });

TEST_F(SteeringTest, StaysInsideTheTrack) {
  player().Rotate({1, 0});
  Steps(30);  // 13.5 units of travel towards the right edge
  EXPECT_NEAR(Where().x, kHalfTrack, 1e-4f);

  // Pushed past the left edge from outside: back on it within one frame, even a frame too
  // short for a physics step.
  player().Stop();
  const glm::vec3 pushed{-7.0f, Where().y, 3.0f};
  body().Transform().SetPosition(pushed);
  world.RunFrames(1, kStep / 4);
  // The limit acts on x alone: the character is put on the left edge at -4 and keeps its z of 3.
  EXPECT_NEAR(Where().x, -kHalfTrack, 1e-4f);
  EXPECT_NEAR(Where().z, 3.0f, 1e-4f);
}

// What the host put in place of the ad service: one full-screen ad, on screen.
class AdOnScreen : public MenuAds {
 public:
  void ShowInterstitial(std::function<void()>) override {}
  void ShowRewarded(std::function<void(bool)>) override {}
  // Visible for as long as the service is provided; withdrawing it is what closes the ad.
  bool IsFullScreenVisible() const override { return true; }
};

TEST_F(SteeringTest, HoldsStillUnderAFullScreenAd) {
  AdOnScreen ad;
  world.GetScene().Services().Provide<MenuAds>(ad);
  player().Rotate({0, 1});
  // Placed outside the track on purpose: x would jump from 7 to 4 if the limit still worked under
  // the ad, and z would grow if the character still ran.
  body().Transform().SetPosition({7.0f, Where().y, 2.0f});
  const glm::vec3 before = Where();
  Steps(5);
  world.GetScene().Services().Withdraw<MenuAds>();
  EXPECT_EQ(Where(), before) << "neither moved nor clamped";

  // A single step after the ad both catches up on the limit and moves forward, since the direction
  // given under the ad was kept.
  Steps(1);
  EXPECT_NEAR(Where().x, kHalfTrack, 1e-4f);
  EXPECT_GT(Where().z, before.z);
}

// Covers two separate gates. Outside play neither a direct call nor the joystick may turn the
// character; in play a dead one ignores the joystick and stays where it is.
TEST_F(SteeringTest, OutsidePlayOrWithADeadCharacterNothingSteers) {
  game().SetState(States::Home);
  const glm::quat facing = character().Transform().Rotation();
  player().Rotate({1, 1});
  joystick().onMove.Invoke({1, 1}, UiJoystick::e_Action::EXECUTING);
  EXPECT_EQ(player().pan(), glm::vec2(0.0f));
  EXPECT_EQ(character().Transform().Rotation(), facing);

  Play();
  player().Rotate({0, 1});
  // Sets the flag alone, without the sounds, effects and delayed end that Lose brings.
  character().SetIsAlive(false);
  const glm::vec3 before = Where();
  joystick().onMove.Invoke({1, 0}, UiJoystick::e_Action::EXECUTING);
  Steps(5);
  // The pan is still the one set while the character was alive; had the event got through, it
  // would be (1, 0).
  EXPECT_EQ(player().pan(), glm::vec2(0, 1)) << "the joystick's events are ignored";
  EXPECT_EQ(Where(), before) << "a dead character is not moved";
}

// Through the same path as a finger: the pointer queue, the gesture, the joystick, the player.
TEST_F(SteeringTest, AReleasedJoystickStopsTheCharacter) {
  engine::InputSystem& input = world.GetEngine().Input();
  input.Push({0, engine::PointerPhase::Down, {600, 700}});
  // The drag is 200 units straight up, enough for the joystick to report its full deflection.
  input.Push({0, engine::PointerPhase::Move, {600, 900}});
  Steps(5);
  EXPECT_EQ(player().pan(), glm::vec2(0, 1));
  input.Push({0, engine::PointerPhase::Up, {600, 900}});
  Steps(1);

  EXPECT_EQ(player().pan(), glm::vec2(0.0f));
  // The release must clear the body's velocity as well as the pan, or the character would go on
  // drifting with no direction set.
  EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
  const glm::vec3 stopped = Where();
  Steps(5);
  EXPECT_EQ(Where(), stopped);
}

// The in-game screen goes away under the finger, so the joystick never reports the release.
TEST_F(SteeringTest, LeavingTheLevelMidDragLeavesNoDirectionForTheNext) {
  engine::InputSystem& input = world.GetEngine().Input();
  input.Push({0, engine::PointerPhase::Down, {600, 700}});
  input.Push({0, engine::PointerPhase::Move, {600, 900}});
  Steps(5);
  ASSERT_EQ(player().pan(), glm::vec2(0, 1));

  // The switch to Home itself has to clear the direction, because no pointer Up is ever sent in
  // this test.
  game().SetState(States::Home);
  EXPECT_EQ(player().pan(), glm::vec2(0.0f));
  Play();
  const glm::vec3 start = Where();
  // With the old direction still stored, ten steps at full speed would carry the character 4.5
  // units.
  Steps(10);
  EXPECT_EQ(Where(), start) << "the next level's character waits for a touch";
}

TEST_F(GameSceneTest, TheDraggedFingerRunsTheCharacterUpTheTrack) {
  StartGame();
  world.Click(Live(Live(game().menuHome.Get()).Object().FindChild("Play Button")));
  ASSERT_EQ(game().state(), States::Playing);
  Map& map = Live(game().map.Get());
  // The track's limits come from the map's ground, so the reference is filled in by name if the
  // map has none set.
  if (!map.ground) map.ground = map.Object().FindChild("Ground");
  const glm::vec3 start = Live(player().rbCharacter.Get()).Position();

  // Up the screen and a little to the left, held a while at the end of the drag.
  world.GetEngine().Input().Push({0, engine::PointerPhase::Down, {640, 600}});
  world.RunFrames(1);
  // The finger goes 80 to the left and 300 up, so the character should run mostly forward and
  // drift to the left.
  world.GetEngine().Input().Push({0, engine::PointerPhase::Move, {560, 900}});
  world.RunSeconds(0.5);
  const glm::vec3 held = Live(player().rbCharacter.Get()).Position();
  world.GetEngine().Input().Push({0, engine::PointerPhase::Up, {560, 900}});
  world.RunFrames(2);

  // Half a second at 22.5 covers at most 11.25 units; 5 is a loose lower bound that allows for the
  // slant and the first frames.
  EXPECT_GT(held.z - start.z, 5.0f);
  EXPECT_LT(held.x, start.x);
  EXPECT_LE(std::abs(held.x), 4.0f);
  EXPECT_TRUE(character().isAlive());
}

// Each call of the cycle, from the start; only Ririze has a template in the shipped scene.
TEST_F(GameSceneTest, SwitchCharacterCyclesSixTypesThenRestsOnce) {
  StartGame();
  // What each call in turn should do: six swaps, a seventh call that changes nothing, and an
  // eighth that starts the round again.
  const bool changes[] = {true, true, true, true, true, true, false, true};
  int index = 0;
  for (const bool changed : changes) {
    ++index;
    const engine::Ref<Character> before = player().character;
    world.Logs().Clear();
    // Sent by name, as a message, and the result confirms that a receiver was found.
    ASSERT_TRUE(engine::SendMessage(player().Object(), "SwitchCharacter"));
    world.RunFrames(1);
    EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Error, "Character missing Player script list"), 0) << "call " << index;
    EXPECT_EQ(player().character != before, changed) << "call " << index;
    EXPECT_EQ(static_cast<bool>(before), !changed) << "call " << index << ": a replaced character is gone";
  }
}

// The rig follows through a position constraint, so a new target means replacing its first source,
// here with an object that is not a character.
TEST_F(GameSceneTest, TheCameraFollowsTheNodeItIsGiven) {
  StartGame();
  engine::SceneObject& finish = Live(Live(game().map.Get()).Object().FindChild("Finish"));
  player().ChangeTargetCam(finish.Transform());
  EXPECT_EQ(Live(Live(OVBehaviour::CAM.Get()).Object().GetComponent<engine::PositionConstraint>()).GetSource(0).source.Get(), &finish);
}

// The two boosts add up to 4 units back because the second starts from where the first left the
// camera. The way home takes longer than 0.5 s and is over by 0.8 s, when the speed lines are off
// again too.
TEST_F(GameSceneTest, BoostsPullTheCameraBackFromWhereItIsAndTheEndReturnsItToBase) {
  StartGame();
  Cam& rig = Live(OVBehaviour::CAM.Get());
  engine::Node& camera = Live(rig.ovCamera.Get()).Transform();
  engine::SceneObject& lines = Live(rig.fxSpeed.Get());
  const glm::vec3 base = rig.camPosBase();
  EXPECT_EQ(camera.LocalPosition(), base);
  EXPECT_FALSE(lines.ActiveSelf());

  rig.CamBoost();
  world.RunSeconds(0.3);
  rig.CamBoost();
  world.RunSeconds(0.3);
  EXPECT_NEAR(glm::distance(camera.LocalPosition(), base + glm::vec3(0, 0, -4)), 0.0f, 1e-4f);
  EXPECT_TRUE(lines.ActiveSelf());

  rig.CamBoostEnd();
  world.RunSeconds(0.5);
  EXPECT_GT(glm::distance(camera.LocalPosition(), base), 0.01f) << "still on its way back";
  world.RunSeconds(0.3);
  EXPECT_NEAR(glm::distance(camera.LocalPosition(), base), 0.0f, 1e-4f);
  EXPECT_FALSE(lines.ActiveSelf());
}

TEST_F(GameSceneTest, AShakeMovesTheCameraAndPutsItBack) {
  StartGame();
  Cam& rig = Live(OVBehaviour::CAM.Get());
  engine::Node& camera = Live(rig.ovCamera.Get()).Transform();
  const glm::vec3 before = camera.LocalPosition();

  ASSERT_TRUE(engine::SendMessage(rig.Object(), "CamShake"));
  float furthest = 0.0f;
  for (int frame = 0; frame < 12; ++frame) {
    world.RunFrames(1);
    furthest = std::max(furthest, glm::distance(camera.LocalPosition(), before));
  }
  EXPECT_GT(furthest, 0.01f);
  // A shake may shift each axis by up to 0.25, so the farthest corner is 0.25 * sqrt(3), about
  // 0.433, from the rest.
  EXPECT_LE(furthest, 0.25f * std::sqrt(3.0f) + 1e-4f);
  // Compared exactly: the camera has to be put back on its old position, not merely close to it.
  EXPECT_EQ(camera.LocalPosition(), before);
}

// Each broken wall of a row shakes the camera before the last shake has faded.
TEST_F(GameSceneTest, OverlappingShakesSettleOnTheCamerasRest) {
  StartGame();
  Cam& rig = Live(OVBehaviour::CAM.Get());
  engine::Node& camera = Live(rig.ovCamera.Get()).Transform();
  const glm::vec3 rest = camera.LocalPosition();

  // If a new shake took the camera's momentary position as its rest, each overlap would add a
  // small error and twenty in a row would leave the camera visibly off.
  for (int wall = 0; wall < 20; ++wall) {
    rig.CamShake();
    world.RunFrames(4);  // about 0.06 s apart
  }
  world.RunSeconds(0.5);
  EXPECT_EQ(camera.LocalPosition(), rest);
}

}  // namespace
}  // namespace Orvane::testing
