#pragma once
// Which template plays which character type; the player holds one per type.

#include "game/core/character_type.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"

namespace Orvane {

struct CharacterSelection {
  CharacterType Type = CharacterType::Ririze;
  engine::Asset<engine::Template> CharacterTemplate;

  void Describe(auto& fields) {
    fields.Field("Type", Type);
    fields.Field("CharacterTemplate", CharacterTemplate);
  }
};

}  // namespace Orvane
