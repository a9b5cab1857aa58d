#pragma once
// Colour and material changes on a renderer. They work on the renderer's own material copies,
// so the shared material and other renderers keep theirs.

#include <memory>

#include <glm/vec4.hpp>

#include "platform/render/material.h"
#include "platform/render/renderer.h"

class OvRendererExtensions {
 public:
  OvRendererExtensions() = delete;

  // The first material's alpha; 0 without a material.
  static float GetOpacity(const engine::Renderer& that);
  static void SetOpacity(engine::Renderer& that, float a);
  static void SetColor(engine::Renderer& that, const glm::vec4& color);
  // Every slot gets `m`.
  static void ChangeAllMaterial(engine::Renderer& that, const std::shared_ptr<const engine::Material>& m);
};
