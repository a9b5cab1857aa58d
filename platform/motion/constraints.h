#pragma once
// Constraints: components that place or turn their node from other nodes, evaluated once a
// frame after the LateUpdates (the frame driver's constraints stage calls EvaluateConstraints),
// so that they see where everything ended up this frame.
//
// Both take weighted sources; sources whose object is gone or whose weight is 0 are skipped.
// With no source left, the node goes to its rest placement. `_weight` blends from the rest
// placement (0) to the constrained one (1).

#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace engine {

class Scene;

struct ConstraintSource {
  Ref<SceneObject> source;
  float weight = 1.0f;

  void Describe(auto& fields) {
    fields.Field("source", source);
    fields.Field("weight", weight);
  }
};

// The shared part of both constraints: the active flag, the weight and the source list.
class Constraint : public Component {
 public:
  bool IsConstraintActive() const { return _active; }
  void SetConstraintActive(bool active) { _active = active; }
  float Weight() const { return _weight; }
  void SetWeight(float weight) { _weight = weight; }

  int SourceCount() const { return static_cast<int>(_sources.size()); }
  ConstraintSource GetSource(int index) const;
  // Replaces the source at `index`; `index` == SourceCount() appends. Others are logged.
  void SetSource(int index, const ConstraintSource& source);
  void AddSource(const ConstraintSource& source) { _sources.push_back(source); }
  void RemoveSource(int index);

  // Places or turns the node now; does nothing while inactive or disabled.
  virtual void Evaluate() = 0;

 protected:
  template <class Fields>
  void DescribeSources(Fields& fields) {
    fields.Field("_active", _active);
    fields.Field("_weight", _weight);
    fields.Field("_sources", _sources);
  }
  // The weighted mean of the live sources' world positions; false when there is none.
  bool SourcePosition(glm::vec3& position) const;

 private:
  bool _active = true;
  float _weight = 1.0f;
  std::vector<ConstraintSource> _sources;
};

// Keeps the node at the sources' weighted position plus an offset (a camera rig following the
// character at a fixed distance).
class PositionConstraint : public Constraint {
 public:
  const glm::vec3& TranslationOffset() const { return _translationOffset; }
  void SetTranslationOffset(const glm::vec3& offset) { _translationOffset = offset; }
  const glm::vec3& TranslationAtRest() const { return _translationAtRest; }
  void SetTranslationAtRest(const glm::vec3& position) { _translationAtRest = position; }

  void Evaluate() override;

  void Describe(auto& fields) {
    DescribeSources(fields);
    fields.Field("_translationOffset", _translationOffset);
    fields.Field("_translationAtRest", _translationAtRest);
  }

 private:
  glm::vec3 _translationOffset{0.0f};  // world units, added to the sources' position
  glm::vec3 _translationAtRest{0.0f};  // local position with no source
};

// Turns the node's forward axis (+Z) to the sources' weighted position (a flash facing the
// camera). The up direction is the up object's, when set, else the world up vector.
class LookAtConstraint : public Constraint {
 public:
  Ref<SceneObject> UpObject() const { return _upObject; }
  void SetUpObject(Ref<SceneObject> up) { _upObject = up; }
  const glm::vec3& WorldUp() const { return _worldUp; }
  void SetWorldUp(const glm::vec3& up) { _worldUp = up; }

  void Evaluate() override;

  void Describe(auto& fields) {
    DescribeSources(fields);
    fields.Field("_upObject", _upObject);
    fields.Field("_worldUp", _worldUp);
    fields.Field("_rotationOffset", _rotationOffset);
    fields.Field("_rotationAtRest", _rotationAtRest);
  }

 private:
  Ref<SceneObject> _upObject;
  glm::vec3 _worldUp{0.0f, 1.0f, 0.0f};
  glm::vec3 _rotationOffset{0.0f};  // Euler degrees, applied after looking at the target
  glm::vec3 _rotationAtRest{0.0f};  // local Euler degrees with no source
};

// Every active constraint of the scene, in hierarchy order, so a parent is placed before the
// constraints under it read its children.
void EvaluateConstraints(Scene& scene);

}  // namespace engine
