#pragma once
// The base of the game's behaviour components: the scene singletons, delayed callbacks that
// die with their component, the screen scale against the reference portrait layout, the
// on-screen keyboard, and a teardown hook that stays quiet while the application shuts down.
//
// The singletons are weak references: each singleton component stores itself in its creation
// step, and a destroyed one reads as missing. Components read them from their first activation
// on, once every creation step of the scene has run.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/input/text_keyboard.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/time/routine.h"

namespace Orvane {

namespace Velmora {
class OVManager;
}

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;

class OVBehaviour : public engine::Component {
 public:
  static constexpr float kReferenceWidth = 1248.0f;
  static constexpr float kReferenceHeight = 2688.0f;

  static inline engine::Ref<Game> GAME;
  static inline engine::Ref<DataManager> DATAMANAGER;
  static inline engine::Ref<ResourcesManager> RESOURCESMANAGER;
  // Filled by the creation step of any game component while it is empty: the services root is
  // made before the first scene and outlives it.
  static inline engine::Ref<Velmora::OVManager> OVMANAGER;
  static inline engine::Ref<Player> PLAYER;
  static inline engine::Ref<Cam> CAM;

  engine::Ref<Game> game() const { return GAME; }
  engine::Ref<DataManager> dataManager() const { return DATAMANAGER; }
  engine::Ref<ResourcesManager> resourcesManager() const { return RESOURCESMANAGER; }
  engine::Ref<Velmora::OVManager> ovManager() const { return OVMANAGER; }
  engine::Ref<Player> player() const { return PLAYER; }
  engine::Ref<Cam> cam() const { return CAM; }

  // Calls `lambda` once after `delay` seconds of game time (scaled, so it waits while the game
  // is frozen), or of real time with `unscaleTime`. Never called if this component is
  // deactivated or destroyed first.
  void InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTime = false);

  // How the game plays every effect: no key, the usual 0.03 s spacing, full volume unless told.
  // Nothing happens in a scene without the services' sound manager.
  void PlayEffect(std::string_view name, float pitch = 1.0f, float volume = 1.0f) const;
  // The light impact preset with the usual spacing and no key; nothing without the services.
  void LightImpact() const;

  // Screen pixels over the reference layout of 1248 x 2688.
  float ScreenScaleW() const;
  float ScreenScaleH() const;

  // Opens the on-screen keyboard with `request` (its text is the initial text) and calls
  // `action` with the final text once, when the player confirms. Cancelling, losing focus or
  // opening another keyboard through this component calls nothing.
  void OpenKeyboard(std::function<void(const std::string&)> action, engine::KeyboardRequest request = {});

  void Describe(auto&) {}

 protected:
  static void SetGame(engine::Ref<Game> value) { GAME = value; }
  static void SetDataManager(engine::Ref<DataManager> value) { DATAMANAGER = value; }
  static void SetResourcesManager(engine::Ref<ResourcesManager> value) { RESOURCESMANAGER = value; }
  static void SetPlayer(engine::Ref<Player> value) { PLAYER = value; }
  static void SetCam(engine::Ref<Cam> value) { CAM = value; }

  // Overrides run the base step first.
  void Awake() override;
  // Overrides call the base so that isQuitting is set.
  void OnApplicationQuit() override;
  // Runs OnTeardownNotQuitting outside shutdown; overrides call the base.
  void OnDestroy() override;
  // Clean-up that must not run while the application shuts down, when the objects it would
  // talk to may already be gone.
  virtual void OnTeardownNotQuitting() {}

  // Whether the five scene singletons (all but the services root) exist.
  bool IsInit() const;

  bool isQuitting = false;

 private:
  engine::Routine _invokeCallback(float delay, std::function<void()> lambda, bool unscaleTime);
  engine::Routine WaitKeyboardDone(std::shared_ptr<engine::KeyboardSession> session);

  std::shared_ptr<engine::KeyboardSession> _keyboard;
  std::function<void(const std::string&)> _keyboardAction;
};

}  // namespace Orvane
