#include "game/level/door.h"

#include <array>

#include "platform/data/component_types.h"
#include "platform/physics/collider.h"

namespace Orvane {

template <class Fields>
void Door::Describe(Fields& fields) {
  fields.Field("_power", _power);
  fields.Field("_tPower", _tPower);
  fields.Field("_stone", _stone);
  fields.Field("_other", _other);
  fields.Field("_sides", _sides);
  fields.Field("toDestroy", toDestroy);
  fields.Field("_powers", _powers);
  fields.Operation("HideDoor", &Door::HideDoor);
}

template void Door::Describe(engine::FieldReader&);
template void Door::Describe(engine::FieldWriter&);
template void Door::Describe(engine::OperationCaller&);

std::string_view Door::PowerName(Power_e power) {
  static constexpr std::array<std::string_view, kPowerCount> kNames{"Soul", "Time", "Reality", "Space", "Mind", "Power"};
  const auto index = static_cast<size_t>(power);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

void Door::HideDoor() { _used = true; }
void Door::SetPowerAtRuntime(Power_e power) { _power = power; }
void Door::OnTriggerEnter(engine::Collider&) {}

}  // namespace Orvane
