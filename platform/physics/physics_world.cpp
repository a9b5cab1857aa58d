#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_builder.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace engine {
namespace {

// Filter groups. Static colliders never need to meet each other; every other pairing is tested,
// kinematic against static and kinematic against kinematic included, which Bullet's default
// groups (given when addRigidBody gets none) would leave out. Debris meets everything that is not
// debris, and the debris of the same broken thing, so the pieces of a wall still tumble off each
// other; the pieces of different walls, hundreds of them in flight at a finish, do not pair. Each
// broken thing takes the next of a few lanes, and a lane meets only itself: the things sharing a
// lane broke a whole round of lanes apart, far from each other by then.
constexpr int kStaticGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kDynamicGroup = 4;
constexpr int kSolidGroups = kStaticGroup | kKinematicGroup | kDynamicGroup;
constexpr int kFirstDebrisLane = 8;
constexpr int kDebrisLanes = 8;
constexpr int kEveryGroup = kSolidGroups | ((1 << kDebrisLanes) - 1) * kFirstDebrisLane;
constexpr int MaskOf(int group) {
  if (group == kStaticGroup) return kEveryGroup & ~kStaticGroup;
  if (group >= kFirstDebrisLane) return kSolidGroups | group;
  return kEveryGroup;
}

// What a Bullet object's user pointer points at.
enum EntryKind : int { kColliderEntry = 1, kBodyEntry = 2 };

// Keys of the chain of nodes from `node` up to `stop` (excluded). `links` changes when the chain
// of parents itself changes; `placement` also when any of them changes its local placement, that
// is whenever the world placement of `node` relative to `stop` may have changed.
struct ChainKeys {
  uint64_t links;
  uint64_t placement;
};

ChainKeys KeysOf(const Node& node, const Node* stop) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  ChainKeys keys{0xcbf29ce484222325ull, 0xcbf29ce484222325ull};
  for (const Node* link = &node; link && link != stop; link = link->Parent()) {
    keys.links = (keys.links ^ reinterpret_cast<uintptr_t>(link)) * kPrime;
    keys.placement = (keys.placement ^ reinterpret_cast<uintptr_t>(link)) * kPrime;
    keys.placement = (keys.placement ^ link->ChangeCount()) * kPrime;
  }
  return keys;
}

// The placement key of a body's parent chain (KeysOf's, to the root; 0 without a parent) and that
// of its node, which extends it: a body's node is keyed twice a step, so its chain is walked once.
struct BodyKeys {
  uint64_t node;
  uint64_t parents;
};

BodyKeys BodyKeysOf(const Node& node) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  const Node* parent = node.Parent();
  const uint64_t parents = parent ? KeysOf(*parent, nullptr).placement : 0;
  const uint64_t self = ((parents ^ reinterpret_cast<uintptr_t>(&node)) * kPrime ^ node.ChangeCount()) * kPrime;
  return {self, parents};
}

struct BodyEntry;

// One enabled collider. Solid colliders of a body are children of the body's compound shape;
// static colliders and every trigger are objects of their own (a trigger never pushes, so it
// never joins a body's mass, and Bullet flags response per object, not per child).
struct ColliderEntry {
  Collider* collider = nullptr;
  size_t slot = 0;  // index in Impl::colliders
  uint32_t id = 0;  // never reused, so that stale contact pairs cannot name a newcomer
  bool built = false;
  BodyEntry* owner = nullptr;
  bool trigger = false;
  uint32_t revision = 0;
  glm::vec3 scale{1.0f};
  uint64_t placementKey = 0;
  uint64_t linksKey = 0;
  uint64_t bodiesVersion = 0;
  btTransform local = btTransform::getIdentity();  // in the owner's frame
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers only
  bool warned = false;
};

struct BodyEntry {
  RigidBody* body = nullptr;
  size_t slot = 0;  // index in Impl::bodies
  btCompoundShape compound;
  // The body's one solid sits on its node with no centre offset, so its shape is the body's shape
  // itself and the compound stays empty: a compound of one child at the body's origin would cost
  // a compound pair algorithm, with a tree and a pair cache of its own, on every contact.
  bool plain = false;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderEntry*> solids;  // child i of the compound
  std::vector<ColliderEntry*> triggers;
  bool rebuild = true;
  bool reshaped = false;    // a solid moved or was rescaled inside the compound: its bounds follow
  bool rescaledPlain = false;  // its plain shape was rescaled in this sync: its contact points are stale
  bool childMoved = false;  // a solid moved inside the compound: its inertia follows too
  bool inWorld = false;
  bool moved = false;  // a kinematic move was applied in this step
  const SceneObject* debrisOf = nullptr;  // the broken thing whose debris lane it holds
  uint32_t revision = 0;
  uint64_t nodeKey = 0;
  // The node's local placement and its parents' key when the world last followed or wrote it: a
  // change of the node that leaves these (a scale tween) is no move, so the body keeps its
  // exact pose and may sleep on.
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t parentKey = 0;
  // The inverse of the node's pose and the nodeKey it was taken at: a body that stands still
  // while its children move pays for it once, not once per child per step.
  btTransform fromWorld = btTransform::getIdentity();
  uint64_t fromWorldKey = 0;
  bool fromWorldKnown = false;
  glm::vec3 scale{1.0f};
  bool warned = false;
};

// Bullet sets aside pools for 4096 contact manifolds and as many pair algorithms up front, 3.6 MB
// per world. Past a pool's size it takes from the heap instead, so smaller pools change nothing
// but the memory kept.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

// Sphere against box where either side is a trigger. Bullet leaves these pairs to its general
// convex algorithm, which falls back to an expanding-polytope search on every step that the
// sphere's centre lies inside the box (a saw's disc sunk into the ground: a third of such a
// level's instructions). A trigger only needs to know whether the two touch, which the
// dedicated sphere-box test answers in a few dozen operations for the same rounded box; solid
// pairs keep the general algorithm, so nothing that pushes is computed differently.
class TriggerSphereBox : public btCollisionAlgorithmCreateFunc {
 public:
  TriggerSphereBox(btCollisionAlgorithmCreateFunc* general, bool sphereSecond) : general_(general) {
    exact_.m_swapped = sphereSecond;
  }

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    const bool solid = body0->getCollisionObject()->hasContactResponse() && body1->getCollisionObject()->hasContactResponse();
    return (solid ? *general_ : exact_).CreateCollisionAlgorithm(info, body0, body1);
  }

 private:
  btCollisionAlgorithmCreateFunc* general_;
  btSphereBoxCollisionAlgorithm::CreateFunc exact_;
};

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  TriggerSphereBox sphereBox{configuration.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), false};
  TriggerSphereBox boxSphere{configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::unordered_map<const RigidBody*, BodyEntry*> bodyOf;
  // The registered bodies by object: a registered body is an active and enabled one, so the
  // nearest of these up a collider's ancestry is its body, found without a scan of components.
  std::unordered_map<const SceneObject*, std::vector<BodyEntry*>> bodiesOn;
  // Bumped when a body comes or goes: every collider then looks for its body again.
  uint64_t bodiesVersion = 1;
  uint32_t nextId = 1;
  ContactTracker contacts;
  // The bodies whose plain shape was rescaled in this sync (BodyEntry::rescaledPlain).
  std::vector<BodyEntry*> rescaledPlain;

  Impl() {
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    // The broadphase re-inserts a body's leaf into its tree, and looks for its new neighbours,
    // each time the body leaves the leaf. By default a leaf is 5 cm larger than the body, so a
    // wall piece flying a metre a step pays for both on every step; a leaf stretched ahead, on
    // each axis it moves along, by the body's whole extent lasts it several steps. The pairs the
    // longer leaves add are either filtered out or found apart by the narrow phase.
    broadphase.m_prediction = 2.0f;
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static colliders sleep and have their bounds refreshed only when they are moved; the
    // per-step refresh of every object would cost more than the rest of a step.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& entry : colliders) {
      entry->collider->world_ = nullptr;
      if (entry->object) world.removeCollisionObject(entry->object.get());
    }
    for (auto& entry : bodies) {
      entry->body->world_ = nullptr;
      if (entry->inWorld) world.removeRigidBody(entry->rigid.get());
    }
  }

  void Sync();
  void SyncBody(BodyEntry& body);
  void SyncCollider(ColliderEntry& entry);
  void Build(ColliderEntry& entry, BodyEntry* owner, const glm::vec3& scale);
  void MakeShape(ColliderEntry& entry, const glm::vec3& scale);
  void Place(ColliderEntry& entry);
  // The collider's world pose, and that pose in its owner's frame.
  static btTransform WorldPoseOf(const ColliderEntry& entry);
  btTransform LocalPose(ColliderEntry& entry);
  void Detach(ColliderEntry& entry);
  void Rescale(ColliderEntry& solid, const glm::vec3& scale);
  void Rebuild(BodyEntry& body);
  void LayOut(BodyEntry& body);
  static bool IsPlain(const BodyEntry& body);
  void Reshape(BodyEntry& body);
  void DropStaleContacts();
  btVector3 Inertia(BodyEntry& body, float mass);
  float MassOf(BodyEntry& body);
  void ApplyMotion(BodyEntry& body);
  void WriteBack();
  void WakeNeighbours(const btCollisionObject& object);
  BodyEntry* OwnerOf(const Collider& collider) const;
  static const btTransform& FromWorld(BodyEntry& body);
  static void Follow(BodyEntry& body, const Node& node, const BodyKeys& keys);
  const Node* OwnerNode(const ColliderEntry& entry) const {
    return entry.owner ? &entry.owner->body->Transform() : nullptr;
  }
  ContactSide SideOf(const btCollisionObject* object, int childIndex) const;
  // The filter group of a body and of the triggers it carries.
  int GroupOf(BodyEntry& body);
  void ReleaseDebrisLane(BodyEntry& body);

  struct DebrisLane {
    int group = 0;
    int bodies = 0;
  };
  // By broken thing: the parent of its pieces. Lanes are handed out in the order things break,
  // which a seeded run repeats, so the same pieces meet in every replay.
  std::unordered_map<const SceneObject*, DebrisLane> debrisLanes;
  int debrisLanesGiven = 0;
};

int PhysicsWorld::Impl::GroupOf(BodyEntry& body) {
  const RigidBody& rigid = *body.body;
  if (!rigid.IsDebris()) {
    ReleaseDebrisLane(body);
    return rigid.IsKinematic() ? kKinematicGroup : kDynamicGroup;
  }
  const SceneObject* broken = rigid.Object().Parent() ? rigid.Object().Parent() : &rigid.Object();
  if (body.debrisOf != broken) {
    ReleaseDebrisLane(body);
    const auto [lane, fresh] = debrisLanes.try_emplace(broken);
    if (fresh) lane->second.group = kFirstDebrisLane << (debrisLanesGiven++ % kDebrisLanes);
    ++lane->second.bodies;
    body.debrisOf = broken;
  }
  return debrisLanes.at(broken).group;
}

void PhysicsWorld::Impl::ReleaseDebrisLane(BodyEntry& body) {
  if (!body.debrisOf) return;
  const auto lane = debrisLanes.find(body.debrisOf);
  if (--lane->second.bodies == 0) debrisLanes.erase(lane);
  body.debrisOf = nullptr;
}

BodyEntry* PhysicsWorld::Impl::OwnerOf(const Collider& collider) const {
  for (const SceneObject* object = &collider.Object(); object; object = object->Parent()) {
    const auto found = bodiesOn.find(object);
    if (found == bodiesOn.end()) continue;
    const std::vector<BodyEntry*>& here = found->second;
    if (here.size() == 1) return here.front();
    // Several bodies on one object: the first in component order holds the colliders.
    for (int i = 0; i < object->ComponentCount(); ++i) {
      for (BodyEntry* body : here) {
        if (&object->ComponentAt(i) == body->body) return body;
      }
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::Sync() {
  for (auto& body : bodies) SyncBody(*body);
  for (auto& entry : colliders) SyncCollider(*entry);
  for (auto& body : bodies) {
    if (body->rebuild) {
      Rebuild(*body);
    } else if (body->reshaped) {
      Reshape(*body);
    }
    ApplyMotion(*body);
  }
  if (!rescaledPlain.empty()) DropStaleContacts();
}

void PhysicsWorld::Impl::DropStaleContacts() {
  // A contact point is kept while the two bodies keep their distance at it, and a shape resized
  // where it lies leaves them where they were: a shrunk box would stand on the points of its old
  // size for good. A compound's child algorithms, and their points, are dropped by Bullet itself
  // whenever the compound changes; a plain shape's points are dropped here, all in one pass.
  auto stale = [](const btCollisionObject* object) {
    return object->getUserIndex() == kBodyEntry && static_cast<const BodyEntry*>(object->getUserPointer())->rescaledPlain;
  };
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (stale(manifold->getBody0()) || stale(manifold->getBody1())) manifold->clearManifold();
  }
  for (BodyEntry* body : rescaledPlain) body->rescaledPlain = false;
  rescaledPlain.clear();
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& body) {
  const RigidBody& component = *body.body;
  if (component.revision_ != body.revision) {
    // Kinematic, dynamic and debris bodies sit in different filter groups, and so do their triggers.
    body.rebuild = true;
    for (ColliderEntry* trigger : std::vector(body.triggers)) Detach(*trigger);
  }
  if (!body.rigid) return;
  const Node& node = component.Transform();
  const BodyKeys keys = BodyKeysOf(node);
  if (keys.node == body.nodeKey) return;
  const bool moved = node.LocalPosition() != body.localPosition || node.LocalRotation() != body.localRotation ||
                     keys.parents != body.parentKey;
  if (moved) {
    // Moved by game code: put it where its node now is.
    const btTransform pose = PoseOf(node);
    body.rigid->setWorldTransform(pose);
    body.rigid->setInterpolationWorldTransform(pose);
    body.rigid->activate();
  }
  Follow(body, node, keys);
  const glm::vec3 scale = node.LossyScale();
  if (scale != body.scale) {
    body.scale = scale;
    // Shrinking debris is rescaled on every step: its solids are rescaled in place, so the body
    // stays in the world with its contacts. Triggers are objects of their own.
    for (ColliderEntry* solid : body.solids) Rescale(*solid, solid->collider->Transform().LossyScale());
    for (ColliderEntry* trigger : std::vector(body.triggers)) Detach(*trigger);
  }
}

void PhysicsWorld::Impl::Follow(BodyEntry& body, const Node& node, const BodyKeys& keys) {
  body.nodeKey = keys.node;
  body.parentKey = keys.parents;
  body.localPosition = node.LocalPosition();
  body.localRotation = node.LocalRotation();
}

void PhysicsWorld::Impl::Rescale(ColliderEntry& solid, const glm::vec3& scale) {
  // A collider whose own description changed is built afresh by its sync, later in this one.
  if (solid.revision != solid.collider->revision_) return;
  BodyEntry& owner = *solid.owner;
  bool valid = true;
  const bool rescaled = RescaleShape(*solid.shape, solid.collider->Shape(), scale, valid);
  assert(rescaled && "a collider keeps its kind while its revision stands");
  (void)rescaled;
  solid.scale = scale;
  if (!valid && !solid.warned) {
    solid.warned = true;
    log::Warning("physics: collider with a negative or invalid size; its magnitude is used", solid.collider->Object().Name());
  }
  if (owner.rebuild) return;  // every child is laid out afresh
  owner.reshaped = true;
  if (owner.plain) return;  // on the body's node: it stays at the body's origin
  // A centre off the node follows the scale.
  solid.local = LocalPose(solid);
  const auto child = std::find(owner.solids.begin(), owner.solids.end(), &solid);
  owner.compound.updateChildTransform(static_cast<int>(child - owner.solids.begin()), solid.local, false);
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& entry) {
  const Collider& collider = *entry.collider;
  const Node& node = collider.Transform();
  const Node* stop = OwnerNode(entry);
  const ChainKeys keys = KeysOf(node, stop);
  const bool sameBodies = entry.built && entry.bodiesVersion == bodiesVersion;
  if (sameBodies && entry.revision == collider.revision_ && entry.placementKey == keys.placement) return;
  // No body came or went and the chain up to the owner is the same: the owner still is nearest.
  BodyEntry* owner = sameBodies && entry.linksKey == keys.links ? entry.owner : OwnerOf(collider);
  const glm::vec3 scale = node.LossyScale();
  if (!entry.built || owner != entry.owner || entry.revision != collider.revision_ || scale != entry.scale) {
    Detach(entry);
    Build(entry, owner, scale);
  } else {
    Place(entry);
  }
  entry.bodiesVersion = bodiesVersion;
  // Nothing above moved the nodes: the keys change only with the end of the chain.
  const ChainKeys placed = OwnerNode(entry) == stop ? keys : KeysOf(node, OwnerNode(entry));
  entry.placementKey = placed.placement;
  entry.linksKey = placed.links;
}

void PhysicsWorld::Impl::Build(ColliderEntry& entry, BodyEntry* owner, const glm::vec3& scale) {
  const Collider& collider = *entry.collider;
  entry.owner = owner;
  entry.trigger = collider.IsTrigger();
  entry.revision = collider.revision_;
  MakeShape(entry, scale);
  entry.built = true;
  if (owner && !entry.trigger) {
    owner->solids.push_back(&entry);
    owner->rebuild = true;
    Place(entry);
    return;
  }
  entry.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *entry.object;
  object.setCollisionShape(entry.shape.get());
  object.setUserPointer(&entry);
  object.setUserIndex(kColliderEntry);
  int flags = entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  int group = kStaticGroup;
  if (owner) {
    // A body's trigger is carried along by the world each step, like a kinematic object.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    object.forceActivationState(DISABLE_DEACTIVATION);
    group = GroupOf(*owner);
    owner->triggers.push_back(&entry);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object.forceActivationState(ISLAND_SLEEPING);
  }
  object.setCollisionFlags(flags);
  Place(entry);
  world.addCollisionObject(&object, group, MaskOf(group));
}

void PhysicsWorld::Impl::MakeShape(ColliderEntry& entry, const glm::vec3& scale) {
  const Collider& collider = *entry.collider;
  entry.scale = scale;
  BuiltShape built = BuildShape(collider.Shape(), scale);
  entry.shape = std::move(built.shape);
  if (!built.valid && !entry.warned) {
    entry.warned = true;
    log::Warning("physics: collider with a negative or invalid size; its magnitude is used", collider.Object().Name());
  }
}

void PhysicsWorld::Impl::Place(ColliderEntry& entry) {
  if (!entry.owner) {
    entry.object->setWorldTransform(WorldPoseOf(entry));
    if (entry.object->getBroadphaseHandle()) world.updateSingleAabb(entry.object.get());
    return;
  }
  BodyEntry& owner = *entry.owner;
  entry.local = LocalPose(entry);
  if (entry.trigger) {
    // Once in the world it is carried along with the body's pose by ApplyMotion, later in the
    // same sync; only its first bounds are taken from here.
    if (!entry.object->getBroadphaseHandle()) entry.object->setWorldTransform(PoseOf(owner.body->Transform()) * entry.local);
    return;
  }
  if (owner.rebuild || owner.plain) return;  // laid out afresh, or at the body's origin for good
  // Solids are the compound's children in order while no rebuild is pending; moving one in place
  // keeps the body in the world with its contacts instead of taking it out and back every step.
  const auto child = std::find(owner.solids.begin(), owner.solids.end(), &entry);
  owner.compound.updateChildTransform(static_cast<int>(child - owner.solids.begin()), entry.local, false);
  owner.reshaped = true;
  owner.childMoved = true;
}

btTransform PhysicsWorld::Impl::LocalPose(ColliderEntry& entry) { return FromWorld(*entry.owner) * WorldPoseOf(entry); }

btTransform PhysicsWorld::Impl::WorldPoseOf(const ColliderEntry& entry) {
  const Collider& collider = *entry.collider;
  const Node& node = collider.Transform();
  return btTransform(ToBullet(node.Rotation()), ToBullet(node.TransformPoint(collider.Center())));
}

const btTransform& PhysicsWorld::Impl::FromWorld(BodyEntry& body) {
  // nodeKey follows the node once the body is in the world (SyncBody, WriteBack, LayOut);
  // before that the pose is taken afresh.
  const bool current = body.rigid && body.fromWorldKnown && body.fromWorldKey == body.nodeKey;
  if (!current) {
    body.fromWorld = PoseOf(body.body->Transform()).inverse();
    body.fromWorldKey = body.nodeKey;
    body.fromWorldKnown = body.rigid != nullptr;
  }
  return body.fromWorld;
}

void PhysicsWorld::Impl::Detach(ColliderEntry& entry) {
  if (entry.object) {
    WakeNeighbours(*entry.object);
    world.removeCollisionObject(entry.object.get());
    entry.object.reset();
  }
  if (BodyEntry* owner = entry.owner) {
    std::erase(entry.trigger ? owner->triggers : owner->solids, &entry);
    if (!entry.trigger) {
      // Neither the compound nor the body must keep a pointer to a shape that is about to be
      // replaced.
      owner->compound.removeChildShape(entry.shape.get());
      if (owner->plain) {
        owner->plain = false;
        owner->rigid->setCollisionShape(&owner->compound);
      }
      owner->rebuild = true;
    }
    entry.owner = nullptr;
  }
  entry.built = false;
}

void PhysicsWorld::Impl::WakeNeighbours(const btCollisionObject& object) {
  // Bodies resting on a collider that goes away would otherwise sleep on in mid-air.
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = manifold->getBody0() == &object   ? manifold->getBody1()
                                     : manifold->getBody1() == &object ? manifold->getBody0()
                                                                       : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate();
  }
}

void PhysicsWorld::Impl::Rebuild(BodyEntry& body) {
  if (body.inWorld) {
    WakeNeighbours(*body.rigid);
    world.removeRigidBody(body.rigid.get());
    body.inWorld = false;
  }
  LayOut(body);
  const int group = GroupOf(body);
  // Without solid colliders the body only carries its triggers: it must meet nothing itself.
  world.addRigidBody(body.rigid.get(), group, body.solids.empty() ? 0 : MaskOf(group));
  body.inWorld = true;
}

void PhysicsWorld::Impl::LayOut(BodyEntry& body) {
  RigidBody& component = *body.body;
  while (body.compound.getNumChildShapes() > 0) body.compound.removeChildShapeByIndex(body.compound.getNumChildShapes() - 1);
  body.plain = IsPlain(body);
  if (!body.plain) {
    for (ColliderEntry* solid : body.solids) body.compound.addChildShape(solid->local, solid->shape.get());
  }
  btCollisionShape* shape = body.plain ? body.solids.front()->shape.get() : &body.compound;

  const bool kinematic = component.IsKinematic();
  const float mass = MassOf(body);
  const btVector3 inertia = Inertia(body, mass);
  const float bulletMass = kinematic ? 0.0f : mass;
  if (!body.rigid) {
    btRigidBody::btRigidBodyConstructionInfo info(bulletMass, nullptr, shape, inertia);
    body.rigid = std::make_unique<btRigidBody>(info);
    body.rigid->setUserPointer(&body);
    body.rigid->setUserIndex(kBodyEntry);
  } else {
    body.rigid->setCollisionShape(shape);
    body.rigid->setMassProps(bulletMass, inertia);
    body.rigid->updateInertiaTensor();
  }
  btRigidBody& rigid = *body.rigid;
  // setMassProps marks a massless body static; a kinematic one must not be, or Bullet would
  // neither derive its velocity from its moves nor keep it awake.
  int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rigid.setCollisionFlags(flags);
  const bool gravity = component.UseGravity() && !kinematic;
  rigid.setFlags(gravity ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rigid.setGravity(gravity ? world.getGravity() : btVector3(0.0f, 0.0f, 0.0f));
  const RotationLock lock = component.FreezeRotation();
  rigid.setAngularFactor(btVector3(lock.x ? 0.0f : 1.0f, lock.y ? 0.0f : 1.0f, lock.z ? 0.0f : 1.0f));
  rigid.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rigid.activate(true);

  const Node& node = component.Transform();
  const btTransform pose = PoseOf(node);
  rigid.setWorldTransform(pose);
  rigid.setInterpolationWorldTransform(pose);
  rigid.setLinearVelocity(kinematic ? btVector3(0.0f, 0.0f, 0.0f) : ToBullet(component.velocity_));
  rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());

  body.rebuild = false;
  body.reshaped = false;
  body.childMoved = false;
  body.revision = component.revision_;
  Follow(body, node, BodyKeysOf(node));
  body.scale = node.LossyScale();
}

bool PhysicsWorld::Impl::IsPlain(const BodyEntry& body) {
  if (body.solids.size() != 1) return false;
  const Collider& solid = *body.solids.front()->collider;
  return &solid.Transform() == &body.body->Transform() && solid.Center() == glm::vec3(0.0f);
}

float PhysicsWorld::Impl::MassOf(BodyEntry& body) {
  const RigidBody& component = *body.body;
  const float mass = component.Mass();
  if (component.IsKinematic() || (mass > 0.0f && std::isfinite(mass))) return mass;
  if (!body.warned) {
    body.warned = true;
    log::Warning("physics: rigid body mass must be above zero; 1 kg is used", component.Object().Name());
  }
  return 1.0f;
}

btVector3 PhysicsWorld::Impl::Inertia(BodyEntry& body, float mass) {
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (body.body->IsKinematic()) return inertia;
  // A body made only of triggers has no extent to derive inertia from; any positive one will do.
  if (body.solids.empty()) {
    inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
  } else {
    (body.plain ? *body.solids.front()->shape : body.compound).calculateLocalInertia(mass, inertia);
  }
  return inertia;
}

void PhysicsWorld::Impl::Reshape(BodyEntry& body) {
  btRigidBody& rigid = *body.rigid;
  if (body.plain) {
    // Rescaled in place, it has its new bounds already.
    if (!body.rescaledPlain) rescaledPlain.push_back(&body);
    body.rescaledPlain = true;
  } else {
    body.compound.recalculateLocalAabb();
  }
  if (!body.body->IsKinematic()) {
    // A rescale keeps the inertia the body was laid out with: taken from ever smaller bounds it
    // would spin shrinking debris ever faster.
    if (body.childMoved) {
      const float mass = MassOf(body);
      rigid.setMassProps(mass, Inertia(body, mass));
      rigid.updateInertiaTensor();
    }
    // As after a rebuild: a body whose shape changed must not sleep on in its old pose; a
    // shrinking one would hang in the air. Its neighbours share its island through the contacts
    // it keeps, so they wake with it.
    rigid.activate(true);
  }
  // Its bounds follow in the step: the world refreshes those of every awake body, and kinematic
  // bodies never sleep.
  body.reshaped = false;
  body.childMoved = false;
}

void PhysicsWorld::Impl::ApplyMotion(BodyEntry& body) {
  RigidBody& component = *body.body;
  btRigidBody& rigid = *body.rigid;
  body.moved = false;
  if (component.IsKinematic()) {
    // The interpolation transform keeps the last step's pose, so Bullet derives the velocity of
    // the move from the two and pushes dynamic bodies along with it.
    std::optional<glm::vec3> target = component.moveTarget_;
    if (!target && component.velocity_ != glm::vec3(0.0f)) {
      target = FromBullet(rigid.getWorldTransform().getOrigin()) + component.velocity_ * Clock::kFixedStep;
    }
    if (target) {
      rigid.getWorldTransform().setOrigin(ToBullet(*target));
      body.moved = true;
    }
  } else {
    if (component.moveTarget_) {
      rigid.getWorldTransform().setOrigin(ToBullet(*component.moveTarget_));
      body.moved = true;
    }
    if (component.velocitySet_) rigid.setLinearVelocity(ToBullet(component.velocity_));
    if (component.pendingImpulse_ != glm::vec3(0.0f)) rigid.applyCentralImpulse(ToBullet(component.pendingImpulse_));
    if (component.velocitySet_ || component.moveTarget_ || component.pendingImpulse_ != glm::vec3(0.0f)) {
      rigid.activate(true);
    }
  }
  component.moveTarget_.reset();
  component.velocitySet_ = false;
  component.pendingImpulse_ = glm::vec3(0.0f);
  for (ColliderEntry* trigger : body.triggers) trigger->object->setWorldTransform(rigid.getWorldTransform() * trigger->local);
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& body : bodies) {
    RigidBody& component = *body->body;
    const btRigidBody& rigid = *body->rigid;
    Node& node = component.Transform();
    const btTransform& pose = rigid.getWorldTransform();
    bool written = body->moved;
    if (component.IsKinematic()) {
      if (written) node.SetPosition(FromBullet(pose.getOrigin()));
    } else {
      component.velocity_ = FromBullet(rigid.getLinearVelocity());
      written = written || rigid.isActive();
      if (written) node.SetPositionAndRotation(FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()));
    }
    // The world's own writes are not moves by game code. A node left alone is as the sync found it.
    if (written) Follow(*body, node, BodyKeysOf(node));
  }
}

ContactSide PhysicsWorld::Impl::SideOf(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kBodyEntry) {
    const auto* body = static_cast<const BodyEntry*>(object->getUserPointer());
    // A contact with a shape that is no compound's child has no child index.
    if (body->plain) childIndex = 0;
    if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return {};
    const ColliderEntry* entry = body->solids[static_cast<size_t>(childIndex)];
    return {entry->collider, entry->id, body};
  }
  const auto* entry = static_cast<const ColliderEntry*>(object->getUserPointer());
  return {entry->collider, entry->id, entry->owner};
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step() {
  Impl& impl = *impl_;
  impl.Sync();
  // No sub-steps: exactly one step of the fixed length, as the frame driver counts them.
  impl.world.stepSimulation(Clock::kFixedStep, 0, Clock::kFixedStep);
  impl.WriteBack();

  ContactTracker& contacts = impl.contacts;
  contacts.BeginStep();
  for (int i = 0; i < impl.dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = impl.dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      contacts.Add(impl.SideOf(manifold->getBody0(), point.m_index0), impl.SideOf(manifold->getBody1(), point.m_index1),
                   point.getDistance());
    }
  }
  contacts.EndStep();
  contacts.Deliver();
}

glm::vec3 PhysicsWorld::Gravity() const { return FromBullet(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  impl_->world.setGravity(ToBullet(gravity));
  // The world only passes new gravity on to awake bodies.
  for (auto& body : impl_->bodies) {
    if (body->rigid && !(body->rigid->getFlags() & BT_DISABLE_WORLD_GRAVITY)) body->rigid->setGravity(ToBullet(gravity));
  }
}

PhysicsWorld* PhysicsWorld::Join(const Component& component) {
  PhysicsWorld* world = PhysicsOf(component.GetScene());
  static bool told = false;
  if (!world && !told) {
    told = true;
    log::Warning("physics: the scene has no physics world; its bodies and colliders stay inert",
                 component.Object().Name());
  }
  return world;
}

void PhysicsWorld::Add(Collider& collider) {
  Impl& impl = *impl_;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  entry->id = impl.nextId++;
  entry->slot = impl.colliders.size();
  impl.colliderOf[&collider] = entry.get();
  impl.colliders.push_back(std::move(entry));
}

void PhysicsWorld::Remove(Collider& collider) {
  Impl& impl = *impl_;
  const auto found = impl.colliderOf.find(&collider);
  if (found == impl.colliderOf.end()) return;
  ColliderEntry& entry = *found->second;
  impl.Detach(entry);
  impl.colliderOf.erase(found);
  const size_t slot = entry.slot;
  std::swap(impl.colliders[slot], impl.colliders.back());
  impl.colliders[slot]->slot = slot;
  impl.colliders.pop_back();
}

void PhysicsWorld::Add(RigidBody& body) {
  Impl& impl = *impl_;
  auto entry = std::make_unique<BodyEntry>();
  entry->body = &body;
  entry->slot = impl.bodies.size();
  impl.bodyOf[&body] = entry.get();
  impl.bodiesOn[&body.Object()].push_back(entry.get());
  impl.bodies.push_back(std::move(entry));
  ++impl.bodiesVersion;
}

void PhysicsWorld::Remove(RigidBody& body) {
  Impl& impl = *impl_;
  const auto found = impl.bodyOf.find(&body);
  if (found == impl.bodyOf.end()) return;
  BodyEntry& entry = *found->second;
  for (ColliderEntry* solid : std::vector(entry.solids)) impl.Detach(*solid);
  for (ColliderEntry* trigger : std::vector(entry.triggers)) impl.Detach(*trigger);
  if (entry.inWorld) {
    impl.WakeNeighbours(*entry.rigid);
    impl.world.removeRigidBody(entry.rigid.get());
  }
  impl.ReleaseDebrisLane(entry);
  impl.bodyOf.erase(found);
  std::vector<BodyEntry*>& sharing = impl.bodiesOn[&body.Object()];
  std::erase(sharing, &entry);
  if (sharing.empty()) impl.bodiesOn.erase(&body.Object());
  const size_t slot = entry.slot;
  std::swap(impl.bodies[slot], impl.bodies.back());
  impl.bodies[slot]->slot = slot;
  impl.bodies.pop_back();
  ++impl.bodiesVersion;
}

PhysicsWorld* PhysicsOf(const Scene& scene) { return scene.Services().Find<PhysicsWorld>(); }

}  // namespace engine
