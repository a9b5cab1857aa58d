#include "game/level/energy_wave.h"

#include "game/player/stone.h"
#include "platform/data/component_types.h"
#include "platform/physics/collider.h"

namespace Orvane {

template <class Fields>
void EnergyWave::Describe(Fields& fields) {
  fields.Field("_fxDeath", _fxDeath);
  fields.Field("_wave", _wave);
  fields.Field("_posWave", _posWave);
  fields.Field("_speed", _speed);
}

template void EnergyWave::Describe(engine::FieldReader&);
template void EnergyWave::Describe(engine::FieldWriter&);
template void EnergyWave::Describe(engine::OperationCaller&);

void EnergyWave::SetWave(const std::vector<engine::Ref<Stone>>&, int) {}
void EnergyWave::Start() {}
void EnergyWave::OnTriggerEnter(engine::Collider&) {}
engine::Routine EnergyWave::SpawnWave(std::vector<StructWave>) { co_return; }
engine::Routine EnergyWave::ReplaceWave() { co_return; }

}  // namespace Orvane
