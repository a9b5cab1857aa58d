#pragma once
// The document uploaded at each session end: the device and the game (AppData), the session
// (SessionData) with its levels (GameData), ad counters and paid impressions. Members are
// written in declaration order, compact, with nulls for what is absent; the server reads
// them by these names, so neither names nor order may change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/core/json_record.h"
#include "services/monetisation/ad_data.h"
#include "services/monetisation/attribution_data.h"
#include "services/monetisation/nullable_json.h"

namespace Orvane::Velmora {

struct GameData {
  int level = 0;
  std::string data = "{}";  // the game's end-of-level record, as JSON text
  std::string status = "START";  // "WIN" or "LOSE" once it ended
  int playtime = 0;  // milliseconds of game time from start to end; 0 while it runs

  OV_JSON_RECORD(GameData, level, data, status, playtime)
};

// The event table keeps the order in which counters first appeared.
using EventCounters = nlohmann::ordered_map<std::string, int>;

struct SessionData {
  std::string key;  // version-4 UUID, lower case
  bool is_first = false;
  bool is_consent_flow_shown = false;
  int consent_flow_status = 0;
  int nb_start = 0;  // started and not finished yet
  int nb_win = 0;
  int nb_lose = 0;
  int playtime = 0;  // milliseconds of game time
  int time_load = 0;  // seconds
  int time_no_ads = 0;
  int time_ads = 0;
  int fps = 0;
  int fps_no_ads = 0;
  int fps_ads = 0;
  std::string app_tracking_status;
  std::string push_notif_status;
  std::shared_ptr<AttributionData> attribution;
  std::string bundleID;
  std::string mmp;
  std::string mediation;
  std::string installerName;
  std::string subplatform;
  EventCounters events;
  // Shared so that the level in progress can be finished in place.
  std::vector<std::shared_ptr<GameData>> games;
  std::vector<AdData> ads_interstitial;
  std::vector<AdData> ads_rewarded;
  std::vector<AdData> ads_banner;

  OV_JSON_RECORD(SessionData, key, is_first, is_consent_flow_shown, consent_flow_status, nb_start, nb_win, nb_lose,
                 playtime, time_load, time_no_ads, time_ads, fps, fps_no_ads, fps_ads, app_tracking_status,
                 push_notif_status, attribution, bundleID, mmp, mediation, installerName, subplatform, events,
                 games, ads_interstitial, ads_rewarded, ads_banner)
};

struct AppData {
  std::string device_key;
  int device_platform = 2;
  std::string device_advertising_id;
  std::string device_model;
  std::string device_os_version;
  int device_memory_size = 0;  // megabytes
  int device_processor_count = 0;
  int device_processor_frequency = 0;  // MHz
  std::string device_processor_type;
  std::string game_key;
  std::string game_version;
  std::string game_ab_testing;
  std::string sdk_version;
  std::shared_ptr<SessionData> session;  // null between sessions

  OV_JSON_RECORD(AppData, device_key, device_platform, device_advertising_id, device_model, device_os_version,
                 device_memory_size, device_processor_count, device_processor_frequency, device_processor_type,
                 game_key, game_version, game_ab_testing, sdk_version, session)
};

}  // namespace Orvane::Velmora
