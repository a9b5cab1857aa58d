#pragma once
// The on-screen coin balance. The save data stores every change and raises the change event
// here (through the state machine's `coins`); the counter answers with a short pulse on the
// number, growing for a gain and shrinking for a spend, and shows the new balance when the
// pulse ends, 1 s after the change.

#include <optional>

#include <glm/vec3.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/motion/tween.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

namespace Orvane {

class Coins : public OVBehaviour {
 public:
  using CoinsEvent = engine::Event<int /*value*/, bool /*add*/>;

  static constexpr float kPulseSeconds = 0.5f;  // each way, scaled time
  static constexpr float kGainScale = 1.2f;
  static constexpr float kSpendScale = 0.8f;

  engine::Ref<engine::Text> tCoins;

  // Raised with the new balance; `add` is true for a gain, false for a spend.
  CoinsEvent& onCoinsValueChanged() { return _onCoinsValueChanged; }

  void Describe(auto& fields) { fields.Field("tCoins", tCoins); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void ShowChange(int value, bool add);
  void Settle();

  CoinsEvent _onCoinsValueChanged;
  engine::Tween _pulse;
  glm::vec3 _restScale{1.0f};
  // The balance waiting for the end of the pulse.
  std::optional<int> _pending;
};

}  // namespace Orvane
