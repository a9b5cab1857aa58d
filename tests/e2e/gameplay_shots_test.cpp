// One level of the showcase track played in a real window with a held, dragged pointer, as a
// mouse plays it, and shot at each moment a player should see something happen: the joystick
// under the pointer, the doors, the obstacles moving, each power acting and the wave breaking the
// labelled walls. The shots are kept in the build folder for people to look at.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/level/door.h"
#include "game/level/power_impacted.h"
#include "game/menus/menu_game.h"
#include "game/player/ui_joystick.h"
#include "platform/ui/image.h"
#include "services/core/a_data_manager.h"
#include "services/ui/ov_rate_popup.h"
#include "tests/e2e/scenario_content.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;
using States = Game::States;
using testing::ScenarioContent;
using testing::ScenarioMap;

TEST(GameplayShots, AShowcaseLevelPlayedWithThePointerShowsEachPowerActing) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  ScenarioContent content;
  WindowedGame play(content.Path());
  ADataManager::SetInt(DataManager::LEVEL, testing::LevelOf(ScenarioMap::Showcase));
  // A player this far has answered the rating prompt, which would otherwise cover play.
  ADataManager::SetBool(Velmora::OVRatePopup::RATE_POPUP_DONE, true);
  // Upgraded as a saved game would be: a fuller ring and a slower slow motion to look at.
  ADataManager::SetObject(DataManager::LEVELSTONE, std::vector<LevelPower>{{Power_e::Time, 3},
                                                                           {Power_e::Reality, 3},
                                                                           {Power_e::Space, 0},
                                                                           {Power_e::Mind, 0},
                                                                           {Power_e::Power, 3}});
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);

  // The pointer pressed low on the screen and dragged up, as a mouse button held and moved.
  const glm::vec2 press(engine::kReferenceWidth * 0.5f, engine::kReferenceHeight * 0.25f);
  play.Finger(engine::PointerPhase::Down, press);
  for (int step = 1; step <= 8; ++step) {
    play.Finger(engine::PointerPhase::Move, press + glm::vec2(0.0f, 25.0f * step));
    play.RunFrames(1);
  }
  {
    const Shot shot = play.Screenshot("play_joystick.png");
    ExpectAPicture(shot);
    UiJoystick& joystick = Live(Live(play.game().menuGame.Get()).uiJoystick.Get());
    EXPECT_TRUE(Live(joystick.iBg.Get()).Object().ActiveInHierarchy()) << "the joystick shows while the pointer is held";
  }

  const auto holds = [&](Power_e power) { return play.character().IsStoneActive(power); };
  // Each power shot 0.6 s after its stone shows, within the pickup pause; the snap while the
  // obstacles are shrinking.
  struct Moment {
    const char* shot;
    std::function<bool()> reached;
    int after = 36;  // frames from then to the shot
  };
  const std::vector<Moment> moments{
      {"play_doors.png", [&] { return play.Body().Position().z > 5.0f; }},
      {"play_power_ring.png", [&] { return holds(Power_e::Power); }},
      {"play_reality_ghosts.png", [&] { return holds(Power_e::Reality); }},
      {"play_mind_flight.png", [&] { return holds(Power_e::Mind) && play.Body().Position().z > 80.0f; }},
      {"play_time_slow.png", [&] { return holds(Power_e::Time); }},
      {"play_space_obstacles.png", [&] { return holds(Power_e::Space); }},
      {"play_soul_snap.png", [&] { return holds(Power_e::Soul); }, 20},
  };
  for (const Moment& moment : moments) {
    ASSERT_TRUE(play.RunUntil(moment.reached, 30.0)) << "the run did not get to " << moment.shot;
    play.RunFrames(moment.after);
    ExpectAPicture(play.Screenshot(moment.shot));
    ASSERT_EQ(play.game().state(), States::Playing) << moment.shot;
  }

  // The finish: the wave in flight through the walls, then the win.
  ASSERT_TRUE(play.RunUntil([&] { return !play.character().isAlive(); }, 20.0));
  ASSERT_TRUE(play.RunUntil([&] { return Live(play.game().map.Get()).Object().FindChild("EnergyWave"); }, 5.0))
      << "the snap at the finish launches the wave";
  play.RunFrames(16);
  ExpectAPicture(play.Screenshot("play_wave_walls.png"));
  ASSERT_TRUE(play.RunUntil([&] { return play.game().state() == States::Win; }, 10.0));
  play.RunFrames(8);
  ExpectAPicture(play.Screenshot("play_last_wall.png"));  // the last wall going, before the win screen
  play.RunFrames(kSettleFrames + 20);
  ExpectAPicture(play.Screenshot("play_win.png"));
  EXPECT_EQ(Live(play.game().menuWin.Get()).mult, 10) << "fifteen waves break the whole row";
  EXPECT_EQ(play.LoggedErrors(), "");
}

}  // namespace
}  // namespace Orvane
