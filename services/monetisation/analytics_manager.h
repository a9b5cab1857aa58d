#pragma once
// Keeps one record per play session (device, game, counters, the levels played and the paid ad
// impressions) and hands it over for upload whenever the session ends: when the application
// goes to the background and when it quits. The root reports the level bracket (through
// AnalyticsLevelPort), the ads manager reports ad events and revenue:
//
//   if (auto analytics = root->analyticsManager()) analytics->InterstitialShow();
//
// Frame statistics and the load time cover the whole run; everything else is per session. They
// are counted in the engine's real time, so a seeded run (frame time) reports its nominal 60
// frames a second and the same load time on every machine.
// Any report that needs a session opens one when there is none.

#include <memory>
#include <optional>
#include <string>

#include "services/core/base_manager.h"
#include "services/core/manager_ports.h"
#include "services/monetisation/ad_analytics_port.h"
#include "services/monetisation/session_document.h"

namespace engine {
class DocumentOutbox;
}

namespace Orvane::Velmora {

class SessionOutbox;

class AnalyticsManager : public BaseManager, public AnalyticsLevelPort, public AdAnalyticsPort {
 public:
  static constexpr int kExecutionOrder = -15;
  // Logs the session as JSON after each change.
  static inline bool SHOW_DEBUG = false;
  // Frames at the start of the run that count as loading rather than play.
  static constexpr int TIME_LOAD_NB = 10;
  static constexpr int kCustomEventCount = 64;
  // Wall-clock seconds that uploads on the wire get at quit before the process goes.
  static constexpr double kQuitDrainSeconds = 2.0;

  AnalyticsManager();
  ~AnalyticsManager() override;

  void OnGameStarted(int level) override;
  void OnGameFinished(bool win, const std::string& data) override;

  void AddEvent(const std::string& key, int amount);
  // `key` in 0..63; anything else is logged and dropped.
  void AddCustomEvent(int key, int amount);
  // A full-screen ad shown, and its paid impression, are each kept in the outbox at once (see
  // Checkpoint): ads are what a killed run would otherwise lose the most of.
  void InterstitialShow() override;
  void InterstitialClick() override { AddEvent("interstitial_click", 1); }
  void RewardedShow() override;
  void RewardedClick() override { AddEvent("rewarded_click", 1); }
  void BannerShow() override { AddEvent("banner_show", 1); }
  void BannerClick() override { AddEvent("banner_click", 1); }
  void AddInterstitialAdData(const AdData& ad) override;
  void AddRewardedAdData(const AdData& ad) override;
  void AddBannerAdData(const AdData& ad) override;

  // The current session, opened first when there is none.
  SessionData& GetSession();
  // The document as uploaded: compact, members in order.
  std::string GetAppJson() const;
  // The session alone, indented, for logs.
  std::string GetSessionJson() const;
  // Frames per second over both counters, without and with a full-screen ad; 0 without frames.
  float GetFps() const;
  float GetFpsNoAds() const;
  float GetFpsAds() const;
  // Milliseconds of game time since `t` (seconds of game time), truncated.
  int GetPlaytime(double t) const;
  std::string GetMMP() const;
  std::string GetUrlEmpty(const std::string& action) const;

  // Ends the current session: its end values are set and the document is committed to the
  // outbox, then posted. Nothing when no session is open.
  void SessionEnd();
  // The documents that wait for the server; null when no outbox file could be opened.
  SessionOutbox* Outbox() { return _outbox.get(); }
  void Describe(auto&) {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void OpenOutboxFile();
  void OpenOutbox();
  // The attribution SDK manager's record, shared: a deep link that arrives later shows in it.
  std::shared_ptr<AttributionData> AttributionRecord() const;
  void SessionStart();
  void CountFrame();
  void DebugSession() const;
  // Sets what a session end writes (playtime, fps, statuses ...) without ending the session.
  void FillSessionEnd(SessionData& session);
  // The session as it would end now, kept open in the outbox, so that a kill loses at most
  // what happened since: taken at each level's start and end and after each full-screen ad.
  // A level still running goes as a session sent to the background has it (status START,
  // playtime 0), whatever time it has run so far.
  void Checkpoint();
  double GameTime() const;

  bool _onStart = false;
  AppData _appData;
  std::shared_ptr<GameData> _gameD;
  double _gamePlaytime = 0;
  double _sessionPlaytime = 0;
  double _timeLoad = 0;
  int _timeNb = 0;
  double _fpsNoAdsTime = 0;
  int _fpsNoAdsNb = 0;
  double _fpsAdsTime = 0;
  int _fpsAdsNb = 0;
  // Frames are not counted while the application is in the background (the desktop keeps
  // running them), nor the first frame back, whose duration spans the absence on a phone.
  bool _paused = false;
  bool _skipNextFrame = false;
  std::unique_ptr<SessionOutbox> _outbox;
  std::unique_ptr<engine::DocumentOutbox> _outboxFile;  // opened at creation, taken at Start
};

}  // namespace Orvane::Velmora
