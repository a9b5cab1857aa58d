/*
 * Turns a JSON material file into a shared Material and answers lookups of its named properties.
 * LoadMaterial reads the text, parses it and walks the members, writing straight into a new
 * Material's private fields as its friend. A MaterialReader carries the verdict through the walk:
 * a bad member does not stop it, but one is enough for a null result. Members the file leaves out
 * keep the defaults of a new Material.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include "platform/data/json_text.h"
#include "platform/data/resources.h"
#include "platform/scene/log.h"

namespace engine {

// Floats and ints live in separate maps, so a value set with SetInt is not found here and gives
// the fallback.
float Material::GetFloat(std::string_view name, float fallback) const {
  const auto found = floats_.find(name);
  return found == floats_.end() ? fallback : found->second;
}

int Material::GetInt(std::string_view name, int fallback) const {
  const auto found = ints_.find(name);
  return found == ints_.end() ? fallback : found->second;
}

void Material::DisableKeyword(std::string_view keyword) {
  // A set erases by string_view key only from C++23 on, so the entry is found first and erased by
  // iterator.
  if (const auto found = keywords_.find(keyword); found != keywords_.end()) keywords_.erase(found);
}

std::string Material::GetTag(std::string_view tag) const {
  const auto found = tags_.find(tag);
  return found == tags_.end() ? std::string() : found->second;
}

namespace {

// Reports the first problem of a material file; the file is then refused as a whole, so a
// half-read material never shows up looking almost right.
struct MaterialReader {
  std::string_view path;
  bool ok = true;

  // Only the first call logs; later ones just leave `ok` false, so one bad file gives one message.
  void Fail(const std::string& where, const std::string& message) {
    if (ok) log::Error("material " + std::string(path) + ": " + where + ": " + message);
    ok = false;
  }
  bool ReadColor(const nlohmann::json& json, glm::vec4& color) {
    if (!json.is_array() || json.size() < 3 || json.size() > 4) {
      Fail("/color", "expected [r, g, b] or [r, g, b, a]");
      return false;
    }
    for (size_t i = 0; i < json.size(); ++i) {
      if (!json[i].is_number() || !FitsFloat(json[i].get<double>())) {
        Fail("/color/" + std::to_string(i), "expected a number");
        return false;
      }
      // Channels are written as they pass, so a bad third entry leaves the first two changed; the
      // file is refused then anyway. With three entries alpha keeps its default of 1.
      color[static_cast<int>(i)] = json[i].get<float>();
    }
    return true;
  }
};

}  // namespace

std::shared_ptr<const Material> LoadMaterial(Resources& resources, std::string_view path) {
  const auto text = resources.Files().Read(path, ".json");
  if (!text) {
    log::Error("material " + std::string(path) + " not found");
    return nullptr;
  }
  MaterialReader reader{path};
  JsonError error;
  const std::optional<nlohmann::json> parsed = ParseJsonObject(*text, error);
  if (!parsed) {
    reader.Fail(error.Where(), error.message);
    return nullptr;
  }
  const nlohmann::json& json = *parsed;

  auto material = std::make_shared<Material>(std::string(path));
  // Members come in key order, not file order, so with a bad "color" and a bad "shader" the color
  // is the one reported.
  for (const auto& [key, value] : json.items()) {
    const std::string where = "/" + key;
    if (key == "shader" || key == "texture") {
      if (!value.is_string()) {
        reader.Fail(where, "expected a string");
      } else if (key == "shader") {
        material->shader_ = value.get<std::string>();
      } else {
        material->texture_ = value.get<std::string>();
      }
    } else if (key == "color") {
      reader.ReadColor(value, material->color_);
    } else if (key == "renderQueue") {
      if (!FitsInt(value)) {
        reader.Fail(where, "expected an integer");
      } else {
        material->renderQueue_ = value.get<int>();
      }
    } else if (key == "floats" || key == "ints" || key == "tags") {
      if (!value.is_object()) {
        reader.Fail(where, "expected an object");
        continue;
      }
      for (const auto& [name, entry] : value.items()) {
        // Key and type are tested together, so a string under "floats" falls through to the last
        // branch and fails at its own path, such as /floats/_Glossiness.
        if (key == "floats" && entry.is_number() && FitsFloat(entry.get<double>())) {
          material->floats_[name] = entry.get<float>();
        } else if (key == "ints" && FitsInt(entry)) {
          material->ints_[name] = entry.get<int>();
        } else if (key == "tags" && entry.is_string()) {
          material->tags_[name] = entry.get<std::string>();
        } else {
          reader.Fail(where + "/" + name, key == "tags" ? "expected a string" : "expected a number");
        }
      }
    } else if (key == "keywords") {
      if (!value.is_array()) {
        reader.Fail(where, "expected an array of strings");
        continue;
      }
      for (const auto& keyword : value) {
        if (!keyword.is_string()) {
          reader.Fail(where, "expected an array of strings");
        } else {
          material->keywords_.insert(keyword.get<std::string>());
        }
      }
    } else {
      reader.Fail(where, "unknown member");
    }
  }
  if (!reader.ok) return nullptr;
  return material;
}

}  // namespace engine
