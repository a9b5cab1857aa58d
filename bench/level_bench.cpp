// One frame of a full level with the character running under a held drag: the physics step, the
// components' updates, the tweens and the animators, on the showcase track of the scenario tests
// (every power, its obstacles, the end row). Goal on a desktop machine: under 1 ms a frame.
//
// A run lasts about 17 s of game time; the level is started again, untimed, every 8 s so that
// every timed frame is one of a character running, stopping at doors or taking powers.

#include <memory>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec2.hpp>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/game_startup.h"
#include "game/menus/menu_home.h"
#include "platform/audio/audio_device.h"
#include "platform/ui/button.h"
#include "services/core/a_data_manager.h"
#include "services/services_startup.h"
#include "tests/e2e/scenario_content.h"
#include "tests/support/test_world.h"

namespace Orvane {
namespace {

constexpr glm::vec2 kFinger{624.0f, 700.0f};
constexpr int kFramesPerRun = 8 * 60;

class RunningLevel {
 public:
  RunningLevel() {
    world_.GetScene().Services().Provide(device_);
    Velmora::StartServices(world_.GetScene());
    RegisterGame();
    ADataManager::SetInt(DataManager::LEVEL, testing::LevelOf(testing::ScenarioMap::Showcase));
    if (!world_.GetEngine().LoadScene("Scenes/Game")) throw std::runtime_error("the game scene does not load");
    world_.RunFrames(2);
    Game& game = *OVBehaviour::GAME.Get();
    world_.Click(game.menuHome.Get()->bPlay.Get()->Object());
    if (game.state() != Game::States::Playing) throw std::runtime_error("play did not start the level");
    Hold();
  }
  ~RunningLevel() { world_.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  void Frame(benchmark::State& state) {
    world_.RunFrames(1);
    if (++frames_ % kFramesPerRun != 0) return;
    state.PauseTiming();
    Restart();
    state.ResumeTiming();
  }

 private:
  // Home and play again, as the lose menu's retry and the play button do, with the finger lifted
  // and put down again.
  void Restart() {
    world_.GetEngine().Input().Push({0, engine::PointerPhase::Up, kFinger});
    world_.RunFrames(1);
    Game& game = *OVBehaviour::GAME.Get();
    game.SetState(Game::States::Home);
    game.Reset();
    game.SetState(Game::States::Playing);
    world_.RunFrames(1);
    Hold();
  }
  void Hold() {
    world_.GetEngine().Input().Push({0, engine::PointerPhase::Down, kFinger});
    world_.RunFrames(1);
    world_.GetEngine().Input().Push({0, engine::PointerPhase::Move, kFinger + glm::vec2(0.0f, 200.0f)});
    world_.RunFrames(1);
  }

  testing::ScenarioContent content_;
  engine::testing::TestWorld world_{content_.Path()};
  engine::AudioDevice device_{engine::AudioDeviceSettings{engine::AudioOutput::Null}, world_.GetEngine().RealTime()};
  long frames_ = 0;
};

void BM_RunningLevelFrame(benchmark::State& state) {
  RunningLevel level;
  for (auto _ : state) level.Frame(state);
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace Orvane
