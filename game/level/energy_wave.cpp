/*
 * Turns the held stones into a column of wave effects and trades one wave for each end wall met.
 * SetWave builds the list of runs and starts SpawnWave, which totals them in _nbWall and adds
 * effects frame by frame. OnTriggerEnter breaks a wall, lowers that total and starts ReplaceWave
 * to close the gap at the front. EndRow is reached either from there, when the total runs out, or
 * from Update, when the wave has passed the row. Both paths share _ended, so the win is reported
 * once.
 */
#include "game/level/energy_wave.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "game/core/game.h"
#include "game/core/game_flow.h"
#include "game/core/game_draws.h"
#include "game/level/map.h"
#include "game/level/end_manager.h"
#include "game/level/wall_end.h"
#include "game/level/wall_end_manager.h"
#include "game/player/player.h"
#include "game/player/stone.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/time/routine_scheduler.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

constexpr std::string_view kWallTag = "WallEnd";

engine::SceneObject* LevelRoot(const OVBehaviour& from) {
  if (Game* g = from.game().Get()) {
    if (Map* map = g->map.Get()) return &map->Object();
  }
  return nullptr;
}

// At `position` in world space, with no rotation.
engine::Placement Unrotated(const glm::vec3& position) {
  engine::Placement placement;
  placement.position = position;
  return placement;
}

}  // namespace

template <class Fields>
void EnergyWave::Describe(Fields& fields) {
  fields.Field("_fxDeath", _fxDeath);
  fields.Field("_wave", _wave);
  fields.Field("_posWave", _posWave);
  fields.Field("_speed", _speed);
}

// The template's body is in this .cpp, so the visitor types used elsewhere must be instantiated
// here; another one would fail to link.
template void EnergyWave::Describe(engine::FieldReader&);
template void EnergyWave::Describe(engine::FieldWriter&);
template void EnergyWave::Describe(engine::OperationCaller&);

void EnergyWave::SetWave(const std::vector<engine::Ref<Stone>>& stones, int additionalWaves) {
  Game* g = game().Get();
  for (const engine::Ref<Stone>& ref : stones) {
    const Stone* stone = ref.Get();
    if (!stone || !stone->Object().ActiveInHierarchy()) continue;
    // Level 0 still gives one wave. Stones of levels 0 and 2 with two additional waves make 1 + 3
    // + 2 = 6 waves in four entries. Without a game each active stone counts as level 0.
    const int level = g ? g->GetPowerLevel(stone->StonePower) : 0;
    waves.emplace_back(level + 1, stone->ColorStone);
  }
  for (int i = 0; i < additionalWaves; ++i) waves.emplace_back(1, kAdditionalWaveColor);
  _launched = true;
  // The routine takes the list by value, so it keeps its own copy while suspended across frames.
  engine::StartRoutine(*this, SpawnWave(waves));
}

void EnergyWave::Start() {
  // The body's velocity carries the wave along world z; Update only checks how far it has come.
  if (auto* body = Object().GetComponent<engine::RigidBody>()) body->SetVelocity(glm::vec3(0.0f, 0.0f, _speed));
  if (Player* p = player().Get()) p->ChangeTargetCam(Object());

  // The walls stand still, so where the row ends is known from the start.
  const glm::vec3 forward = Transform().Forward();
  const WallEndManager* row = nullptr;
  if (Game* g = game().Get()) {
    if (EndManager* end = g->endManager.Get()) row = end->wallManager();
  }
  bool found = false;
  if (row) {
    for (const engine::Ref<Wall_End>& ref : row->walls()) {
      if (const Wall_End* wall = ref.Get()) {
        const float along = glm::dot(wall->Transform().Position(), forward);
        // The first wall seeds the maximum. With walls at -30 and -10 the end is -10, where
        // comparing against the initial 0 would wrongly give 0.
        _rowEnd = found ? std::max(_rowEnd, along) : along;
        found = true;
      }
    }
  }
  if (!found) {
    // Nothing to break: without an end the wave would fly on and the level never finish.
    engine::log::Warning("EnergyWave: no end wall row, the level ends where the wave starts", Object().Name());
    // Update adds the margin back, so the limit is the starting point itself: from 40, _rowEnd is
    // 35 and the level ends once the wave passes 40.
    _rowEnd = glm::dot(Transform().Position(), forward) - kRowEndMargin;
  }
}

void EnergyWave::Update() {
  // Before SetWave has run there is no launch to end, however far the wave has flown.
  if (!_launched || _ended) return;
  if (glm::dot(Transform().Position(), Transform().Forward()) > _rowEnd + kRowEndMargin) EndRow();
}

engine::Routine EnergyWave::SpawnWave(std::vector<StructWave> launched) {
  _nbWall = 0;
  for (const StructWave& w : launched) _nbWall += w.NbWave;
  int slot = 0;
  for (const StructWave& w : launched) {
    for (int k = 0; k < w.NbWave; ++k) {
      // A wave already spent on a wall uses up its turn here without an effect, a slot, a sound or
      // a frame.
      if (_spentUnseen > 0) {
        --_spentUnseen;
        continue;
      }
      if (const engine::Template* effect = _wave.Get()) {
        const glm::vec3 front = _posWave ? _posWave->Transform().Position() : Transform().Position();
        // Slots run backwards from the front: slot 0 is at the front and slot 2 is 5 units behind
        // it.
        const glm::vec3 at = front - Transform().Forward() * (static_cast<float>(slot) * kSlotSpacing);
        engine::SceneObject& copy = engine::Instantiate(GetScene(), *effect, &Object(), Unrotated(at));
        if (auto* own = copy.GetComponent<engine::ParticleSystem>()) own->SetStartColor(w.ColorWave);
        if (auto* first = copy.GetComponentInChildren<engine::ParticleSystem>()) first->SetStartColor(w.ColorWave);
        _listCurrentWave.emplace_back(copy);
      }
      ++slot;
      PlayEffect("Wave", EffectDraws(GetScene()).Range(0.9f, 1.1f));
      co_await engine::WaitForEndOfFrame{};
    }
  }
}

// Slides the effects to their new slots over one second. Each step blends from the current
// position, so they move faster than a linear slide. Walls broken close together leave several of
// these running at once; they agree because each reads the current list and aims at the same
// slots.
engine::Routine EnergyWave::ReplaceWave() {
  float t = 0.0f;
  const engine::Clock& clock = engine::ClockOf(GetScene());
  while (true) {
    t += clock.DeltaTime();
    const float blend = glm::clamp(t, 0.0f, 1.0f);
    // Local positions keep the slide relative to the wave, which goes on flying meanwhile.
    const glm::vec3 front = _posWave ? _posWave->Transform().LocalPosition() : glm::vec3(0.0f);
    const glm::vec3 forward = Transform().Forward();
    for (size_t i = 0; i < _listCurrentWave.size(); ++i) {
      engine::SceneObject* effect = _listCurrentWave[i].Get();
      if (!effect) continue;
      engine::Node& node = effect->Transform();
      const glm::vec3 slot = front - forward * (static_cast<float>(i) * kSlotSpacing);
      node.SetLocalPosition(glm::mix(node.LocalPosition(), slot, blend));
    }
    co_await engine::WaitForNextFrame{};
    // Tested after the move, so the last pass has a blend of 1 and puts the effects exactly on
    // their slots.
    if (t >= 1.0f) break;
  }
}

void EnergyWave::OnTriggerEnter(engine::Collider& other) {
  // The tag only has to contain the text, so a numbered tag such as "WallEnd3" matches too.
  if (_ended || other.Tag().find(kWallTag) == std::string::npos) return;
  Wall_End* wall = other.Object().GetComponentInParent<Wall_End>();
  if (!wall) return;

  wall->DestroyWall();
  if (Game* g = game().Get()) Flow().SetWinColour(*g, wall->wallColor);
  _nbWall -= 1;
  // The front effect goes; a wall met before it was launched spends one still to come.
  if (!_listCurrentWave.empty()) {
    if (engine::SceneObject* front = _listCurrentWave.front().Get()) GetScene().Destroy(*front);
    _listCurrentWave.erase(_listCurrentWave.begin());
  } else {
    ++_spentUnseen;
  }
  nbWallDestroyed += 1;
  engine::StartRoutine(*this, ReplaceWave());
  // With three waves, the first two walls return here and the third brings the total to 0 and ends
  // the row.
  if (_nbWall > 0) return;
  EndRow();
}

void EnergyWave::EndRow() {
  if (_ended) return;
  // Set before the calls below, so a trigger or update arriving during them does nothing.
  _ended = true;
  if (const engine::Template* burst = _fxDeath.Get()) {
    // Placed under the level, since the wave's own object is switched off below and would take the
    // burst with it.
    engine::Instantiate(GetScene(), *burst, LevelRoot(*this),
                        Unrotated(Transform().Position() + glm::vec3(0.0f, 0.0f, 2.0f)));
  }
  if (Game* g = game().Get()) {
    // The multiplier goes in before the state changes, so it is in place for whatever reacts to
    // Win.
    Flow().SetWinMultiplier(*g, nbWallDestroyed);
    g->SetState(Game::States::Win);
  }
  Object().SetActive(false);
}

}  // namespace Orvane
