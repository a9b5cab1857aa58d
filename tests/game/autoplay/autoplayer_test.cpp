#include "game/autoplay/autoplayer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/menus/menu_lose.h"
#include "game/menus/menu_shop.h"
#include "platform/device/quit_request.h"
#include "platform/ui/scroll_rect.h"
#include "services/ui/ov_rate_popup.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;
using Outcome = AutoplayAttempt::Outcome;

class AutoplayerTest : public GameSceneTest {
 protected:
  // Frames with the autoplayer looking before each, until it is done; `eachFrame` runs between.
  void PlayUntilDone(Autoplayer& bot, const std::function<void()>& eachFrame = {}, int maxFrames = 60 * 600) {
    for (int frame = 0; frame < maxFrames && !bot.Done(); ++frame) {
      bot.BeforeFrame();
      world.RunFrames(1);
      if (eachFrame) eachFrame();
    }
    ASSERT_TRUE(bot.Done()) << "the autoplayer did not finish its attempts";
  }

  // A frame step that kills the first two attempts: a wall spawned ahead of the character that
  // runs into it.
  std::function<void()> RamTheFirstTwoAttempts() {
    struct Ram {
      int rams = 0;
      engine::Ref<engine::SceneObject> wall;
    };
    auto ram = std::make_shared<Ram>();
    return [this, ram] {
      if (game().state() != States::Playing) return;
      Map& map = Live(game().map.Get());
      if (ram->rams < 2 && (!ram->wall.Get() || ram->wall.Get()->Parent() != &map.Object())) {
        engine::SceneObject& spawned =
            world.Spawn(R"({"name": "Ram", "tag": "Obstacle", "scale": [12, 4, 1], "components": [{"type": "BoxCollider"}, {"type": "ObstacleSimple"}]})");
        spawned.SetParent(&map.Object());
        const glm::vec3 at = Live(player().rbCharacter.Get()).Position();
        spawned.Transform().SetPosition({0.0f, at.y, at.z + 6.0f});
        ram->wall = &spawned;
        ++ram->rams;
      }
      if (engine::SceneObject* moving = ram->wall.Get()) {
        moving->Transform().SetPosition(moving->Transform().Position() + glm::vec3(0.0f, 0.0f, -1.0f));
      }
    };
  }
};

// A figure of the summary line, as "earned 2000" holds it.
int SummaryFigure(const std::string& summary, const std::string& name) {
  std::smatch found;
  if (!std::regex_search(summary, found, std::regex(" " + name + " ([0-9]+)"))) {
    ADD_FAILURE() << name << " missing in: " << summary;
    return -1;
  }
  return std::stoi(found[1]);
}

// The first shipped maps: levels that forgive, each with a door of every power beside the line.
TEST_F(AutoplayerTest, WinsTheFirstMapsAndReportsWhatTheSaveShows) {
  StartGame();
  Autoplayer bot(world.GetEngine(), {.levels = 3, .seed = 5});
  std::vector<std::string> lines;
  bot.onAttempt = [&](const AutoplayAttempt& attempt) { lines.push_back(Autoplayer::Line(attempt)); };
  int framesAsked = 0;
  const engine::SceneObject& question = Live(Live(game().menuHome.Get()).quitQuestion.Get()).Object();

  PlayUntilDone(bot, [&] { framesAsked += question.ActiveInHierarchy() ? 1 : 0; });

  EXPECT_GT(framesAsked, 0) << "the back button on the home screen asks whether to quit";
  EXPECT_FALSE(Live(world.GetScene().Services().Find<engine::QuitRequest>()).Requested()) << "it stays";
  ASSERT_EQ(bot.Attempts().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bot.Attempts()[static_cast<size_t>(i)].outcome, Outcome::Won) << lines[static_cast<size_t>(i)];
    EXPECT_EQ(bot.Attempts()[static_cast<size_t>(i)].level, i + 1);
  }
  EXPECT_EQ(lines[0], "level 1 map Map0 char Ririze won powers Time,Reality,Space,Power,Mind walls 5 coins 500");
  EXPECT_THAT(lines[1], ::testing::StartsWith("level 2 map Map1 char Ririze won"));
  EXPECT_EQ(game().state(), States::Home) << "done means back home with the rewards collected";
  EXPECT_EQ(data().GetLevel(), 4);
  EXPECT_THAT(bot.Summary(), ::testing::StartsWith("summary attempts 3 won 3 lost 0 skipped 0 stuck 0 coins " +
                                                   std::to_string(data().GetCoins())));
}

// A wall as wide as the track rams the character in its first two attempts: the first loss is
// retried, the second skipped, and the next level is played normally.
TEST_F(AutoplayerTest, RetriesALossAndSkipsTheSecondInARow) {
  StartGame();
  Autoplayer bot(world.GetEngine(), {.levels = 3, .seed = 2});

  PlayUntilDone(bot, RamTheFirstTwoAttempts());

  ASSERT_EQ(bot.Attempts().size(), 3u);
  EXPECT_EQ(bot.Attempts()[0].outcome, Outcome::Lost);
  EXPECT_EQ(bot.Attempts()[1].outcome, Outcome::Skipped);
  EXPECT_EQ(bot.Attempts()[2].outcome, Outcome::Won);
  EXPECT_EQ(bot.Attempts()[1].level, 1) << "a retry plays the same level";
  EXPECT_EQ(bot.Attempts()[2].level, 2) << "the skip advanced it";
  EXPECT_EQ(data().GetLevel(), 3);
  EXPECT_EQ(game().multiLose, 0);
}

TEST_F(AutoplayerTest, APatientPlayerRetriesUntilItsLossesAllowASkip) {
  StartGame();
  Autoplayer bot(world.GetEngine(), {.levels = 3, .seed = 2, .lossesBeforeSkip = 3});

  PlayUntilDone(bot, RamTheFirstTwoAttempts());

  ASSERT_EQ(bot.Attempts().size(), 3u);
  EXPECT_EQ(bot.Attempts()[0].outcome, Outcome::Lost);
  EXPECT_EQ(bot.Attempts()[1].outcome, Outcome::Lost) << "two losses: the skip offered is not taken";
  EXPECT_EQ(bot.Attempts()[2].outcome, Outcome::Won);
  EXPECT_EQ(bot.Attempts()[2].level, 1);
}

// Past three attempts it would look into the shop, and each win offers a doubled reward: a
// player who takes no video passes both by.
TEST_F(AutoplayerTest, APlayerWhoTakesNoVideoNeverAsksForOne) {
  StartGame();
  Autoplayer bot(world.GetEngine(), {.levels = 6, .seed = 5, .takesVideos = false});
  bool shopped = false;
  const engine::SceneObject& shop = Live(Live(game().menuHome.Get()).MenuShop.Get()).Object();

  PlayUntilDone(bot, [&] { shopped = shopped || shop.ActiveInHierarchy(); });

  EXPECT_EQ(SummaryFigure(bot.Summary(), "rewarded"), 0) << bot.Summary();
  EXPECT_FALSE(shopped);
}

// After three attempts the autoplayer looks into the shop; the character its seed draws stands
// below the list's first screen, so it drags the list up to reach it, unlocks it with a watched
// ad and plays the next level with it.
TEST_F(AutoplayerTest, DragsTheShopListToACharacterBelowItsFirstScreenAndPlaysIt) {
  StartGame();
  Autoplayer bot(world.GetEngine(), {.levels = 4, .seed = 9});
  const MenuShop& shop = Live(Live(game().menuHome.Get()).MenuShop.Get());
  const engine::ScrollRect& list = Live(Live(shop.Object().FindChild("List")).GetComponent<engine::ScrollRect>());
  float lowestShown = 1.0f;  // 1 is the list's top, 0 its bottom

  PlayUntilDone(bot, [&] {
    if (shop.Object().ActiveInHierarchy()) lowestShown = std::min(lowestShown, list.NormalizedPosition().y);
  });

  ASSERT_EQ(bot.Attempts().size(), 4u);
  EXPECT_LT(lowestShown, 0.5f) << "the list was dragged down past its middle";
  const std::string played = bot.Attempts()[3].character;
  EXPECT_THAT(played, ::testing::AnyOf("DiziZez", "Zeve", "Vision")) << "the last entries of the shop";
  EXPECT_EQ(std::string(CharacterTypeName(game().currentCharacterType())), played);
}

// From its level on, the home screen asks for a rating before Play; the answer that completes the
// prompt pays coins, earned like a win's, so the summary's balance is what was earned less what
// was spent.
TEST_F(AutoplayerTest, CountsTheRatingPromptsRewardAsEarned) {
  ADataManager::SetInt(DataManager::LEVEL, MenuHome::RATE_FROM_LEVEL);
  StartGame();
  Autoplayer bot(world.GetEngine(), {.levels = 1, .seed = 2});

  PlayUntilDone(bot);

  ASSERT_TRUE(Velmora::OVRatePopup::GetRatePopupDone()) << "this seed's answer completes the prompt";
  const std::string summary = bot.Summary();
  EXPECT_EQ(SummaryFigure(summary, "coins"), SummaryFigure(summary, "earned") - SummaryFigure(summary, "spent")) << summary;
}

}  // namespace
}  // namespace Orvane::testing
