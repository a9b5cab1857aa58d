/*
 * Ties string names to component classes and file extensions to resource loaders, so that data can
 * pick both without naming a C++ type.
 */
#include "platform/render/render_components.h"

#include "platform/data/component_types.h"
#include "platform/data/resources.h"
#include "platform/render/camera.h"
#include "platform/render/lifetime.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/world_text.h"

namespace engine {

void RegisterRenderComponents() {
  // These strings are what templates refer to, so a changed one no longer matches templates that
  // use the old name.
  ComponentTypes::Register<MeshRenderer>("MeshRenderer");
  ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
  ComponentTypes::Register<ParticleSystem>("ParticleSystem");
  ComponentTypes::Register<TrailRenderer>("TrailRenderer");
  ComponentTypes::Register<WorldText>("WorldText");
  ComponentTypes::Register<Camera>("Camera");
  ComponentTypes::Register<Light>("Light");
  ComponentTypes::Register<Lifetime>("Lifetime");
}

void RegisterRenderResources(Resources& resources) {
  // LoadMaterial reads its file with ".json" too, so change both together.
  resources.RegisterLoader<Material>(".json", LoadMaterial);
  resources.RegisterLoader<Texture>(".png", LoadTexture);
}

}  // namespace engine
