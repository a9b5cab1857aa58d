/*
 * Fans events and consent out to the managers listed in Awake. Until Init has run, events collect
 * in a waiting list; Init starts the managers, empties that list in order and confirms each entry,
 * and from then on events pass straight through.
 */
#include "services/monetisation/mmp_manager.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "services/core/ov_config.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {

void MmpManager::Awake() {
  OVManager* root = ovManager();
  if (!root) return;
  root->SetMmpManager(engine::Ref<MmpManager>(this));
  // With attribution switched off or no manager set, the list stays empty and the loops over it do
  // nothing.
  if (root->ovConfig()->MmpSdkEnabled && attributionSdkManager) _mmps.emplace_back(attributionSdkManager.Get());
}

void MmpManager::Init() {
  for (const engine::Ref<MmpBaseManager>& mmp : _mmps) {
    if (MmpBaseManager* manager = mmp.Get()) {
      manager->Object().SetActive(true);
      manager->Init();
    }
  }
  OnMmpsInit.Invoke();
  // Set after the OnMmpsInit listeners have run, so on the first Init an event they report joins
  // the end of the waiting list, but before that list goes out, so events reported by
  // confirmations go out directly.
  _isInit = true;
  // Taken out first: a confirmation may report another event.
  std::vector<Waiting> waiting = std::move(_waiting);
  _waiting.clear();
  for (Waiting& event : waiting) {
    HandOver(event.eventName);
    if (event.onHandedOver) event.onHandedOver();
  }
}

void MmpManager::SendEvent(const std::string& eventName) { SendEventAndConfirm(eventName, {}); }

void MmpManager::SendEventAndConfirm(const std::string& eventName, std::function<void()> onHandedOver) {
  if (_isInit) {
    HandOver(eventName);
    if (onHandedOver) onHandedOver();
    return;
  }
  // A milestone reached twice before the start is still one event.
  const auto same = [&](const Waiting& event) { return event.eventName == eventName; };
  if (std::any_of(_waiting.begin(), _waiting.end(), same)) return;
  _waiting.push_back({eventName, std::move(onHandedOver)});
}

void MmpManager::HandOver(const std::string& eventName) {
  for (const engine::Ref<MmpBaseManager>& mmp : _mmps) {
    if (MmpBaseManager* manager = mmp.Get()) manager->SendEvent(eventName);
  }
}

void MmpManager::SetConsent(bool consent) {
  for (const engine::Ref<MmpBaseManager>& mmp : _mmps) {
    if (MmpBaseManager* manager = mmp.Get()) manager->SetConsent(consent);
  }
}

}  // namespace Orvane::Velmora
