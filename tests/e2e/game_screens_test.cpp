// The shipped game in a real window under a virtual X server with the software GL driver, played
// as a finger plays it: the play button pressed, a run lost on an obstacle, a retry, a run won at
// the finish. Each screen is shot once it has settled and kept in the build folder for people to
// look at; each shot must be a picture of the screen the game says it is on.
//
// The window needs a display, so the test runs itself a second time inside `xvfb-run`, in a
// process of its own; the outer run only reports what the inner one found.

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/core/resources_manager.h"
#include "game/menus/game_hud.h"
#include "game/menus/win_celebration.h"
#include "platform/render/world_text.h"
#include "services/core/a_data_manager.h"
#include "services/ui/ov_rate_popup.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;
using States = Game::States;

TEST(GameScreens, EachScreenOfALevelIsShotAsThePlayerSeesIt) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  ASSERT_EQ(play.game().state(), States::Home);

  // Playing, with a finger held on the track as a player steers.
  play.Tap(Live(play.game().menuHome.Get()).bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);
  const glm::vec2 hold(engine::kReferenceWidth * 0.5f, engine::kReferenceHeight * 0.3f);
  play.Finger(engine::PointerPhase::Down, hold);
  for (int step = 1; step <= 10; ++step) {
    play.Finger(engine::PointerPhase::Move, hold + glm::vec2(0.0f, 18.0f * step));
    play.RunFrames(1);
  }
  play.RunFrames(kSettleFrames - 10);
  {
    const Shot shot = play.Screenshot("game_playing.png");
    ExpectAPicture(shot);
    EXPECT_EQ(play.game().state(), States::Playing);
    EXPECT_EQ(play.Shown(), std::vector<std::string>{"MenuGame"});
    EXPECT_LE(play.ButtonMiss(shot, Live(play.game().menuGame.Get()).bBack), 0.0f) << "no back button in the picture";
  }
  play.Finger(engine::PointerPhase::Up, hold + glm::vec2(0.0f, 180.0f));
  play.RunFrames(1);

  // Lost, running into the nearest obstacle at about the running speed.
  const auto obstacle = play.Nearest("Obstacle");
  ASSERT_TRUE(obstacle) << "the map has no obstacle";
  ASSERT_TRUE(play.MoveUntilTheRunEnds(*obstacle, 0.4f)) << "the obstacle did not end the run";
  ASSERT_TRUE(play.RunUntil([&] { return play.game().state() == States::Lose; }, 5.0));
  play.RunFrames(kSettleFrames);
  {
    const Shot shot = play.Screenshot("game_lose.png");
    ExpectAPicture(shot);
    EXPECT_EQ(play.game().state(), States::Lose);
    EXPECT_EQ(play.Shown(), std::vector<std::string>{"MenuLose"});
    EXPECT_LE(play.ButtonMiss(shot, Live(play.game().menuLose.Get()).bRetry), 0.0f) << "no retry button in the picture";
    // The loss leaves the track bright behind the title, which must still read.
    const engine::Text& title =
        Live(Live(Live(play.game().menuLose.Get()).Object().FindChild("Title")).GetComponent<engine::Text>());
    EXPECT_GE(play.LetterContrast(shot, title), 3.0);
  }

  // Retried, and won at the finish.
  play.Tap(Live(play.game().menuLose.Get()).bRetry);
  ASSERT_TRUE(play.RunUntil([&] { return play.game().state() == States::Home; }, 2.0));
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);
  play.RunFrames(kSettleFrames);
  // Put down on the finish at once: a walk there would meet the obstacles.
  const auto finish = play.Nearest("Finish");
  ASSERT_TRUE(finish) << "the map has no finish";
  ASSERT_TRUE(play.MoveUntilTheRunEnds(*finish, std::numeric_limits<float>::infinity()))
      << "the finish did not end the run";
  ASSERT_TRUE(play.RunUntil([&] { return play.game().state() == States::Win; }, 10.0));
  // The win screen comes in a moment after the win, once the last wall has visibly gone.
  play.RunUntil([&] { return Live(Live(play.game().menuWin.Get()).reveal.Get()).Alpha() >= 1.0f; }, 2.0);
  play.RunFrames(kSettleFrames);
  {
    const Shot shot = play.Screenshot("game_win.png");
    ExpectAPicture(shot);
    EXPECT_EQ(play.game().state(), States::Win);
    EXPECT_EQ(play.Shown(), std::vector<std::string>{"MenuWin"});
    EXPECT_LE(play.ButtonMiss(shot, Live(play.game().menuWin.Get()).bNext), 0.0f) << "no next button in the picture";
    // A win without a bonus: the unbroken first wall and its label stand right behind the line
    // that says so, and must not show through it. Shot again without the level's labels, the
    // line must look the same.
    const engine::SceneObject& noBonus = Live(Live(play.game().menuWin.Get()).noBonus.Get());
    ASSERT_TRUE(noBonus.ActiveInHierarchy());
    for (engine::WorldText* label : Live(play.game().map.Get()).Object().GetComponentsInChildren<engine::WorldText>()) {
      label->SetEnabled(false);
    }
    const Shot unlabelled = play.Screenshot("game_win_unlabelled.png");
    const engine::UiRect line = play.World().GetEngine().Ui().ScreenRect(noBonus);
    const glm::vec2 topLeft = shot.FromReference({line.min.x, line.max.y});
    const glm::vec2 bottomRight = shot.FromReference({line.max.x, line.min.y});
    int differing = 0;
    for (float y = topLeft.y; y <= bottomRight.y; y += 1.0f) {
      for (float x = topLeft.x; x <= bottomRight.x; x += 1.0f) {
        if (glm::distance(shot.At({x, y}), unlabelled.At({x, y})) > 0.05f) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "the wall's label shows through the line";
  }
  EXPECT_EQ(play.LoggedErrors(), "");
}

// The level line over a run sits between the back button and the coin counter; past the last map
// levels go on with maps drawn at random, so even a three-digit level must keep to one line there
// in every language, or it runs down over the progress bar.
TEST(GameScreens, TheLevelLineOfARunKeepsToOneLineInEveryLanguage) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  for (const std::string language :
       {"English", "German", "Spanish", "French", "Italian", "Japanese", "Portuguese", "Russian", "Chinese"}) {
    SCOPED_TRACE(language);
    WindowedGame play({}, language);
    ADataManager::SetInt(DataManager::LEVEL, 138);
    // The rating prompt that this level brings would cover the play button.
    Velmora::OVRatePopup::SetRatePopupDone(true);
    ASSERT_TRUE(play.Open());
    play.RunFrames(kSettleFrames);
    play.Tap(Live(play.game().menuHome.Get()).bPlay);
    ASSERT_EQ(play.game().state(), States::Playing);
    play.RunFrames(kSettleFrames);
    const Shot shot = play.Screenshot("game_playing_" + language + ".png");
    const GameHud& hud = Live(Live(play.game().menuGame.Get()).Object().GetComponentInChildren<GameHud>());
    const engine::Text& level = Live(hud.tLevel.Get());
    EXPECT_EQ(play.InkAboveItsBox(shot, level, 16.0f), 0) << "\"" << level.text << "\" takes more than its line";
  }
}

// The win celebration caught mid-flight, for people to judge: the stars burst round the title
// and the coins arc up to the counter, over a screen whose buttons are already there.
TEST(GameScreens, TheWinCelebrationIsShotMidFlight) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  Live(play.game().menuWin.Get()).mult = 4;
  play.game().SetState(States::Win);
  const WinCelebration& show = Live(Live(play.game().menuWin.Get()).celebration.Get());
  // Once the screen is in, a moment more: the first coins are on their way.
  ASSERT_TRUE(play.RunUntil([&] { return Live(Live(play.game().menuWin.Get()).reveal.Get()).Alpha() >= 1.0f; }, 2.0));
  play.RunFrames(12);
  ASSERT_GT(show.ShownPieces().size(), static_cast<size_t>(WinCelebration::kStars)) << "no coins in flight";
  const Shot shot = play.Screenshot("win_celebration.png");
  ExpectAPicture(shot);
  EXPECT_LE(play.ButtonMiss(shot, Live(play.game().menuWin.Get()).bNext), 0.0f) << "no next button in the picture";
}

// The Skip button of a second loss says that an ad may come before the next level, and both of
// its lines keep to one line each in every language: a text that wraps fills the top of its
// box, where a single line leaves it clear.
TEST(GameScreens, TheSkipButtonSaysAnAdMayComeOnOneLineEachInEveryLanguage) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  for (const std::string language :
       {"English", "German", "Spanish", "French", "Italian", "Japanese", "Portuguese", "Russian", "Chinese"}) {
    SCOPED_TRACE(language);
    WindowedGame play({}, language);
    ASSERT_TRUE(play.Open());
    play.RunFrames(kSettleFrames);
    for (const States state : {States::Lose, States::Home, States::Lose}) play.game().SetState(state);
    play.RunFrames(kSettleFrames);
    const MenuLose& lose = Live(play.game().menuLose.Get());
    const engine::SceneObject& skip = Live(lose.bNext.Get()).Object();
    ASSERT_TRUE(skip.ActiveInHierarchy()) << "a second loss offers the skip";
    const Shot shot = play.Screenshot("lose_skip_" + language + ".png");
    const engine::Text& note = Live(Live(skip.FindChild("Skip Ad Note")).GetComponent<engine::Text>());
    EXPECT_TRUE(language == "English" || note.text != "An ad may play") << "the note is not translated";
    for (const char* line : {"Skip level Label", "Skip Ad Note"}) {
      const engine::Text& text = Live(Live(skip.FindChild(line)).GetComponent<engine::Text>());
      const engine::UiRect box = play.World().GetEngine().Ui().ScreenRect(text.Object());
      const glm::vec2 topLeft = shot.FromReference({box.min.x + 4.0f, box.max.y - 1.0f});
      const glm::vec2 bottomRight = shot.FromReference({box.max.x - 4.0f, box.max.y - box.Size().y * 0.22f});
      int ink = 0;
      for (float y = topLeft.y; y <= bottomRight.y; y += 1.0f) {
        for (float x = topLeft.x; x <= bottomRight.x; x += 1.0f) {
          if (glm::distance(shot.At({x, y}), glm::vec3(text.color)) < 0.12f) ++ink;
        }
      }
      EXPECT_EQ(ink, 0) << "\"" << text.text << "\" takes more than one line";
    }
  }
}

}  // namespace
}  // namespace Orvane

namespace Orvane {
namespace {

// Three shipped maps of rising difficulty as the player sees them at the start of a run, shot for
// people to judge: the first blocks and doors must read clearly from the camera.
TEST(GameScreens, MapsOfRisingDifficultyAreShotFromTheRunnersView) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  DataManager& data = Live(OVBehaviour::DATAMANAGER.Get());
  for (const int map : {1, 15, 35}) {
    SCOPED_TRACE(map);
    while (data.GetLevel() < map + 1) data.NextLevel();
    Live(OVBehaviour::RESOURCESMANAGER.Get()).SetMapLast(nullptr);
    play.game().Reset();
    play.RunFrames(kSettleFrames);
    play.Tap(Live(play.game().menuHome.Get()).bPlay);
    ASSERT_EQ(play.game().state(), States::Playing);
    ASSERT_EQ(Live(play.game().map.Get()).Object().Name(), "Map" + std::to_string(map));
    play.RunFrames(kSettleFrames);
    ExpectAPicture(play.Screenshot("map_" + std::to_string(map) + ".png"));
  }
  EXPECT_EQ(play.LoggedErrors(), "");
}

}  // namespace
}  // namespace Orvane
