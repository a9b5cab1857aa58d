// Per-frame cost of the frame driver and the cost of copying a template into the scene.
// Goals on a desktop machine: a 500-object copy in under 2 ms, an empty frame in under 20 us.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"

namespace engine {
namespace {

// Describe ties each member to the key that the JSON in WriteTemplates uses, so a key changed here
// must change there too. The same holds for Counter.
class Mover : public Component {
 public:
  float speed = 0.0f;
  glm::vec3 direction{0.0f};
  Ref<SceneObject> target;

  void Describe(auto& fields) {
    fields.Field("_speed", speed);
    fields.Field("_direction", direction);
    fields.Field("_target", target);
  }
};

class Counter : public Component {
 public:
  int count = 0;
  bool armed = false;
  Ref<Mover> mover;

  void Describe(auto& fields) {
    fields.Field("_count", count);
    fields.Field("_armed", armed);
    fields.Field("_mover", mover);
  }
};

// Attached from code with AddComponent and named in no template, so it needs neither Describe nor
// a registration.
class Spinner : public Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// An engine over a content folder of its own, removed afterwards.
class BenchWorld {
 public:
  BenchWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    folder_ = pattern;
    // These names must equal the "type" values in the templates, and they are registered before
    // any benchmark can load one.
    ComponentTypes::Register<Mover>("Mover");
    ComponentTypes::Register<Counter>("Counter");
    // Written before the engine is built over the same folder, so the templates are on disk by the
    // time LoadCrowd asks for them.
    WriteTemplates();
    EngineSettings settings;
    settings.contentRoot = folder_ / "content";
    settings.dataDir = folder_ / "data";
    settings.logToFile = false;
    engine_ = std::make_unique<Engine>(settings);
  }
  ~BenchWorld() {
    // The engine goes before the folder that holds its content and data directories.
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  Engine& GetEngine() { return *engine_; }

 private:
  // Unit: five objects, seven components, each component with a reference inside the unit.
  // Crowd: a root holding 100 units.
  void WriteTemplates() {
    // A "#" reference names an "id" given in this same text: "#mover" is a component, while
    // "#head" and "#unit" are objects.
    Write("Bench/Unit", R"({"name": "Unit", "id": "unit",
      "components": [{"type": "Mover", "id": "mover", "_speed": 2.5, "_direction": [0, 0, 1], "_target": "#head"},
                     {"type": "Counter", "_count": 3, "_armed": true, "_mover": "#mover"}],
      "children": [
        {"name": "Head", "id": "head", "position": [0, 1.5, 0],
         "components": [{"type": "Mover", "_speed": 1, "_target": "#unit"}]},
        {"name": "Left", "position": [-0.5, 1, 0],
         "components": [{"type": "Mover", "_speed": 1, "_target": "#unit"},
                        {"type": "Counter", "_count": 1, "_mover": "#mover"}]},
        {"name": "Right", "position": [0.5, 1, 0], "components": [{"type": "Mover", "_target": "#head"}]},
        {"name": "Feet", "components": [{"type": "Counter", "_mover": "#mover"}]}]})");
    std::string crowd = R"({"name": "Crowd", "children": [)";
    for (int i = 0; i < 100; ++i) {
      if (i > 0) crowd += ",";
      // Lays the units out ten to a row: i = 37 gives position [7, 0, 3]. The comma goes before
      // every unit but the first, as JSON allows none after the last.
      crowd += R"({"template": "Bench/Unit", "position": [)" + std::to_string(i % 10) + ", 0, " +
               std::to_string(i / 10) + "]}";
    }
    crowd += "]}";
    Write("Bench/Crowd", crowd);
  }
  void Write(const std::string& path, const std::string& text) {
    // The path "Bench/Unit" becomes content/Bench/Unit.json; Load and the "template" field use the
    // form without root or extension.
    const std::filesystem::path file = folder_ / "content" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is flushed to the file
    // before Write returns.
    std::ofstream(file) << text;
  }

  std::filesystem::path folder_;
  std::unique_ptr<Engine> engine_;
};

// Returns a bare reference without the handle it came from, so callers keep the BenchWorld, and
// with it the engine's resources, alive while they use it.
const Template& LoadCrowd(Engine& engine) {
  const auto crowd = engine.GetResources().Load<Template>("Bench/Crowd");
  if (!crowd) throw std::runtime_error("the benchmark template did not load");
  return *crowd;
}

// Times a full round trip: the copy of 100 units of five objects under one root, then its removal.
// Removing it in the same iteration keeps the scene from growing, so late iterations meet the same
// scene as early ones.
void BM_InstantiateAndDestroy500(benchmark::State& state) {
  BenchWorld world;
  Scene& scene = world.GetEngine().GetScene();
  const Template& crowd = LoadCrowd(world.GetEngine());
  for (auto _ : state) {
    SceneObject& copy = Instantiate(scene, crowd);
    scene.Destroy(copy);
    scene.DestroyPending();
    // Drops the queued Starts of the destroyed copy, as the next frame would.
    scene.FlushPendingStarts();
  }
  state.counters["objects"] = crowd.ObjectCount();
}
BENCHMARK(BM_InstantiateAndDestroy500)->Unit(benchmark::kMicrosecond);

void BM_Instantiate500(benchmark::State& state) {
  BenchWorld world;
  Scene& scene = world.GetEngine().GetScene();
  const Template& crowd = LoadCrowd(world.GetEngine());
  for (auto _ : state) {
    SceneObject& copy = Instantiate(scene, crowd);
    // Only the copy is timed. The removal still has to run in every iteration, or each copy would
    // be added to a scene already holding all the earlier ones.
    state.PauseTiming();
    scene.Destroy(copy);
    scene.DestroyPending();
    scene.FlushPendingStarts();
    state.ResumeTiming();
  }
  state.counters["objects"] = crowd.ObjectCount();
}
BENCHMARK(BM_Instantiate500)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  BenchWorld world;
  Engine& engine = world.GetEngine();
  for (auto _ : state) engine.RunFrame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

// Gives 500 objects one Spinner each, so the gap between this result and BM_EmptyFrame is roughly
// what 500 objects with an Update add to a frame. The first frame runs before the loop to keep
// one-time work out of the figure.
void BM_FrameWith500Updates(benchmark::State& state) {
  BenchWorld world;
  Engine& engine = world.GetEngine();
  for (int i = 0; i < 500; ++i) engine.GetScene().CreateObject("Spinner").AddComponent<Spinner>();
  engine.RunFrame(1.0 / 60);  // the Starts
  for (auto _ : state) engine.RunFrame(1.0 / 60);
  state.counters["updates"] = 500;
}
BENCHMARK(BM_FrameWith500Updates)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
