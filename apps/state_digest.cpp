/*
 * Folds the game state, level and coins, then a depth-first walk of the scene, into one 64-bit
 * FNV-1a hash. The hash depends on the order of its input, so reordering the adds changes every
 * digest.
 */
#include "apps/state_digest.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/scene/fnv1a.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/core/ov_behaviour.h"

namespace Orvane {
namespace {

// Rounds to the nearest step: 1.2344 gives 1234 and 1.2346 gives 1235.
int64_t Thousandths(float value) { return static_cast<int64_t>(std::llround(static_cast<double>(value) * 1000.0)); }

void AddObject(engine::Fnv1a& hash, const engine::SceneObject& object) {
  // Returning before the child loop leaves out the whole subtree, even children that are active
  // themselves.
  if (!object.ActiveSelf() || object.IsBeingDestroyed()) return;
  hash.Add(object.Name());
  const glm::vec3 position = object.Transform().Position();
  const glm::quat rotation = object.Transform().Rotation();
  for (const float value : {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y, rotation.z}) {
    hash.Add(Thousandths(value));
  }
  for (int child = 0; child < object.ChildCount(); ++child) AddObject(hash, object.Child(child));
}

}  // namespace

uint64_t StateDigest(const engine::Scene& scene) {
  engine::Fnv1a hash;
  // Without a game or data manager nothing is added, so a digest can still be taken.
  if (const Orvane::Game* game = Orvane::OVBehaviour::GAME.Get()) hash.Add(static_cast<int64_t>(game->state()));
  if (const Orvane::DataManager* data = Orvane::OVBehaviour::DATAMANAGER.Get()) {
    hash.Add(static_cast<int64_t>(data->GetLevel()));
    hash.Add(static_cast<int64_t>(data->GetCoins()));
  }
  for (int root = 0; root < scene.RootCount(); ++root) AddObject(hash, scene.Root(root));
  return hash.Value();
}

std::string DigestLine(uint64_t frame, uint64_t digest) {
  // The longest line needs 51 bytes: 13 of text, 20 digits, a space, 16 hex digits and the
  // terminator.
  char text[64];
  std::snprintf(text, sizeof text, "digest frame %llu %016llx", static_cast<unsigned long long>(frame),
                static_cast<unsigned long long>(digest));
  return text;
}

}  // namespace Orvane
