#pragma once
// The services' own persistent state (launch and level counters, ad counters, sound, music and
// vibration settings, language, A/B sample, pending small ad revenues, first-launch time) and
// the attribution milestones, each sent once per installation. Everything is in the
// preference store through ADataManager; the component holds only the milestone tables.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class OVDataManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;

  static constexpr const char* PLAYER_LAUNCH_COUNT = "OV_PLAYER_LAUNCH_COUNT";
  static constexpr const char* PLAYER_GAME_COUNT = "OV_PLAYER_GAME_COUNT";
  static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";
  static constexpr const char* VIBRATION = "VIBRATION";
  static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
  static constexpr const char* SOUNDEFFECT_VOLUME = "SOUNDEFFECT_VOLUME";
  static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
  static constexpr const char* SOUNDMUSIC_VOLUME = "SOUNDMUSIC_VOLUME";
  static constexpr const char* AB_PLAYER_SAMPLE = "OV_PLAYER_SAMPLE";
  static constexpr const char* MOLTRANE_REVENUE = "MOLTRANE_REVENUE";
  static constexpr const char* LANGUAGE = "LANGUAGE";
  static constexpr const char* INTERSTITIALS_NB = "INTERSTITIALS_NB";
  static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";
  static constexpr const char* TIMESTAMP = "TIMESTAMP";
  static constexpr const char* DEBUG_OPENED = "DEBUG_OPENED";
  // Prefix of one flag per milestone event: MMP_EVENT_10_interstitials_watched.
  static constexpr const char* MMP_EVENT = "MMP_EVENT_";

  static constexpr bool DEFAULT_VIBRATION = true;
  static constexpr bool DEFAULT_SOUNDEFFECT = true;
  static constexpr bool DEFAULT_SOUNDMUSIC = true;
  static constexpr const char* DEFAULT_LANGUAGE = "EN";

  int GetPlayerLaunchCount() const;
  void SetPlayerLaunchCount(int amount);
  int GetPlayerGameCount() const;
  void SetPlayerGameCount(int amount);

  int GetInterstitialsNb() const;
  // Counts one more and sends 10/15/20_interstitials_watched when reached.
  void IncrementInterstitialsNb();
  int GetRewardedsNb() const;
  // Counts one more and sends 2/5/7_rewardeds_watched when reached.
  void IncrementRewardedsNb();
  // At each accepted level end: a win at a milestone level sends <level>_level_reached; win
  // or not, "ov_level_finished" goes to app analytics. No counter changes.
  void IncrementLevelPlayed(int level, bool win);

  bool GetVibration() const;
  void SetVibration(bool enable);
  // The stored switch, and off when the effects volume is 0.
  bool GetSoundEffect() const;
  void SetSoundEffect(bool enable);
  void ToggleSoundEffect();
  float GetSoundEffectVolume() const;
  void SetSoundEffectVolume(float volume);
  // The stored switch alone; the music volume is not looked at.
  bool GetSoundMusic() const;
  void SetSoundMusic(bool enable);
  void ToggleSoundMusic();
  float GetSoundMusicVolume() const;
  void SetSoundMusicVolume(float volume);
  std::string GetLanguage() const;
  void SetLanguage(const std::string& lang);
  bool HasLanguage() const;

  std::string GetAdvertisingId() const;
  void SetAdvertisingId(const std::string& id);
  std::string GetPlayerSample() const;
  void SetPlayerSample(const std::string& sample);
  bool HasPlayerSample() const;
  void DeletePlayerSample();
  // Stored as one JSON object {"network": revenue, ...}; unreadable text reads as empty.
  std::map<std::string, double> GetMoltraneRevenue() const;
  void SetMoltraneRevenue(const std::map<std::string, double>& revenues);
  bool GetDebugWindowOpened() const;
  void SetDebugWindowOpened(bool value);
  bool IsMmpEventSent(const std::string& name) const;
  void SetMmpEventSent(const std::string& name, bool value);
  // Seconds since the first launch (since 1970 when no first launch was stored).
  int GetDiffTimestamp() const;

  const std::vector<int>& LevelsReachedMilestones() const { return _levelsReachedMilestones; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class OVManager;

  void IncrementPlayerLaunchCount();
  void IncrementPlayerGameCount();
  // Sends "<value><endString>" the first time `value` is one of `milestones`.
  void CheckMmpEvent(int value, const std::vector<int>& milestones, std::string_view endString);
  // Seconds since 1970 by the engine's UTC clock.
  int GetTimestamp() const;

  const std::vector<int> _interstitialsWatchedMilestones{10, 15, 20};
  const std::vector<int> _rewardedsWatchedMilestones{2, 5, 7};
  const std::vector<int> _levelsReachedMilestones{3,  5,  7,   10,  15,  20,  25,  30, 40,
                                                  50, 100, 150, 200, 250, 300, 400, 500};
};

}  // namespace Orvane::Velmora
