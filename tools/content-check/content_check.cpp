/*
 * Loads each JSON resource under Templates, Maps and Scenes through an engine instance and turns
 * loader errors and broken expectations into Problem entries. CheckContent drives the run: one
 * Checker takes each loaded template in turn, flattens its tree into a list of nodes with world
 * placements plus a table of ids, then tests the objects one by one and, for maps, the list as a
 * whole. The list, the id table and the current scope offset are state kept between methods, so
 * the tree has to be collected before a "#id" can be followed. Map numbering and font coverage are
 * checked last, on the whole content.
 */
#include "tools/content-check/content_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <nlohmann/json.hpp>

#include "game/core/power.h"
#include "game/game_startup.h"
#include "game/player/player.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_clip.h"
#include "platform/data/component_types.h"
#include "platform/data/json_text.h"
#include "platform/data/template.h"
#include "platform/scene/log.h"
#include "platform/window/glyph_set.h"
#include "services/services_startup.h"

namespace Orvane::ContentCheck {
namespace {

using engine::TemplateComponent;
using engine::TemplateObject;
using nlohmann::json;

// The tags the game compares with, and the camera's customary one; anything else is a
// misspelling, except the end walls' tags, which the wave tests for containing "WallEnd".
const std::set<std::string, std::less<>> kKnownTags{"Untagged", "Player",     "Obstacle", "Destroyer",
                                                    "Projectile", "Finish", "MainCamera"};
// The sound effects each level component plays by name.
const std::map<std::string, std::vector<std::string>, std::less<>> kSoundsOf{
    {"Door", {"DoorPassed"}},
    {"ActivableButton", {"ButtonPush", "GatesUnlock"}},
    {"PowerImpacted", {"DestroyObstacle", "ImpactTrapdoor"}},
    {"Wall_End", {"WallBreak"}},
    {"EnergyWave", {"Wave"}},
};

// A string member of a JSON object, or "" (json::value trips a false null warning in GCC 12).
std::string Str(const json& object, const char* key) {
  // Callers pass raw array entries, so one that is not an object yields "" here, as does a member
  // that is absent or holds something other than a string.
  if (!object.is_object()) return "";
  for (const auto& [name, value] : object.items()) {
    if (name == key) return value.is_string() ? value.get_ref<const std::string&>() : std::string();
  }
  return "";
}

// A position, rotation and scale, by default the identity: glm's quaternion constructor takes w
// first.
struct Placed {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

// Points into the loaded template without owning it, so a node may be used only while that
// template is alive.
struct Node {
  const TemplateObject* object;
  Placed world;
  int scopeOffset;  // of the ids and fields written in the object
  bool deadly;      // active, and it or an object above it is tagged "Obstacle"
};

// One instance serves all templates: the sound list is read once in the constructor, while nodes_
// and ids_ are rebuilt for each template. Findings go to the caller's vector under the path
// currently checked.
class Checker {
 public:
  Checker(engine::Resources& resources, std::vector<Problem>& problems)
      : resources_(resources), problems_(problems), effects_(resources.List<engine::AudioClip>("Sounds/Effects")) {}

  // The order matters: path_ labels the reports, and both containers are emptied before Collect
  // because they hold pointers into the previous template. Only the exact paths Maps/Map0 to
  // Maps/Map2 get the forgiving check, in addition to the map check.
  void CheckTemplate(const std::string& path, const engine::Template& loaded) {
    path_ = path;
    nodes_.clear();
    ids_.clear();
    Collect(loaded.Root(), Placed{}, 0, Above{});
    for (const Node& node : nodes_) {
      // Target adds this offset to a field's scope, so it must be that of the object about to be
      // checked. CheckMap and CheckForgiving follow no ids and do not depend on the value left
      // behind.
      scopeOffset_ = node.scopeOffset;
      CheckObject(*node.object);
    }
    if (path.rfind("Maps/", 0) == 0) CheckMap(loaded.Root());
    for (int number = 0; number < FORGIVING_MAPS; ++number) {
      if (path == "Maps/Map" + std::to_string(number)) CheckForgiving();
    }
  }

 private:
  void Report(std::string message) { problems_.push_back({path_, std::move(message)}); }

  // `above`: whether every object above is active, and whether one is tagged "Obstacle".
  struct Above {
    bool active = true;
    bool tagged = false;
  };
  // Walks depth first, parent before children, so nodes_ keeps tree order and a search for the
  // first match finds the topmost branch's. Each child is placed through its parent: under an
  // unrotated parent at x 10 with scale 2, a child at x 3 lands at 10 + 2 * 3 = 16.
  void Collect(const TemplateObject& object, const Placed& parent, int scopeOffset, Above above) {
    Placed world;
    world.position = parent.position + parent.rotation * (parent.scale * object.position);
    world.rotation = parent.rotation * object.rotation;
    world.scale = parent.scale * object.scale;
    // What is switched off (a broken obstacle's pieces) stands nowhere until the game shows it.
    const Above here{above.active && object.active, above.tagged || object.tag == "Obstacle"};
    // Both flags are inherited: an untagged collider below an "Obstacle" is deadly, but nothing
    // below an inactive object is, even when that child is itself active.
    nodes_.push_back({&object, world, scopeOffset, here.active && here.tagged});
    // The shifted scope is part of the key, so the same id in two scopes stays two entries; a
    // repeated pair replaces the earlier one. A null component marks an id that names the object
    // itself.
    for (const engine::TemplateId& id : object.ids) ids_[{id.scope + scopeOffset, id.id}] = {&object, nullptr};
    for (const TemplateComponent& component : object.components) {
      for (const engine::TemplateId& id : component.ids) ids_[{id.scope + scopeOffset, id.id}] = {&object, &component};
    }
    for (const engine::TemplateChild& child : object.children) {
      // Offsets add up on the way down: a child with offset 3 inside a scope at offset 2 is
      // collected at 5.
      Collect(*child.object, world, scopeOffset + child.scopeOffset, here);
    }
  }

  // A component whose type was not resolved is named "", which matches none of the types looked up
  // here.
  static std::string TypeName(const TemplateComponent& component) { return component.type ? component.type->Name() : ""; }
  // Returns the first component with exactly this type name, so a second one of the same type on
  // the object is not looked at.
  static const TemplateComponent* Component(const TemplateObject& object, std::string_view type) {
    for (const TemplateComponent& component : object.components) {
      if (TypeName(component) == type) return &component;
    }
    return nullptr;
  }
  // The field's JSON value; null when the component does not set it.
  static const json& Json(const TemplateComponent& component, std::string_view name) {
    // A static null allows returning a reference even when nothing is found. References to real
    // values point into the template and live as long as it does.
    static const json kNull;
    for (const engine::TemplateField& field : component.fields) {
      if (field.name == name && field.value) return *field.value;
    }
    return kNull;
  }
  // An absent field and one of the wrong type both give the fallback: a "_power" written as the
  // string "3" cannot be read as int and comes back as the caller's -1. Checks therefore choose
  // fallbacks that either match the default or fail the test.
  template <class T>
  static T Value(const TemplateComponent& component, std::string_view name, T fallback) {
    const json& value = Json(component, name);
    if (value.is_null()) return fallback;
    try {
      return value.get<T>();
    } catch (const json::exception&) {
      return fallback;
    }
  }
  // The object (and component, when the id names one) a "#id" field points at.
  std::pair<const TemplateObject*, const TemplateComponent*> Target(const TemplateComponent& component,
                                                                     std::string_view name) const {
    // With a field scope of 1 and scopeOffset_ 4, "#12" looks up the key {5, "12"}. A value that
    // is not a string, lacks the '#' or names an unknown id ends as a pair of nulls, which callers
    // report as a missing link.
    int scope = 0;
    std::string text;
    for (const engine::TemplateField& field : component.fields) {
      if (field.name == name && field.value->is_string()) {
        scope = field.scope + scopeOffset_;
        text = field.value->get<std::string>();
      }
    }
    if (text.empty() || text[0] != '#') return {nullptr, nullptr};
    const auto found = ids_.find({scope, text.substr(1)});
    return found == ids_.end() ? std::pair<const TemplateObject*, const TemplateComponent*>{nullptr, nullptr} : found->second;
  }
  const TemplateComponent* TargetComponent(const TemplateComponent& component, std::string_view name,
                                           std::string_view type) const {
    // An id that names a component must name one of the wanted type; its siblings are not searched
    // then. An id that names an object is satisfied by that object's first component of the type.
    const auto [object, target] = Target(component, name);
    if (target) return TypeName(*target) == type ? target : nullptr;
    return object ? Component(*object, type) : nullptr;
  }

  // The parser's error details are dropped: callers only learn whether there is a document to look
  // into.
  std::optional<json> ReadJson(const std::string& path) const {
    const std::optional<std::string> text = resources_.Files().Read(path, ".json");
    if (!text) return std::nullopt;
    engine::JsonError error;
    return engine::ParseJsonText(*text, error);
  }

  void CheckObject(const TemplateObject& object) {
    const std::string where = "\"" + object.name + "\"";
    // The end walls' tags vary, so containing "WallEnd" is enough, while the other tags must match
    // exactly.
    if (!kKnownTags.contains(object.tag) && object.tag.find("WallEnd") == std::string::npos) {
      Report(where + " has the tag \"" + object.tag + "\", which no part of the game tests");
    }
    for (const TemplateComponent& component : object.components) {
      const auto sounds = kSoundsOf.find(TypeName(component));
      if (sounds == kSoundsOf.end()) continue;
      // Sounds are compared as resource paths without an extension, the form in which effects_
      // holds them. Each missing sound is reported separately.
      for (const std::string& sound : sounds->second) {
        const std::string path = "Sounds/Effects/" + sound;
        if (std::find(effects_.begin(), effects_.end(), path) == effects_.end()) {
          Report(where + " plays the sound \"" + sound + "\", which Sounds/Effects lacks");
        }
      }
    }
    if (const TemplateComponent* door = Component(object, "Door")) CheckDoor(where, *door);
    if (const TemplateComponent* impacted = Component(object, "PowerImpacted")) CheckImpacted(where, object, *impacted);
    if (const TemplateComponent* animator = Component(object, "Animator")) CheckAnimationEvents(where, object, *animator);
    if (Component(object, "I18nElement")) CheckTranslation(where, object);
  }

  void CheckDoor(const std::string& where, const TemplateComponent& door) {
    const int power = Value(door, "_power", -1);
    // Everything below depends on the power's name, so a bad power ends the check with a single
    // report. The range test also keeps the index into kPowerNames valid; an absent field arrives
    // as -1.
    if (power < 0 || power >= static_cast<int>(kPowerNames.size())) return Report(where + " has no power");
    const std::string name(kPowerNames[static_cast<size_t>(power)]);
    const json& materials = Json(door, "_powers");
    // The whole table is checked, not just the door's own power, and the order must be that of
    // kPowerNames. The size test comes before materials[i] because indexing a const json array
    // past its end is undefined.
    for (size_t i = 0; i < kPowerNames.size(); ++i) {
      const std::string expected = "Materials/Power" + std::string(kPowerNames[i]);
      if (!materials.is_array() || i >= materials.size() || materials[i] != expected) {
        Report(where + " lacks " + expected + " at _powers[" + std::to_string(i) + "]");
      }
    }
    const std::string material = "Materials/Power" + name;
    const TemplateComponent* stone = TargetComponent(door, "_stone", "MeshRenderer");
    // A copy, so that a door without a stone renderer gets a null value and falls into the same
    // report as a wrong material. Only the first material slot counts.
    const json stoneMaterials = stone ? Json(*stone, "_materials") : json();
    if (!stoneMaterials.is_array() || stoneMaterials.empty() || stoneMaterials[0] != material) {
      Report(where + " shows a stone that is not " + material + " for its power " + name);
    }
    // The label may be text in the world or on a canvas; the world variant is tried first.
    const TemplateComponent* label = TargetComponent(door, "_tPower", "WorldText");
    if (!label) label = TargetComponent(door, "_tPower", "Text");
    if (!label || Value<std::string>(*label, "_text", "") != name) {
      Report(where + " is labelled \"" + (label ? Value<std::string>(*label, "_text", "") : "") + "\" for its power " + name);
    } else if (const auto look = ReadJson(material); look && look->contains("color")) {
      // Reached only once the label's text is right and the material states a colour. The two JSON
      // values must be equal element by element, so three components never match four.
      if (Value<json>(*label, "_color", json()) != (*look)["color"]) Report(where + "'s label is not coloured like " + material);
    }
    // A door without "_other" stands alone and is fine. For a pair, the addresses are compared, so
    // the link has to lead back to this very component: a chain A to B to C is reported at A.
    if (!Json(door, "_other").is_null()) {
      const TemplateComponent* other = TargetComponent(door, "_other", "Door");
      if (!other || TargetComponent(*other, "_other", "Door") != &door) {
        Report(where + "'s pair does not point back at it");
      }
    }
  }

  void CheckImpacted(const std::string& where, const TemplateObject& object, const TemplateComponent& impacted) {
    // An absent "canBeDestroyed" counts as true, here and in CheckMap, so an obstacle needs its
    // broken version and effect unless it opts out.
    if (Value(impacted, "canBeDestroyed", true)) {
      if (!Target(impacted, "_fracturedObj").first) Report(where + " can be destroyed but has no _fracturedObj");
      if (Value<std::string>(impacted, "_impactDeadFx", "").empty()) Report(where + " can be destroyed but has no _impactDeadFx");
    }
    const TemplateComponent* animator = Component(object, "Animator");
    const std::string controller = animator ? Value<std::string>(*animator, "_controller", "") : "";
    // Without an animator or a controller there is no data, so the object falls through to the
    // "space" report at the end instead of being skipped.
    const std::optional<json> data = controller.empty() ? std::nullopt : ReadJson(controller);
    bool space = false;
    if (data && data->contains("parameters")) {
      for (const json& parameter : (*data)["parameters"]) {
        space = space || (Str(parameter, "name") == "space" && Str(parameter, "type") == "bool");
      }
    }
    if (!space) Report(where + " reacts to powers but its animator has no \"space\" bool");
  }

  // Animation events call operations by name on the animator's object: each must exist there.
  void CheckAnimationEvents(const std::string& where, const TemplateObject& object, const TemplateComponent& animator) {
    // Follows controller, states, clip and events. A link that cannot be read or has no such list
    // is passed over silently; only an operation that is named but not found is reported.
    const std::optional<json> controller = ReadJson(Value<std::string>(animator, "_controller", ""));
    if (!controller || !controller->contains("states")) return;
    for (const json& state : (*controller)["states"]) {
      const std::optional<json> clip = ReadJson(Str(state, "clip"));
      if (!clip || !clip->contains("events")) continue;
      for (const json& event : (*clip)["events"]) {
        const std::string operation = Str(event, "operation");
        // HasOperation needs an instance, so a throwaway component is created for the question.
        // Only the animated object's own components are asked, not those of its children or
        // parent.
        const bool found = std::any_of(object.components.begin(), object.components.end(), [&](const TemplateComponent& c) {
          if (!c.type) return false;
          auto instance = c.type->Create();
          return c.type->HasOperation(*instance, operation);
        });
        if (!found) Report(where + "'s animation calls \"" + operation + "\", which no component of it has");
      }
    }
  }

  void CheckTranslation(const std::string& where, const TemplateObject& object) {
    // The text component's "_text" is the key itself, not the words to show, so an empty one
    // leaves nothing to look up.
    const TemplateComponent* text = Component(object, "Text");
    if (!text) text = Component(object, "WorldText");
    const std::string key = text ? Value<std::string>(*text, "_text", "") : "";
    if (key.empty()) return Report(where + " is translated but holds no key");
    // The services' base table of a language completes the game's table when it loads.
    for (const std::string& table : resources_.Files().List("I18n", ".json")) {
      const std::optional<json> entries = ReadJson(table);
      // The base table has the same name in a sibling folder: for "I18n/fr" the part from the
      // slash, "/fr", gives "I18nBase/fr". The key may be in either table, and each language that
      // lacks it in both gets its own report.
      const std::optional<json> base = ReadJson("I18nBase" + table.substr(table.find('/')));
      const bool found = (entries && entries->contains(key)) || (base && base->is_object() && base->contains(key));
      if (!found) Report(where + "'s key \"" + key + "\" is missing from " + table);
    }
  }

  // The x and z extent of a node's collider at rest; none when it has no box or sphere.
  static std::optional<std::pair<glm::vec2, glm::vec2>> Footprint(const Node& node) {
    // The first box or sphere decides; other components are skipped. The result is the lower and
    // upper corner of an axis-aligned rectangle, in which the vec2's y holds the world z.
    for (const TemplateComponent& component : node.object->components) {
      const std::string type = TypeName(component);
      glm::vec3 centre = ReadVec(component, "center", glm::vec3(0.0f));
      glm::vec3 half;
      if (type == "BoxCollider") {
        half = 0.5f * ReadVec(component, "size", glm::vec3(1.0f));
      } else if (type == "SphereCollider") {
        // A sphere is handled as the cube around it, with its radius as half the side on each
        // axis.
        half = glm::vec3(Value(component, "radius", 0.5f));
      } else {
        continue;
      }
      const glm::vec3 at = node.world.position + node.world.rotation * (node.world.scale * centre);
      const glm::mat3 turn = glm::mat3_cast(node.world.rotation);
      // Half sizes must be positive for the sum below, hence the absolute scale for mirrored
      // objects.
      const glm::vec3 scaled = glm::abs(node.world.scale) * half;
      glm::vec3 reach(0.0f);
      // Each column of the matrix is where a local axis points in the world, so adding the
      // absolute columns times the half sizes gives the reach along the world axes. A box with
      // half sizes 2 in x and 0.5 in z, turned 90 degrees about y, reaches 0.5 in x and 2 in z.
      for (int axis = 0; axis < 3; ++axis) reach += glm::abs(turn[axis]) * scaled[axis];
      return std::pair{glm::vec2(at.x - reach.x, at.z - reach.z), glm::vec2(at.x + reach.x, at.z + reach.z)};
    }
    return std::nullopt;
  }
  static glm::vec3 ReadVec(const TemplateComponent& component, std::string_view name, glm::vec3 fallback) {
    const json& value = Json(component, name);
    if (!value.is_array() || value.size() != 3 || !value[0].is_number()) return fallback;
    return glm::vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
  }

  void CheckForgiving() {
    // The track is taken to run from -half to half around x = 0, with the ground's world x scale
    // as its full width.
    float half = 0.0f;
    for (const Node& node : nodes_) {
      if (Component(*node.object, "Ground")) half = 0.5f * std::abs(node.world.scale.x);
    }
    // Infinity stands for "no deadly obstacle": it survives the division by the speed and is not
    // below the limit, so such a level passes.
    float first = std::numeric_limits<float>::infinity();
    for (const Node& node : nodes_) {
      if (!node.deadly) continue;
      const auto footprint = Footprint(node);
      if (!footprint) continue;
      first = std::min(first, footprint->first.y);
      // The smaller distance to the two edges counts. With half 5 and a footprint from -1 to 3 the
      // distances are 4 and 2, so 2 is compared with the minimum of 3 and reported. An obstacle
      // reaching over the edge gives a negative value, which the message shows as zero.
      const float clearance = std::min(footprint->first.x + half, half - footprint->second.x);
      if (clearance < FORGIVING_EDGE_CLEARANCE) {
        Report("\"" + node.object->name + "\" stands " + std::to_string(std::max(clearance, 0.0f)).substr(0, 4) +
               " units from the track's edge, less than " + std::to_string(static_cast<int>(FORGIVING_EDGE_CLEARANCE)) +
               " on a level that forgives");
      }
    }
    // Depth is measured from z = 0 to the near side of the closest deadly footprint.
    const float seconds = first / Player::BASE_SPEED;
    if (seconds < FORGIVING_FIRST_OBSTACLE_SECONDS) {
      Report("the first obstacle is reached after " + std::to_string(seconds).substr(0, 4) + " s of running, less than " +
             std::to_string(FORGIVING_FIRST_OBSTACLE_SECONDS).substr(0, 3) + " s on a level that forgives");
    }
  }

  // A single pass over nodes_ gathers what the rules need, since they relate objects from
  // different branches; the rules are then tested on the results. Only the first Ground and the
  // first "Finish" in tree order are used.
  void CheckMap(const TemplateObject& root) {
    if (!Component(root, "Map")) Report("the map's root has no Map");
    const Node* ground = nullptr;
    const Node* finish = nullptr;
    std::vector<std::pair<int, const Node*>> walls;
    int singles = 0;
    int paired = 0;
    std::vector<const Node*> actingDoors;  // Reality and Power: they act only on destroyable obstacles
    std::vector<float> destroyable;        // depths of the obstacles those two can act on
    for (const Node& node : nodes_) {
      const TemplateObject& object = *node.object;
      // Ground pieces are left out even though they react to powers, so a door followed only by
      // those is still reported.
      if (const TemplateComponent* impacted = Component(object, "PowerImpacted");
          impacted && Value(*impacted, "canBeDestroyed", true) && !Value(*impacted, "isGround", false)) {
        destroyable.push_back(node.world.position.z);
      }
      if (const TemplateComponent* door = Component(object, "Door")) {
        const int power = Value(*door, "_power", -1);
        if (power == static_cast<int>(Power_e::Reality) || power == static_cast<int>(Power_e::Power)) actingDoors.push_back(&node);
      }
      if (!ground && Component(object, "Ground")) ground = &node;
      if (!finish && object.tag == "Finish") finish = &node;
      // A wall without an "ID" gets 0, sorts to the front and so breaks the numbering test.
      if (const TemplateComponent* wall = Component(object, "Wall_End")) walls.push_back({Value(*wall, "ID", 0), &node});
      if (const TemplateComponent* door = Component(object, "Door")) {
        const bool pair = !Json(*door, "_other").is_null();
        (pair ? paired : singles) += 1;
      }
    }
    if (!ground) {
      Report("the map has no Ground");
    } else if (!Component(*ground->object, "MeshRenderer") || !Component(*ground->object, "BoxCollider")) {
      Report("the map's ground has no mesh or no collider to run on");
    }
    if (!finish) Report("the map has no object tagged \"Finish\"");
    std::sort(walls.begin(), walls.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < walls.size(); ++i) {
      // After sorting, position i must hold number i + 1, which catches gaps and duplicates alike:
      // 1, 2, 2 fails at the third wall. The loop stops there because the walls behind it would
      // mostly repeat the same complaint.
      if (walls[i].first != static_cast<int>(i) + 1) {
        Report("the end walls are not numbered 1.." + std::to_string(walls.size()) + " (found " + std::to_string(walls[i].first) + ")");
        break;
      }
    }
    // One power per door slot, one more from a variant's start, four waves each at the top level.
    const int slots = singles + paired / 2;
    // Two single doors and four paired ones make 2 + 4 / 2 = 4 slots, so up to 5 powers and 5 * 4
    // = 20 waves, provided there are that many powers. More walls than needed are accepted.
    const int waves = WAVES_PER_POWER * std::min(static_cast<int>(kPowerNames.size()), slots + 1);
    if (static_cast<int>(walls.size()) < waves) {
      Report("the map has " + std::to_string(walls.size()) + " end walls for up to " + std::to_string(waves) + " waves");
    }
    for (const Node* door : actingDoors) {
      const float from = door->world.position.z;
      // Without a finish the range is open-ended, so the doors are still tested; the missing
      // finish already has its own report.
      const float to = finish ? finish->world.position.z : std::numeric_limits<float>::infinity();
      // Both bounds are strict: an obstacle level with the door or with the finish does not count.
      if (std::none_of(destroyable.begin(), destroyable.end(), [&](float z) { return z > from && z < to; })) {
        const int power = Value(*Component(*door->object, "Door"), "_power", -1);
        Report("the " + std::string(kPowerNames[static_cast<size_t>(power)]) + " door \"" + door->object->name +
               "\" has no obstacle after it that the power can fade or break");
      }
    }
    // Relies on the sort above: front() is the wall with the lowest number, not necessarily the
    // nearest. With the finish at z 100, a wall at 105 is 5 ahead and is reported, one at 106
    // passes.
    if (finish && !walls.empty() && walls.front().second->world.position.z - finish->world.position.z < FIRST_WALL_MIN_AHEAD) {
      Report("the first end wall is less than " + std::to_string(static_cast<int>(FIRST_WALL_MIN_AHEAD)) + " units past the finish");
    }
  }

  // Both references belong to the caller and must outlive the checker.
  engine::Resources& resources_;
  std::vector<Problem>& problems_;
  // The clips' paths in whichever format they are packaged.
  std::vector<std::string> effects_;
  std::string path_;
  std::vector<Node> nodes_;
  int scopeOffset_ = 0;  // of the object being checked
  std::map<std::pair<int, std::string>, std::pair<const TemplateObject*, const TemplateComponent*>> ids_;
};

// Resource paths of every JSON file under `folder`, in all subfolders, sorted.
void ListJson(const engine::ContentFiles& files, const std::string& folder, std::vector<std::string>& out) {
  const std::filesystem::path dir = files.Root() / folder;
  // Iterating a directory that does not exist would throw, so an absent folder simply contributes
  // no paths.
  if (!std::filesystem::is_directory(dir)) return;
  for (const std::string& path : files.List(folder, ".json")) out.push_back(path);
  std::vector<std::string> subfolders;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_directory()) subfolders.push_back(folder + "/" + entry.path().filename().string());
  }
  // The file system's iteration order is unspecified; sorting keeps the reports in the same order
  // from run to run.
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& sub : subfolders) ListJson(files, sub, out);
}

// The packaged fonts are subsets (tools/font-subset), so a new text can bring a character none
// of them has; the game would draw it as a box.
void CheckGlyphs(const engine::ContentFiles& files, std::vector<Problem>& problems) {
  const engine::GlyphSources sources;
  const engine::FontAssignment assignment =
      engine::AssignGlyphs(files, sources, engine::GlyphsInUse(files, sources), "content check");
  for (const char32_t c : assignment.missing) {
    char name[16];
    // Pads to at least four digits, as in U+00E9. Even a full 32-bit value needs only 11
    // characters with the terminator, so the buffer is large enough.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    problems.push_back({"Fonts", std::string("no font has ") + name +
                                     ", which a text uses: run tools/font-subset/subset_fonts.sh"});
  }
}

// Captures what the loader says while the check runs.
class ErrorSink final : public engine::LogSink {
 public:
  void Write(const engine::LogLine& line) override {
    if (line.level == engine::LogLevel::Error) lines.push_back(line.text);
  }
  std::vector<std::string> lines;
};

}  // namespace

// Services and game are registered before the first template is loaded. The engine writes no log
// file and opens no browser, and its data folder is under the system's temporary directory.
std::vector<Problem> CheckContent(const std::filesystem::path& contentRoot) {
  std::vector<Problem> problems;
  const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "orvane-content-check";
  engine::EngineSettings settings;
  settings.contentRoot = contentRoot;
  settings.dataDir = dataDir;
  settings.logToFile = false;
  settings.launchBrowser = false;
  engine::Engine engine(settings);
  Velmora::RegisterServices(engine.GetResources());
  RegisterGame();
  ErrorSink sink;
  // The sink is a local handed over by reference, so it is removed again before the function
  // returns.
  engine::log::AddSink(sink);

  std::vector<std::string> paths;
  for (const char* folder : {"Templates", "Maps", "Scenes"}) ListJson(engine.GetResources().Files(), folder, paths);
  Checker checker(engine.GetResources(), problems);
  for (const std::string& path : paths) {
    // Emptied before each load so that the collected lines belong to this path alone.
    sink.lines.clear();
    const auto loaded = engine.GetResources().Load<engine::Template>(path);
    // Errors count even when the template loads in spite of them; it then still goes through the
    // checker.
    for (const std::string& line : sink.lines) problems.push_back({path, line});
    if (!loaded) {
      // Added only when the loader gave no reason itself, so that a failed load is not reported
      // twice.
      if (sink.lines.empty()) problems.push_back({path, "does not load"});
      continue;
    }
    checker.CheckTemplate(path, *loaded);
  }
  // The level loader counts Map0, Map1 … up to the first gap; a map after a gap is never played.
  const std::vector<std::string> maps = engine.GetResources().Files().List("Maps", ".json");
  // With Map0, Map1 and Map3 the run is 2 but the folder lists 3 files, and the difference is what
  // gets reported. A file in Maps with any other name causes the same mismatch.
  int run = 0;
  while (std::find(maps.begin(), maps.end(), "Maps/Map" + std::to_string(run)) != maps.end()) ++run;
  if (run == 0) problems.push_back({"Maps", "there is no Map0"});
  if (static_cast<size_t>(run) != maps.size()) {
    problems.push_back({"Maps", "the maps after Map" + std::to_string(run - 1) + " are not a gap-free run"});
  }
  CheckGlyphs(engine.GetResources().Files(), problems);
  engine::log::RemoveSink(sink);
  return problems;
}

}  // namespace Orvane::ContentCheck
