#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/prefs_store.h"

namespace {

// A store in a fresh temporary folder, removed with the folder afterwards.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the folder's name is known only after the
    // call. On failure both members stay empty and Get() returns null.
    if (mkdtemp(pattern.data()) != nullptr) {
      folder_ = pattern;
      store_ = engine::PrefsStore::Open((folder_ / "prefs.sqlite").string());
    }
  }
  ~TempStore() {
    // The store is destroyed here because members outlive this body, and its folder is about to
    // go.
    store_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  // The store, or null with `state` marked as failed.
  engine::PrefsStore* For(benchmark::State& state) const {
    if (!store_) state.SkipWithError("no store could be opened");
    return store_.get();
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::PrefsStore> store_;
};

// One write as the frame sees it: handed to the writer, which commits it meanwhile. The value
// changes so every iteration really writes.
void BM_SetInt(benchmark::State& state) {
  TempStore temp;
  engine::PrefsStore* store = temp.For(state);
  if (store == nullptr) return;
  const std::string key = "audio.volume";
  int value = 0;
  // The commits still queued when the loop ends are done as the store goes, untimed: they are the
  // writer's time, not the frame's.
  for (auto _ : state) store->SetInt(key, ++value);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// One write waited for until it is in the file: the commit itself, and what a tool waits.
void BM_SetIntCommitted(benchmark::State& state) {
  TempStore temp;
  engine::PrefsStore* store = temp.For(state);
  if (store == nullptr) return;
  const std::string key = "audio.volume";
  int value = 0;
  for (auto _ : state) {
    store->SetInt(key, ++value);
    store->Save();
  }
}
BENCHMARK(BM_SetIntCommitted)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
  TempStore temp;
  engine::PrefsStore* store = temp.For(state);
  if (store == nullptr) return;
  const std::string key = "audio.volume";
  store->SetInt(key, 7);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(key));
}
BENCHMARK(BM_GetInt)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
