/*
 * Runs the shipped game scene through its states and checks what each change does to the map, the
 * character, the menus, the sounds, the saved data and the services root. Saves are written before
 * StartGame, because Game takes them in as it starts; Play then leads from Home into a level.
 * State changes take effect within the call, but replaced objects may linger until a frame has
 * run, which is why several tests run one before counting.
 */
#include "game/core/game.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/coins.h"
#include "platform/motion/tween_system.h"
#include "services/core/a_data_manager.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

// The Map copies under the game object that are not on their way out.
std::vector<const Map*> LiveMaps(const Game& game) {
  // A replaced map can still be found under the game object while it waits to be destroyed, so it
  // has to be skipped for the count to mean maps in play.
  std::vector<const Map*> maps;
  for (const Map* map : game.Object().GetComponentsInChildren<Map>()) {
    if (!map->Object().IsBeingDestroyed()) maps.push_back(map);
  }
  return maps;
}

TEST_F(GameSceneTest, StartLoadsTheSavedProgressAndEntersHome) {
  ADataManager::SetObject(DataManager::LEVELSTONE, std::vector<LevelPower>{{Power_e::Time, 2}, {Power_e::Mind, 1}});
  ADataManager::SetObject(DataManager::CHARACTERTYPE, std::vector<CharacterType>{CharacterType::Ririze, CharacterType::Zeve});
  ADataManager::SetInt(DataManager::INDEXUNLOCK, 4);
  StartGame();

  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(game().AllPowerLevel, (std::vector<LevelPower>{{Power_e::Time, 2}, {Power_e::Mind, 1}}));
  EXPECT_EQ(game().UnlockCharacterType, (std::vector<CharacterType>{CharacterType::Ririze, CharacterType::Zeve}));
  EXPECT_EQ(game().currentIndexUnlock(), 4);
  EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuHome"});

  world.RunFrames(1);
  // Home changes the character twice (Ririze, then the chosen one): only the last one is left.
  ASSERT_EQ(LiveMaps(game()).size(), 1u);
  // The game's own reference must follow the replacement and name the surviving copy.
  EXPECT_EQ(game().map.Get(), LiveMaps(game()).front());
  // Nothing is filtered here, unlike in LiveMaps: the frame run above must already have removed
  // the replaced character.
  EXPECT_EQ(player().Object().GetComponentsInChildren<Character>().size(), 1u);
  EXPECT_FALSE(root().HasGameStarted());
}

// Having no saved list differs from having an empty one: loading must leave the scene's five
// entries alone instead of clearing them.
TEST_F(GameSceneTest, WithoutASaveTheEditorPowerListStays) {
  StartGame();
  EXPECT_EQ(game().AllPowerLevel.size(), 5u) << "the scene's list";
  EXPECT_TRUE(game().UnlockCharacterType.empty());
  EXPECT_EQ(game().GetPowerLevel(Power_e::Time), 0);
}

TEST_F(GameSceneTest, SettingTheCurrentStateDoesNothing) {
  StartGame();
  const Map* map = game().map.Get();
  const Character* before = &character();
  std::vector<States> raised;
  game().onStateChange.Add([&](States value) { raised.push_back(value); });
  // Entering Home may already have made sounds; from here on the capture holds just what the
  // repeated SetState causes. The listener above was likewise added after the start.
  sounds.Clear();

  game().SetState(States::Home);
  world.RunFrames(1);

  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(sounds.Plays().size(), 0u);
  EXPECT_EQ(game().map.Get(), map);
  EXPECT_EQ(player().character.Get(), before);
}

TEST_F(GameSceneTest, PlayReplacesMapAndCharacterAndReportsTheSavedLevel) {
  ADataManager::SetInt(DataManager::LEVEL, 3);
  StartGame();
  // Refs and not raw pointers, because a Ref turns false once its object is destroyed, which is
  // what gets checked after Play. A raw pointer could not tell.
  const engine::Ref<Map> homeMap = game().map;
  const engine::Ref<Character> homeCharacter = player().character;
  std::vector<States> raised;
  game().onStateChange.Add([&](States value) { raised.push_back(value); });

  Play();

  // Exactly one change is raised, so the Reset inside Play must not announce a state of its own.
  EXPECT_EQ(raised, std::vector<States>{States::Playing});
  EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuGame"});
  EXPECT_FALSE(homeMap) << "the map of Home is destroyed";
  EXPECT_FALSE(homeCharacter);
  ASSERT_EQ(LiveMaps(game()).size(), 1u);
  EXPECT_EQ(Live(game().map.Get()).Object().Name(), "Map2") << "level 3 plays the third map, again";
  EXPECT_TRUE(character().isAlive());
  EXPECT_TRUE(root().HasGameStarted());
  EXPECT_EQ(root().currentLevel(), 3);
}

// Lose() does not switch the state at once: after 0.9 s the game is still Playing, and at 1.1 s it
// has reached Lose. The count has to outlast the return to Home and the Reset in the next Play,
// giving 1, 2, 3, until the win puts it back to 0.
TEST_F(GameSceneTest, LossesCountUntilAWinWhichAdvancesTheLevel) {
  StartGame();
  for (int loss = 1; loss <= 3; ++loss) {
    Play();
    character().Lose();
    world.RunSeconds(0.9);
    EXPECT_EQ(game().state(), States::Playing) << "loss " << loss << ": not before 1 s";
    world.RunSeconds(0.2);
    ASSERT_EQ(game().state(), States::Lose) << "loss " << loss;
    EXPECT_EQ(game().multiLose, loss);
    EXPECT_FALSE(root().HasGameStarted()) << "the lost level is reported";
    EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuLose"});
    game().SetState(States::Home);
  }
  EXPECT_EQ(Plays("Lose"), 3);
  EXPECT_EQ(data().GetLevel(), 1) << "losing keeps the level";
  ASSERT_TRUE(resources().mapLast());

  Play();
  // No frame is run after this, so the count, the sound, the saved level and the menus must all be
  // settled inside SetState.
  game().SetState(States::Win);

  EXPECT_EQ(game().multiLose, 0);
  EXPECT_EQ(Plays("Win"), 1);
  EXPECT_EQ(data().GetLevel(), 2);
  EXPECT_FALSE(resources().mapLast()) << "the next level's map is chosen afresh";
  EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuWin"});
  EXPECT_FALSE(root().HasGameStarted());
}

// A power may be listed twice, and the entry nearer the front counts: Mind gives 2, not the later
// 1 nor the sum 3. A power without an entry gives 0.
TEST_F(GameSceneTest, GetPowerLevelReadsTheFirstEntryOfThePower) {
  StartGame();
  game().AllPowerLevel = {{Power_e::Mind, 2}, {Power_e::Power, 3}, {Power_e::Mind, 1}};
  EXPECT_EQ(game().GetPowerLevel(Power_e::Mind), 2);
  EXPECT_EQ(game().GetPowerLevel(Power_e::Power), 3);
  EXPECT_EQ(game().GetPowerLevel(Power_e::Soul), 0);
}

// Unlocking does not look for duplicates: the same type twice makes two entries, in the game's
// list and in the saved one alike. Both changes fall in one frame, yet a single character may be
// left after it.
TEST_F(GameSceneTest, ChangeCharacterTypeAppendsAgainAndSaves) {
  StartGame();
  const engine::Ref<Character> before = player().character;
  game().ChangeCharacterType(CharacterType::Ririze);
  game().ChangeCharacterType(CharacterType::Ririze);
  world.RunFrames(1);

  const std::vector<CharacterType> twice{CharacterType::Ririze, CharacterType::Ririze};
  EXPECT_EQ(game().UnlockCharacterType, twice);
  EXPECT_EQ(data().GetCharacterType(), twice);
  EXPECT_FALSE(before) << "the player took a fresh character";
  EXPECT_EQ(player().Object().GetComponentsInChildren<Character>().size(), 1u);
}

TEST_F(GameSceneTest, AddIndexUnlockSavesTheRaisedCounter) {
  StartGame();
  game().AddIndexUnlock();
  game().AddIndexUnlock();
  EXPECT_EQ(game().currentIndexUnlock(), 2);
  EXPECT_EQ(data().GetIndexUnlock(), 2);
}

TEST_F(GameSceneTest, ResetStopsTweensWhereTheyAreWithoutCompletingThem) {
  StartGame();
  engine::TweenSystem& tweens = engine::TweensOf(world.GetScene());
  // A default ease unlike the built-in one, so that the last check can see Reset restore the
  // settings.
  tweens.Reset({.defaultEase = engine::Ease::OutBack});
  float value = 0;
  int completed = 0;
  tweens.To<float>(nullptr, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 1.0f)
      .SetEase(engine::Ease::Linear)
      .OnComplete([&] { ++completed; });
  world.RunSeconds(0.5);
  const float halfway = value;
  ASSERT_GT(halfway, 0.0f);

  game().Reset();
  // Long enough for the tween, half done after 0.5 s of its 1 s, to reach 10 and complete if it
  // were still running. Nothing may write value any more, so it is compared exactly.
  world.RunSeconds(1);

  EXPECT_EQ(value, halfway);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_EQ(tweens.Settings().defaultEase, engine::TweenSettings{}.defaultEase) << "default settings again";
}

TEST_F(GameSceneTest, TheHomeMenuPlayButtonStartsTheLevel) {
  StartGame();
  world.RunFrames(1);
  // Goes through the button itself, where Play() calls Reset and SetState directly, so this covers
  // the shipped menu's wiring. Should the button be renamed, Live aborts on the null child.
  world.Click(Live(Live(game().menuHome.Get()).Object().FindChild("Play Button")));
  world.RunSeconds(0.5);
  EXPECT_EQ(game().state(), Game::States::Playing);
  EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuGame"});
  EXPECT_TRUE(character().isAlive());
}

TEST_F(GameSceneTest, SavedCoinChangesReachTheCounterOfTheScene) {
  StartGame();
  std::vector<std::pair<int, bool>> changes;
  Live(game().coins.Get()).onCoinsValueChanged().Add([&](int value, bool add) { changes.emplace_back(value, add); });
  data().AddCoins(300);
  data().RemoveCoins(100);
  // Listeners get the new balance, not the amount, with a flag for adding: 0 + 300 gives {300,
  // true}, then 300 - 100 gives {200, false}. No frame is run, so both calls must report at once.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{300, true}, {200, false}}));
  EXPECT_EQ(data().GetCoins(), 200);
}

}  // namespace
}  // namespace Orvane::testing
