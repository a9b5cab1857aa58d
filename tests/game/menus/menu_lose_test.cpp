/*
 * Plays three losses in one world, since the count of losses in a row has to carry over from one
 * to the next. Buttons are pressed by clicks, and the result is read from the state machine and
 * the save data.
 */
#include "game/menus/menu_lose.h"

#include <gtest/gtest.h>

#include "tests/game/menus/menus_fixture.h"

namespace Orvane::testing {
namespace {

TEST(MenuLose, OffersTheSkipFromTheSecondLossInARow) {
  MenusWorld world;
  engine::SceneObject& skip = world.Find("MenuLose/Skip Button");
  const int level = world.data().GetLevel();

  world.game().SetState(Game::States::Lose);
  world.RunFrames(1);
  EXPECT_FALSE(skip.ActiveSelf()) << "first loss";
  world.Click(world.Find("MenuLose/Retry Button"));
  EXPECT_EQ(world.game().state(), Game::States::Home);
  EXPECT_EQ(world.data().GetLevel(), level) << "a retry replays the level";

  // The retry led through Home without clearing the count, so this loss is the second.
  world.game().SetState(Game::States::Lose);
  world.RunFrames(1);
  EXPECT_TRUE(skip.ActiveSelf()) << "second loss in a row";
  world.Click(skip);
  EXPECT_EQ(world.game().state(), Game::States::Home);
  EXPECT_EQ(world.game().multiLose, 0);
  EXPECT_EQ(world.data().GetLevel(), level + 1);

  world.game().SetState(Game::States::Lose);
  world.RunFrames(1);
  EXPECT_FALSE(skip.ActiveSelf()) << "a skip starts the count again";
}

}  // namespace
}  // namespace Orvane::testing
