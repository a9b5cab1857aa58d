/*
 * Keeps the services' counters, settings and one-time flags in the preference store, reading and
 * writing through ADataManager on each call, so no value is cached here. Awake binds that store
 * and registers the component with the root before anything else can be saved. The ad counters and
 * level ends pass through CheckMmpEvent, which compares the value with a milestone table, asks the
 * attribution port to send the event and records a flag in the same store. Time since first launch
 * is the engine's UTC clock minus a timestamp written once.
 */
#include "services/core/ov_data_manager.h"

#include <algorithm>
#include <chrono>

#include "platform/scene/scene.h"
#include "platform/time/utc_clock.h"
#include "platform/sdk/app_analytics.h"
#include "services/core/a_data_manager.h"
#include "services/core/manager_ports.h"
#include "services/core/ov_manager.h"
#include "services/core/saturating.h"

namespace Orvane::Velmora {
namespace {

// The attribution manager's class is incomplete here, so its handle is resolved to the tracked
// object and the port is found on its dynamic type. Null when there is no root, when no manager is
// registered or it has been destroyed, or when it does not implement the port.
MmpEventPort* AttributionOfRoot() {
  OVManager* root = BaseManager::ovManager();
  if (!root) return nullptr;
  engine::Tracked* target = engine::handles::Resolve(root->mmpManager().GetHandle());
  return target ? dynamic_cast<MmpEventPort*>(static_cast<engine::Component*>(target)) : nullptr;
}

}  // namespace

void OVDataManager::Awake() {
  // Bound here too: a data manager brought up without the bootstrap still saves, and a store
  // left bound by an engine that has gone is replaced by this scene's.
  ADataManager::UseStore(GetScene().Services().Find<engine::PrefsStore>());
  // Works because the root's creation step runs earlier (-20 against -15 here); with no root the
  // component still saves but nobody reaches it through the root.
  if (OVManager* root = ovManager()) root->SetDataManager(engine::Ref<OVDataManager>(this));
  // Written only when the key is absent, so later launches keep the first time and
  // GetDiffTimestamp keeps counting from it. The store must already be bound.
  if (!ADataManager::HasKey(TIMESTAMP)) ADataManager::SetInt(TIMESTAMP, GetTimestamp());
}

// Unbinds the store only while it is still this scene's; one bound since then by another data
// manager stays in place.
void OVDataManager::OnDestroy() {
  BaseManager::OnDestroy();
  // The store belongs to this scene's engine and may be gone after it.
  if (ADataManager::Store() == GetScene().Services().Find<engine::PrefsStore>()) ADataManager::UseStore(nullptr);
}

int OVDataManager::GetPlayerLaunchCount() const { return ADataManager::GetInt(PLAYER_LAUNCH_COUNT, 0); }
void OVDataManager::SetPlayerLaunchCount(int amount) { ADataManager::SetInt(PLAYER_LAUNCH_COUNT, amount); }
// SaturatingAdd instead of a plain +, because overflowing a signed int is undefined.
void OVDataManager::IncrementPlayerLaunchCount() { SetPlayerLaunchCount(SaturatingAdd(GetPlayerLaunchCount(), 1)); }

int OVDataManager::GetPlayerGameCount() const { return ADataManager::GetInt(PLAYER_GAME_COUNT, 0); }
void OVDataManager::SetPlayerGameCount(int amount) { ADataManager::SetInt(PLAYER_GAME_COUNT, amount); }
void OVDataManager::IncrementPlayerGameCount() { SetPlayerGameCount(SaturatingAdd(GetPlayerGameCount(), 1)); }

int OVDataManager::GetInterstitialsNb() const { return ADataManager::GetInt(INTERSTITIALS_NB, 0); }

// The new count is stored before the milestone check. With 9 stored, the call writes 10 and then
// asks for "10_interstitials_watched"; the next one writes 11, which is in no table.
void OVDataManager::IncrementInterstitialsNb() {
  const int count = SaturatingAdd(GetInterstitialsNb(), 1);
  ADataManager::SetInt(INTERSTITIALS_NB, count);
  CheckMmpEvent(count, _interstitialsWatchedMilestones, "_interstitials_watched");
}

int OVDataManager::GetRewardedsNb() const { return ADataManager::GetInt(REWARDEDS_NB, 0); }

void OVDataManager::IncrementRewardedsNb() {
  const int count = SaturatingAdd(GetRewardedsNb(), 1);
  ADataManager::SetInt(REWARDEDS_NB, count);
  CheckMmpEvent(count, _rewardedsWatchedMilestones, "_rewardeds_watched");
}

// The level number itself is the milestone value: a win at level 5 asks for "5_level_reached", a
// win at 6 or a loss at 5 asks for nothing.
void OVDataManager::IncrementLevelPlayed(int level, bool win) {
  if (win) CheckMmpEvent(level, _levelsReachedMilestones, "_level_reached");
  if (auto* analytics = GetScene().Services().Find<engine::AppAnalytics>()) analytics->LogEvent("ov_level_finished");
}

// The event name doubles as the flag's key, so changing an end string makes milestones already
// sent look new.
void OVDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, std::string_view endString) {
  const std::string name = std::to_string(value) + std::string(endString);
  // Exact match, not "at least": a value that jumps over a milestone does not trigger it.
  if (std::find(milestones.begin(), milestones.end(), value) == milestones.end() || IsMmpEventSent(name)) return;
  // Marked sent only once the attribution SDK has it: a run that ends before the SDK starts
  // leaves the milestone for a later run to send.
  if (MmpEventPort* mmp = AttributionOfRoot()) {
    // The confirmation may arrive after this component is destroyed, so the callback holds a weak
    // reference and tests it rather than capturing this. The name is captured by value because the
    // local is gone by then.
    engine::Ref<OVDataManager> self(this);
    mmp->SendEventAndConfirm(name, [self, name] {
      if (OVDataManager* data = self.Get()) data->SetMmpEventSent(name, true);
    });
  } else {
    // With no attribution port no confirmation can come, so the flag is set at once and the
    // analytics event below is not repeated for this milestone.
    SetMmpEventSent(name, true);
  }
  // App analytics does not wait for the attribution confirmation; the event is logged as soon as
  // the milestone passes the check, for example "ov_10_interstitials_watched".
  if (auto* analytics = GetScene().Services().Find<engine::AppAnalytics>()) analytics->LogEvent("ov_" + name);
}

bool OVDataManager::GetVibration() const { return ADataManager::GetBool(VIBRATION, DEFAULT_VIBRATION); }
void OVDataManager::SetVibration(bool enable) { ADataManager::SetBool(VIBRATION, enable); }

// Volume 0 hides the switch without changing it: with true stored and volume 0 this gives false,
// and raising the volume gives true again.
bool OVDataManager::GetSoundEffect() const {
  return ADataManager::GetBool(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) && GetSoundEffectVolume() != 0.0f;
}
void OVDataManager::SetSoundEffect(bool enable) { ADataManager::SetBool(SOUNDEFFECT, enable); }
void OVDataManager::ToggleSoundEffect() { SetSoundEffect(!GetSoundEffect()); }
float OVDataManager::GetSoundEffectVolume() const { return ADataManager::GetFloat(SOUNDEFFECT_VOLUME, 1.0f); }
void OVDataManager::SetSoundEffectVolume(float volume) { ADataManager::SetFloat(SOUNDEFFECT_VOLUME, volume); }

bool OVDataManager::GetSoundMusic() const { return ADataManager::GetBool(SOUNDMUSIC, DEFAULT_SOUNDMUSIC); }
void OVDataManager::SetSoundMusic(bool enable) { ADataManager::SetBool(SOUNDMUSIC, enable); }
void OVDataManager::ToggleSoundMusic() { SetSoundMusic(!GetSoundMusic()); }
float OVDataManager::GetSoundMusicVolume() const { return ADataManager::GetFloat(SOUNDMUSIC_VOLUME, 1.0f); }
void OVDataManager::SetSoundMusicVolume(float volume) { ADataManager::SetFloat(SOUNDMUSIC_VOLUME, volume); }

std::string OVDataManager::GetLanguage() const { return ADataManager::GetString(LANGUAGE, DEFAULT_LANGUAGE); }
void OVDataManager::SetLanguage(const std::string& lang) { ADataManager::SetString(LANGUAGE, lang); }
// Tells a stored language from the fallback, since GetLanguage answers "EN" both when "EN" was
// stored and when nothing was.
bool OVDataManager::HasLanguage() const { return ADataManager::HasKey(LANGUAGE); }

std::string OVDataManager::GetAdvertisingId() const { return ADataManager::GetString(ADVERTISING_ID, ""); }
void OVDataManager::SetAdvertisingId(const std::string& id) { ADataManager::SetString(ADVERTISING_ID, id); }

std::string OVDataManager::GetPlayerSample() const { return ADataManager::GetString(AB_PLAYER_SAMPLE, ""); }
void OVDataManager::SetPlayerSample(const std::string& sample) { ADataManager::SetString(AB_PLAYER_SAMPLE, sample); }
bool OVDataManager::HasPlayerSample() const { return ADataManager::HasKey(AB_PLAYER_SAMPLE); }
void OVDataManager::DeletePlayerSample() { ADataManager::DeleteKey(AB_PLAYER_SAMPLE); }

std::map<std::string, double> OVDataManager::GetMoltraneRevenue() const {
  return ADataManager::GetObject<std::map<std::string, double>>(MOLTRANE_REVENUE, "{}");
}
// Replaces the whole stored object, so a caller changing one network must read the map, edit it
// and write it all back.
void OVDataManager::SetMoltraneRevenue(const std::map<std::string, double>& revenues) {
  ADataManager::SetObject(MOLTRANE_REVENUE, revenues);
}

bool OVDataManager::GetDebugWindowOpened() const { return ADataManager::GetBool(DEBUG_OPENED, false); }
void OVDataManager::SetDebugWindowOpened(bool value) { ADataManager::SetBool(DEBUG_OPENED, value); }

// Must build the key exactly as SetMmpEventSent does, or sent milestones would read as unsent.
bool OVDataManager::IsMmpEventSent(const std::string& name) const {
  return ADataManager::GetBool(std::string(MMP_EVENT) + name, false);
}
void OVDataManager::SetMmpEventSent(const std::string& name, bool value) {
  ADataManager::SetBool(std::string(MMP_EVENT) + name, value);
}

// Whole seconds, with the fraction dropped: 1700000000999 ms gives 1700000000.
int OVDataManager::GetTimestamp() const {
  const auto now = engine::UtcClockOf(GetScene()).Now().time_since_epoch();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000);
}

// Both sides are in seconds: 1700000000 stored and 1700003600 now gives 3600.
int OVDataManager::GetDiffTimestamp() const { return GetTimestamp() - ADataManager::GetInt(TIMESTAMP, 0); }

}  // namespace Orvane::Velmora
