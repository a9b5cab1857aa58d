#pragma once
// Device and build facts: what the services put in their session records and use as keys.
// Everything is read once when the object is made, except the screen size and the language,
// which the window host may set later, and the advertising identifier, which platforms hand
// over asynchronously.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/device/machine_facts.h"
#include "platform/device/number_format.h"

namespace engine {

struct BuildFacts {
  std::string appVersion;     // "1.4.0"
  std::string appIdentifier;  // reverse-domain application id
  std::string installerName;  // the store that installed the app; empty for a local build
  bool debugBuild = false;    // built without NDEBUG
  bool developerBuild = false;  // a tester's build, set by the host's flag

  // This build's version, identifier and debug flag; the installer is the host's to fill.
  static BuildFacts Current();
};

class DeviceInfo {
 public:
  using AdvertisingIdCallback = std::function<void(const std::string& id)>;

  // Reads the machine, the desktop's language and the device id kept in `dataDir`.
  DeviceInfo(const std::filesystem::path& dataDir, BuildFacts build);

  // Pixels of the drawable surface; zero until the host sets it.
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 pixels) { screenSize_ = pixels; }

  // English name of the system language (see system_language.h), kUnknownLanguage for none.
  const std::string& SystemLanguage() const { return language_; }
  void SetSystemLanguage(std::string name) { language_ = std::move(name); }

  // How numbers are written on this device; the environment's on the desktop.
  const NumberFormat& Numbers() const { return numbers_; }
  void SetNumbers(NumberFormat numbers) { numbers_ = numbers; }

  const std::string& DeviceId() const { return deviceId_; }
  // The folder the game keeps its files in (the device id, the stores, the logs).
  const std::filesystem::path& DataDir() const { return dataDir_; }
  const MachineFacts& Machine() const { return machine_; }
  const BuildFacts& Build() const { return build_; }

  // The callback runs in the next Update, never inside this call, with the platform's
  // advertising id: empty on desktop, where there is none.
  void RequestAdvertisingId(AdvertisingIdCallback callback);
  // For a host whose platform knows one; answers requests delivered from now on.
  void SetAdvertisingId(std::string id) { advertisingId_ = std::move(id); }

  // Delivers pending answers; the host calls it once per frame.
  void Update();

 private:
  glm::ivec2 screenSize_{0, 0};
  std::string language_;
  std::filesystem::path dataDir_;
  NumberFormat numbers_ = NumberFormat::FromEnvironment();
  std::string deviceId_;
  MachineFacts machine_;
  BuildFacts build_;
  std::string advertisingId_;
  std::vector<AdvertisingIdCallback> pendingAdvertisingId_;
};

}  // namespace engine
