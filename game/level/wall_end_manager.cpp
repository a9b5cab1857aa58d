/*
 * Gathers the wall components below this object and matches them by ID to evenly spaced colours of
 * the gradient, switching on and colouring each match.
 */
#include "game/level/wall_end_manager.h"

#include "game/level/wall_end.h"
#include "platform/data/component_types.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

template <class Fields>
void WallEndManager::Describe(Fields& fields) {
  fields.Field("_gradient", _gradient);
  fields.Operation("InitWall", &WallEndManager::InitWall);
}

template void WallEndManager::Describe(engine::FieldReader&);
template void WallEndManager::Describe(engine::FieldWriter&);
template void WallEndManager::Describe(engine::OperationCaller&);

void WallEndManager::InitWall() {
  _walls.clear();
  for (Wall_End* wall : Object().GetComponentsInChildren<Wall_End>()) _walls.emplace_back(wall);
  const int count = static_cast<int>(_walls.size());
  for (int i = 1; i <= count; ++i) {
    // Both numbers are made float to avoid integer division. With four walls, ID 1 takes the
    // colour at 0.25 and ID 4 the one at 1.0. With no walls the loop never runs, so nothing
    // divides by zero.
    const glm::vec4 color = _gradient.Evaluate(static_cast<float>(i) / static_cast<float>(count));
    for (const engine::Ref<Wall_End>& ref : _walls) {
      Wall_End* wall = ref.Get();
      // Walls sharing an ID all get that ID's colour.
      if (!wall || wall->ID != i) continue;
      wall->Object().SetActive(true);
      wall->SetWall(color);
    }
  }
}

}  // namespace Orvane
