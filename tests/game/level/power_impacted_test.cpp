#include "game/level/power_impacted.h"

#include <string>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/level/obstacle_simple.h"
#include "platform/data/component_types.h"
#include "platform/motion/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/level/level_fixture.h"

namespace Orvane::testing {
namespace {

// Stands for the missile component, which answers DestroyMissile by name.
class MissileProbe : public engine::Component {
 public:
  int destroyed = 0;
  void DestroyMissile() { ++destroyed; }
  // The name given here is the one callers use, so it has to stay in step with theirs.
  void Describe(auto& fields) { fields.Operation("DestroyMissile", &MissileProbe::DestroyMissile); }
};

// An obstacle in the shape every obstacle template has: the reaction, an animator with the
// "space" variant, a kinematic body and a deadly box, away from where the character stands.
std::string Obstacle(const std::string& name, const std::string& flags, const std::string& tag = "Obstacle") {
  // `flags` is empty or a list of JSON members with no leading comma, which is added here. The tag
  // goes on both the root and the wall that carries the collider.
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 0, 40], "components": [{"type": "PowerImpacted")" +
         (flags.empty() ? "" : ", " + flags) +
         R"(}, {"type": "Animator", "_controller": "Animations/WallController"},
          {"type": "RigidBody", "isKinematic": true, "useGravity": false}], "children": [
          {"name": "Wall", "tag": ")" + tag + R"(", "components": [{"type": "MeshRenderer", "_mesh": "Cube",
          "_materials": ["Materials/ObstaclePink"]}, {"type": "BoxCollider", "isTrigger": true}]}]})";
}

class ObstacleTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    engine::ComponentTypes::Register<MissileProbe>("MissileProbe");
  }

  // Subscribes the map's obstacles as play does, then the character activates `power` at `level`.
  void Activate(Power_e power, int level) {
    // Replaces the whole table, so any power but this one has no level entry during the test.
    game().AllPowerLevel = {{power, level}};
    // Must precede the invoke: SetMap is what adds the obstacles as listeners of the character's
    // event.
    game().SetMap();
    character().onActivatePower.Invoke(power);
  }

  MissileProbe& Missile() {
    engine::BoxCollider& body = Body("Projectile");
    return body.Object().AddComponent<MissileProbe>();
  }
};

TEST_F(ObstacleTest, TimeSlowsEveryObstacleByItsLevel) {
  for (int level = 0; level <= 3; ++level) {
    // The ground flag and a missing obstacle tag make no difference to this power; all three kinds
    // must slow down.
    UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Solid", "") + "," +
           Obstacle("Sunk", R"("isGround": true)") + "," + Obstacle("Decor", "", "Untagged"));
    Activate(Power_e::Time, level);
    for (const char* name : {"Solid", "Sunk", "Decor"}) {
      // Each level takes off another 0.05: 0.2, 0.15, 0.1 and 0.05 for levels 0 to 3.
      EXPECT_FLOAT_EQ(Find<engine::Animator>(name).Speed(), 0.2f - 0.05f * static_cast<float>(level)) << name << " " << level;
    }
    // Lets the map replaced at the start of this turn leave the scene before the next one comes.
    world.RunFrames(1);
  }
}

TEST_F(ObstacleTest, SpaceSwitchesEveryObstacleToItsVariant) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Solid", "") + "," +
         Obstacle("Sunk", R"("isGround": true)") + "," + Obstacle("Decor", "", "Untagged"));
  Activate(Power_e::Space, 0);
  // Setting the flag changes a parameter; the animator moves to the state only when it updates, so
  // frames have to run.
  world.RunFrames(2);
  for (const char* name : {"Solid", "Sunk", "Decor"}) {
    EXPECT_TRUE(Find<engine::Animator>(name).GetBool("space")) << name;
    EXPECT_EQ(Find<engine::Animator>(name).CurrentStateName(), "Space") << name;
  }
}

struct Reality {
  int level;
  float low, high;  // bounds of the faded fraction
};

class RealityFade : public ObstacleTest, public ::testing::WithParamInterface<Reality> {};

TEST_P(RealityFade, FadesTheExpectedShareOfDestroyableObstaclesOnly) {
  constexpr int kCount = 300;
  // These two are kept out of the count and checked apart, since neither may fade at any level.
  std::string children = std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Sunk", R"("isGround": true)") +
                         "," + Obstacle("Fixed", R"("canBeDestroyed": false)");
  for (int i = 0; i < kCount; ++i) children += "," + Obstacle("O" + std::to_string(i), "");
  UseMap(children);

  Activate(Power_e::Reality, GetParam().level);

  int faded = 0;
  for (int i = 0; i < kCount; ++i) {
    // A disabled collider marks a faded obstacle. It is switched off at once, so no frame has to
    // run first.
    if (!Find<engine::BoxCollider>("O" + std::to_string(i) + "/Wall").Enabled()) ++faded;
  }
  const float share = static_cast<float>(faded) / kCount;
  EXPECT_GE(share, GetParam().low);
  EXPECT_LE(share, GetParam().high);
  EXPECT_TRUE(Find<engine::BoxCollider>("Sunk/Wall").Enabled()) << "ground never fades";
  EXPECT_TRUE(Find<engine::BoxCollider>("Fixed/Wall").Enabled()) << "nor an indestructible obstacle";
}

// In counts out of 300: 87 to 123 faded at level 0, and 177 to 213 at level 3.
INSTANTIATE_TEST_SUITE_P(Levels, RealityFade, ::testing::Values(Reality{0, 0.29f, 0.41f}, Reality{3, 0.59f, 0.71f}));

TEST_F(ObstacleTest, ARealityGhostFadesItsOwnMaterialsAndLetsTheCharacterThrough) {
  // Both walls name the same material file, so a change to the shared material would show up on
  // Other.
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Ghost", "") + "," + Obstacle("Other", ""));
  auto& ghost = Find<PowerImpacted>("Ghost");
  auto& renderer = Find<engine::MeshRenderer>("Ghost/Wall");
  auto& other = Find<engine::MeshRenderer>("Other/Wall");

  ghost.ActivateReality();
  EXPECT_FALSE(Find<engine::BoxCollider>("Ghost/Wall").Enabled());
  const engine::Material& faded = Live(renderer.SharedMaterial());
  // The switch to transparent drawing is checked piece by piece: depth writes go off, and the
  // queue rises to 3000 from the 2000 that Other keeps.
  EXPECT_EQ(faded.GetTag("RenderType"), "Transparent");
  EXPECT_EQ(faded.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(faded.GetInt("_DstBlend"), 10);
  EXPECT_EQ(faded.GetInt("_ZWrite"), 0);
  EXPECT_TRUE(faded.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(faded.IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_FALSE(faded.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
  EXPECT_EQ(faded.RenderQueue(), 3000);

  world.RunSeconds(0.25);
  // Alpha runs from 1 to 0.25 in half a second, so halfway it is 1 - 0.75 * 0.5 = 0.625.
  EXPECT_NEAR(Live(renderer.SharedMaterial()).Color().a, 0.625f, 0.05f) << "linear";
  world.RunSeconds(0.3);
  EXPECT_FLOAT_EQ(Live(renderer.SharedMaterial()).Color().a, 0.25f);
  EXPECT_FLOAT_EQ(Live(other.SharedMaterial()).Color().a, 1.0f);
  EXPECT_EQ(Live(other.SharedMaterial()).RenderQueue(), 2000);
}

// The first matching rule decides, in order: ground, destroyer, missile, player.
struct Contact {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* flags;
  const char* ownTag;
  const char* otherTag;
  bool breaks;
  int losses;
  float pitchLow, pitchHigh;  // of "DestroyObstacle"; 0 when it does not play
};

class TriggerRule : public ObstacleTest, public ::testing::WithParamInterface<Contact> {};

TEST_P(TriggerRule, DecidesTheOutcome) {
  const Contact& c = GetParam();
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Target", c.flags, c.ownTag));
  CountingCharacter& runner = UseCountingRunner();
  game().SetState(Game::States::Playing);
  // A reference rather than a pointer: it turns empty once the obstacle is destroyed, which is how
  // breaking is observed.
  const engine::Ref<engine::SceneObject> target = At("Target");
  MissileProbe* missile = nullptr;
  // The runner's own collider serves for "Player"; a projectile needs the probe as well, and other
  // tags need just a body.
  engine::Collider* other = runnerCollider;
  if (std::string(c.otherTag) == "Projectile") {
    missile = &Missile();
    other = missile->Object().GetComponent<engine::Collider>();
  } else if (std::string(c.otherTag) != "Player") {
    other = &Body(c.otherTag);
  }
  // Leaves only the sounds of the contact itself to be counted.
  sounds.Clear();

  Enter(Find<PowerImpacted>("Target"), *other);
  world.RunFrames(1);

  EXPECT_EQ(!target, c.breaks);
  EXPECT_EQ(runner.losses, c.losses);
  if (missile) {
    // An obstacle that ignores the missile must also leave the missile alone, so both go together.
    EXPECT_EQ(missile->destroyed, c.breaks ? 1 : 0);
  }
  // An upper bound of 0 means silence; otherwise the clip must play exactly once.
  ASSERT_EQ(Plays("DestroyObstacle"), c.pitchHigh > 0 ? 1 : 0);
  for (const engine::AudioPlayRecord& play : sounds.Plays()) {
    if (play.clip != "Sounds/Effects/DestroyObstacle") continue;
    EXPECT_GE(play.pitch, c.pitchLow);
    EXPECT_LE(play.pitch, c.pitchHigh);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerRule,
    ::testing::Values(Contact{"GroundIgnoresDestroyers", R"("isGround": true)", "Obstacle", "Destroyer", false, 0, 0, 0},
                      Contact{"GroundIgnoresMissiles", R"("isGround": true)", "Obstacle", "Projectile", false, 0, 0, 0},
                      Contact{"GroundIgnoresThePlayer", R"("isGround": true)", "Obstacle", "Player", false, 0, 0, 0},
                      Contact{"IndestructibleIgnoresDestroyers", R"("canBeDestroyed": false)", "Obstacle", "Destroyer", false, 0, 0, 0},
                      Contact{"DestroyerBreaks", "", "Obstacle", "Destroyer", true, 0, 0.6f, 0.8f},
                      Contact{"DestroyerBreaksASawHigher", R"("isSaw": true)", "Obstacle", "Destroyer", true, 0, 1.2f, 1.4f},
                      Contact{"MissileBreaksSilently", "", "Obstacle", "Projectile", true, 0, 0, 0},
                      Contact{"ObstacleKills", "", "Obstacle", "Player", false, 1, 0, 0},
                      Contact{"UntaggedNeverKills", "", "Untagged", "Player", false, 0, 0, 0},
                      Contact{"OtherBodiesDoNothing", "", "Obstacle", "Untagged", false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<Contact>& param) { return std::string(param.param.name); });

// A retry places the fresh map while the dead character is still in the scene: its touch, or
// any touch outside play, must not end the level of the character that replaced it.
TEST_F(ObstacleTest, OnlyTheCurrentCharacterLosesAndOnlyWhilePlaying) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Target", "") + "," + Obstacle("Simple", ""));
  CountingCharacter& runner = UseCountingRunner();
  engine::SceneObject& leaving = world.GetScene().CreateObject("Leaving");
  leaving.SetTag("Player");
  // Has the tag, the component and a collider like the runner, but player().character points to
  // the runner.
  leaving.AddComponent<CountingCharacter>();
  auto& leavingCollider = leaving.AddComponent<engine::CapsuleCollider>();
  auto& simple = At("Simple").AddComponent<ObstacleSimple>();
  // One obstacle is touched by trigger and the other by collision, so a valid touch costs the
  // runner two losses.
  const auto touchBoth = [&](engine::Collider& by) {
    Enter(Find<PowerImpacted>("Target"), by);
    engine::Collision hit{by, by.Object(), nullptr};
    engine::ComponentHooks::CollisionEnter(simple, hit);
  };

  touchBoth(*runnerCollider);
  EXPECT_EQ(runner.losses, 0) << "not playing";
  game().SetState(Game::States::Playing);
  touchBoth(leavingCollider);
  EXPECT_EQ(runner.losses, 0) << "touched by a character that is not the player's";
  touchBoth(*runnerCollider);
  EXPECT_EQ(runner.losses, 2);
}

TEST_F(ObstacleTest, AMissileCollidingWithGroundBreaksIt) {
  // Both are ground and take the same missile in turn; only the flag differs. The count of 1 below
  // shows that the indestructible one did not use the missile up.
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Floor", R"("isGround": true)") + "," +
         Obstacle("Fixed", R"("isGround": true, "canBeDestroyed": false)"));
  const engine::Ref<engine::SceneObject> floor = At("Floor");
  const engine::Ref<engine::SceneObject> fixed = At("Fixed");
  MissileProbe& missile = Missile();
  auto& collider = Live(missile.Object().GetComponent<engine::Collider>());
  engine::Collision hit{collider, missile.Object(), nullptr};

  // Ground ignores a missile that enters its trigger, as the rule table has it; a solid collision
  // is the path that breaks it.
  engine::ComponentHooks::CollisionEnter(Find<PowerImpacted>("Floor"), hit);
  engine::ComponentHooks::CollisionEnter(Find<PowerImpacted>("Fixed"), hit);
  world.RunFrames(1);

  EXPECT_FALSE(floor);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(missile.destroyed, 1);
}

TEST_F(ObstacleTest, ABrokenCrateLeavesItsPiecesAndItsEffectInTheMap) {
  Map& map = UseMap(std::string(kGround) + "," + std::string(kEnd) +
                    R"(, {"template": "Templates/Level/Crate", "position": [1, 0, 30], "rotation": [0, 30, 0]})");
  const engine::Ref<engine::SceneObject> crate = At("Crate");
  // Used again after the crate is gone, so the broken copy has to be moved out of the crate before
  // that.
  engine::SceneObject& broken = At("Crate/Broken");
  const glm::vec3 where = broken.Transform().Position();
  ASSERT_FALSE(broken.ActiveInHierarchy());

  Enter(Find<PowerImpacted>("Crate"), Body("Destroyer"));
  world.RunFrames(1);

  EXPECT_FALSE(crate);
  EXPECT_EQ(broken.Parent(), &map.Object());
  EXPECT_TRUE(broken.ActiveInHierarchy());
  EXPECT_LT(glm::distance(broken.Transform().Position(), where), 0.05f);
  engine::SceneObject* fx = map.Object().FindChild("Obstacle Break");
  ASSERT_TRUE(fx);
  // The crate stands at (1, 0, 30), so the effect belongs one unit above its origin.
  EXPECT_LT(glm::distance(fx->Transform().Position(), glm::vec3(1, 1, 30)), 0.01f) << "at the effects' point";
}

// Its pieces ride the part that slides, so a wall breaks where it is, not where it started.
TEST_F(ObstacleTest, ASlidingWallBreaksWhereItHasSlidTo) {
  Map& map = UseMap(std::string(kGround) + "," + std::string(kEnd) +
                    R"(, {"template": "Templates/Level/SlidingWall", "name": "Slider", "position": [0, 0, 30]})");
  engine::SceneObject& wall = At("Slider/Wall");
  engine::SceneObject& broken = At("Slider/Wall/Broken");
  const glm::vec3 start = wall.Transform().Position();
  world.RunSeconds(0.7);
  const glm::vec3 slid = wall.Transform().Position();
  engine::Node& piece = At("Slider/Wall/Broken/Piece 1").Transform();
  // World size, with the scale of every parent in it, so the change of parent must not alter it.
  const glm::vec3 size = piece.LossyScale();
  // If the wall had not moved, breaking at the start and breaking in place could not be told
  // apart.
  ASSERT_GT(glm::distance(slid, start), 0.5f) << "the wall moves";

  Enter(Find<PowerImpacted>("Slider"), Body("Destroyer"));
  world.RunFrames(1);

  EXPECT_EQ(broken.Parent(), &map.Object());
  EXPECT_TRUE(broken.ActiveInHierarchy());
  EXPECT_LT(glm::distance(broken.Transform().Position(), slid), 0.6f);
  EXPECT_LT(glm::distance(piece.LossyScale(), size), 1e-3f) << "a piece keeps its size once let go";
}

TEST_F(ObstacleTest, TheSnapShrinksAnObstacleAwayWithItsDust) {
  Map& map = UseMap(std::string(kGround) + "," + std::string(kEnd) +
                    R"(, {"template": "Templates/Level/Crate", "position": [0, 0, 30], "components": [{"type": "PowerImpacted", "canBeDestroyed": false}]})");
  const engine::Ref<engine::SceneObject> crate = At("Crate");

  Find<PowerImpacted>("Crate").ActivateClack();
  // The dust hangs from the map, so it does not go with the crate.
  ASSERT_TRUE(map.Object().FindChild("Obstacle Dirt"));
  world.RunSeconds(0.25);
  // A straight run from 1 down to 0.1 over half a second gives 1 - 0.9 * 0.5 = 0.55 midway.
  EXPECT_NEAR(crate->Transform().LocalScale().x, 0.55f, 0.05f) << "linear";
  world.RunSeconds(0.3);
  EXPECT_FALSE(crate) << "gone once it has shrunk, indestructible or not";
}

struct Hearing {
  float distance;
  int plays;
};

class Trapdoor : public ObstacleTest, public ::testing::WithParamInterface<Hearing> {};

TEST_P(Trapdoor, IsHeardOnlyCloserThanSixtyUnits) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + R"(, {"template": "Templates/Level/Trapdoor", "position": [0, 0, 0]})");
  character().Object().Transform().SetPosition({0, 0, GetParam().distance});
  sounds.Clear();
  Find<PowerImpacted>("Trapdoor").TrapdoorImpact();
  EXPECT_EQ(Plays("ImpactTrapdoor"), GetParam().plays);
}

// The limit is strict: at exactly 60.0 nothing is heard.
INSTANTIATE_TEST_SUITE_P(Distances, Trapdoor, ::testing::Values(Hearing{59.9f, 1}, Hearing{60.0f, 0}, Hearing{75.0f, 0}));

TEST_F(ObstacleTest, TheTrapdoorAnimationSlamsWithItsSound) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + R"(, {"template": "Templates/Level/Trapdoor", "position": [0, 0, 10]})");
  character().Object().Transform().SetPosition({0, 0, 0});
  sounds.Clear();
  // The test does not call TrapdoorImpact here, so the single sound has to come from the
  // animation's own run.
  world.RunSeconds(2.1);
  EXPECT_EQ(Plays("ImpactTrapdoor"), 1);
}

// The templates' moving parts reach a character standing in their way, through real contacts.
TEST_F(ObstacleTest, AHammerSwingsAndATrapdoorOpensIntoTheCharacter) {
  for (const char* name : {"Hammer", "Trapdoor"}) {
    SCOPED_TRACE(name);
    UseMap(std::string(kGround) + "," + std::string(kEnd) + R"(, {"template": "Templates/Level/)" + name + R"("})");
    // The turn before killed its character, so each turn starts with a new one.
    player().ChangeCharacter(CharacterType::Ririze);
    game().SetState(Game::States::Playing);
    world.RunFrames(1);
    ASSERT_TRUE(character().isAlive());
    world.RunSeconds(1.0);
    EXPECT_FALSE(character().isAlive());
  }
}

TEST_F(ObstacleTest, AnObstacleStopsListeningWhenItGoes) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Obstacle("Solid", ""));
  world.RunFrames(1);  // the replaced shipped map, obstacles and all, is gone after this frame
  // Counted after the old map's obstacles are gone; counted earlier, their leaving would blur the
  // difference below.
  const size_t before = character().onActivatePower.ListenerCount();
  game().SetMap();
  ASSERT_EQ(character().onActivatePower.ListenerCount(), before + 1);
  // A listener left behind would be called for an obstacle that no longer exists when the next
  // power is activated.
  world.GetScene().Destroy(At("Solid"));
  world.RunFrames(1);
  EXPECT_EQ(character().onActivatePower.ListenerCount(), before);
}

// Every obstacle template carries what the powers act on.
TEST_F(ObstacleTest, ObstacleTemplatesCarryTheirReactionAndASpaceVariant) {
  // The pre-broken copy rides the moving part it breaks from, so it may sit deeper in the tree.
  const auto holdsBroken = [](const engine::SceneObject& object, const auto& self) -> bool {
    // A lambda cannot refer to itself by name, so it receives itself as `self`. The search goes
    // depth first and stops at the first match.
    for (int i = 0; i < object.ChildCount(); ++i) {
      if (object.Child(i).Name() == "Broken" || self(object.Child(i), self)) return true;
    }
    return false;
  };
  for (const char* name : {"Hammer", "Saw", "SlidingWall", "RotatingBar", "Crate", "Trapdoor"}) {
    SCOPED_TRACE(name);
    world.Logs().Clear();
    UseMap(std::string(kGround) + "," + std::string(kEnd) + R"(, {"template": "Templates/Level/)" + name + R"(", "name": "Subject"})");
    world.RunSeconds(0.5);
    for (const engine::LogLine& line : world.Logs().Lines()) {
      EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;  // clips load and find their parts
    }
    auto& obstacle = Find<PowerImpacted>("Subject");
    auto& animator = Live(obstacle.animator());
    // Sets the parameter straight on the animator, so the check covers the template's controller
    // and not the power.
    animator.SetBool("space", true);
    world.RunFrames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Space");
      if (obstacle.canBeDestroyed) {
      EXPECT_TRUE(holdsBroken(At("Subject"), holdsBroken));
    }
  }
}

}  // namespace
}  // namespace Orvane::testing
