/*
 * Keeps the material slots as two lists, shared and own, and computes world boxes. A non-empty own
 * list is the one that is read; Materials() fills it from the shared list on first use, and
 * setting shared materials empties it again.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <limits>

#include "platform/scene/node.h"

namespace engine {

int Renderer::MaterialCount() const { return static_cast<int>(own_.empty() ? shared_.size() : own_.size()); }

std::vector<const engine::Material*> Renderer::SharedMaterials() const {
  std::vector<const engine::Material*> materials;
  if (!own_.empty()) {
    for (const auto& own : own_) materials.push_back(own.get());
  } else {
    for (const auto& shared : shared_) materials.push_back(shared.Get());
  }
  return materials;
}

const engine::Material* Renderer::SharedMaterial() const {
  if (!own_.empty()) return own_.front().get();
  return shared_.empty() ? nullptr : shared_.front().Get();
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<const engine::Material>>& materials) {
  own_.clear();
  shared_.clear();
  for (const auto& material : materials) shared_.emplace_back(material ? material->Name() : std::string(), material);
}

void Renderer::SetSharedMaterial(std::shared_ptr<const engine::Material> material) {
  if (shared_.empty()) shared_.emplace_back();
  // Own copies of the other slots go too; those slots show their shared materials again.
  own_.clear();
  // The name is taken before the pointer is moved away below.
  std::string name = material ? material->Name() : std::string();
  shared_.front() = Asset<engine::Material>(std::move(name), std::move(material));
}

const std::vector<std::shared_ptr<engine::Material>>& Renderer::Materials() {
  if (own_.empty()) {
    for (const auto& shared : shared_) {
      // A missing material still gets a null entry, so that indices match the shared slots.
      own_.push_back(shared ? std::make_shared<engine::Material>(*shared) : nullptr);
    }
  }
  return own_;
}

engine::Material* Renderer::Material() {
  const auto& own = Materials();
  return own.empty() ? nullptr : own.front().get();
}

void Renderer::SetMaterial(const engine::Material& source) {
  // Fills the own list first; with only slot 0 in it, the other slots would disappear.
  Materials();
  auto copy = std::make_shared<engine::Material>(source);
  if (own_.empty()) {
    own_.push_back(std::move(copy));
  } else {
    own_.front() = std::move(copy);
  }
}

Bounds Renderer::TransformBounds(const Bounds& local) const {
  const glm::mat4 toWorld = Transform().LocalToWorld();
  glm::vec3 low(std::numeric_limits<float>::max());
  glm::vec3 high(std::numeric_limits<float>::lowest());
  // Bits 0, 1 and 2 of `corner` choose the signs of x, y and z: 5 gives (1, -1, 1). All eight
  // corners count because a turned box reaches further: a unit cube at 45 degrees about Y has an x
  // extent of about 0.707.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
    const glm::vec3 point(toWorld * glm::vec4(local.center + sign * local.extents, 1.0f));
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return Bounds{(low + high) * 0.5f, (high - low) * 0.5f};
}

}  // namespace engine
