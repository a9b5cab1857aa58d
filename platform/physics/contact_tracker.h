#pragma once
// Internal to platform/physics: turns each step's contact points into enter events. A pair
// begins to touch when its closest point reaches zero distance, and stays touching until it has
// had no point at all for kGraceSteps steps. The grace is needed because Bullet drops the points
// of a rolling or resting contact for a step now and then, when the solver leaves the bodies a
// hair apart; without it a ball rolling along the ground would enter it every second. A bounce
// clear of the ground lasts longer than the grace and enters again. Events are queued while the
// step's contacts are read and delivered afterwards, when handlers may change the scene.

#include <cstdint>
#include <vector>

#include "platform/scene/ref.h"

namespace engine {

class Collider;
class Component;

// One side of a contact point. `owner` identifies the body holding the collider (null when
// static): two colliders of one body never touch each other.
struct ContactSide {
  Collider* collider = nullptr;
  uint32_t id = 0;
  const void* owner = nullptr;
};

class ContactTracker {
 public:
  void BeginStep() {
    points_.clear();
    ++step_;
  }
  void Add(ContactSide a, ContactSide b, float distance);
  // Decides which pairs touch now and queues an event for each that did not before.
  void EndStep();
  void Deliver();

 private:
  struct Point {
    uint64_t key;
    float distance;
    Collider* a;
    Collider* b;
  };
  struct Enter {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger;
  };
  struct Touch {
    uint64_t key;
    uint64_t lastSeen;  // step
  };
  static constexpr uint64_t kGraceSteps = 5;  // 0.1 s
  void Notify(Collider& self, Collider& other, bool trigger);

  uint64_t step_ = 0;
  std::vector<Point> points_;
  std::vector<Touch> touching_;  // by key
  std::vector<Touch> nextTouching_;
  std::vector<Enter> enters_;
  std::vector<Enter> delivering_;            // enters_ of the step being delivered
  std::vector<Ref<Component>> receivers_;  // of the pair being notified
};

}  // namespace engine
