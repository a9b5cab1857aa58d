/*
 * Builds one record per play session, covering levels, event counters, ads, frame rates and device
 * facts, and hands it as JSON to an outbox. Awake opens the outbox file, Start fills the
 * application data and opens the session, and Update pumps the outbox and counts frames. Gameplay
 * and ad calls go through GetSession, which creates a session when none is open, and many then
 * store a checkpoint under the session's key. Pausing or quitting submits the final record under
 * that key and drops the session. A running level is held by both _gameD and the session's list,
 * so _gameD is set only while a session is open.
 */
#include "services/monetisation/analytics_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/device/device_info.h"
#include "platform/prefs/saved_data_writer.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/attribution.h"
#include "platform/time/clock.h"
#include "platform/time/real_time_source.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/core/push_notification_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/monetisation/mmp_manager.h"
#include "services/monetisation/request_manager.h"
#include "services/monetisation/session_outbox.h"
#include "services/monetisation/system_entropy.h"

namespace Orvane::Velmora {
namespace {

// Halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), whatever the rounding mode.
int RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double rounded = floor;
  // For 2.5 the floor is 2 and fmod gives 0, so it stays 2; for 1.5 the floor 1 is odd, so it
  // moves up to 2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  return static_cast<int>(rounded);
}

float FramesPerSecond(int frames, double seconds) {
  // Before any frame is counted both totals are 0; returning 0 here avoids the division and the
  // cast of a non-finite value to int.
  if (frames <= 0 || seconds <= 0) return 0.0f;
  return static_cast<float>(RoundHalfEven(frames / seconds));
}

std::string UpperCase(std::string text) {
  // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
  // plain char may hold for bytes outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

RequestManager* Requests() {
  const OVManager* root = BaseManager::ovManager();
  return root ? root->requestManager().Get() : nullptr;
}

}  // namespace

AnalyticsManager::AnalyticsManager() = default;
AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Awake() {
  if (OVManager* root = ovManager()) root->SetAnalyticsManager(engine::Ref<AnalyticsManager>(this));
  // Opening the file waits for the disk: done with the services' creation, before the game's
  // first frame, rather than in that frame's Start.
  OpenOutboxFile();
}

// The order matters: the application data is filled before the session opens, and sessions left
// open by an earlier run are recovered before this run adds its own. _onStart comes last, so pause
// events that arrive earlier are ignored.
void AnalyticsManager::Start() {
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  const OVManager* root = ovManager();
  RequestManager* requests = Requests();
  _appData = AppData{};
  _appData.device_key = OVConfig::deviceKey();
  if (requests) _appData.device_advertising_id = requests->GetAdvertisingId();
  if (device) {
    const engine::MachineFacts& machine = device->Machine();
    _appData.device_model = machine.model;
    _appData.device_os_version = machine.osDescription;
    _appData.device_memory_size = machine.memoryMb;
    _appData.device_processor_count = machine.processorCount;
    _appData.device_processor_frequency = machine.processorFrequencyMhz;
    _appData.device_processor_type = machine.processorType;
    _appData.game_version = device->Build().appVersion;
  }
  _appData.device_platform = requests ? requests->GetDevicePlatform() : 2;
  if (root) _appData.game_key = root->ovConfig()->gameOvId;
  if (requests) _appData.game_ab_testing = requests->GetGameAbTesting();
  _appData.sdk_version = std::string(OVConfig::VERSION);
  OpenOutbox();
  SessionStart();
  _onStart = true;
}

void AnalyticsManager::OpenOutboxFile() {
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  const OVManager* root = ovManager();
  if (!device || !root) return;
  const OVConfig& config = *root->ovConfig();
  engine::OutboxLimits limits;
  limits.maxDocuments = std::max(1, config.SessionOutboxMaxDocuments);
  // The clamp must come before the cast: a negative setting turned straight into size_t would
  // become a huge limit.
  limits.maxBytes = static_cast<size_t>(std::max(1, config.SessionOutboxMaxBytes));
  _outboxFile = engine::DocumentOutbox::Open((device->DataDir() / SessionOutbox::kFileName).string(), limits,
                                             GetScene().Services().Find<engine::SavedDataWriter>());
  if (!_outboxFile) {
    engine::log::Error("[Velmora - Analytics] no session outbox: sessions of this run are sent once and not kept");
  }
}

void AnalyticsManager::OpenOutbox() {
  const OVManager* root = ovManager();
  if (!_outboxFile || !root) return;
  _outbox = std::make_unique<SessionOutbox>(std::move(_outboxFile), root->requestManager(),
                                            GetScene().Services().Get<engine::RealTimeSource>());
  _outbox->RecoverLeftOpen();
}

double AnalyticsManager::GameTime() const {
  const auto* clock = GetScene().Services().Find<engine::Clock>();
  return clock ? clock->Time() : 0.0;
}

void AnalyticsManager::SessionStart() {
  if (_appData.session) return;
  GetSession();
  DebugSession();
}

// Every recording method comes through here, so an event that arrives after SessionEnd opens a new
// session with its own key and start time. SessionStart then finds it open and leaves it alone.
SessionData& AnalyticsManager::GetSession() {
  if (_appData.session) return *_appData.session;
  auto session = std::make_shared<SessionData>();
  _sessionPlaytime = GameTime();
  session->key = NewUuidV4();
  if (const auto* device = GetScene().Services().Find<engine::DeviceInfo>()) {
    session->bundleID = device->Build().appIdentifier;
    session->installerName = device->Build().installerName;
  }
  session->mmp = GetMMP();
  if (const auto* mediation = GetScene().Services().Find<engine::AdMediation>()) {
    session->mediation = UpperCase(mediation->PlatformName());
  }
  session->subplatform = "Google";
  session->attribution = AttributionRecord();
  _appData.session = std::move(session);
  return *_appData.session;
}

std::shared_ptr<AttributionData> AnalyticsManager::AttributionRecord() const {
  const OVManager* root = ovManager();
  const MmpManager* mmp = root ? root->mmpManager().Get() : nullptr;
  const AttributionSdkManager* attribution = mmp ? mmp->attributionSdkManager.Get() : nullptr;
  return attribution ? attribution->attributionData : nullptr;
}

void AnalyticsManager::DebugSession() const {
  if (SHOW_DEBUG) engine::log::Info("DebugSession " + GetSessionJson());
}

void AnalyticsManager::Update() {
  if (_outbox) _outbox->Pump();
  CountFrame();
}

// Sorts each frame's real time into one of three totals: the first TIME_LOAD_NB frames count as
// loading, later ones as with or without a full-screen ad. Time is unscaled because game time is
// stopped under such an ad, and scaled deltas would lose it.
void AnalyticsManager::CountFrame() {
  const auto* clock = GetScene().Services().Find<engine::Clock>();
  if (!clock || _paused) return;
  // The first frame after a resume may carry the length of the pause in its delta, so it is
  // dropped once and counts in no total.
  if (_skipNextFrame) {
    _skipNextFrame = false;
    return;
  }
  const double seconds = clock->UnscaledDeltaTime();
  if (_timeNb < TIME_LOAD_NB) {
    _timeLoad += seconds;
    ++_timeNb;
    return;
  }
  const OVManager* root = ovManager();
  const AdsManager* ads = root ? root->adsManager().Get() : nullptr;
  if (ads && ads->IsInterstitialOrRewardedVisible()) {
    _fpsAdsTime += seconds;
    ++_fpsAdsNb;
  } else {
    _fpsNoAdsTime += seconds;
    ++_fpsNoAdsNb;
  }
}

// Pools frames and seconds instead of averaging the two rates: 300 frames in 10 s without ads and
// 20 frames in 2 s with ads give 320 / 12, rounded to 27, not 20.
float AnalyticsManager::GetFps() const {
  return FramesPerSecond(_fpsAdsNb + _fpsNoAdsNb, _fpsAdsTime + _fpsNoAdsTime);
}
float AnalyticsManager::GetFpsNoAds() const { return FramesPerSecond(_fpsNoAdsNb, _fpsNoAdsTime); }
float AnalyticsManager::GetFpsAds() const { return FramesPerSecond(_fpsAdsNb, _fpsAdsTime); }

int AnalyticsManager::GetPlaytime(double t) const { return static_cast<int>((GameTime() - t) * 1000.0); }

std::string AnalyticsManager::GetMMP() const {
  const OVManager* root = ovManager();
  if (!root || !root->ovConfig()->MmpSdkEnabled) return {};
  const auto* attribution = GetScene().Services().Find<engine::Attribution>();
  return attribution ? UpperCase(attribution->ServiceName()) : std::string();
}

std::string AnalyticsManager::GetUrlEmpty(const std::string& action) const {
  const RequestManager* requests = Requests();
  return requests ? requests->GetUrlEmpty("analytics/" + action) : RequestManager::GetUrlEmptyStatic("analytics/" + action, false);
}

void AnalyticsManager::OnGameStarted(int level) {
  SessionData& session = GetSession();
  // A level replaced before it finished keeps its time so far and gets no status here.
  if (_gameD) _gameD->playtime = GetPlaytime(_gamePlaytime);
  _gameD = std::make_shared<GameData>();
  _gameD->level = level;
  _gamePlaytime = GameTime();
  session.games.push_back(_gameD);
  // Raised on start and lowered on finish, so it counts the levels without a result: three starts
  // and two finishes leave 1.
  session.nb_start += 1;
  DebugSession();
  Checkpoint();
}

void AnalyticsManager::OnGameFinished(bool win, const std::string& data) {
  // Ignores a second finish, and a finish whose level was dropped when its session ended, so
  // nb_start is never lowered in a session that did not count the start.
  if (!_gameD) return;
  SessionData& session = GetSession();
  _gameD->data = data;
  _gameD->playtime = GetPlaytime(_gamePlaytime);
  session.nb_start -= 1;
  if (win) {
    _gameD->status = "WIN";
    session.nb_win += 1;
  } else {
    _gameD->status = "LOSE";
    session.nb_lose += 1;
  }
  // Must be cleared before the checkpoint, which sets the playtime of the level in _gameD back to
  // 0 and would wipe the time just recorded.
  _gameD = nullptr;
  DebugSession();
  Checkpoint();
}

// Stores the session as it stands without closing it. Safe to repeat, since FillSessionEnd
// overwrites its fields from running totals and adds nothing up.
void AnalyticsManager::Checkpoint() {
  if (!_outbox || !_appData.session) return;
  FillSessionEnd(*_appData.session);
  // FillSessionEnd gives a running level its time so far, as a session end does; the
  // checkpoint keeps it as it was, and the finish sets its real time.
  if (_gameD) _gameD->playtime = 0;
  _outbox->Checkpoint(_appData.session->key, GetAppJson());
}

void AnalyticsManager::AddEvent(const std::string& key, int amount) {
  // Absent counters start at 0; the table keeps the order in which they first appeared.
  GetSession().events[key] += amount;
  DebugSession();
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
  if (key < 0 || key >= kCustomEventCount) {
    engine::log::Error(
        "[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have it between 0 "
        "and 63 included");
    return;
  }
  // Key 7 is counted as "custom_event_7".
  AddEvent("custom_event_" + std::to_string(key), amount);
}

void AnalyticsManager::InterstitialShow() {
  AddEvent("interstitial_show", 1);
  Checkpoint();
}

void AnalyticsManager::RewardedShow() {
  AddEvent("rewarded_show", 1);
  Checkpoint();
}

void AnalyticsManager::AddInterstitialAdData(const AdData& ad) {
  GetSession().ads_interstitial.push_back(ad);
  Checkpoint();
}

void AnalyticsManager::AddRewardedAdData(const AdData& ad) {
  GetSession().ads_rewarded.push_back(ad);
  Checkpoint();
}
// Unlike the full-screen formats, banner data triggers no checkpoint; it is stored with the next
// one, or when the session ends.
void AnalyticsManager::AddBannerAdData(const AdData& ad) { GetSession().ads_banner.push_back(ad); }

std::string AnalyticsManager::GetAppJson() const { return ToJsonText(_appData); }

std::string AnalyticsManager::GetSessionJson() const {
  if (!_appData.session) return "null";
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw on such text.
  return nlohmann::ordered_json(*_appData.session).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsManager::FillSessionEnd(SessionData& session) {
  if (const RequestManager* requests = Requests()) _appData.device_advertising_id = requests->GetAdvertisingId();
  const OVManager* root = ovManager();
  session.is_first = root && root->IsFirstTimeAppLaunched();
  session.is_consent_flow_shown = false;
  session.consent_flow_status = 0;
  session.playtime = GetPlaytime(_sessionPlaytime);
  session.time_load = RoundHalfEven(_timeLoad);
  session.time_ads = RoundHalfEven(_fpsAdsTime);
  session.time_no_ads = RoundHalfEven(_fpsNoAdsTime);
  session.fps = static_cast<int>(GetFps());
  session.fps_ads = static_cast<int>(GetFpsAds());
  session.fps_no_ads = static_cast<int>(GetFpsNoAds());
  session.app_tracking_status.clear();
  const PushNotificationManager* push = root ? root->pushNotificationManager().Get() : nullptr;
  session.push_notif_status = push ? push->GetStatus() : std::string();
  // A playtime of 0 marks a last level whose time is not set yet. If a checkpoint at 3 s left 3000
  // there, a session ending 60 s into the level would still report 3000, which is why Checkpoint
  // puts the 0 back.
  if (!session.games.empty() && session.games.back()->playtime == 0) {
    session.games.back()->playtime = GetPlaytime(_gamePlaytime);
  }
}

// The JSON is built before the session is cleared, because it is read from _appData. Clearing
// makes a second call do nothing, as when the application quits while paused. Without an outbox
// the record is posted once, with an empty completion callback.
void AnalyticsManager::SessionEnd() {
  if (!_appData.session) return;
  FillSessionEnd(*_appData.session);
  if (_outbox) {
    _outbox->Submit(_appData.session->key, GetAppJson());
  } else if (RequestManager* requests = Requests()) {
    requests->SendPost(GetUrlEmpty("session"), GetAppJson(), RequestManager::OnComplete{});
  }
  DebugSession();
  _appData.session = nullptr;
  _gameD = nullptr;
}

// Each pause closes the session and each resume continues in a new one, unless a recording call
// has already opened it. While _paused is set, CountFrame adds nothing.
void AnalyticsManager::OnApplicationPause(bool paused) {
  if (!_onStart) return;
  if (paused) {
    SessionEnd();
    _paused = true;
  } else {
    SessionStart();
    _paused = false;
    _skipNextFrame = true;
  }
}

void AnalyticsManager::OnApplicationQuit() {
  BaseManager::OnApplicationQuit();
  SessionEnd();
  // What is on the wire gets a moment to be acknowledged; what is not stays queued.
  RequestManager* requests = Requests();
  // Skips the wait when nothing is in flight; otherwise it is bounded by kQuitDrainSeconds, with a
  // condition that holds once the in-flight count reaches 0.
  if (_outbox && requests && _outbox->InFlight() > 0) {
    requests->DrainFor(kQuitDrainSeconds, [this] { return _outbox->InFlight() == 0; });
  }
}

}  // namespace Orvane::Velmora
