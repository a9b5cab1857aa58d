/*
 * Turns the scene's components into two sorted lists of draw items for one camera. CollectDrawList
 * drops what is inactive, being destroyed or on a masked layer, Collect picks the kind of item and
 * the list it joins, and the sorts run last, once both lists are full. Items point at their
 * component without owning it, so a list must not outlive the components it names.
 */
#include "platform/window/draw_list.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/world_text.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

// A slot whose material was missing at load still draws, plain white, so the object is seen
// (the loader has already said which file was missing).
const Material& DefaultMaterial() {
  // Built on first use and shared by all meshes that have no material.
  static const Material material("default");
  return material;
}

DrawItem Item(DrawKind kind, const Component& component, const glm::vec3& cameraPosition, int queue) {
  DrawItem item;
  item.kind = kind;
  item.component = &component;
  item.model = component.Transform().LocalToWorld();
  item.queue = queue;
  // Measured to the node's own position; Collect replaces this value for meshes.
  item.distance = glm::distance(cameraPosition, component.Transform().Position());
  return item;
}

// The first cast that succeeds decides the kind, and a component that matches none adds nothing.
// Particles and trails leave the item's colour at its white default.
void Collect(const Component& component, const glm::vec3& camera, DrawList& list) {
  if (const auto* mesh = dynamic_cast<const MeshRenderer*>(&component)) {
    const MeshShape shape = mesh->Shape();
    if (shape == MeshShape::None || shape == MeshShape::File) return;
    const Material* material = mesh->SharedMaterial();
    if (!material) material = &DefaultMaterial();
    const bool blended = IsTransparent(*material);
    // A faded material keeps its geometry queue number, yet must sort among the blended
    // things by distance, not ahead of every sprite and label.
    const int queue = blended ? std::max(material->RenderQueue(), Material::kTransparentQueue) : material->RenderQueue();
    DrawItem item = Item(DrawKind::Mesh, component, camera, queue);
    item.shape = shape;
    item.color = material->Color();
    // Distance to the middle of what is drawn: a long ghost wall sorts by its centre.
    item.distance = glm::distance(camera, mesh->WorldBounds().center);
    (blended ? list.blended : list.opaque).push_back(item);
  } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&component)) {
    DrawItem item = Item(DrawKind::Sprite, component, camera, Material::kTransparentQueue);
    item.color = sprite->Color();
    list.blended.push_back(item);
  } else if (const auto* text = dynamic_cast<const WorldText*>(&component)) {
    if (text->Text().empty()) return;
    DrawItem item = Item(DrawKind::Text, component, camera, Material::kTransparentQueue);
    item.color = text->Color();
    list.blended.push_back(item);
  } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(&component)) {
    if (particles->ParticleCount() == 0) return;
    list.blended.push_back(Item(DrawKind::Particles, component, camera, Material::kTransparentQueue));
  } else if (const auto* trail = dynamic_cast<const TrailRenderer*>(&component)) {
    // It takes two points to span one segment.
    if (trail->Points().size() < 2) return;
    list.blended.push_back(Item(DrawKind::Trail, component, camera, Material::kTransparentQueue));
  }
}

}  // namespace

bool IsTransparent(const Material& material) {
  return material.GetTag("RenderType") == "Transparent" || material.RenderQueue() >= Material::kTransparentQueue ||
         material.Color().a < 1.0f;
}

DrawList CollectDrawList(const Scene& scene, const glm::vec3& cameraPosition, uint32_t cullingMask) {
  DrawList list;
  for (const Component* component : scene.AllComponents<Component>()) {
    if (!component->IsActiveAndEnabled() || component->IsBeingDestroyed()) continue;
    // The layer number picks one bit: layer 3 tests 1 << 3 = 8, so a mask of 8 keeps that layer
    // alone. The layer has to lie in 0 to 31 for the shift to be defined.
    if (!(cullingMask & (1u << component->Object().Layer()))) continue;
    Collect(*component, cameraPosition, list);
  }
  // Distance plays no part here; being stable, the sort keeps items of equal queue in the order
  // the scene listed them.
  std::stable_sort(list.opaque.begin(), list.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.queue < b.queue; });
  // Queue outranks distance: items at (queue 1, distance 5), (2, 20) and (1, 9) are drawn in the
  // order 9, 5, 20.
  std::stable_sort(list.blended.begin(), list.blended.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });
  return list;
}

}  // namespace engine
