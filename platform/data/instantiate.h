#pragma once
// Copying a template into a scene. References inside the template point into the same copy.
// The whole copy is built and its fields set before any of it wakes: Awake and OnEnable then
// run over the copy in execution order.

#include <optional>

#include "platform/data/field_reader.h"
#include "platform/data/resources.h"
#include "platform/data/template.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace engine {

// Under `parent`, or as a root when it is null. With a placement, the copy's root is put at
// that world position and rotation; without, it keeps the template's local placement.
SceneObject& Instantiate(Scene& scene, const Template& source, SceneObject* parent = nullptr,
                         const std::optional<Placement>& placement = std::nullopt);

// The same, reporting field errors instead of logging them; the template loader checks a new
// template with it.
SceneObject& InstantiateChecked(Scene& scene, Resources& resources, const Template& source, SceneObject* parent,
                                const std::optional<Placement>& placement, LoadErrors& errors);

// The resource cache the host gave the scene.
Resources& ResourcesOf(const Scene& scene);

}  // namespace engine
