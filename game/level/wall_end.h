#pragma once
// One numbered multiplier wall at a level's end. The wall object carries a box collider and a
// tag containing "WallEnd"; its mesh and its label sit on objects of their own, so breaking the
// wall can hide them while this component stays awake. Breaking it swaps in a pre-broken copy
// whose pieces fly off and shrink away.

#include <glm/vec4.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/world_text.h"
#include "platform/scene/ref.h"

namespace Orvane {

class Wall_End : public OVBehaviour {
 public:
  static constexpr float kShardPush = 25.0f;        // impulse away from the wall's centre
  static constexpr float kShardForwardPush = 55.0f;  // impulse along world forward
  // Each piece's pushes vary by up to these shares, so the pieces do not fly as one.
  static constexpr float kShardPushSpread = 0.5f;
  static constexpr float kShardForwardSpread = 0.15f;
  static constexpr float kShardShrinkSeconds = 2.5f;

  // Rank in the row: 1 for the first wall the wave meets.
  int ID = 0;
  // The colour the wave hands to the win menu; the same as the wall's own.
  glm::vec4 wallColor{1.0f};

  // Colours the mesh (its own material copy) and labels the wall "X" + ID.
  void SetWall(const glm::vec4& c);
  // Shatters the wall; its collider goes off, so it cannot be hit again.
  void DestroyWall();

  const glm::vec4& color() const { return _color; }
  engine::MeshRenderer* render() const { return _render.Get(); }
  engine::WorldText* text() const { return _text.Get(); }

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::MeshRenderer> _render;
  engine::Ref<engine::WorldText> _text;
  glm::vec4 _color{1.0f};
  engine::Asset<engine::Template> _fracture;
};

}  // namespace Orvane
