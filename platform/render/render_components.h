#pragma once
// What the render layer adds to the engine: its component types (by the names templates use)
// and its resource loaders. Both are called once at engine start.

namespace engine {

class Resources;

// "MeshRenderer", "SpriteRenderer", "ParticleSystem", "TrailRenderer", "WorldText", "Camera",
// "Light".
void RegisterRenderComponents();
// Materials (Material, from ".json" files; see material.h).
void RegisterRenderResources(Resources& resources);

}  // namespace engine
