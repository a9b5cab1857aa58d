#pragma once
// What the services core calls on managers that live in the folders above it (analytics and
// attribution). Core cannot include their headers, so those managers also derive from these
// small interfaces and the root reaches them through the registered reference. A manager that
// is not registered (or does not implement its port) is skipped without a word.

#include <functional>
#include <string>

#include "platform/scene/event.h"

namespace Orvane::Velmora {

// The level bracket the root reports; implemented by AnalyticsManager.
class AnalyticsLevelPort {
 public:
  virtual ~AnalyticsLevelPort() = default;
  virtual void OnGameStarted(int level) = 0;
  // `data` is the end-of-level record as JSON text, "{}" when the game gave none.
  virtual void OnGameFinished(bool win, const std::string& data) = 0;
};

// Attribution events; implemented by MmpManager.
class MmpEventPort {
 public:
  virtual ~MmpEventPort() = default;
  // Starts the attribution SDKs; the ads manager calls it once ad mediation is ready, since
  // they subscribe to its impression revenue.
  virtual void Init() {}
  virtual void SendEvent(const std::string& eventName) = 0;
  // The same; `onHandedOver` runs once the event has reached the SDKs, which is later when they
  // have not started yet (until then the event waits in memory and dies with the process).
  virtual void SendEventAndConfirm(const std::string& eventName, std::function<void()> onHandedOver) {
    SendEvent(eventName);
    if (onHandedOver) onHandedOver();
  }
  virtual bool IsInit() const = 0;

  // Raised as the attribution SDKs are started (each time Init runs).
  engine::Event<> OnMmpsInit;
};

}  // namespace Orvane::Velmora
