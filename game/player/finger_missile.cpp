#include "game/player/finger_missile.h"

#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/player/player_surroundings.h"
#include "game/player/player.h"
#include "platform/data/instantiate.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/scene.h"

namespace Orvane {
namespace {

constexpr std::string_view kObstacleTag = "Obstacle";
constexpr float kStartScale = 0.005f;
constexpr float kLookAhead = 5.0f;          // units ahead of an untargeted missile it faces
constexpr float kTargetReached = 1e-5f;     // closer than this, the direction is undefined
constexpr glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};

}  // namespace

void FingerMissile::Awake() {
  OVBehaviour::Awake();
  _rb = Object().GetComponent<engine::RigidBody>();
  // Off until armed: a missile held on the launch point must not break what it brushes.
  _box = Object().GetComponentInChildren<engine::BoxCollider>();
  if (engine::BoxCollider* box = _box.Get()) box->SetEnabled(false);
}

void FingerMissile::Start() {
  engine::Node& node = Transform();
  node.SetLocalScale(glm::vec3(kStartScale));
  engine::TweensOf(GetScene())
      .ScaleLocal(node, glm::vec3(GROWN_SCALE), GROW_DURATION)
      .SetEase(engine::Ease::InOutElastic);
  InvokeCallback(ARM_DELAY, [this] { Arm(); });
}

void FingerMissile::Arm() {
  StartPhysic = true;
  if (engine::TrailRenderer* trail = _trail.Get()) trail->SetEmitting(true);
  if (engine::BoxCollider* box = _box.Get()) box->SetEnabled(true);
}

void FingerMissile::FixedUpdate() {
  if (!StartPhysic) return;
  // Frozen with the game: a full-screen ad stops the time scale, and the missile keeps what it had.
  if (const Player* p = player().Get(); p && p->IsFullScreenAdVisible()) return;
  engine::RigidBody* body = _rb.Get();
  engine::Node& node = Transform();
  const glm::vec3 position = node.Position();
  if (const engine::SceneObject* target = _target.Get()) {
    const glm::vec3 toTarget = target->Transform().Position() - position;
    const float distance = glm::length(toTarget);
    if (body) body->SetVelocity(distance > kTargetReached ? toTarget / distance * SPEED : glm::vec3(0.0f));
    if (distance > kTargetReached) node.LookAt(target->Transform().Position());
  } else {
    if (body) body->SetVelocity(kWorldForward * SPEED);
    node.LookAt(position + kWorldForward * kLookAhead);
  }
}

void FingerMissile::OnTriggerEnter(engine::Collider& other) {
  // The first destroyable obstacle met stays the target, even when another comes nearer.
  if (_target || other.Tag() != kObstacleTag) return;
  if (IsDestroyableObstacle(other)) _target = other.Object();
}

bool FingerMissile::IsDestroyableObstacle(const engine::Collider& other) {
  return Surroundings().IsDestroyableObstacle(other.Object());
}

void FingerMissile::DestroyMissile() {
  if (_destroyed) return;
  if (const engine::Template* fx = _fx.Get()) {
    engine::Instantiate(GetScene(), *fx, nullptr,
                        engine::Placement{Transform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
  }
  Remove();
}

void FingerMissile::Remove() {
  if (_destroyed) return;
  _destroyed = true;
  GetScene().Destroy(Object());
}

}  // namespace Orvane
