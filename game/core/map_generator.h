/*
 * Describes door layouts as plain records: a DoorSpawnList groups door places under one
 * difficulty, and a DoorInfo pairs a stone with a door template. Their Describe methods hand each
 * field to a visitor by name.
 */
#pragma once
// Door layouts for building levels in the editor; the running game reads none of it.

#include <cstdint>
#include <vector>

#include "game/core/ov_behaviour.h"
#include "game/core/power.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

enum class DoorType : int32_t { None = 0, DoorSolo = 1, DoorDuo = 2 };

struct DoorSpawn {
  // The member has the same name as its type and hides it inside the struct, hence the qualified
  // spelling.
  Orvane::DoorType DoorType = Orvane::DoorType::None;
  engine::Ref<engine::SceneObject> DoorTransformSpawn;  // where the door goes

  void Describe(auto& fields) {
    fields.Field("DoorType", DoorType);
    fields.Field("DoorTransformSpawn", DoorTransformSpawn);
  }
};

struct DoorInfo {
  FlagPowerStone Stone = FlagPowerStone::None;
  engine::Asset<engine::Template> DoorTemplate;

  void Describe(auto& fields) {
    fields.Field("Stone", Stone);
    fields.Field("DoorTemplate", DoorTemplate);
  }
};

struct DoorSpawnList {
  float Difficulty = 0.0f;
  std::vector<DoorSpawn> ListDoorSpawn;

  void Describe(auto& fields) {
    fields.Field("Difficulty", Difficulty);
    fields.Field("ListDoorSpawn", ListDoorSpawn);
  }
};

// Holds none of the records above, and its empty Describe exposes no fields.
class MapGenerator : public OVBehaviour {
 public:
  void Describe(auto&) {}
};

}  // namespace Orvane
