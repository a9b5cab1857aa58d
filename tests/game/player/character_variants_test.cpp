// The shipped variants in the shipped game scene: starting powers and speeds, DiziZez's missile
// timeline and homing, what a win, a reset and an ad do to missiles, Zeve's stomp and the
// footstep relay every character's walk clip calls.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "game/level/power_impacted.h"
#include "game/menus/menu_ads.h"
#include "game/player/animation_character.h"
#include "game/player/character_variants.h"
#include "game/player/dizi_zez_character.h"
#include "game/player/finger_missile.h"
#include "platform/data/instantiate.h"
#include "platform/motion/animator.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

constexpr float kEps = 1e-3f;

// Counts top-level objects, which is where missiles and their explosions live. Those already
// marked for destruction are left out.
int RootsNamed(engine::Scene& scene, const std::string& name) {
  int count = 0;
  for (int i = 0; i < scene.RootCount(); ++i) {
    const engine::SceneObject& root = scene.Root(i);
    if (root.Name() == name && !root.IsBeingDestroyed()) ++count;
  }
  return count;
}

class VariantTest : public GameSceneTest {
 protected:
  // The type has to be set between the two calls: the starting power is given when play begins, so
  // a change after Play would come too late for it.
  void PlayAs(CharacterType type) {
    StartGame();
    game().ChangeCharacterType(type);
    Play();
  }
  // The cast gives null for another character class, so this is for tests that play as DiziZez.
  DiziZezCharacter& dizi() { return Live(dynamic_cast<DiziZezCharacter*>(&character())); }
  // Walks down one named child at a time, so each name must match the character template's
  // hierarchy exactly.
  engine::SceneObject& LaunchPoint() {
    engine::SceneObject* at = &character().Object();
    for (const char* name : {"Model", "Body", "LeftArm", "LeftHand", "Launch Point"}) at = Live(at).FindChild(name);
    return Live(at);
  }
};

// What a variant should have at the start of play. The two speeds are separate because a starting
// Mind changes one and not the other.
struct StartCase {
  CharacterType type;
  std::vector<Power_e> held;
  float speed;
  float baseSpeed;
};

class StartingPowerTest : public VariantTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingPowerTest, PlayStartsWithTheVariantsPowerAndSpeed) {
  PlayAs(GetParam().type);
  // Built in the fixed order of the loop below, and vectors compare in order, so a case with
  // several powers has to list them in that same order.
  std::vector<Power_e> held;
  for (Power_e power : {Power_e::Soul, Power_e::Time, Power_e::Reality, Power_e::Space, Power_e::Mind, Power_e::Power}) {
    if (character().IsStoneActive(power)) held.push_back(power);
  }
  EXPECT_EQ(held, GetParam().held);
  EXPECT_FLOAT_EQ(player().speed, GetParam().speed);
  EXPECT_FLOAT_EQ(player().baseSpeed(), GetParam().baseSpeed) << "Mind raises only the base speed";
  // A starting power shows no overlay: the in-game menu switched them off after InitCharacter.
  EXPECT_FALSE(Live(Live(game().menuGame.Get()).spirit.Get()).ActiveSelf());
}

// Panther's 33.75 is one and a half times the usual 22.5. Vision and DiziZez start with Mind,
// which adds 5 to the base speed and leaves the current speed at 22.5.
INSTANTIATE_TEST_SUITE_P(
    Variants, StartingPowerTest,
    ::testing::Values(StartCase{CharacterType::Ririze, {}, 22.5f, 22.5f},
                      StartCase{CharacterType::RirizeColorful, {}, 22.5f, 22.5f},
                      StartCase{CharacterType::Claws, {}, 22.5f, 22.5f},
                      StartCase{CharacterType::Panther, {}, 33.75f, 33.75f},
                      StartCase{CharacterType::Zeve, {Power_e::Space}, 22.5f, 22.5f},
                      StartCase{CharacterType::Vision, {Power_e::Mind}, 22.5f, 27.5f},
                      StartCase{CharacterType::DiziZez, {Power_e::Mind}, 22.5f, 27.5f}));

// Goes through the enum by number, so it depends on its order: types 1 to 5 need a class derived
// from Character, the others use Character itself. The names are gathered in a set, where two
// types sharing a template would collapse into one and leave fewer than nine.
TEST_F(VariantTest, EveryTypeHasItsOwnTemplateAndCharacterClass) {
  StartGame();
  std::set<std::string> figures;
  for (int t = 0; t < static_cast<int>(CharacterType::Count); ++t) {
    player().ChangeCharacter(static_cast<CharacterType>(t));
    world.RunFrames(1);
    Character& c = character();
    figures.insert(c.Object().Name());
    const bool special = t >= 1 && t <= 5;
    EXPECT_EQ(typeid(c) != typeid(Character), special) << c.Object().Name();
    EXPECT_EQ(c.stones().size(), 6u) << c.Object().Name();
    EXPECT_TRUE(c.Object().GetComponent<AnimationCharacter>()) << c.Object().Name();
  }
  EXPECT_EQ(figures.size(), 9u);
}

// Mind adds its 5 to Panther's own base: 33.75 + 5 = 38.75. The current speed takes that value
// when the halt ends at 1.25 s, just before the check.
TEST_F(VariantTest, PantherAfterAMindDoorRunsAtThirtyEightSeventyFive) {
  PlayAs(CharacterType::Panther);
  character().TakePower(Power_e::Mind);
  world.RunSeconds(1.3);
  EXPECT_FLOAT_EQ(player().speed, 38.75f);
}

TEST_F(VariantTest, ZeveIsInSpaceFromTheFirstFrameAndEveryStepShakesAndStomps) {
  PlayAs(CharacterType::Zeve);
  const Map& map = Live(game().map.Get());
  int obstacles = 0;
  for (const auto& entry : map.impacted) {
    const PowerImpacted* obstacle = entry.Get();
    engine::Animator* animator = obstacle ? obstacle->Object().GetComponentInChildren<engine::Animator>() : nullptr;
    // Ground pieces and obstacles without an animator have no space state to check, and an empty
    // reference is passed over too.
    if (!animator || obstacle->isGround) continue;
    ++obstacles;
    EXPECT_TRUE(animator->GetBool("space")) << obstacle->Object().Name();
  }
  // Without this the loop could skip each entry and the test would pass having checked nothing.
  EXPECT_GT(obstacles, 0);

  world.RunSeconds(0.5);  // past the shake of the starting power
  engine::Node& camera = Live(Live(OVBehaviour::CAM.Get()).ovCamera.Get()).Transform();
  const glm::vec3 still = camera.LocalPosition();
  // A known place for the step, so that the stomp's position can be checked in numbers.
  character().Transform().SetLocalPosition({2.0f, 4.63f, 30.0f});
  Live(character().Object().GetComponent<AnimationCharacter>()).Footstep();
  // Keeps the largest offset over several frames, since a shaking camera can be close to its rest
  // in any single one.
  float furthest = 0.0f;
  for (int frame = 0; frame < 6; ++frame) {
    world.RunFrames(1);
    furthest = std::max(furthest, glm::distance(camera.LocalPosition(), still));
  }
  EXPECT_GT(furthest, 0.01f) << "the camera shook";
  engine::SceneObject* stomp = map.Object().FindChild("FootstepBig");
  ASSERT_TRUE(stomp);
  // The stomp keeps the character's x, lands 5 units ahead (30 + 5 = 35) and sits at height 0.5,
  // not at the character's 4.63.
  const glm::vec3 at = stomp->Transform().Position();
  EXPECT_NEAR(at.x, 2.0f, kEps);
  EXPECT_NEAR(at.y, 0.5f, kEps);
  EXPECT_NEAR(at.z, 35.0f, kEps);
}

TEST_F(VariantTest, TheFootstepRelayPlaysAQuietStepOfRandomPitch) {
  PlayAs(CharacterType::Claws);
  AnimationCharacter& relay = Live(character().Object().GetComponent<AnimationCharacter>());
  // Twenty steps, each far enough from the last to be heard. The exact count below would show a
  // swallowed step as well as an extra one.
  for (int i = 0; i < 20; ++i) {
    relay.Footstep();
    world.RunFrames(3);  // past the 0.03 s spacing
  }
  std::set<float> pitches;
  for (const engine::AudioPlayRecord& play : sounds.Plays()) {
    // The record holds other sounds too, and those are not bound to the volume and pitch of a
    // step.
    if (play.clip != "Sounds/Effects/Footstep") continue;
    EXPECT_FLOAT_EQ(play.volume, 0.1f);
    EXPECT_GE(play.pitch, 0.3f);
    EXPECT_LE(play.pitch, 1.2f);
    pitches.insert(play.pitch);
  }
  EXPECT_EQ(Plays("Footstep"), 20);
  // A fixed pitch would leave one value in the set. Asking for more than 10 out of 20 leaves room
  // for chance repeats.
  EXPECT_GT(pitches.size(), 10u);
}

// Follows DiziZez's missiles frame by frame: when each was first seen and where it was.
class MissileTimelineTest : public VariantTest {
 protected:
  // Times in seconds since start; -1 means that it has not happened yet.
  struct Seen {
    double firstSeen = -1;
    double leftLaunchPoint = -1;
  };
  // Steps one frame at a time, so each recorded time is accurate to about a frame. The key joins
  // index and generation: a new missile in a reused slot, say index 3 with generation 2 after
  // generation 1, gets its own entry.
  void Follow(double seconds) {
    const double end = world.GetClock().Time() + seconds;
    while (world.GetClock().Time() < end) {
      world.RunFrames(1);
      const double now = world.GetClock().Time() - start;
      for (FingerMissile* missile : dizi().Missiles()) {
        const engine::Handle handle = engine::Ref<FingerMissile>(missile).GetHandle();
        Seen& entry = seen[(uint64_t{handle.index} << 32) | handle.generation];
        if (entry.firstSeen < 0) entry.firstSeen = now;
        const float off = glm::distance(missile->Transform().Position(), LaunchPoint().Transform().Position());
        // Until launch the missile stays with the moving hand. The first frame more than 0.05 away
        // from the launch point counts as leaving it.
        if (entry.leftLaunchPoint < 0 && off > 0.05f) entry.leftLaunchPoint = now;
      }
    }
  }
  // The map is ordered by handle, which says nothing about time, so the entries are sorted by when
  // they were first seen.
  std::vector<Seen> InOrder() const {
    std::vector<Seen> ordered;
    for (const auto& [key, entry] : seen) ordered.push_back(entry);
    std::sort(ordered.begin(), ordered.end(), [](const Seen& a, const Seen& b) { return a.firstSeen < b.firstSeen; });
    return ordered;
  }
  double start = 0;
  std::map<uint64_t, Seen> seen;
};

// The first missile waits 1.5 s at the hand, from 0.8 to 2.3 s, and the second appears 3.5 s after
// the first. The second would leave only after the 5 s that are followed, so its departure is not
// checked.
TEST_F(MissileTimelineTest, FirstAtPointEightLeavesAtTwoPointThreeSecondAtAboutFourPointThree) {
  PlayAs(CharacterType::DiziZez);
  start = world.GetClock().Time() - world.GetClock().DeltaTime();  // the frame that started play
  Follow(5.0);
  const std::vector<Seen> missiles = InOrder();
  ASSERT_EQ(missiles.size(), 2u);
  EXPECT_NEAR(missiles[0].firstSeen, 0.8, 0.05);
  EXPECT_NEAR(missiles[0].leftLaunchPoint, 2.3, 0.05);
  EXPECT_NEAR(missiles[1].firstSeen, 4.3, 0.07);
}

// A missile on its own, far from the track, with obstacles placed around it.
class MissileTest : public VariantTest {
 protected:
  // Plays as a character without missiles of its own, so those counted are the ones the test
  // launched.
  void SetUp() override { PlayAs(CharacterType::Ririze); }
  // The null parent makes the missile a root of the scene. The quaternion has its w first, so 1,
  // 0, 0, 0 means no rotation.
  FingerMissile& Launch(glm::vec3 at) {
    const auto source = world.GetResources().Load<engine::Template>("Templates/Characters/FingerMissile");
    engine::SceneObject& copy = engine::Instantiate(world.GetScene(), Live(source.get()), nullptr,
                                                    engine::Placement{at, glm::quat(1, 0, 0, 0)});
    return Live(copy.GetComponent<FingerMissile>());
  }
  engine::SceneObject& Place(const std::string& templatePath, glm::vec3 at) {
    const auto source = world.GetResources().Load<engine::Template>(templatePath);
    return engine::Instantiate(world.GetScene(), Live(source.get()), nullptr, engine::Placement{at, glm::quat(1, 0, 0, 0)});
  }
  engine::RigidBody& Body(FingerMissile& missile) { return Live(missile.Object().GetComponent<engine::RigidBody>()); }
};

// The two waits bracket arming at 1.5 s after launch. Half a second at 40 units per second is 20
// units; the tolerance of 1 covers a physics step more or less.
TEST_F(MissileTest, ArmedWithoutTargetItFliesAlongWorldForwardAtForty) {
  FingerMissile& missile = Launch({500, 3, 0});
  world.RunSeconds(1.45);
  EXPECT_FALSE(missile.StartPhysic);
  EXPECT_NEAR(missile.Transform().LocalScale().x, 1.2f, 0.02f) << "grown in 0.8 s";
  world.RunSeconds(0.1);
  ASSERT_TRUE(missile.StartPhysic);
  const glm::vec3 before = missile.Transform().Position();
  world.RunSeconds(0.5);
  const glm::vec3 moved = missile.Transform().Position() - before;
  EXPECT_NEAR(moved.z, 20.0f, 1.0f);
  EXPECT_NEAR(moved.x, 0.0f, kEps);
  EXPECT_EQ(Body(missile).Velocity(), glm::vec3(0, 0, 40));
}

// The hammer lies straight ahead and nearer than the crate, so it would win if any obstacle could
// be a target.
TEST_F(MissileTest, HomesOnTheFirstDestroyableObstacleAndNeverRetargets) {
  Place("Templates/Level/Hammer", {500, 0, 30});   // not destroyable: never a target
  engine::SceneObject& first = Place("Templates/Level/Crate", {506, 0, 40});
  FingerMissile& missile = Launch({500, 1, 0});
  world.RunSeconds(1.6);
  // Now 2.15 s after launch and about 0.65 s after arming, the missile has covered some 26 of the
  // roughly 40 units to the crate, so the crate still exists.
  world.RunSeconds(0.55);
  ASSERT_TRUE(missile.target());
  // The target is a node somewhere inside the obstacle, so both sides are compared by the
  // PowerImpacted they belong to.
  EXPECT_EQ(missile.target()->GetComponentInParent<PowerImpacted>(), first.GetComponent<PowerImpacted>());
  // A second crate now nearer than the first does not take its place.
  Place("Templates/Level/Crate", missile.Transform().Position() + glm::vec3(-3, -1, 3));
  world.RunFrames(3);
  EXPECT_EQ(missile.target()->GetComponentInParent<PowerImpacted>(), first.GetComponent<PowerImpacted>());
  const glm::vec3 toTarget = glm::normalize(missile.target()->Transform().Position() - missile.Transform().Position());
  // The velocity was set from a slightly earlier position than the one read here, hence the slack
  // of 0.5.
  EXPECT_LT(glm::distance(Body(missile).Velocity(), toTarget * 40.0f), 0.5f);
}

// What the host put in place of the ad service: one full-screen ad, on screen.
class AdOnScreen : public MenuAds {
 public:
  void ShowInterstitial(std::function<void()>) override {}
  void ShowRewarded(std::function<void(bool)>) override {}
  // The answer is constant, so a test ends the ad by withdrawing the service.
  bool IsFullScreenVisible() const override { return true; }
};

TEST_F(MissileTest, WhileAnAdIsVisibleArmedMissilesGetNoNewVelocity) {
  FingerMissile& missile = Launch({500, 1, 0});
  // Armed with nothing to aim at, so the velocity is plain forward. The crate is placed only once
  // the ad is up, which makes any turn towards it show as a change in x.
  world.RunSeconds(1.6);
  ASSERT_EQ(Body(missile).Velocity(), glm::vec3(0, 0, 40));
  AdOnScreen ad;
  world.GetScene().Services().Provide<MenuAds>(ad);
  Place("Templates/Level/Crate", missile.Transform().Position() + glm::vec3(8, -1, 6));
  world.RunFrames(4);
  EXPECT_EQ(Body(missile).Velocity(), glm::vec3(0, 0, 40)) << "no homing under the ad";
  // Also needed before ad goes out of scope, because the scene was handed the object itself.
  world.GetScene().Services().Withdraw<MenuAds>();
  world.RunFrames(2);
  EXPECT_GT(Body(missile).Velocity().x, 1.0f) << "turns to its target once the ad is gone";
}

// The second call comes before a frame has run to remove the missile, as when two contacts are
// reported together, and it must not leave a second explosion.
TEST_F(MissileTest, TwoHitsInOneFrameLeaveOneExplosion) {
  FingerMissile& missile = Launch({500, 1, 0});
  world.RunFrames(1);
  missile.DestroyMissile();
  missile.DestroyMissile();
  world.RunFrames(1);
  EXPECT_EQ(RootsNamed(world.GetScene(), "MissileExplosion"), 1);
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 0);
}

TEST_F(MissileTest, AHitDestroysTheCrateAndTheMissile) {
  engine::SceneObject& crate = Place("Templates/Level/Crate", {500, 0, 30});
  // The reference turns empty once the crate is destroyed, while the plain reference above can no
  // longer be used by then.
  engine::Ref<engine::SceneObject> crateRef = crate;
  Launch({500, 1, 0});
  // Arming takes 1.5 s and 30 units at 40 per second take 0.75 s, so the hit comes at about 2.25
  // s.
  world.RunSeconds(3.0);
  EXPECT_FALSE(crateRef) << "the crate is gone";
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 0);
  EXPECT_EQ(RootsNamed(world.GetScene(), "MissileExplosion"), 1);
}

TEST_F(VariantTest, WinningWithDiziZezRemovesEveryMissileEachWithItsExplosion) {
  PlayAs(CharacterType::DiziZez);
  // The first missile appeared at 0.8 s and is still waiting at the hand, so the win has to remove
  // one that has not been launched yet.
  world.RunSeconds(1.0);
  ASSERT_EQ(dizi().Missiles().size(), 1u);
  dizi().Win();
  world.RunFrames(1);
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 0);
  EXPECT_EQ(RootsNamed(world.GetScene(), "MissileExplosion"), 1);
  // Carries the test to about 5 s of play, past the 4.3 s at which the second missile would have
  // appeared.
  world.RunSeconds(4.0);
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 0) << "no launches after a win";
}

TEST_F(VariantTest, ALossKeepsTheMissilesAndTheNextLevelRemovesThemSilently) {
  PlayAs(CharacterType::DiziZez);
  // The first missile left the hand at 2.3 s and the next is due at 4.3 s. Even with the 1.2 s
  // after the loss there is still exactly one to count.
  world.RunSeconds(2.6);
  ASSERT_EQ(dizi().Missiles().size(), 1u);
  dizi().Missiles()[0]->Transform().SetPosition({500, 3, 0});  // off the track, where it hits nothing
  character().Lose();
  world.RunSeconds(1.2);
  ASSERT_EQ(game().state(), Game::States::Lose);
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 1) << "a loss does not remove missiles";

  game().SetState(Game::States::Home);  // the retry: a fresh map and character
  world.RunFrames(1);
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 0);
  EXPECT_EQ(RootsNamed(world.GetScene(), "MissileExplosion"), 0) << "removed, not exploded";
}

// Missiles are roots of the scene and not children of the character, so destroying the character
// would not take them along; they have to be removed with it, and without explosions.
TEST_F(VariantTest, SwappingDiziZezForAnotherCharacterRemovesItsMissiles) {
  PlayAs(CharacterType::DiziZez);
  world.RunSeconds(1.0);
  ASSERT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 1);
  player().ChangeCharacter(CharacterType::Claws);
  world.RunFrames(1);
  EXPECT_EQ(RootsNamed(world.GetScene(), "FingerMissile"), 0);
  EXPECT_EQ(RootsNamed(world.GetScene(), "MissileExplosion"), 0);
}

}  // namespace
}  // namespace Orvane::testing
