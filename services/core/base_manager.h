#pragma once
// The base of every services manager: the way to the services root, and a teardown hook that
// stays quiet while the application shuts down (when the other managers are going away too).

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace Orvane::Velmora {

class OVManager;

class BaseManager : public engine::Component {
 public:
  // The services root; null until its creation step has run, and again once it is destroyed.
  static OVManager* ovManager();
  static void SetOvManager(OVManager* root);

  bool IsQuitting() const { return isQuitting; }

  void Describe(auto&) {}

 protected:
  // Overrides call the base so that isQuitting is set.
  void OnApplicationQuit() override;
  // Runs OnTeardownNotQuitting outside shutdown; overrides call the base.
  void OnDestroy() override;
  // Clean-up that must not run while the application shuts down (the objects it would talk to
  // may already be gone).
  virtual void OnTeardownNotQuitting() {}

  bool isQuitting = false;

 private:
  static engine::Ref<OVManager> OVMANAGER;
};

}  // namespace Orvane::Velmora
