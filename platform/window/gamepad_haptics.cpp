/*
 * Turns haptic requests into timed steps of motor strength and sends them to the open game pads. A
 * request becomes a list of steps, the sequencer holds that list against the clock, and Update
 * asks it for the step now due and passes it to SDL. Update has to be called regularly, since the
 * steps after the first are started only from there. The device events keep the list of open pads
 * current, and with that list empty requests are dropped.
 */
#include "platform/window/gamepad_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/log.h"

namespace engine {

std::vector<RumbleStep> RumblePattern(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return {{0.0f, 0.35f, 0.03f}};
    case HapticPreset::LightImpact: return {{0.15f, 0.45f, 0.05f}};
    case HapticPreset::MediumImpact: return {{0.45f, 0.55f, 0.07f}};
    case HapticPreset::HeavyImpact: return {{0.9f, 0.5f, 0.1f}};
    case HapticPreset::RigidImpact: return {{0.3f, 0.9f, 0.04f}};
    case HapticPreset::SoftImpact: return {{0.55f, 0.1f, 0.09f}};
    // Two rising taps, a buzz and a tap, three heavy knocks: told apart without looking.
    case HapticPreset::Success: return {{0.2f, 0.5f, 0.06f}, {0.0f, 0.0f, 0.06f}, {0.4f, 0.8f, 0.08f}};
    case HapticPreset::Warning: return {{0.6f, 0.6f, 0.12f}, {0.0f, 0.0f, 0.08f}, {0.3f, 0.4f, 0.06f}};
    case HapticPreset::Failure:
      return {{0.8f, 0.3f, 0.07f}, {0.0f, 0.0f, 0.05f}, {0.8f, 0.3f, 0.07f}, {0.0f, 0.0f, 0.05f}, {0.8f, 0.3f, 0.07f}};
  }
  // Reached only by a value outside the cases above; an empty pattern plays nothing.
  return {};
}

std::vector<RumbleStep> RumblePattern(const ConstantVibration& vibration) {
  const float intensity = std::clamp(vibration.intensity, 0.0f, 1.0f);
  const float sharpness = std::clamp(vibration.sharpness, 0.0f, 1.0f);
  if (intensity <= 0.0f || vibration.durationSeconds <= 0.0f) return {};
  // The two motors share the intensity between them: intensity 0.8 with sharpness 0.25 gives low
  // 0.6 and high 0.2.
  return {{intensity * (1.0f - sharpness), intensity * sharpness, vibration.durationSeconds}};
}

void RumbleSequencer::Play(std::vector<RumbleStep> steps, double now) {
  steps_ = std::move(steps);
  nextStart_ = now;
  next_ = 0;
}

// The returned pointer looks into steps_, so it holds only until the next Play.
const RumbleStep* RumbleSequencer::Due(double now) {
  // Start times add up from the pattern's own start, so late frames do not stretch it. For Success
  // begun at 0 the steps start at 0, 0.06 and 0.12; a call at 0.15 after the first step passes
  // over the pause, which ended at 0.12, and returns the last tap, which runs to 0.20.
  while (next_ < steps_.size() && nextStart_ <= now) {
    const RumbleStep& step = steps_[next_++];
    nextStart_ += step.seconds;
    if (nextStart_ > now) return &step;
  }
  return nullptr;
}

struct GamepadHaptics::Pads {
  bool started = false;
  std::vector<SDL_GameController*> open;

  ~Pads() {
    // Pads are closed before the subsystem that they belong to is shut down.
    for (SDL_GameController* pad : open) SDL_GameControllerClose(pad);
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
};

namespace {

double Now() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Maps 0..1 onto SDL's 16-bit range, rounding to nearest: 0.5 gives 32768.
Uint16 Strength(float fraction) { return static_cast<Uint16>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 0xFFFF)); }

}  // namespace

GamepadHaptics::GamepadHaptics() : pads_(std::make_unique<Pads>()) {
  pads_->started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_->started) {
    log::Info(std::string("no game pad rumble: ") + SDL_GetError());
    return;
  }
  // Pads already plugged in also arrive as added events; opening them twice is harmless, as
  // OnPadAdded skips pads it has.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OnPadAdded(i);
}

GamepadHaptics::~GamepadHaptics() = default;

void GamepadHaptics::OnPadAdded(int deviceIndex) {
  if (!pads_->started || !SDL_IsGameController(deviceIndex)) return;
  // A device index can shift as devices come and go, while the instance id stays with one
  // connection, so duplicates are matched by id.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* pad : pads_->open) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  }
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    pads_->open.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    log::Info(std::string("game pad connected: ") + (name ? name : "unnamed") +
              (SDL_GameControllerHasRumble(pad) ? "" : " (no rumble)"));
  }
}

void GamepadHaptics::OnPadRemoved(int32_t instanceId) {
  auto& open = pads_->open;
  open.erase(std::remove_if(open.begin(), open.end(),
                            [&](SDL_GameController* pad) {
                              // Closing the pad inside the test works because remove_if applies it
                              // exactly once to each element. An id that is not open removes
                              // nothing.
                              if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != instanceId) return false;
                              SDL_GameControllerClose(pad);
                              return true;
                            }),
             open.end());
}

void GamepadHaptics::PlayPreset(HapticPreset preset) { Play(RumblePattern(preset)); }

void GamepadHaptics::PlayConstant(const ConstantVibration& vibration) { Play(RumblePattern(vibration)); }

void GamepadHaptics::Play(std::vector<RumbleStep> steps) {
  if (pads_->open.empty()) return;
  // An empty pattern still replaces the current one, which cancels its remaining steps; a pulse
  // already sent runs out by itself.
  sequencer_.Play(std::move(steps), Now());
  // Starts the first step now instead of on the next frame.
  Update();
}

void GamepadHaptics::Update() {
  if (pads_->open.empty()) return;
  const RumbleStep* step = sequencer_.Due(Now());
  if (!step) return;
  const auto milliseconds = static_cast<Uint32>(std::lround(step->seconds * 1000.0f));
  // Rumble on a pad without motors fails; that pad simply stays still.
  for (SDL_GameController* pad : pads_->open) {
    SDL_GameControllerRumble(pad, Strength(step->low), Strength(step->high), milliseconds);
  }
}

}  // namespace engine
