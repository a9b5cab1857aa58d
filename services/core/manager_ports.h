#pragma once
// What the services core calls on managers that live in the folders above it (analytics and
// attribution). Core cannot include their headers, so those managers also derive from these
// small interfaces and the root reaches them through the registered reference. A manager that
// is not registered (or does not implement its port) is skipped without a word.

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
  virtual bool IsInit() const = 0;

  // Raised once the attribution SDKs are started; events sent before may be lost.
  engine::Event<> OnMmpsInit;
};

}  // namespace Orvane::Velmora
