#pragma once
// The services root: one per process, made by the bootstrap from the "OVManager" template and
// kept across scene changes. Every services manager writes itself into its property here when
// it is created (the root's creation step runs first, at priority -20), and the game reaches
// the managers through it. It also brackets each level for analytics and the player counters,
// counts launches and sends the twentieth-launch attribution event.
//
// The manager properties are weak references: null until the manager registers, and null
// again once it is destroyed. Callers test them: `if (auto sound = root->soundManager()) ...`.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/device/device_info.h"
#include "platform/scene/ref.h"
#include "services/core/base_manager.h"
#include "services/core/json_record.h"
#include "services/core/ov_config.h"

namespace Orvane::Velmora {

class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class SocialSdkManager;
class I18nManager;
class MmpManager;
class PushNotificationManager;
class RequestManager;
class SettingManager;
class OVRatePopup;
class SoundManager;
class VibrationManager;
class OVDataManager;

class OVManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -20;

  // The one root; null until it is created.
  static OVManager* instance();

  // True between an accepted level start and its end.
  bool HasGameStarted() const { return _hasGameStarted; }
  // The level of the last accepted start; kept after the end until the next start.
  int currentLevel() const { return _currentLevel; }

  // The root's copy of the configuration asset; never null once the root is created (a missing
  // asset leaves the new-asset values, with a log line).
  OVConfig* ovConfig() { return _ovConfig.get(); }
  const OVConfig* ovConfig() const { return _ovConfig.get(); }

  engine::Ref<ABTestingManager> abTestingManager() const { return _abTestingManager; }
  engine::Ref<AdsManager> adsManager() const { return _adsManager; }
  engine::Ref<AnalyticsManager> analyticsManager() const { return _analyticsManager; }
  engine::Ref<SocialSdkManager> socialSdkManager() const { return _socialSdkManager; }
  engine::Ref<I18nManager> i18nManager() const { return _i18nManager; }
  engine::Ref<MmpManager> mmpManager() const { return _mmpManager; }
  engine::Ref<PushNotificationManager> pushNotificationManager() const { return _pushNotificationManager; }
  engine::Ref<RequestManager> requestManager() const { return _requestManager; }
  engine::Ref<SettingManager> settingManager() const { return _settingManager; }
  engine::Ref<SoundManager> soundManager() const { return _soundManager; }
  engine::Ref<VibrationManager> vibrationManager() const { return _vibrationManager; }
  engine::Ref<OVDataManager> dataManager() const { return _dataManager; }
  engine::Ref<OVRatePopup> ratePopup() const { return _ratePopup; }

  // Each manager calls its own setter in its creation step (Awake), passing a reference to
  // itself: `root->SetSoundManager(engine::Ref<SoundManager>(this))`.
  void SetABTestingManager(engine::Ref<ABTestingManager> manager) { _abTestingManager = manager; }
  void SetAdsManager(engine::Ref<AdsManager> manager) { _adsManager = manager; }
  // The root's level reports reach it through AnalyticsLevelPort (manager_ports.h).
  void SetAnalyticsManager(engine::Ref<AnalyticsManager> manager) { _analyticsManager = manager; }
  void SetSocialSdkManager(engine::Ref<SocialSdkManager> manager) { _socialSdkManager = manager; }
  void SetI18nManager(engine::Ref<I18nManager> manager) { _i18nManager = manager; }
  // Attribution events reach it through MmpEventPort (manager_ports.h).
  void SetMmpManager(engine::Ref<MmpManager> manager) { _mmpManager = manager; }
  void SetPushNotificationManager(engine::Ref<PushNotificationManager> manager) { _pushNotificationManager = manager; }
  void SetRequestManager(engine::Ref<RequestManager> manager) { _requestManager = manager; }
  void SetSettingManager(engine::Ref<SettingManager> manager) { _settingManager = manager; }
  void SetSoundManager(engine::Ref<SoundManager> manager) { _soundManager = manager; }
  void SetVibrationManager(engine::Ref<VibrationManager> manager) { _vibrationManager = manager; }
  void SetDataManager(engine::Ref<OVDataManager> manager) { _dataManager = manager; }
  void SetRatePopup(engine::Ref<OVRatePopup> popup) { _ratePopup = popup; }

  // A level starts (the state machine entering Playing). A second start without an end is
  // ignored, so analytics see one game.
  void OnGameStarted(int level);
  // A level ends (Lose: false, Win: true); an end without a start is ignored.
  void OnGameFinished(bool levelComplete);
  // The same, with a record sent to analytics as JSON (a type declared with OV_JSON_RECORD keeps
  // its member order).
  // A record that cannot be written is logged and replaced by "{}".
  template <class T>
    requires(!std::is_arithmetic_v<T>)
  void OnGameFinished(bool levelComplete, const T& data);
  [[deprecated("Obsolete, please use OnGameFinished(bool levelComplete) or OnGameFinished<T>(bool levelComplete, T data) instead")]]
  void OnGameFinished(bool levelComplete, float score);

  // True in developer builds and debug builds: they keep the optional logs.
  static bool IsTestBuild();
  static bool IsTestBuild(const engine::BuildFacts& build) { return build.developerBuild || build.debugBuild; }

  int GetPlayerLaunchCount() const;
  bool IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }

  void Describe(auto& fields) { fields.Field("ovConfig", _ovConfigAsset); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Arms "20_game_launch" on the twentieth launch only.
  void CheckMmpLaunchCountEvent();
  // Nothing when `json` could not be made: the caller passes "{}" then.
  void FinishGame(bool levelComplete, const std::string& json);
  void LogRecordError() const;

  static engine::Ref<OVManager> _instance;

  bool _hasGameStarted = false;
  engine::Asset<OVConfig> _ovConfigAsset;
  std::unique_ptr<OVConfig> _ovConfig;
  engine::Ref<ABTestingManager> _abTestingManager;
  engine::Ref<AdsManager> _adsManager;
  engine::Ref<AnalyticsManager> _analyticsManager;
  engine::Ref<SocialSdkManager> _socialSdkManager;
  engine::Ref<I18nManager> _i18nManager;
  engine::Ref<MmpManager> _mmpManager;
  engine::Ref<PushNotificationManager> _pushNotificationManager;
  engine::Ref<RequestManager> _requestManager;
  engine::Ref<SettingManager> _settingManager;
  engine::Ref<SoundManager> _soundManager;
  engine::Ref<VibrationManager> _vibrationManager;
  engine::Ref<OVDataManager> _dataManager;
  engine::Ref<OVRatePopup> _ratePopup;
  int _currentLevel = 0;
  // Set when this copy found another root already in place and is removing itself.
  bool _duplicate = false;
};

template <class T>
  requires(!std::is_arithmetic_v<T>)
void OVManager::OnGameFinished(bool levelComplete, const T& data) {
  if (!_hasGameStarted) return;
  std::string json = "{}";
  try {
    // Strict here: a record that cannot be written is reported, not patched up.
    if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>) {
      json = nlohmann::ordered_json(data).dump();
    } else {
      json = nlohmann::json(data).dump();
    }
  } catch (const nlohmann::json::exception&) {
    LogRecordError();
  }
  FinishGame(levelComplete, json);
}

}  // namespace Orvane::Velmora
