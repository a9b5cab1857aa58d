/*
 * Gathers device and build facts at construction and hands out the advertising id later. Requests
 * wait in a list until Update, which answers them with the id known at that moment, so one set
 * after the request still counts.
 */
#include "platform/device/device_info.h"

#include <utility>

#include "platform/device/device_id.h"
#include "platform/device/system_language.h"

namespace engine {

BuildFacts BuildFacts::Current() {
  BuildFacts build;
  build.appVersion = ORVANE_APP_VERSION;
  build.appIdentifier = ORVANE_APP_IDENTIFIER;
#ifdef NDEBUG
  build.debugBuild = false;
#else
  build.debugBuild = true;
#endif
  return build;
}

DeviceInfo::DeviceInfo(const std::filesystem::path& dataDir, BuildFacts build)
    : language_(LanguageFromEnvironment()),
      dataDir_(dataDir),
      deviceId_(LoadOrCreateDeviceId(dataDir)),
      machine_(ReadMachineFacts()),
      build_(std::move(build)) {}

void DeviceInfo::RequestAdvertisingId(AdvertisingIdCallback callback) {
  // An empty callback is dropped here, since calling it in Update would throw.
  if (callback) pendingAdvertisingId_.push_back(std::move(callback));
}

void DeviceInfo::Update() {
  // Taken out first: a callback may ask again, and that answer belongs to the next frame.
  std::vector<AdvertisingIdCallback> due = std::move(pendingAdvertisingId_);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
  pendingAdvertisingId_.clear();
  for (const AdvertisingIdCallback& callback : due) callback(advertisingId_);
}

}  // namespace engine
