#pragma once
// The services configuration asset, "OVConfigData.json" in the content root: one JSON object
// whose members are the fields below (any member may be left out and keeps its new-asset
// value; so does a member of the wrong type, with a warning naming it). The values of a shipped game are set when it is built; at run time the root holds
// its own copy, so that a release build can switch the optional logs off without touching
// the cached asset.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/data/enum_range.h"
#include "platform/data/resources.h"
#include "platform/data/template.h"

namespace Orvane::Velmora {

// Optional log categories, as bit flags. Release builds clear them all (see OVManager).
enum class OVLogCategories : int32_t {
  None = 0,
  VLResourceLoad = 1,  // "[Velmora - Ressource Loader] " lines
  VLRequests = 2,      // "[Velmora - Request]" lines
  MediationSdk = 4,    // verbose ad-mediation SDK
};
constexpr engine::EnumRange FieldRange(OVLogCategories) { return engine::EnumRange::Flags(7); }

constexpr OVLogCategories operator|(OVLogCategories a, OVLogCategories b) {
  return static_cast<OVLogCategories>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr OVLogCategories operator&(OVLogCategories a, OVLogCategories b) {
  return static_cast<OVLogCategories>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasLogCategory(OVLogCategories set, OVLogCategories category) {
  return (set & category) != OVLogCategories::None;
}

// A local notification of the configuration; kept for the asset's shape, nothing schedules it.
struct Notification {
  std::string key;
  std::string title;
  std::string message;
  int minutes = 0;
  bool repeats = false;
  bool optionAlert = true;
  bool optionSound = true;
  bool optionBadge = true;
  int numberBadge = 0;

  void Describe(auto& fields) {
    fields.Field("key", key);
    fields.Field("title", title);
    fields.Field("message", message);
    fields.Field("minutes", minutes);
    fields.Field("repeats", repeats);
    fields.Field("optionAlert", optionAlert);
    fields.Field("optionSound", optionSound);
    fields.Field("optionBadge", optionBadge);
    fields.Field("numberBadge", numberBadge);
  }
};

// Text fields that the original asset leaves unset ("null") are empty strings here.
class OVConfig {
 public:
  // The version of the services layer.
  static constexpr std::string_view VERSION = "2.11.1";
  // Where the packaged asset lives.
  static constexpr std::string_view kResourcePath = "OVConfigData";

  std::string gameOvId;
  bool Vibration = false;
  bool SoundEffect = false;
  bool SoundMusic = false;
  bool NotifAuthorizationAlert = true;
  bool NotifAuthorizationBadge = true;
  bool NotifAuthorizationSound = true;
  std::vector<Notification> NotificationsAuto;
  uint32_t ABVersion = 1;
  std::string ABForcedSample;
  std::vector<std::string> ABSamples;
  bool ABDebugLog = true;
  bool UseBanners = true;
  bool UseBannersInEditor = true;
  bool TransparentBannerBackground = false;
  float InterstitialInterval = 20.0f;  // seconds
  bool rewardedResetDelay = false;
  bool useCustomFirstInterDelay = false;
  float firstInterstitialDelay = 300.0f;  // seconds
  bool PauseGameDuringAd = true;
  OVLogCategories activeLogs = OVLogCategories::None;
  bool overrideSettingsWindow = false;
  engine::Asset<engine::Template> newSettingsWindowTemplate;
  std::string Name;
  std::string SocialAppId;
  std::string SocialClientToken;
  std::string appleId;
  bool MmpSdkEnabled = true;
  std::string AdNetworkAndroidAppId;
  std::string AdNetworkIosAppId;
  std::string IosInterstitial;
  std::string IosRewarded;
  std::string IosBanner;
  std::string AndroidInterstitial;
  std::string AndroidRewarded;
  std::string AndroidBanner;
  std::string BidderIosAppID;
  std::string BidderIosInterstitial;
  std::string BidderIosRewarded;
  std::string BidderIosBanner;
  std::string BidderAndroidAppID;
  std::string BidderAndroidInterstitial;
  std::string BidderAndroidRewarded;
  std::string BidderAndroidBanner;
  // The game-services server, each ending in "/v" (the API version follows); empty names no
  // server, and session documents wait in the outbox until one is given.
  std::string URL_PROD;
  std::string URL_DEV;
  // The attribution service's API key for this game.
  std::string AttributionApiKey;
  // Bounds of the session outbox: the oldest documents go first when either is passed.
  int SessionOutboxMaxDocuments = 500;
  int SessionOutboxMaxBytes = 16 * 1024 * 1024;

  // The device's unique identifier (the ad-mediation user id and the request device key);
  // empty while there is no services root to ask the device through.
  static std::string deviceKey();
  // The packaged asset, or null (logged) when it is missing or malformed.
  static std::shared_ptr<const OVConfig> Create(engine::Resources& resources);
  // "[Velmora][CONFIG]" immediately followed by msg, as a warning.
  static void LogWarning(std::string_view msg);

  void Describe(auto& fields);
};

// Lets Resources load OVConfig from ".json" files; a malformed file gives one log line and the
// new-asset values, so the services still start.
void RegisterOVConfigLoader(engine::Resources& resources);

void OVConfig::Describe(auto& fields) {
  fields.Field("gameOvId", gameOvId);
  fields.Field("Vibration", Vibration);
  fields.Field("SoundEffect", SoundEffect);
  fields.Field("SoundMusic", SoundMusic);
  fields.Field("NotifAuthorizationAlert", NotifAuthorizationAlert);
  fields.Field("NotifAuthorizationBadge", NotifAuthorizationBadge);
  fields.Field("NotifAuthorizationSound", NotifAuthorizationSound);
  fields.Field("NotificationsAuto", NotificationsAuto);
  fields.Field("ABVersion", ABVersion);
  fields.Field("ABForcedSample", ABForcedSample);
  fields.Field("ABSamples", ABSamples);
  fields.Field("ABDebugLog", ABDebugLog);
  fields.Field("UseBanners", UseBanners);
  fields.Field("UseBannersInEditor", UseBannersInEditor);
  fields.Field("TransparentBannerBackground", TransparentBannerBackground);
  fields.Field("InterstitialInterval", InterstitialInterval);
  fields.Field("rewardedResetDelay", rewardedResetDelay);
  fields.Field("useCustomFirstInterDelay", useCustomFirstInterDelay);
  fields.Field("firstInterstitialDelay", firstInterstitialDelay);
  fields.Field("PauseGameDuringAd", PauseGameDuringAd);
  fields.Field("activeLogs", activeLogs);
  fields.Field("overrideSettingsWindow", overrideSettingsWindow);
  fields.Field("newSettingsWindowTemplate", newSettingsWindowTemplate);
  fields.Field("Name", Name);
  fields.Field("SocialAppId", SocialAppId);
  fields.Field("SocialClientToken", SocialClientToken);
  fields.Field("appleId", appleId);
  fields.Field("MmpSdkEnabled", MmpSdkEnabled);
  fields.Field("AdNetworkAndroidAppId", AdNetworkAndroidAppId);
  fields.Field("AdNetworkIosAppId", AdNetworkIosAppId);
  fields.Field("IosInterstitial", IosInterstitial);
  fields.Field("IosRewarded", IosRewarded);
  fields.Field("IosBanner", IosBanner);
  fields.Field("AndroidInterstitial", AndroidInterstitial);
  fields.Field("AndroidRewarded", AndroidRewarded);
  fields.Field("AndroidBanner", AndroidBanner);
  fields.Field("BidderIosAppID", BidderIosAppID);
  fields.Field("BidderIosInterstitial", BidderIosInterstitial);
  fields.Field("BidderIosRewarded", BidderIosRewarded);
  fields.Field("BidderIosBanner", BidderIosBanner);
  fields.Field("BidderAndroidAppID", BidderAndroidAppID);
  fields.Field("BidderAndroidInterstitial", BidderAndroidInterstitial);
  fields.Field("BidderAndroidRewarded", BidderAndroidRewarded);
  fields.Field("BidderAndroidBanner", BidderAndroidBanner);
  fields.Field("URL_PROD", URL_PROD);
  fields.Field("URL_DEV", URL_DEV);
  fields.Field("AttributionApiKey", AttributionApiKey);
  fields.Field("SessionOutboxMaxDocuments", SessionOutboxMaxDocuments);
  fields.Field("SessionOutboxMaxBytes", SessionOutboxMaxBytes);
}

}  // namespace Orvane::Velmora
