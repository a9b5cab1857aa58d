#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace engine {
namespace {

// Metres of separation at or below which a pair counts as having begun to touch.
constexpr float kTouchDistance = 0.0f;

}  // namespace

void ContactTracker::Add(ContactSide a, ContactSide b, float distance) {
  if (!a.collider || !b.collider || a.id == b.id) return;
  if (a.owner && a.owner == b.owner) return;
  if (a.id > b.id) std::swap(a, b);
  points_.push_back({(uint64_t{a.id} << 32) | b.id, distance, a.collider, b.collider});
}

void ContactTracker::EndStep() {
  std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) { return x.key < y.key; });
  nextTouching_.clear();
  // Both lists are sorted by key: one merge walks them together.
  auto earlier = touching_.begin();
  auto keepEarlierUpTo = [&](uint64_t key) {
    for (; earlier != touching_.end() && earlier->key < key; ++earlier) {
      if (step_ - earlier->lastSeen < kGraceSteps) nextTouching_.push_back(*earlier);
    }
  };
  for (size_t i = 0; i < points_.size();) {
    const Point& first = points_[i];
    float closest = first.distance;
    for (++i; i < points_.size() && points_[i].key == first.key; ++i) closest = std::min(closest, points_[i].distance);
    keepEarlierUpTo(first.key);
    const bool wasTouching = earlier != touching_.end() && earlier->key == first.key;
    if (wasTouching) ++earlier;
    if (wasTouching || closest <= kTouchDistance) nextTouching_.push_back({first.key, step_});
    if (!wasTouching && closest <= kTouchDistance) {
      enters_.push_back({first.a, first.b, first.a->IsTrigger() || first.b->IsTrigger()});
    }
  }
  keepEarlierUpTo(UINT64_MAX);
  touching_.swap(nextTouching_);
}

void ContactTracker::Deliver() {
  // Handlers may disable colliders, which reaches back into the world: work on the step's list
  // set aside. Both lists keep their room, so a step's events cost no allocation.
  delivering_.swap(enters_);
  for (const Enter& enter : delivering_) {
    Collider* a = enter.a.Get();
    Collider* b = enter.b.Get();
    // A handler of an earlier pair may have switched one of these off: it raises nothing more.
    if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
    Notify(*a, *b, enter.trigger);
    Notify(*b, *a, enter.trigger);
  }
  delivering_.clear();
}

void ContactTracker::Notify(Collider& self, Collider& other, bool trigger) {
  // The collider's object, then the object holding its body; contact hooks, unlike the
  // per-frame hooks, reach disabled components too.
  receivers_.clear();
  auto collect = [&](const SceneObject& object) {
    for (int i = 0; i < object.ComponentCount(); ++i) receivers_.emplace_back(object.ComponentAt(i));
  };
  collect(self.Object());
  if (const RigidBody* body = self.AttachedRigidbody(); body && &body->Object() != &self.Object()) {
    collect(body->Object());
  }
  Collision collision{other, other.Object(), other.AttachedRigidbody()};
  for (const Ref<Component>& receiver : receivers_) {
    Component* component = receiver.Get();
    if (!component || component->IsBeingDestroyed()) continue;
    if (trigger) {
      ComponentHooks::TriggerEnter(*component, other);
    } else {
      ComponentHooks::CollisionEnter(*component, collision);
    }
  }
}

}  // namespace engine
