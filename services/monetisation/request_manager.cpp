/*
 * Posts JSON documents through the engine's HTTP client and brings each outcome back to the
 * caller's callback on a later frame. SendPost wraps its callback and goes through PostDocument,
 * which puts a request that has one into _requests; DeliverOne takes finished requests out again,
 * once per Update or in a loop from DrainFor. The address functions need no instance: they share
 * one process-wide override that goes before the configuration.
 */
#include "services/monetisation/request_manager.h"

#include <chrono>
#include <thread>

#include "platform/device/device_info.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ab_testing_manager.h"

namespace Orvane::Velmora {
namespace {

std::string& AddressOverride() {
  static std::string address;
  return address;
}

const OVConfig* Config() {
  const OVManager* root = BaseManager::ovManager();
  return root ? root->ovConfig() : nullptr;
}

}  // namespace

// The size test rejects a bare "/v". Only the ending is checked beyond that: "host/v" passes,
// "host/v/" does not.
bool RequestManager::IsServerAddress(std::string_view address) { return address.size() > 2 && address.ends_with("/v"); }

void RequestManager::OverrideServerAddress(std::string address) { AddressOverride() = std::move(address); }

// The override wins here and in URL_DEV, so once it is set DEV_MODE no longer changes where
// requests go.
std::string RequestManager::URL_PROD() {
  if (!AddressOverride().empty()) return AddressOverride();
  const OVConfig* config = Config();
  return config ? config->URL_PROD : std::string();
}

std::string RequestManager::URL_DEV() {
  if (!AddressOverride().empty()) return AddressOverride();
  const OVConfig* config = Config();
  return config ? config->URL_DEV : std::string();
}

std::string RequestManager::GetUrlEmptyStatic(const std::string& path, bool prod) {
  const std::string address = DEV_MODE && !prod ? URL_DEV() : URL_PROD();
  // A configuration without a server (the shipped desktop one) must not post to a relative
  // path: the caller keeps its document until an address is given.
  if (!IsServerAddress(address)) return {};
  // The version is joined to the address without a separator, which is why the "/v" ending is
  // required: "host/v" and "a/b" give "host/v6/a/b".
  return address + std::to_string(VERSION) + "/" + path;
}

void RequestManager::Awake() {
  if (OVManager* root = ovManager()) root->SetRequestManager(engine::Ref<RequestManager>(this));
}

void RequestManager::Start() {
  auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  if (!device) return;
  // The id may arrive after this manager is gone, so the callback tests a Ref instead of using
  // `this`. An empty id is ignored and leaves the stored one as it was.
  engine::Ref<RequestManager> self(this);
  device->RequestAdvertisingId([self](const std::string& id) {
    if (id.empty() || !self) return;
    if (OVManager* root = ovManager()) {
      if (OVDataManager* data = root->dataManager().Get()) data->SetAdvertisingId(id);
    }
  });
}

engine::HttpClient* RequestManager::Http() const { return GetScene().Services().Find<engine::HttpClient>(); }

void RequestManager::SendPost(const std::string& uri, const std::string& data, OnComplete action) {
  // Stays empty when `action` is empty, so that PostDocument sees no callback and does not track
  // the request.
  OnFinished finished;
  if (action) {
    finished = [action = std::move(action)](const engine::HttpRequest& request) {
      // A reply that could not be taken in (too large, bad encoding) is no reply either.
      if (request.Result() != engine::HttpResult::Success) {
        DebugLog("[HttpRequest][ERROR] " + request.Url() + " " + request.Error());
        action(std::nullopt);
        return;
      }
      action(request.Text());
    };
  }
  PostDocument(uri, data, std::move(finished));
}

void RequestManager::PostDocument(const std::string& uri, const std::string& data, OnFinished action) {
  engine::HttpClient* http = Http();
  if (!http) {
    engine::log::Warning("[Velmora - Request] no HTTP client: POST " + uri + " not sent");
    return;
  }
  engine::HttpRequestHandle request = http->Post(uri, data, {{"Content-Type", "application/json"}});
  // Even a request that is already done waits in the table for DeliverOne, so the callback does
  // not run inside this call and the caller can finish its own bookkeeping first.
  if (action) Track(std::move(request), std::move(action));
  DebugLog("[POST] " + uri + " = " + data);
}

void RequestManager::Track(engine::HttpRequestHandle request, OnFinished action) {
  _requests.emplace_back(std::move(request), std::move(action));
}

void RequestManager::Update() { DeliverOne(); }

// Scans in posting order but passes over unfinished requests, so a slow one does not hold up the
// rest: with A pending and B and C done, this call delivers B and the next one C. It returns right
// after the callback because a post made there may reallocate _requests.
bool RequestManager::DeliverOne() {
  for (auto it = _requests.begin(); it != _requests.end(); ++it) {
    if (!it->first->IsDone()) continue;
    // Out of the table before the callback runs: it may post again.
    auto [request, action] = std::move(*it);
    _requests.erase(it);
    action(*request);
    return true;
  }
  return false;
}

void RequestManager::DrainFor(double seconds, const std::function<bool()>& done) {
  engine::HttpClient* http = Http();
  // Where no reply can arrive while this waits, what is on the wire stays queued as it is: the
  // outbox sends it again at the next launch, and the server keeps one copy.
  if (!http || !engine::HttpClient::RepliesArriveWhileWaiting()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The deadline is tested between rounds only, so a slow callback can overrun it. Each round
  // delivers all replies that are ready, then tests `done` again to skip a needless sleep.
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    http->Pump();
    while (DeliverOne()) {
    }
    if (done()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string RequestManager::GetDeviceKey() const { return OVConfig::deviceKey(); }

std::string RequestManager::GetGameKey() const {
  const OVConfig* config = Config();
  return config ? config->gameOvId : std::string();
}

std::string RequestManager::GetGameVersion() const {
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  return device ? device->Build().appVersion : std::string();
}

std::string RequestManager::GetGameAbTesting() const {
  const OVManager* root = ovManager();
  ABTestingManager* ab = root ? root->abTestingManager().Get() : nullptr;
  return ab ? ab->GetPlayerSample() : std::string();
}

// Gives what the data manager holds at this moment; the answer to the request made in Start may
// still be on its way.
std::string RequestManager::GetAdvertisingId() const {
  const OVManager* root = ovManager();
  const OVDataManager* data = root ? root->dataManager().Get() : nullptr;
  return data ? data->GetAdvertisingId() : std::string();
}

void RequestManager::DebugLog(std::string_view message) {
  const OVConfig* config = Config();
  if (!config || !HasLogCategory(config->activeLogs, OVLogCategories::VLRequests)) return;
  engine::log::Info("[Velmora - Request]" + std::string(message));
}

}  // namespace Orvane::Velmora
