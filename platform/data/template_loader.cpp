/*
 * Turns template text into a checked object tree in stages: JSON parsing, building the tree, the
 * search for duplicate ids, and a trial build. A stage runs only when the earlier ones found
 * nothing wrong, while problems within the tree gather in one LoadErrors. An included template
 * comes through Resources, which brings control back to LoadTemplate for that file. Its root is
 * copied and its children stay shared, and each inclusion gets its own range of scope numbers, so
 * equal ids from different files do not clash.
 */
#include "platform/data/template_loader.h"

#include <set>
#include <string>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/data/json_text.h"
#include "platform/scene/log.h"
#include "platform/scene/node.h"

namespace engine {
namespace {

using nlohmann::json;

// Builds the tree of one file. An error is recorded and parsing goes on, so one pass can report
// several; the half-filled objects returned after a failure are harmless only because
// ParseTemplate drops the tree when there are errors.
class TemplateParser {
 public:
  TemplateParser(Resources& resources, std::string_view file, LoadErrors& errors)
      : resources_(resources), file_(file), fileName_(std::make_shared<const std::string>(file)), errors_(errors) {}

  TemplateObject ParseRoot(const json& root) { return ParseObject(root, "", 0); }
  int ScopeCount() const { return nextScope_; }

 private:
  TemplateObject ParseObject(const json& source, const std::string& path, int scope) {
    TemplateObject object;
    if (!source.is_object()) {
      Fail(path, "expected an object");
      return object;
    }
    // Must come before the keys are read: an including entry starts from the included root, not
    // from a blank object.
    if (source.contains("template")) return ParseNested(source, path, scope);

    // Set before the keys are read, so a "name" in the file replaces it.
    object.name = "Object";
    ReadKeys(object, source, path, scope, [&](const json& entry, const std::string& entryPath) {
      object.components.push_back(ParseComponent(entry, entryPath, scope));
    });
    return object;
  }

  // The keys an object entry may have; only what a "components" entry means differs between a
  // plain object (a new component) and an included one (an override).
  template <class OnComponent>
  void ReadKeys(TemplateObject& object, const json& source, const std::string& path, int scope,
                OnComponent&& onComponent) {
    for (const auto& [key, value] : source.items()) {
      const std::string valuePath = path + "/" + key;
      // "template" is skipped because ParseNested has already handled it.
      if (key == "template" || ReadPlacementOrName(object, key, value, valuePath, scope)) continue;
      if (key == "components") {
        ForEachEntry(value, valuePath, onComponent);
      } else if (key == "children") {
        ForEachEntry(value, valuePath, [&](const json& entry, const std::string& entryPath) {
          // The offset is 0 because the scopes inside this child are already in this parser's
          // numbering: they are either the file's own or were shifted by ParseNested.
          object.children.push_back({std::make_shared<const TemplateObject>(ParseObject(entry, entryPath, scope)), 0});
        });
      } else {
        Fail(valuePath, "unknown key");
      }
    }
  }

  // An entry that includes another template, with overrides written in this file's scope.
  TemplateObject ParseNested(const json& source, const std::string& path, int scope) {
    TemplateObject object;
    const json& include = source["template"];
    if (!include.is_string()) {
      Fail(path + "/template", "expected a template path");
      return object;
    }
    const std::string& includePath = include.get_ref<const std::string&>();
    // Asked before Load, which would also refuse the cycle but return a plain null; here the error
    // can say what is wrong and at which entry.
    if (resources_.IsLoading<Template>(includePath)) {
      Fail(path + "/template", "template \"" + includePath + "\" includes itself through this entry");
      return object;
    }
    const auto nested = IsValidResourcePath(includePath) ? resources_.Load<Template>(includePath) : nullptr;
    if (!nested) {
      Fail(path + "/template", "template \"" + includePath + "\" could not be loaded");
      return object;
    }
    // Copies the root so that overrides do not reach the cached template. Its children are shared
    // pointers, so the objects below are not copied.
    object = nested->Root();
    // Moves the included scopes past those already handed out. With nextScope_ at 1 and an
    // included template of 3 scopes, its scopes 0 to 2 become 1 to 3, and the next inclusion
    // starts at 4.
    ShiftScopes(object, nextScope_);
    nextScope_ += nested->ScopeCount();

    // Indices, not pointers: a component added by an override may move the others.
    std::set<size_t> overridden;
    // Runs after the shift, so ids and fields written in this entry keep this file's scope and are
    // not moved along with the included ones.
    ReadKeys(object, source, path, scope, [&](const json& entry, const std::string& entryPath) {
      OverrideComponent(object, entry, entryPath, scope, overridden);
    });
    return object;
  }

  void OverrideComponent(TemplateObject& object, const json& entry, const std::string& path, int scope,
                         std::set<size_t>& overridden) {
    const ComponentType* type = entry.is_object() ? FindType(entry, path) : nullptr;
    TemplateComponent* target = nullptr;
    for (size_t i = 0; i < object.components.size() && type; ++i) {
      // insert both tests and claims the index. If the root has two components of one type, the
      // first entry of that type takes the first, the second entry takes the other, and a third
      // finds none and adds a component.
      if (object.components[i].type == type && overridden.insert(i).second) {
        target = &object.components[i];
        break;
      }
    }
    // Also reached when the entry has no usable type; ParseComponent then records the error.
    if (!target) {
      object.components.push_back(ParseComponent(entry, path, scope));
      // Claimed as well, so a later entry of the same type adds another component instead of
      // overriding this one.
      overridden.insert(object.components.size() - 1);
      return;
    }
    for (const auto& [key, value] : entry.items()) {
      if (key == "type") continue;
      // An "id" here is added to those the component already has, so both the included file and
      // this one can refer to it by their own names.
      if (ReadComponentKey(*target, key, value, path + "/" + key, scope)) continue;
      // Replaces the whole field, scope and origin included: a "#id" in the new value resolves
      // among this file's ids, and messages point to this file. Arrays and objects are not merged
      // with the old value.
      TemplateField field(key, value, scope, fileName_, path + "/" + key);
      bool replaced = false;
      for (TemplateField& existing : target->fields) {
        if (existing.name == key) {
          existing = field;
          replaced = true;
        }
      }
      if (!replaced) target->fields.push_back(std::move(field));
    }
  }

  TemplateComponent ParseComponent(const json& entry, const std::string& path, int scope) {
    TemplateComponent component;
    if (!entry.is_object()) {
      Fail(path, "expected a component object");
      return component;
    }
    component.type = FindType(entry, path);
    for (const auto& [key, value] : entry.items()) {
      if (key == "type" || ReadComponentKey(component, key, value, path + "/" + key, scope)) continue;
      // Any other key is taken as a field without a check; whether the type has it and accepts the
      // value shows in CheckByBuilding.
      component.fields.emplace_back(key, value, scope, fileName_, path + "/" + key);
    }
    return component;
  }

  const ComponentType* FindType(const json& entry, const std::string& path) {
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) {
      Fail(path, "a component needs a \"type\" string");
      return nullptr;
    }
    const ComponentType* found = ComponentTypes::Find(type->get_ref<const std::string&>());
    if (!found) Fail(path + "/type", "unknown component type \"" + type->get<std::string>() + "\"");
    return found;
  }

  // Returns whether the key was recognised, not whether its value was good. A bad value still
  // gives true, or the caller would go on to store the key as a field.
  bool ReadComponentKey(TemplateComponent& component, const std::string& key, const json& value,
                        const std::string& path, int scope) {
    if (key == "id") {
      if (value.is_string()) {
        component.ids.push_back({scope, value.get<std::string>(), path});
      } else {
        Fail(path, "expected a string");
      }
      return true;
    }
    if (key == "enabled") {
      if (value.is_boolean()) {
        component.enabled = value.get<bool>();
      } else {
        Fail(path, "expected true or false");
      }
      return true;
    }
    return false;
  }

  // As in ReadComponentKey, true means the key belongs here even when its value was rejected, so
  // that ReadKeys does not report it a second time as unknown.
  bool ReadPlacementOrName(TemplateObject& object, const std::string& key, const json& value,
                           const std::string& path, int scope) {
    if (key == "name" || key == "tag" || key == "id") {
      if (!value.is_string()) {
        Fail(path, "expected a string");
      } else if (key == "name") {
        object.name = value.get<std::string>();
      } else if (key == "tag") {
        object.tag = value.get<std::string>();
      } else {
        object.ids.push_back({scope, value.get<std::string>(), path});
      }
      return true;
    }
    if (key == "active") {
      if (value.is_boolean()) {
        object.active = value.get<bool>();
      } else {
        Fail(path, "expected true or false");
      }
      return true;
    }
    if (key == "layer") {
      // The range is tested on 64 bits before the value is narrowed: 4294967296 cut to a 32-bit
      // int would become 0 and pass as a valid layer. A number written as 2.0 is no integer to the
      // JSON library and is refused.
      if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < SceneObject::kLayerCount) {
        object.layer = value.get<int>();
      } else {
        Fail(path, "expected a layer from 0 to " + std::to_string(SceneObject::kLayerCount - 1));
      }
      return true;
    }
    if (key == "position" || key == "rotation" || key == "scale") {
      glm::vec3 vector;
      if (!ReadVector(value, vector)) {
        Fail(path, "expected [x, y, z]");
      } else if (key == "position") {
        object.position = vector;
      } else if (key == "rotation") {
        // Files give Euler angles in degrees, while the tree keeps a quaternion.
        object.rotation = QuatFromEulerDegrees(vector);
      } else {
        object.scale = vector;
      }
      return true;
    }
    return false;
  }

  static bool ReadVector(const json& value, glm::vec3& vector) {
    if (!value.is_array() || value.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
      // Tested as a double, before the conversion to float: 1e39 is a valid JSON number but lies
      // beyond the largest float, about 3.4e38.
      if (!value[i].is_number() || !FitsFloat(value[i].get<double>())) return false;
      vector[static_cast<int>(i)] = value[i].get<float>();
    }
    return true;
  }

  template <class Visit>
  void ForEachEntry(const json& value, const std::string& path, Visit&& visit) {
    if (!value.is_array()) {
      Fail(path, "expected an array");
      return;
    }
    // The index becomes part of the path, so the second component of the first child is reported
    // as /children/0/components/1.
    for (size_t i = 0; i < value.size(); ++i) visit(value[i], path + "/" + std::to_string(i));
  }

  // The included root is this file's copy; its children stay shared and only move their range.
  static void ShiftScopes(TemplateObject& object, int offset) {
    for (TemplateId& id : object.ids) id.scope += offset;
    for (TemplateComponent& component : object.components) {
      for (TemplateId& id : component.ids) id.scope += offset;
      for (TemplateField& field : component.fields) field.scope += offset;
    }
    // Moving the direct children is enough, since offsets are summed on the way down and the
    // change reaches everything below them. Writing to the shared objects instead would alter the
    // other templates that use them.
    for (TemplateChild& child : object.children) child.scopeOffset += offset;
  }

  void Fail(const std::string& path, std::string_view message) { errors_.Add(file_, path, message); }

  Resources& resources_;
  // A view of the path passed to ParseTemplate, which outlives the parser. The fields outlive
  // both, so they hold fileName_ instead.
  std::string_view file_;
  // Shared by the fields written in this file.
  std::shared_ptr<const std::string> fileName_;
  LoadErrors& errors_;
  int nextScope_ = 1;  // scope 0 is this file's own
};

void CheckDuplicateIds(const TemplateObject& object, int scopeOffset, std::set<std::pair<int, std::string>>& seen,
                       std::string_view file, LoadErrors& errors) {
  auto check = [&](const std::vector<TemplateId>& ids) {
    for (const TemplateId& id : ids) {
      // Compares the final scope, not the stored one. A template with the id "door" in scope 0,
      // included twice at offsets 1 and 2, gives (1, "door") and (2, "door"), which are different;
      // two uses within one file share a scope and are reported.
      if (!seen.insert({id.scope + scopeOffset, id.id}).second) {
        errors.Add(file, id.jsonPath, "id \"" + id.id + "\" is used twice");
      }
    }
  };
  check(object.ids);
  for (const TemplateComponent& component : object.components) check(component.ids);
  for (const TemplateChild& child : object.children) {
    CheckDuplicateIds(*child.object, scopeOffset + child.scopeOffset, seen, file, errors);
  }
}

// Fields, types and references are checked by building a copy that never wakes: it is made
// under an inactive holder in a scratch scene, so no hook runs, and thrown away.
void CheckByBuilding(Resources& resources, const Template& candidate, LoadErrors& errors) {
  Scene scratch;
  SceneObject& holder = scratch.CreateObject("<check>");
  // Has to happen before the copy is made, as the copy is kept asleep by its parent being
  // inactive.
  holder.SetActive(false);
  InstantiateChecked(scratch, resources, candidate, &holder, std::nullopt, errors);
}

}  // namespace

std::shared_ptr<const Template> ParseTemplate(Resources& resources, std::string_view path, std::string_view text,
                                              LoadErrors& errors) {
  JsonError error;
  const std::optional<json> root = ParseJsonText(text, error);
  if (!root) {
    errors.Add(path, error.Where(), "malformed JSON: " + error.message);
    return nullptr;
  }
  TemplateParser parser(resources, path, errors);
  TemplateObject tree = parser.ParseRoot(*root);
  // The later checks need a whole tree, and after an error this one may lack parts.
  if (!errors.Empty()) return nullptr;
  std::set<std::pair<int, std::string>> seen;
  CheckDuplicateIds(tree, 0, seen, path, errors);
  if (!errors.Empty()) return nullptr;
  // The scope count is final only after ParseRoot, since each inclusion raises it. Templates that
  // include this one reserve that many scopes.
  auto loaded = std::make_shared<const Template>(std::string(path), std::move(tree), parser.ScopeCount());
  CheckByBuilding(resources, *loaded, errors);
  if (!errors.Empty()) return nullptr;
  return loaded;
}

std::shared_ptr<const Template> LoadTemplate(Resources& resources, std::string_view path) {
  const std::optional<std::string> text = resources.Files().Read(path, ".json");
  if (!text) {
    log::Error("template not found: " + std::string(path));
    return nullptr;
  }
  LoadErrors errors;
  auto loaded = ParseTemplate(resources, path, *text, errors);
  if (!loaded) {
    // There is at least one line to take: ParseTemplate returns null only after adding an error.
    // With three errors the log shows the first and "(and 2 more)".
    std::string line = "template " + std::string(path) + " not loaded: " + errors.Lines().front();
    if (errors.Lines().size() > 1) line += " (and " + std::to_string(errors.Lines().size() - 1) + " more)";
    log::Error(line);
  }
  return loaded;
}

}  // namespace engine
