#pragma once
// Talks to the game-services server: JSON POSTs, whose replies come back to their callbacks
// one per frame at most (so a burst of answers never lands in one frame), and the device and
// game values that every document carries.
//
// The server's address is the configuration's URL_PROD (URL_DEV in development mode) or the
// one the host gives with OverrideServerAddress; every address ends in "/v", and paths go
// after the API version: <address>6/analytics/session.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/http_client.h"
#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class RequestManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;
  static constexpr int VERSION = 6;
  // Sends to URL_DEV instead of URL_PROD.
  static inline bool DEV_MODE = false;

  // The reply text; null when the request failed to connect or the server answered 4xx/5xx.
  using OnComplete = std::function<void(const std::optional<std::string>& reply)>;
  // The whole finished request, for callers that tell failures apart.
  using OnFinished = std::function<void(const engine::HttpRequest& request)>;

  // True for an address the game can send to: it ends in "/v".
  static bool IsServerAddress(std::string_view address);
  // The host's address (its --services-url), in place of the configuration's, for the whole
  // process; empty gives the configuration's back. The caller has checked it.
  static void OverrideServerAddress(std::string address);
  // The configured (or overriding) address; empty when none is configured.
  static std::string URL_PROD();
  static std::string URL_DEV();

  // `action` may be empty: the request is then not tracked.
  void SendPost(const std::string& uri, const std::string& data, OnComplete action);
  void PostDocument(const std::string& uri, const std::string& data, OnFinished action);

  std::string GetUrlEmpty(const std::string& path) const { return GetUrlEmptyStatic(path, false); }
  // The address for `path`; empty when no server address is configured.
  static std::string GetUrlEmptyStatic(const std::string& path, bool prod);

  std::string GetDeviceKey() const;
  int GetDevicePlatform() const { return kAndroidPlatform; }
  std::string GetGameKey() const;
  std::string GetGameVersion() const;
  std::string GetGameAbTesting() const;
  int GetPlatform() const { return kAndroidPlatform; }
  std::string GetAdvertisingId() const;
  std::string GetDeviceAdvertisingId() const { return GetAdvertisingId(); }

  // Only with the request logs on: "[Velmora - Request]" followed by `message`.
  static void DebugLog(std::string_view message);

  // Requests with a callback not delivered yet.
  size_t Pending() const { return _requests.size(); }
  // Runs the HTTP client (not the frame) for up to `seconds` of wall-clock time, delivering
  // replies as they come, until `done` says so; for the last uploads at quit. Returns at once
  // where replies arrive only between frames (the browser).
  void DrainFor(double seconds, const std::function<bool()>& done);

  void Describe(auto&) {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The desktop build reads the Android keys and presents itself as the Android flavour.
  static constexpr int kAndroidPlatform = 2;

  engine::HttpClient* Http() const;
  void Track(engine::HttpRequestHandle request, OnFinished action);
  // Delivers the first finished request, if any; true when one was delivered.
  bool DeliverOne();

  std::vector<std::pair<engine::HttpRequestHandle, OnFinished>> _requests;
};

}  // namespace Orvane::Velmora
