#include "game/core/ov_behaviour.h"

#include <utility>

#include "platform/device/device_info.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/routine_scheduler.h"
#include "services/core/ov_manager.h"
#include "services/feedback/sound_manager.h"
#include "services/feedback/vibration_manager.h"

namespace Orvane {
namespace {

// The player and the camera are defined in a folder above this one; whether they exist is a
// question about their handles only.
template <class T>
bool Exists(const engine::Ref<T>& ref) {
  return engine::handles::Resolve(ref.GetHandle()) != nullptr;
}

// A host that gives no device facts is taken to have the reference screen.
glm::vec2 ScreenSize(const engine::Component& component) {
  const auto* device = component.GetScene().Services().Find<engine::DeviceInfo>();
  return device ? glm::vec2(device->ScreenSize())
                : glm::vec2(OVBehaviour::kReferenceWidth, OVBehaviour::kReferenceHeight);
}

}  // namespace

void OVBehaviour::Awake() {
  if (!OVMANAGER) OVMANAGER = Velmora::OVManager::instance();
}

void OVBehaviour::OnApplicationQuit() { isQuitting = true; }

void OVBehaviour::PlayEffect(std::string_view name, float pitch, float volume) const {
  const Velmora::OVManager* root = OVMANAGER.Get();
  if (Velmora::SoundManager* sound = root ? root->soundManager().Get() : nullptr) {
    sound->PlayEffect(name, volume, pitch, "", Velmora::SoundManager::DEFAULT_DELTA);
  }
}

void OVBehaviour::LightImpact() const {
  const Velmora::OVManager* root = OVMANAGER.Get();
  if (Velmora::VibrationManager* vibration = root ? root->vibrationManager().Get() : nullptr) {
    vibration->LightImpact(Velmora::VibrationManager::DEFAULT_DELTA, "");
  }
}

void OVBehaviour::OnDestroy() {
  // The scene's own flag as well: a subclass may override the quit hook without the base.
  if (!isQuitting && !GetScene().IsQuitting()) OnTeardownNotQuitting();
}

bool OVBehaviour::IsInit() const {
  return Exists(GAME) && Exists(DATAMANAGER) && Exists(RESOURCESMANAGER) && Exists(PLAYER) && Exists(CAM);
}

void OVBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTime) {
  if (!lambda) {
    engine::log::Error("[OVBehaviour] InvokeCallback without a callback", Object().Name());
    return;
  }
  engine::StartRoutine(*this, _invokeCallback(delay, std::move(lambda), unscaleTime));
}

engine::Routine OVBehaviour::_invokeCallback(float delay, std::function<void()> lambda, bool unscaleTime) {
  if (unscaleTime) {
    co_await engine::WaitForSecondsRealtime{delay};
  } else {
    co_await engine::WaitForSeconds{delay};
  }
  lambda();
}

float OVBehaviour::ScreenScaleW() const { return ScreenSize(*this).x / kReferenceWidth; }

float OVBehaviour::ScreenScaleH() const { return ScreenSize(*this).y / kReferenceHeight; }

void OVBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, engine::KeyboardRequest request) {
  _keyboardAction = std::move(action);
  engine::TextKeyboard* port = GetScene().Services().Find<engine::TextKeyboard>();
  _keyboard = port ? port->Open(request) : nullptr;
  if (!_keyboard) {
    engine::log::Warning("[OVBehaviour] no on-screen keyboard could be opened", Object().Name());
    return;
  }
  engine::StartRoutine(*this, WaitKeyboardDone(_keyboard));
}

engine::Routine OVBehaviour::WaitKeyboardDone(std::shared_ptr<engine::KeyboardSession> session) {
  // Each wait watches its own session: opening another keyboard ends this one with LostFocus,
  // so only the newest can answer.
  while (session->Active()) co_await engine::WaitForNextFrame{};
  if (session->Status() == engine::KeyboardStatus::Done && _keyboardAction) _keyboardAction(session->Text());
}

}  // namespace Orvane
