#include "game/menus/coins.h"

#include <string>

#include "game/core/data_manager.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/node.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

void Coins::Start() {
  engine::Text* text = tCoins.Get();
  if (const DataManager* data = DATAMANAGER.Get(); text && data) text->text = std::to_string(data->GetCoins());
  _onCoinsValueChanged.Add(*this, [this](int value, bool add) { ShowChange(value, add); });
}

void Coins::ShowChange(int value, bool add) {
  engine::Text* text = tCoins.Get();
  if (!text) return;
  // Completing the running pulse shows its balance and puts the scale back first.
  _pulse.Complete();
  engine::Node& node = text->Object().Transform();
  _restScale = node.LocalScale();
  _pending = value;
  _pulse = engine::TweensOf(GetScene())
               .ScaleLocal(node, _restScale * (add ? kGainScale : kSpendScale), kPulseSeconds)
               .SetLoops(2, engine::LoopType::Yoyo)
               .OnComplete([counter = engine::Ref<Coins>(this)] {
                 if (Coins* self = counter.Get()) self->Settle();
               });
}

void Coins::LateUpdate() {
  // A pulse killed without completing (a new level clears every tween) must not leave the
  // number stale or the label scaled.
  if (_pending && !_pulse.IsActive()) Settle();
}

void Coins::Settle() {
  if (!_pending.has_value()) return;
  const int value = _pending.value();
  _pending.reset();
  if (engine::Text* text = tCoins.Get()) {
    text->text = std::to_string(value);
    text->Object().Transform().SetLocalScale(_restScale);
  }
}

}  // namespace Orvane
