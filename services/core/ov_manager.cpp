/*
 * Holds the single services root and brackets each level between an accepted start and its end.
 * Awake claims the root, keeps it across scenes and copies the configuration; Start then counts
 * the launch and checks for the launch event. Level starts and ends go to analytics first and then
 * to the data manager, both reached through weak references that are tested at each use.
 * _hasGameStarted pairs each end with one start.
 */
#include "services/core/ov_manager.h"

#include "platform/data/float_text.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/manager_ports.h"
#include "services/core/ov_data_manager.h"

namespace Orvane::Velmora {
namespace {

// The number is also spelled out in the event name below; change both together.
constexpr int kLaunchCountEvent = 20;
constexpr const char* kLaunchCountEventName = "20_game_launch";

// The managers of the folders above are incomplete types here; the registered object is a
// component, and its port is found on its dynamic type.
template <class Port, class T>
Port* PortOf(const engine::Ref<T>& manager) {
  // A manager that never registered or has been destroyed resolves to null, so callers test the
  // port each time.
  engine::Tracked* target = engine::handles::Resolve(manager.GetHandle());
  return target ? dynamic_cast<Port*>(static_cast<engine::Component*>(target)) : nullptr;
}

}  // namespace

engine::Ref<OVManager> OVManager::_instance;

OVManager* OVManager::instance() { return _instance.Get(); }

// Prefers the device service of the root's scene and falls back to the process-wide build facts
// when there is no root or no such service.
bool OVManager::IsTestBuild() {
  if (const OVManager* root = instance()) {
    if (const auto* device = root->GetScene().Services().Find<engine::DeviceInfo>()) {
      return IsTestBuild(device->Build());
    }
  }
  return IsTestBuild(engine::BuildFacts::Current());
}

void OVManager::Awake() {
  if (instance()) {
    // Start and OnDestroy test this flag, so a copy being removed neither counts a second launch
    // nor clears the real root.
    _duplicate = true;
    GetScene().Destroy(Object());
    return;
  }
  // Set before the IsTestBuild call below, which looks for the device service through this
  // instance.
  _instance = this;
  SetOvManager(this);
  // Kept for the root of the copy, whether or not the bootstrap made it.
  engine::SceneObject* root = &Object();
  while (root->Parent()) root = root->Parent();
  GetScene().KeepAcrossScenes(*root);

  if (_ovConfigAsset) {
    // A private copy, so switching the logs off below leaves the asset itself unchanged.
    _ovConfig = std::make_unique<OVConfig>(*_ovConfigAsset);
  } else {
    engine::log::Error("[Velmora][CONFIG] OVManager has no configuration; using the new-asset values");
    _ovConfig = std::make_unique<OVConfig>();
  }
  if (!IsTestBuild()) {
    _ovConfig->activeLogs = OVLogCategories::None;
    _ovConfig->ABDebugLog = false;
  }
  engine::log::Info("[Velmora] OVManager : Initialize !");
}

void OVManager::Start() {
  if (_duplicate) return;
  // Counted before the check, which reads the stored value back: 19 stored becomes 20 and the
  // event is due in this same launch.
  if (OVDataManager* data = _dataManager.Get()) data->IncrementPlayerLaunchCount();
  CheckMmpLaunchCountEvent();
}

void OVManager::OnDestroy() {
  BaseManager::OnDestroy();
  // Only the registered root clears the shared pointers.
  if (_duplicate || instance() != this) return;
  _instance = nullptr;
  SetOvManager(nullptr);
}

void OVManager::CheckMmpLaunchCountEvent() {
  if (GetPlayerLaunchCount() != kLaunchCountEvent) return;
  MmpEventPort* mmp = PortOf<MmpEventPort>(_mmpManager);
  if (!mmp) return;
  if (mmp->IsInit()) {
    // Initialisation has already happened, so the event is sent directly instead of waiting for
    // its signal.
    mmp->SendEvent(kLaunchCountEventName);
    return;
  }
  // Once: a later restart of the attribution SDKs must not count the launch again.
  auto listener = std::make_shared<engine::ListenerId>();
  *listener = mmp->OnMmpsInit.Add(*this, [this, listener] {
    MmpEventPort* ready = PortOf<MmpEventPort>(_mmpManager);
    if (!ready) return;
    // The id is known only after Add returns, when the lambda already exists; the shared slot lets
    // the lambda read it later.
    ready->OnMmpsInit.Remove(*listener);
    ready->SendEvent(kLaunchCountEventName);
  });
}

void OVManager::OnGameStarted(int level) {
  if (_hasGameStarted) return;
  _hasGameStarted = true;
  if (auto* analytics = PortOf<AnalyticsLevelPort>(_analyticsManager)) analytics->OnGameStarted(level);
  if (OVDataManager* data = _dataManager.Get()) data->IncrementPlayerGameCount();
  // Set last: while analytics handles the start, currentLevel() still gives the previous level.
  _currentLevel = level;
}

void OVManager::OnGameFinished(bool levelComplete) {
  if (!_hasGameStarted) return;
  FinishGame(levelComplete, "{}");
}

void OVManager::OnGameFinished(bool levelComplete, float score) {
  if (!_hasGameStarted) return;
  // A float widened to double prints its binary error (0.1 as 0.10000000149011612).
  nlohmann::ordered_json record;
  record["score"] = engine::ShortestDouble(score);
  FinishGame(levelComplete, record.dump());
}

// Does not test for a running level itself; each OnGameFinished overload does so before calling.
void OVManager::FinishGame(bool levelComplete, const std::string& json) {
  _hasGameStarted = false;
  if (auto* analytics = PortOf<AnalyticsLevelPort>(_analyticsManager)) analytics->OnGameFinished(levelComplete, json);
  if (OVDataManager* data = _dataManager.Get()) data->IncrementLevelPlayed(_currentLevel, levelComplete);
}

void OVManager::LogRecordError() const {
  engine::log::Error("Could not generate Json from the data given at the end of level " +
                     std::to_string(_currentLevel));
}

// Gives 0 without a data manager, which matches neither the first launch (1) nor the twentieth.
int OVManager::GetPlayerLaunchCount() const {
  const OVDataManager* data = _dataManager.Get();
  return data ? data->GetPlayerLaunchCount() : 0;
}

}  // namespace Orvane::Velmora
