/*
 * Derives a set of character templates and their materials from one base template, by editing a
 * copy of its JSON tree for each entry of a table. BuildAll parses the base once, then for each
 * look has Apply rename, recolour, reshape, prune and extend a fresh copy, and writes the result
 * with one material file per colour role. Parts are addressed by slash-separated child names, so
 * the table depends on the names in the base: renaming a part there makes the looks that mention
 * it fail. Failures are gathered as text, and one look's failure does not stop the others.
 */
#include "tools/character-builder/character_builder.h"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Orvane::CharacterBuilder {
namespace {

using json = nlohmann::ordered_json;
using Vec = std::array<double, 3>;
using Rgb = std::array<double, 3>;

// Ririze's own materials, each replaced by the look's colour of the same role. Stones and the
// destroyer blades keep theirs: they are the power's colour, whoever holds it.
const std::map<std::string, std::string, std::less<>> kRoleOfBaseMaterial{
    {"Materials/RirizeSuit", "Suit"},
    {"Materials/RirizeSkin", "Skin"},
    {"Materials/RirizeGold", "Trim"},
    {"Materials/RirizeEye", "Eye"},
};

// The table fills these by position: suit, skin, trim, eye, accent. No base material maps to
// accent, so that colour shows only on added parts that ask for it.
struct Colours {
  Rgb suit, skin, trim, eye, accent;
};

// A part reshaped where it stands: the path runs from the template's root by child names.
struct Reshape {
  // The root's own name is left out, as in "Model/Body/Torso".
  std::string path;
  // An unset value keeps what the template has; a set one replaces it outright and is not
  // multiplied with it.
  std::optional<Vec> position, rotation, scale;
  std::string mesh;  // empty keeps the mesh
};

// A part added under `parent`; material is a role (Suit, Skin, Trim, Eye, Accent). An empty
// mesh makes a bare node (a launch point).
struct Part {
  // The material is joined to the look's name without a check, so it has to be spelled as one of
  // the five roles to match a material file that BuildAll writes.
  std::string parent, name, mesh, material;
  Vec position{0, 0, 0}, scale{1, 1, 1}, rotation{0, 0, 0};
  // Written only when not empty; lets a component field refer to the part, as "#launchPoint" does.
  std::string id;
};

// Apply works through reshapes, then dropped, then added. A reshape therefore sees the base's
// parts only, and an added part cannot hang under one that was dropped.
struct Look {
  std::string name;
  std::string component;  // the character class of its type
  Colours colours;
  std::vector<Reshape> reshapes;
  std::vector<std::string> dropped;
  std::vector<Part> added;
  json fields = json::object();  // the component's own fields
};

// The name of a look becomes its template's file name and the prefix of its material files, so two
// looks must not share one.
std::vector<Look> Looks() {
  std::vector<Look> looks;
  {
    Look knight{"RirizeWhite", "Character", {{0.94, 0.94, 0.97}, {0.98, 0.83, 0.7}, {0.5, 0.66, 0.95}, {0.12, 0.14, 0.3}, {0.5, 0.66, 0.95}}};
    knight.reshapes = {{"Model", std::nullopt, std::nullopt, Vec{0.92, 1.12, 0.92}, ""},
                       {"Model/Body/Torso", std::nullopt, std::nullopt, Vec{1.35, 1.2, 1.1}, ""},
                       {"Model/Body/Head/Helmet", Vec{0, 0.2, -0.05}, std::nullopt, Vec{1.3, 1.05, 1.3}, "Cube"}};
    knight.dropped = {"Model/Body/Head/Crest", "Model/Body/Chest Star"};
    // No cape: a box behind the figure is all a player following it sees, a flat plate of the
    // trim colour over the white suit the look is named after.
    knight.added = {{"Model/Body/Head", "Plume", "Cylinder", "Accent", {0, 1.05, -0.1}, {0.22, 0.55, 0.22}},
                    {"Model/Body/Head", "Visor", "Cube", "Trim", {0, 0.1, 0.62}, {1.0, 0.14, 0.1}}};
    looks.push_back(knight);
  }
  {
    Look brute{"RirizeBlack", "Character", {{0.13, 0.13, 0.15}, {0.78, 0.58, 0.46}, {0.86, 0.13, 0.16}, {1, 0.86, 0.2}, {0.86, 0.13, 0.16}}};
    brute.reshapes = {{"Model", std::nullopt, std::nullopt, Vec{1.14, 0.9, 1.14}, ""},
                      {"Model/Body/Torso", std::nullopt, std::nullopt, Vec{2.0, 1.05, 1.5}, ""}};
    brute.dropped = {"Model/Body/Head/Crest"};
    // Both pads may carry the same name because they have different parents; a path needs names to
    // be unique only among siblings.
    brute.added = {{"Model/Body/LeftArm", "Shoulder Pad", "Sphere", "Trim", {0, 0.05, 0}, {0.85, 0.55, 0.85}},
                   {"Model/Body/RightArm", "Shoulder Pad", "Sphere", "Trim", {0, 0.05, 0}, {0.85, 0.55, 0.85}},
                   {"Model/Body/Head", "Horn Left", "Cube", "Accent", {-0.55, 0.75, 0}, {0.16, 0.65, 0.16}, {0, 0, 28}},
                   {"Model/Body/Head", "Horn Right", "Cube", "Accent", {0.55, 0.75, 0}, {0.16, 0.65, 0.16}, {0, 0, -28}}};
    looks.push_back(brute);
  }
  {
    Look party{"RirizeColorful", "Character", {{1, 0.55, 0.12}, {0.99, 0.84, 0.72}, {0.2, 0.8, 0.32}, {0.1, 0.1, 0.2}, {0.95, 0.22, 0.7}}};
    // Torso and belt share the centre at height 2.8, and the belt's scale is 0.03 larger in width
    // and depth, 1.98 by 1.78 against 1.95 by 1.75. Change them together.
    party.reshapes = {{"Model/Body/Torso", Vec{0, 2.8, 0}, std::nullopt, Vec{1.95, 1.6, 1.75}, "Sphere"},
                      {"Model/Body/Belt", Vec{0, 2.8, 0}, std::nullopt, Vec{1.98, 0.12, 1.78}, ""}};
    party.dropped = {"Model/Body/Head/Helmet", "Model/Body/Head/Crest"};
    party.added = {{"Model/Body/Head", "Hat", "Cylinder", "Trim", {0, 0.72, 0}, {0.95, 0.35, 0.95}},
                   {"Model/Body/Head", "Pompom", "Sphere", "Accent", {0, 1.2, 0}, {0.6, 0.6, 0.6}},
                   {"Model/Body", "Button Top", "Sphere", "Accent", {0, 3.4, 0.86}, {0.26, 0.26, 0.12}},
                   {"Model/Body", "Button Low", "Sphere", "Trim", {0, 2.6, 0.95}, {0.26, 0.26, 0.12}}};
    looks.push_back(party);
  }
  {
    Look sorcerer{"DiziZez", "DiziZezCharacter", {{0.36, 0.16, 0.56}, {0.98, 0.82, 0.7}, {1, 0.62, 0.16}, {0.1, 0.1, 0.2}, {1, 0.45, 0.85}}};
    sorcerer.dropped = {"Model/Body/Head/Helmet", "Model/Body/Head/Crest", "Model/Body/Chest Star"};
    // The robe hangs under Model and not under Body, so its path and position do not go through
    // Body as those of the hat and the orb do.
    sorcerer.added = {{"Model", "Robe", "Cylinder", "Suit", {0, 1.45, 0}, {1.75, 1.0, 1.55}},
                      {"Model", "Robe Hem", "Cylinder", "Trim", {0, 0.5, 0}, {1.8, 0.1, 1.6}},
                      {"Model/Body/Head", "Hat Brim", "Cylinder", "Suit", {0, 0.55, 0}, {1.8, 0.07, 1.8}},
                      {"Model/Body/Head", "Hat Crown", "Cylinder", "Suit", {0, 0.95, 0}, {0.95, 0.4, 0.95}},
                      {"Model/Body/Head", "Hat Top", "Cylinder", "Suit", {0, 1.45, -0.08}, {0.55, 0.35, 0.55}, {-12, 0, 0}},
                      {"Model/Body/Head", "Hat Star", "Sphere", "Trim", {0, 1.85, -0.2}, {0.3, 0.3, 0.3}},
                      {"Model/Body/LeftArm/LeftHand", "Orb", "Sphere", "Accent", {0, -0.1, 0.45}, {0.5, 0.5, 0.5}},
                      {"Model/Body/LeftArm/LeftHand", "Launch Point", "", "", {0, -0.1, 0.9}, {1, 1, 1}, {0, 0, 0}, "launchPoint"}};
    // "#launchPoint" must match the id given to the Launch Point part above. That part has no
    // mesh, so MakePart writes its position and id but not its scale.
    sorcerer.fields = {{"_posFingerMissile", "#launchPoint"}, {"_fingerMissile", "Templates/Characters/FingerMissile"}};
    looks.push_back(sorcerer);
  }
  {
    Look golem{"Zeve", "ZeveCharacter", {{0.3, 0.32, 0.38}, {0.58, 0.62, 0.7}, {0.46, 0.66, 0.3}, {0.95, 0.75, 0.2}, {0.46, 0.66, 0.3}}};
    golem.reshapes = {{"Model", std::nullopt, std::nullopt, Vec{1.3, 1.22, 1.3}, ""},
                      {"Model/Body/Torso", std::nullopt, std::nullopt, Vec{2.3, 1.3, 1.7}, "Cube"},
                      {"Model/Body/Head/Face", std::nullopt, std::nullopt, Vec{1.0, 0.95, 1.0}, "Cube"},
                      {"Model/Body/LeftArm/Left Arm Mesh", std::nullopt, std::nullopt, Vec{0.8, 0.8, 0.8}, ""},
                      {"Model/Body/RightArm/Right Arm Mesh", std::nullopt, std::nullopt, Vec{0.8, 0.8, 0.8}, ""},
                      {"Model/Body/LeftArm/LeftHand/Left Glove", std::nullopt, std::nullopt, Vec{0.9, 0.9, 0.9}, "Cube"},
                      {"Model/LeftLeg/Left Leg Mesh", std::nullopt, std::nullopt, Vec{0.95, 0.85, 0.95}, "Cube"},
                      {"Model/RightLeg/Right Leg Mesh", std::nullopt, std::nullopt, Vec{0.95, 0.85, 0.95}, "Cube"}};
    golem.dropped = {"Model/Body/Head/Helmet", "Model/Body/Head/Crest", "Model/Body/Head/Cheek Left",
                     "Model/Body/Head/Cheek Right"};
    golem.added = {{"Model/Body/Head", "Brow", "Cube", "Suit", {0, 0.3, 0.35}, {1.1, 0.22, 0.5}},
                   {"Model/Body", "Moss", "Cube", "Accent", {0, 3.75, 0}, {2.4, 0.25, 1.8}}};
    // Field names are copied into the component exactly as spelled here; nothing in this tool
    // checks that the component knows them.
    golem.fields = {{"fxFootStepBig", "Templates/Fx/FootstepBig"}};
    looks.push_back(golem);
  }
  {
    Look fighter{"Claws", "ClawsCharacter", {{0.98, 0.8, 0.16}, {0.95, 0.76, 0.6}, {0.16, 0.2, 0.46}, {0.1, 0.1, 0.15}, {0.86, 0.88, 0.92}}};
    // The one reshape in the table that sets a rotation: it turns the Body node, and the scale of
    // the torso is set separately below it.
    fighter.reshapes = {{"Model/Body", std::nullopt, Vec{12, 0, 0}, std::nullopt, ""},
                        {"Model/Body/Torso", std::nullopt, std::nullopt, Vec{1.75, 1.05, 1.3}, ""}};
    fighter.dropped = {"Model/Body/Head/Helmet", "Model/Body/Head/Crest"};
    fighter.added = {{"Model/Body/Head", "Spike Left", "Cube", "Trim", {-0.4, 0.75, -0.1}, {0.24, 0.75, 0.24}, {0, 0, 24}},
                     {"Model/Body/Head", "Spike Middle", "Cube", "Trim", {0, 0.85, -0.15}, {0.24, 0.8, 0.24}},
                     {"Model/Body/Head", "Spike Right", "Cube", "Trim", {0.4, 0.75, -0.1}, {0.24, 0.75, 0.24}, {0, 0, -24}}};
    for (const char* hand : {"Model/Body/LeftArm/LeftHand", "Model/Body/RightArm/RightHand"}) {
      // Three claws a hand: i of -1, 0 and 1 gives the names Claw 1 to Claw 3 at x -0.16, 0 and
      // 0.16.
      for (int i = -1; i <= 1; ++i) {
        fighter.added.push_back({hand, "Claw " + std::to_string(i + 2), "Cube", "Accent", {0.16 * i, -0.05, 0.7}, {0.07, 0.07, 1.0}});
      }
    }
    looks.push_back(fighter);
  }
  {
    Look android{"Vision", "VisionCharacter", {{0.1, 0.58, 0.6}, {0.76, 0.79, 0.84}, {0.96, 0.46, 0.16}, {0.3, 1, 0.55}, {0.3, 1, 0.55}}};
    android.reshapes = {{"Model/Body/Torso", std::nullopt, std::nullopt, Vec{1.5, 1.2, 1.1}, "Cube"},
                        {"Model/Body/Head/Face", std::nullopt, std::nullopt, Vec{1.15, 1.3, 1.1}, "Cube"}};
    android.dropped = {"Model/Body/Head/Helmet", "Model/Body/Head/Crest", "Model/Body/Head/Cheek Left",
                       "Model/Body/Head/Cheek Right"};
    android.added = {{"Model/Body/Head", "Gem", "Cube", "Accent", {0, 0.4, 0.57}, {0.24, 0.24, 0.1}, {0, 0, 45}},
                     {"Model/Body/Head", "Antenna", "Cylinder", "Trim", {0, 0.95, 0}, {0.08, 0.35, 0.08}},
                     {"Model/Body/Head", "Antenna Tip", "Sphere", "Accent", {0, 1.35, 0}, {0.2, 0.2, 0.2}},
                     {"Model/Body", "Cape", "Cube", "Trim", {0, 2.3, -0.72}, {1.9, 3.3, 0.08}, {6, 0, 0}}};
    looks.push_back(android);
  }
  {
    // Accent repeats the suit colour and no part of this look uses it, but its material file is
    // still written like the others.
    Look cat{"Panther", "PantherCharacter", {{0.2, 0.2, 0.3}, {0.95, 0.78, 0.6}, {0.76, 0.3, 0.96}, {0.3, 1, 0.4}, {0.2, 0.2, 0.3}}};
    cat.reshapes = {{"Model", std::nullopt, std::nullopt, Vec{0.9, 0.88, 1.0}, ""},
                    {"Model/Body/Torso", std::nullopt, std::nullopt, Vec{1.25, 1.0, 1.05}, ""}};
    cat.dropped = {"Model/Body/Head/Crest"};
    cat.added = {{"Model/Body/Head", "Ear Left", "Cube", "Suit", {-0.42, 0.78, 0}, {0.3, 0.45, 0.12}, {0, 0, 18}},
                 {"Model/Body/Head", "Ear Right", "Cube", "Suit", {0.42, 0.78, 0}, {0.3, 0.45, 0.12}, {0, 0, -18}},
                 {"Model/Body", "Tail", "Capsule", "Suit", {0, 2.0, -1.2}, {0.22, 1.1, 0.22}, {-55, 0, 0}},
                 {"Model/Body", "Tail Tip", "Sphere", "Trim", {0, 2.75, -2.1}, {0.34, 0.34, 0.34}},
                 {"Model/Body", "Collar", "Cylinder", "Trim", {0, 3.85, 0}, {1.0, 0.1, 0.9}}};
    looks.push_back(cat);
  }
  return looks;
}

// Thousandths: the table's own precision, written without float noise.
double Round(double value) { return std::round(value * 1000.0) / 1000.0; }
json Array(const Vec& v) { return json::array({Round(v[0]), Round(v[1]), Round(v[2])}); }

// Gives both the reference inside a template and, with ".json" added, the file BuildAll writes, so
// the two cannot drift apart. RirizeWhite and Suit make "Materials/Characters/RirizeWhiteSuit".
std::string MaterialPath(const Look& look, std::string_view role) {
  return "Materials/Characters/" + look.name + std::string(role);
}

// Looks at direct children only and returns the first with that name, or null. The pointer leads
// into the children array, so adding to or erasing from that array makes it stale.
json* FindChild(json& object, std::string_view name) {
  if (!object.contains("children")) return nullptr;
  for (json& child : object["children"]) {
    if (child.value("name", "") == name) return &child;
  }
  return nullptr;
}

// The object at a path of child names; the last parent as well, for removal.
json* FindPath(json& root, std::string_view path, json** parent = nullptr) {
  json* at = &root;
  json* above = nullptr;
  size_t start = 0;
  // For "Model/Body" the first pass takes "Model" and moves start to 6; the second finds no slash,
  // takes "Body" up to the size of 10 and moves start to 11, which ends the loop. An empty path
  // still makes one pass and looks for a child with an empty name.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    // Kept before stepping down, so after the last step it is the found object's direct parent.
    above = at;
    at = FindChild(*at, path.substr(start, end - start));
    if (!at) return nullptr;
    start = end + 1;
  }
  // Set on success only; after a null result the caller's pointer is unchanged.
  if (parent) *parent = above;
  return at;
}

// Walks the whole tree below the object. A material that is not in the role table stays as it is,
// which is how the stones and blades keep theirs.
void Recolour(json& object, const Look& look) {
  if (object.contains("components")) {
    for (json& component : object["components"]) {
      if (!component.contains("_materials")) continue;
      for (json& material : component["_materials"]) {
        const auto role = kRoleOfBaseMaterial.find(material.get<std::string>());
        if (role != kRoleOfBaseMaterial.end()) material = MaterialPath(look, role->second);
      }
    }
  }
  if (object.contains("children")) {
    for (json& child : object["children"]) Recolour(child, look);
  }
}

json MakePart(const Part& part, const Look& look) {
  json object = {{"name", part.name}};
  if (!part.id.empty()) object["id"] = part.id;
  object["position"] = Array(part.position);
  // A zero rotation is left out of the file, while the position is always written.
  if (part.rotation != Vec{0, 0, 0}) object["rotation"] = Array(part.rotation);
  if (!part.mesh.empty()) {
    object["scale"] = Array(part.scale);
    object["components"] = json::array(
        {{{"type", "MeshRenderer"}, {"_mesh", part.mesh}, {"_materials", json::array({MaterialPath(look, part.material)})}}});
  }
  return object;
}

// Edits the figure in place and stops at the first failure, leaving it half changed, so the caller
// must discard it when this returns false.
bool Apply(json& figure, const Look& look, std::vector<std::string>& errors) {
  const auto fail = [&](const std::string& what) {
    errors.push_back(look.name + ": " + what);
    return false;
  };
  figure["name"] = look.name;
  // Relies on the base listing its Character component first; the check below refuses the look
  // otherwise, before the wrong component is retyped. The root's other components are not
  // replaced.
  json& character = figure["components"][0];
  if (character.value("type", "") != "Character") return fail("the base's first component is not its Character");
  character["type"] = look.component;
  // A field overwrites one of the same name from the base; the base's other fields stay.
  for (const auto& [key, value] : look.fields.items()) character[key] = value;
  Recolour(figure, look);
  for (const Reshape& reshape : look.reshapes) {
    json* part = FindPath(figure, reshape.path);
    if (!part) return fail("no part " + reshape.path + " to reshape");
    if (reshape.position) (*part)["position"] = Array(*reshape.position);
    if (reshape.rotation) (*part)["rotation"] = Array(*reshape.rotation);
    if (reshape.scale) (*part)["scale"] = Array(*reshape.scale);
    // Expects the part's first component to be the one that holds the mesh. Its materials are
    // kept, so a torso turned into a cube still has the suit colour.
    if (!reshape.mesh.empty()) (*part)["components"][0]["_mesh"] = reshape.mesh;
  }
  for (const std::string& path : look.dropped) {
    json* parent = nullptr;
    json* part = FindPath(figure, path, &parent);
    if (!part) return fail("no part " + path + " to take away");
    json& siblings = (*parent)["children"];
    for (size_t i = 0; i < siblings.size(); ++i) {
      // Compared by address, not by name, so only the part that FindPath chose goes. After the
      // erase the next sibling sits in slot i, but the loop has moved on to i + 1 and cannot match
      // a second time.
      if (&siblings[i] == part) siblings.erase(i);
    }
  }
  for (const Part& part : look.added) {
    // Looked up afresh for each part, since adding a child can move the array's elements and leave
    // earlier pointers stale. A parent without children gets the array on the first push_back.
    json* parent = FindPath(figure, part.parent);
    if (!parent) return fail("no part " + part.parent + " to add " + part.name + " to");
    (*parent)["children"].push_back(MakePart(part, look));
  }
  return true;
}

bool Write(const std::filesystem::path& file, const std::string& text, std::vector<std::string>& errors) {
  std::error_code error;
  // The error code only keeps this from throwing; if the folder could not be made, opening the
  // file fails and is reported below.
  std::filesystem::create_directories(file.parent_path(), error);
  // Binary mode keeps line ends as "\n" on every platform, so the output does not differ between
  // them.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) errors.push_back("cannot write " + file.string());
  return static_cast<bool>(out);
}

std::string MaterialText(const Rgb& colour) {
  // The fourth value is a fixed alpha of 1. RirizeWhite's suit becomes
  // {"shader":"Lit","color":[0.94,0.94,0.97,1]}, in that order because the json type here is the
  // ordered one.
  return json{{"shader", "Lit"}, {"color", json::array({Round(colour[0]), Round(colour[1]), Round(colour[2]), 1})}}.dump() + "\n";
}

}  // namespace

bool BuildAll(const std::filesystem::path& contentRoot, const std::filesystem::path& outRoot,
              std::vector<std::string>& errors) {
  std::ifstream in(contentRoot / "Templates/Ririze.json");
  // With exceptions turned off, a missing or malformed file yields a discarded value, and the
  // function returns before anything is written.
  const json base = json::parse(in, nullptr, false);
  if (base.is_discarded() || !base.is_object()) {
    errors.push_back("cannot read " + (contentRoot / "Templates/Ririze.json").string());
    return false;
  }
  bool ok = true;
  for (const Look& look : Looks()) {
    // A copy for each look, so changes made for one never reach the next.
    json figure = base;
    if (!Apply(figure, look, errors)) {
      ok = false;
      // Skips the materials too: a look that cannot be applied writes no files at all.
      continue;
    }
    // The &= always runs Write, so after one failed file the rest are still tried and each failure
    // gets its own line in errors.
    ok &= Write(outRoot / "Templates/Characters" / (look.name + ".json"), figure.dump(1) + "\n", errors);
    // These names must match the roles in kRoleOfBaseMaterial and in the added parts, or a
    // template would refer to a material that is not written here.
    const std::pair<const char*, Rgb> roles[] = {{"Suit", look.colours.suit}, {"Skin", look.colours.skin},
                                                 {"Trim", look.colours.trim}, {"Eye", look.colours.eye},
                                                 {"Accent", look.colours.accent}};
    for (const auto& [role, colour] : roles) {
      ok &= Write(outRoot / (MaterialPath(look, role) + ".json"), MaterialText(colour), errors);
    }
  }
  return ok;
}

}  // namespace Orvane::CharacterBuilder
