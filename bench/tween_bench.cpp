// Per-frame cost of the tween system.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/motion/tween_system.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

// 1,000 running tweens, as a busy level might have (spinning rings, fades, shakes), advanced
// by one frame. Endless yoyos so that nothing ends while the benchmark repeats.
void BM_AdvanceThousandTweens(benchmark::State& state) {
  Scene scene;
  TweenSystem tweens{random::Stream(1, "shakes")};
  float values[250] = {};
  for (int i = 0; i < 250; ++i) {
    SceneObject& object = scene.CreateObject("Mover" + std::to_string(i));
    Node& node = object.Transform();
    tweens.MoveLocal(node, {0.0f, 0.0f, 5.0f}, 1.0f).SetLoops(kEndlessLoops, LoopType::Yoyo);
    tweens.ScaleLocal(node, glm::vec3(2.0f), 1.0f).SetLoops(kEndlessLoops, LoopType::Yoyo);
    tweens.RotateLocal(node, {0.0f, 90.0f, 0.0f}, 0.25f)
        .SetEase(Ease::Linear)
        .SetLoops(kEndlessLoops, LoopType::Incremental);
    float& value = values[i];
    tweens.To<float>(
              &object, [&value] { return value; }, [&value](const float& v) { value = v; },
              1.0f, 1.0f)
        .SetEase(Ease::InOutElastic)
        .SetLoops(kEndlessLoops, LoopType::Yoyo);
  }
  tweens.Advance(1.0f / 60);  // the first step reads every start value
  for (auto _ : state) {
    tweens.Advance(1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = tweens.ActiveCount();
}
BENCHMARK(BM_AdvanceThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
