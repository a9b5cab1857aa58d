// One frame of the showcase drawn through the scene renderer and the UI drawer, in a real window under whatever
// display DISPLAY names (Xvfb with Mesa's software renderer in CI: run it through xvfb-run).
// Without a display the benchmark says so and skips.

#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/scene/log.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/window_host.h"

namespace {

void BM_ShowcaseFrame(benchmark::State& state) {
  engine::log::SetConsole(false);
  if (!engine::DisplayAvailable()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  engine::EngineSettings settings;
  settings.contentRoot = ORVANE_SOURCE_CONTENT;
  settings.dataDir = std::filesystem::temp_directory_path() / "orvane-window-bench";
  settings.logToFile = false;
  engine::Engine engine(settings);
  if (!engine.LoadScene("Scenes/Showcase")) {
    state.SkipWithError("showcase did not load");
    return;
  }
  auto window = engine::WindowHost::Open({});
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  engine::UiDrawer ui(engine.GetResources().Files());
  window->Hooks().overlay = [&](const engine::Viewport& viewport) {
    ui.Draw(engine.Ui(), viewport, window->DrawableSize(), engine.GetClock().UnscaledTime());
  };
  // Each iteration is one whole frame: the engine's frame, both draws and the swap (which waits
  // for the software renderer to finish).
  for (auto _ : state) window->RunFrame(engine, 1.0 / 60.0);
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
