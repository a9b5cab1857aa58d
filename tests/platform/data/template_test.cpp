/*
 * Writes small JSON templates to a content folder, loads them as Template resources and checks
 * either the copy that Instantiate builds in a scene or the error lines left by a refused file.
 * Probe has a field for each kind of value under test, Plain has none, and the Waker types append
 * to the global journal so that wake order can be compared. TemplateTest registers those types
 * before a test body runs, because loading resolves "type" strings against that registry.
 * NestedTemplateTest adds two templates that include one another's content one way, and
 * BadTemplateTest runs a table of faulty files through a single check.
 */
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/data/scene_dump.h"
#include "platform/data/template_loader.h"
#include "tests/support/content_test.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

enum class Mood { Calm, Alert, Angry };
// Enum fields are checked against this inclusive range: 2 loads as Angry, while 3 and -1 are
// refused. A new Mood needs a higher upper bound here and a matching change to the "0 to 2" text
// expected by the EnumPastItsLastValue row.
constexpr EnumRange FieldRange(Mood) { return EnumRange::Values(0, 2); }

// A record used as a list element: it has Describe but is no Component. A key left out of the JSON
// keeps the initialiser given here, so a stop written as {"at": [2, 0, 0]} has a wait of 0 and an
// empty marker.
struct Stop {
  glm::vec3 at{0.0f};
  float wait = 0.0f;
  Ref<SceneObject> marker;

  // These strings are the only keys a stop may have. Any other key rejects the whole template, as
  // the UnknownFieldInRecord row shows with "speed".
  void Describe(auto& fields) {
    fields.Field("at", at);
    fields.Field("wait", wait);
    fields.Field("marker", marker);
  }
};

// One field of every kind a template can set.
class Probe : public Component {
 public:
  // The initialisers matter to the tests: a Probe whose template omits _power must still read 0,
  // which is what the Top rack is checked for.
  int power = 0;
  float speed = 0.0f;
  bool armed = false;
  std::string label;
  Mood mood = Mood::Calm;
  glm::vec3 offset{0.0f};
  glm::vec4 tint{1.0f};
  Ref<SceneObject> target;
  Ref<Probe> partner;
  Asset<Template> spawn;
  std::vector<Stop> route;
  // Left out of Describe on purpose of the tests: a template can't set it and WriteFields doesn't
  // emit it, so a change here can come only from Ring.
  int rings = 0;

  void Ring() { ++rings; }

  // The same keys are read from templates and written by WriteFields, and they also appear in the
  // paths of error lines. Renaming one therefore means changing the JSON in the tests and the
  // expected places in kBadTemplates.
  void Describe(auto& fields) {
    fields.Field("_power", power);
    fields.Field("_speed", speed);
    fields.Field("_armed", armed);
    fields.Field("_label", label);
    fields.Field("_mood", mood);
    fields.Field("_offset", offset);
    fields.Field("_tint", tint);
    fields.Field("_target", target);
    fields.Field("_partner", partner);
    fields.Field("_spawn", spawn);
    fields.Field("_route", route);
    // Makes the method callable by this string through ComponentType::CallOperation; a name that
    // isn't listed, such as "Ding", makes that call return false.
    fields.Operation("Ring", &Probe::Ring);
  }
};

// Stands in wherever a test needs a component that is not a Probe: one that an override adds
// instead of merging, or one that cannot satisfy a Ref<Probe>.
class Plain : public Component {
 public:
  void Describe(auto&) {}
};

// Every Awake and Start of a Waker, in the order they ran.
std::vector<std::string> journal;

class Waker : public Component {
 public:
  std::string label;
  // May point at a Waker that wakes later than this one. Awake reads the peer's label, so the
  // journal shows whether that label was already set.
  Ref<Waker> peer;

  void Describe(auto& fields) {
    fields.Field("_label", label);
    fields.Field("_peer", peer);
  }

 protected:
  // Notes what the peer's fields read at this point: they must be set before anything wakes.
  void Awake() override { journal.push_back(label + ".Awake" + (peer ? " peer=" + peer->label : "")); }
  void Start() override { journal.push_back(label + ".Start"); }
};

// Inherits Waker's fields and journal entries and differs only in execution order. The lower value
// puts its Awake and Start ahead of those of plain Wakers in the same copy, even of a Waker on the
// root.
class EarlyWaker : public Waker {
 public:
  static constexpr int kExecutionOrder = -2;
};

class TemplateTest : public testing::ContentTest {
 protected:
  // The registered names are the "type" strings used in the templates, so this has to come before
  // the first Load. The journal is a global and would otherwise carry entries from one test into
  // the next.
  void SetUp() override {
    ComponentTypes::Register<Probe>("Probe");
    ComponentTypes::Register<Plain>("Plain");
    ComponentTypes::Register<Waker>("Waker");
    ComponentTypes::Register<EarlyWaker>("EarlyWaker");
    journal.clear();
  }

  // Fails the test with the logged errors and then throws, since a gtest ASSERT can't be used in a
  // function that returns a value. The local handle ends with the call, so the returned reference
  // relies on the resource store still holding the template.
  const Template& Load(std::string_view path) {
    const auto loaded = GetResources().Load<Template>(path);
    EXPECT_TRUE(loaded) << path << " did not load: " << ::testing::PrintToString(ErrorLines());
    if (!loaded) throw std::runtime_error("no template");
    return *loaded;
  }
};

// Throws instead of returning null, which lets callers chain lookups and take addresses directly;
// gtest reports the exception as a failure of the running test, with the missing name in its text.
SceneObject& Child(const SceneObject& object, std::string_view name) {
  SceneObject* child = object.FindChild(name);
  if (!child) throw std::runtime_error("no child " + std::string(name) + " under " + object.Name());
  return *child;
}

// Returns the component itself and not a copy, so &ProbeOf(x) can be compared with what a Ref
// resolves to.
Probe& ProbeOf(const SceneObject& object) {
  Probe* probe = object.GetComponent<Probe>();
  if (!probe) throw std::runtime_error("no Probe on " + object.Name());
  return *probe;
}

TEST_F(TemplateTest, SetsFieldsOfEveryKind) {
  Write("Templates/Spark", R"({"name": "Spark"})");
  // "#marker" is used before the child carrying that id appears in the text, so references can't
  // be resolved in a single pass from top to bottom. "#probe" is the id of the very component that
  // holds the reference.
  Write("Templates/Full", R"({
    "name": "Full", "tag": "Player", "layer": 5, "position": [1, 2, 3], "scale": [2, 2, 2],
    "components": [{"type": "Probe", "id": "probe",
      "_power": 7, "_speed": 2.5, "_armed": true, "_label": "hello", "_mood": 2,
      "_offset": [0.5, -1, 4], "_tint": [1, 0.5, 0.25, 0.75],
      "_target": "#marker", "_partner": "#probe", "_spawn": "Templates/Spark",
      "_route": [{"at": [1, 0, 0], "wait": 0.5, "marker": "#marker"}, {"at": [2, 0, 0]}]}],
    "children": [{"name": "Marker", "id": "marker"}]})");

  SceneObject& full = Instantiate(GetScene(), Load("Templates/Full"));
  EXPECT_EQ(full.Name(), "Full");
  EXPECT_EQ(full.Tag(), "Player");
  EXPECT_EQ(full.Layer(), 5);
  EXPECT_EQ(full.Transform().LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(full.Transform().LocalScale(), glm::vec3(2, 2, 2));
  const Probe& probe = ProbeOf(full);
  SceneObject& marker = Child(full, "Marker");
  EXPECT_EQ(probe.power, 7);
  // 2.5 and the other fractions in this template have exact binary forms, so plain equality works
  // without a tolerance.
  EXPECT_EQ(probe.speed, 2.5f);
  EXPECT_TRUE(probe.armed);
  EXPECT_EQ(probe.label, "hello");
  EXPECT_EQ(probe.mood, Mood::Angry);
  EXPECT_EQ(probe.offset, glm::vec3(0.5f, -1, 4));
  EXPECT_EQ(probe.tint, glm::vec4(1, 0.5f, 0.25f, 0.75f));
  EXPECT_EQ(probe.target.Get(), &marker);
  EXPECT_EQ(probe.partner.Get(), &probe);
  EXPECT_EQ(probe.spawn.Path(), "Templates/Spark");
  // Compares addresses: the asset field must yield the same Template instance as a direct Load of
  // that path, not a second one parsed from the same file.
  EXPECT_EQ(probe.spawn.Get(), GetResources().Load<Template>("Templates/Spark").get());
  // Has to be an ASSERT, because the lines below index into the list.
  ASSERT_THAT(probe.route, SizeIs(2));
  EXPECT_EQ(probe.route[0].at, glm::vec3(1, 0, 0));
  EXPECT_EQ(probe.route[0].wait, 0.5f);
  EXPECT_EQ(probe.route[0].marker.Get(), &marker);
  EXPECT_EQ(probe.route[1].at, glm::vec3(2, 0, 0));
  EXPECT_FALSE(probe.route[1].marker);
  EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(TemplateTest, DebugDumpWritesWhatTheTemplateSet) {
  // Serves as both input and expected output, so it must list every field that Probe describes: a
  // missing one would still be dumped and break the comparison. The null _partner loads as an
  // empty reference and is dumped as null again.
  const nlohmann::json fields = nlohmann::json::parse(R"({
    "_power": 7, "_speed": 2.5, "_armed": true, "_label": "hello", "_mood": 1,
    "_offset": [0.5, -1, 4], "_tint": [1, 0.5, 0.25, 0.75],
    "_target": "#marker", "_partner": null, "_spawn": "Templates/Spark",
    "_route": [{"at": [1, 0, 0], "wait": 0.5, "marker": "#marker"}]})");
  nlohmann::json component = fields;
  component["type"] = "Probe";
  Write("Templates/Spark", "{}");
  // nlohmann::json turns a brace list into an object when every element is a pair starting with a
  // string, and into an array otherwise. The extra braces around the child make "children" an
  // array holding one object instead of the object itself.
  Write("Templates/Dumped",
        nlohmann::json{{"components", {component}}, {"children", {{{"name", "Marker"}, {"id", "marker"}}}}}.dump());

  Probe& probe = ProbeOf(Instantiate(GetScene(), Load("Templates/Dumped")));
  const ComponentType* type = ComponentTypes::Of(probe);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Name(), "Probe");

  // References are dumped as the target's name, everything else as the template wrote it.
  nlohmann::json expected = fields;
  expected["_target"] = "->Marker";
  expected["_route"][0]["marker"] = "->Marker";
  // Parsing the dumped text back into a plain json makes key order irrelevant and lets 1.0 equal
  // 1, so only the values are compared.
  EXPECT_EQ(nlohmann::json::parse(type->WriteFields(probe).dump()), expected);

  // The tree dump carries the same fields under each object.
  const nlohmann::ordered_json tree = DumpTree(probe.Object());
  EXPECT_EQ(tree["components"][0]["type"], "Probe");
  EXPECT_EQ(tree["components"][0]["_label"], "hello");
  EXPECT_EQ(tree["children"][0]["name"], "Marker");

  // The return value tells whether the name was found; the rings count shows that the method ran
  // once and on this instance.
  EXPECT_TRUE(type->CallOperation(probe, "Ring"));
  EXPECT_EQ(probe.rings, 1);
  EXPECT_FALSE(type->CallOperation(probe, "Ding"));
}

// Slot refers into itself; Rack includes it twice and refers into both copies, with ids of its
// own that reuse Slot's names.
class NestedTemplateTest : public TemplateTest {
 protected:
  // This override replaces the base SetUp, so it must call it or no component type would be
  // registered. Slot's references form a ring: the root's Probe points to Bulb, and Bulb's Probe
  // points back to the root's Probe. Each copy of Slot must close that ring within itself.
  void SetUp() override {
    TemplateTest::SetUp();
    Write("Templates/Slot", R"({
      "name": "Slot", "position": [0, 0, 5],
      "components": [{"type": "Probe", "id": "probe", "_power": 1, "_label": "slot", "_target": "#bulb"}],
      "children": [{"name": "Bulb", "id": "bulb", "position": [0, 1, 0],
                    "components": [{"type": "Probe", "_partner": "#probe"}]}]})");
    // Rack gives the id "bulb" to its own child Extra, though Slot already uses it for Bulb, so
    // "#bulb" means a different object in each file. The id "leftProbe" sits on an override entry
    // and therefore names Slot's Probe after the merge, not a new component.
    Write("Templates/Rack", R"({
      "name": "Rack", "id": "rack",
      "components": [{"type": "Probe", "_partner": "#leftProbe", "_target": "#bulb",
                      "_route": [{"marker": "#right"}]}],
      "children": [
        {"template": "Templates/Slot", "name": "Left", "id": "left", "position": [-1, 0, 0], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "id": "leftProbe", "_power": 7}, {"type": "Plain"}],
         "children": [{"name": "Extra", "id": "bulb", "components": [{"type": "Probe", "_target": "#rack"}]}]},
        {"template": "Templates/Slot", "name": "Right", "id": "right",
         "components": [{"type": "Probe", "_target": "#left"}]}]})");
  }
};

TEST_F(NestedTemplateTest, OverridesNameFieldsPlacementAndAddsChildrenAndComponents) {
  SceneObject& rack = Instantiate(GetScene(), Load("Templates/Rack"));
  ASSERT_EQ(rack.ChildCount(), 2);
  SceneObject& left = rack.Child(0);
  SceneObject& right = rack.Child(1);

  EXPECT_EQ(left.Name(), "Left");
  // The included position is replaced, not added to: Slot's z of 5 is gone.
  EXPECT_EQ(left.Transform().LocalPosition(), glm::vec3(-1, 0, 0));
  // Turning (0, 0, 1) by 90 degrees about Y gives (sin 90, 0, cos 90) = (1, 0, 0). The check needs
  // a tolerance because the angle passes through trigonometric functions on its way to a
  // quaternion.
  const glm::vec3 leftForward = left.Transform().LocalRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(leftForward.x, 1.0f, 1e-4f) << "turned 90 degrees about Y";
  EXPECT_NEAR(leftForward.z, 0.0f, 1e-4f);
  ASSERT_EQ(left.ComponentCount(), 2) << "the Probe override merges into Slot's Probe; Plain is added";
  EXPECT_NE(left.GetComponent<Plain>(), nullptr);
  EXPECT_EQ(ProbeOf(left).power, 7) << "overridden";
  EXPECT_EQ(ProbeOf(left).label, "slot") << "kept from Slot";
  ASSERT_EQ(left.ChildCount(), 2);
  EXPECT_EQ(left.Child(0).Name(), "Bulb");
  EXPECT_EQ(left.Child(1).Name(), "Extra") << "added after the included children";

  EXPECT_EQ(right.Name(), "Right");
  // Right's entry has no "position" key, which leaves the value from the included file in force.
  EXPECT_EQ(right.Transform().LocalPosition(), glm::vec3(0, 0, 5)) << "Slot's own placement";
  EXPECT_EQ(ProbeOf(right).power, 1);
  EXPECT_EQ(right.ChildCount(), 1);
}

// Two copies are made from one loaded template on purpose: if resolved pointers were shared
// through the template, the second copy would refer to objects of the first.
TEST_F(NestedTemplateTest, ReferencesResolveInTheFileThatWroteThemAndIntoTheSameCopy) {
  const Template& source = Load("Templates/Rack");
  SceneObject& first = Instantiate(GetScene(), source);
  SceneObject& second = Instantiate(GetScene(), source);

  for (SceneObject* rack : {&first, &second}) {
    SCOPED_TRACE(rack == &first ? "first copy" : "second copy");
    SceneObject& left = Child(*rack, "Left");
    SceneObject& right = Child(*rack, "Right");
    SceneObject& extra = Child(left, "Extra");

    // Slot's own references, in each Slot copy.
    EXPECT_EQ(ProbeOf(left).target.Get(), &Child(left, "Bulb"));
    // Bulb's "#probe" is written in Slot and has to lead to the Probe on its own parent. Checking
    // both Left and Right catches a reference that always lands in the same inclusion.
    EXPECT_EQ(ProbeOf(Child(left, "Bulb")).partner.Get(), &ProbeOf(left));
    EXPECT_EQ(ProbeOf(Child(right, "Bulb")).partner.Get(), &ProbeOf(right));

    // Rack's references: its "bulb" is Extra, not Slot's Bulb; ids it gave the included roots
    // and their components name those copies.
    const Probe& rackProbe = ProbeOf(*rack);
    // Extra is the object that carries "bulb" in Rack; arriving at Slot's Bulb would mean that the
    // ids of the included file had leaked into the including one.
    EXPECT_EQ(rackProbe.target.Get(), &extra);
    EXPECT_EQ(rackProbe.partner.Get(), &ProbeOf(left));
    ASSERT_THAT(rackProbe.route, SizeIs(1));
    EXPECT_EQ(rackProbe.route[0].marker.Get(), &right);
    EXPECT_EQ(ProbeOf(extra).target.Get(), rack);
    // An override written in Rack refers to Rack's ids.
    EXPECT_EQ(ProbeOf(right).target.Get(), &left);
  }
}

TEST_F(NestedTemplateTest, CopiesTwoInclusionsDeepStillReferToTheirOwnObjects) {
  // Every Slot object below its root is shared by all four copies; only the ids differ.
  Write("Templates/Shelf", R"({"name": "Shelf", "children": [
      {"template": "Templates/Rack", "name": "Top"}, {"template": "Templates/Rack", "name": "Bottom",
       "components": [{"type": "Probe", "_power": 3}]}]})");
  // Shelf holds two Racks and each Rack two Slots, so four Bulbs with identical names and ids
  // exist below this object.
  SceneObject& shelf = Instantiate(GetScene(), Load("Templates/Shelf"));
  for (const char* rackName : {"Top", "Bottom"}) {
    SCOPED_TRACE(rackName);
    SceneObject& rack = Child(shelf, rackName);
    SceneObject& left = Child(rack, "Left");
    SceneObject& right = Child(rack, "Right");
    EXPECT_EQ(ProbeOf(Child(left, "Bulb")).partner.Get(), &ProbeOf(left));
    EXPECT_EQ(ProbeOf(Child(right, "Bulb")).partner.Get(), &ProbeOf(right));
    // On the left, Slot's own reference survives two levels of inclusion; on the right, the
    // override from the middle file, Rack, must still win and lead to the Left of the same rack.
    EXPECT_EQ(ProbeOf(left).target.Get(), &Child(left, "Bulb"));
    EXPECT_EQ(ProbeOf(right).target.Get(), &left);
    EXPECT_EQ(ProbeOf(rack).target.Get(), &Child(left, "Extra"));
    // Using at() makes an empty route throw and fail the test instead of reading past the end of
    // the list.
    EXPECT_EQ(ProbeOf(rack).route.at(0).marker.Get(), &Child(rack, "Right"));
  }
  // Bottom's entry merges into the Probe that Rack declares on its root, so its references checked
  // above stay intact. Top gets no override, and Rack itself sets no _power, which leaves the
  // default 0.
  EXPECT_EQ(ProbeOf(Child(shelf, "Bottom")).power, 3);
  EXPECT_EQ(ProbeOf(Child(shelf, "Top")).power, 0);
}

// An included component takes at most one override entry. The first Probe entry changes _power
// from 1 to 2 and keeps the label; the second finds no unclaimed Probe and becomes a new one with
// power 3 and an empty label. With Plain that makes three components.
TEST_F(TemplateTest, RepeatedOverridesOfOneTypeMergeOncePerIncludedComponent) {
  Write("Templates/Single", R"({"components": [{"type": "Probe", "_power": 1, "_label": "single"}]})");
  Write("Templates/Outer", R"({"children": [{"template": "Templates/Single",
    "components": [{"type": "Probe", "_power": 2}, {"type": "Plain"}, {"type": "Probe", "_power": 3}]}]})");

  const SceneObject& single = Instantiate(GetScene(), Load("Templates/Outer")).Child(0);
  const std::vector<Probe*> probes = single.GetComponents<Probe>();
  ASSERT_THAT(probes, SizeIs(2)) << "the second Probe entry adds a component";
  EXPECT_EQ(probes[0]->power, 2);
  EXPECT_EQ(probes[0]->label, "single");
  EXPECT_EQ(probes[1]->power, 3);
  EXPECT_EQ(probes[1]->label, "");
  EXPECT_EQ(single.ComponentCount(), 3);
}

// One row of the placement table. An empty placement means that the template's own position and
// rotation apply; both expected points are in world space.
struct PlacementCase {
  const char* name;
  bool underParent;
  std::optional<Placement> placement;
  glm::vec3 rootWorld;
  glm::vec3 childWorld;
};

// The two sources of placement use different spaces: the template's is local to the parent,
// whereas a Placement passed to Instantiate is in world space and gives the same result with or
// without a parent.
TEST_F(TemplateTest, PlacesTheCopyWithAndWithoutPlacementAndParent) {
  // The root stands at (1, 2, 3) turned 90 degrees about Y; its child one unit ahead of it.
  Write("Templates/Post", R"({"name": "Post", "position": [1, 2, 3], "rotation": [0, 90, 0],
                              "children": [{"name": "Tip", "position": [0, 0, 1]}]})");
  const Template& post = Load("Templates/Post");
  SceneObject& parent = GetScene().CreateObject("Parent");
  parent.Transform().SetLocalPosition({10, 0, 0});
  parent.Transform().SetLocalEulerAngles({0, 90, 0});
  // glm::quat takes w first, so this is the identity rotation.
  const Placement placed{{5, 0, 0}, glm::quat(1, 0, 0, 0)};

  // Under the parent, the local (1, 2, 3) turned 90 degrees about Y becomes (3, 2, -1), and adding
  // (10, 0, 0) gives (13, 2, -1). The two quarter turns add up to 180 degrees, so the child's step
  // ahead of (0, 0, 1) becomes (0, 0, -1) and lands at (13, 2, -2). Without the parent there is
  // one quarter turn, and the step is (1, 0, 0).
  const PlacementCase cases[] = {
      {"template placement", false, std::nullopt, {1, 2, 3}, {2, 2, 3}},
      {"given placement", false, placed, {5, 0, 0}, {5, 0, 1}},
      {"template placement under the parent", true, std::nullopt, {13, 2, -1}, {13, 2, -2}},
      {"given placement under the parent", true, placed, {5, 0, 0}, {5, 0, 1}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& copy = Instantiate(GetScene(), post, c.underParent ? &parent : nullptr, c.placement);
    // A given world placement must not stop the copy from being attached to the parent.
    EXPECT_EQ(copy.Parent(), c.underParent ? &parent : nullptr);
    const glm::vec3 rootWorld = copy.Transform().Position();
    const glm::vec3 childWorld = copy.Child(0).Transform().Position();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(rootWorld[axis], c.rootWorld[axis], 1e-4f) << "root, axis " << axis;
      EXPECT_NEAR(childWorld[axis], c.childWorld[axis], 1e-4f) << "child, axis " << axis;
    }
  }
}

TEST_F(TemplateTest, WholeCopyWakesInExecutionOrderWithFieldsSetBeforeAnyStart) {
  // The hidden object sits between the others to show that an inactive one is skipped without
  // disturbing the order. Both peers point at b1, which wakes last.
  Write("Templates/Order", R"({"name": "Root",
    "components": [{"type": "Waker", "_label": "root", "_peer": "#late"}],
    "children": [
      {"name": "A", "components": [{"type": "EarlyWaker", "_label": "a"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "EarlyWaker", "_label": "hidden"}]},
      {"name": "B", "children": [{"name": "B1", "components": [
        {"type": "Waker", "id": "late", "_label": "b1"},
        {"type": "EarlyWaker", "_label": "b1early", "_peer": "#late"}]}]}]})");

  SceneObject& root = Instantiate(GetScene(), Load("Templates/Order"));
  // Execution order is sorted across the whole copy and ties follow tree order: a and b1early
  // first, then root and b1. "peer=b1" is logged before b1's own Awake, which proves that all
  // labels read here were set before waking began.
  EXPECT_THAT(journal, ElementsAre("a.Awake", "b1early.Awake peer=b1", "root.Awake peer=b1", "b1.Awake"));
  journal.clear();
  // Awake has already run inside Instantiate, while Start waits for the next frame.
  world.RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("a.Start", "b1early.Start", "root.Start", "b1.Start"));

  journal.clear();
  // Activation runs Awake within the call and leaves Start to the following frame. The journal
  // isn't cleared in between, so the last check lists both entries.
  Child(root, "Hidden").SetActive(true);
  EXPECT_THAT(journal, ElementsAre("hidden.Awake"));
  world.RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("hidden.Awake", "hidden.Start"));
}

TEST_F(TemplateTest, CopyUnderAnInactiveParentWakesWhenTheParentIsActivated) {
  Write("Templates/One", R"({"components": [{"type": "Waker", "_label": "one"}]})");
  SceneObject& holder = GetScene().CreateObject("Holder");
  holder.SetActive(false);
  // The copy is active itself, but an inactive ancestor holds back Awake as well as Start, even
  // when a frame passes.
  Instantiate(GetScene(), Load("Templates/One"), &holder);
  world.RunFrames(1);
  EXPECT_THAT(journal, IsEmpty());
  holder.SetActive(true);
  world.RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("one.Awake", "one.Start"));
}

// An asset field refers to a template without copying its contents, so naming itself causes no
// endless expansion. Including itself through "template" would, and the IncludesItself row expects
// that to be refused.
TEST_F(TemplateTest, AssetFieldNamingItsOwnTemplateResolvesWithoutError) {
  // A tile that spawns the next tile of its own kind.
  Write("Templates/Tile", R"({"components": [{"type": "Probe", "_spawn": "Templates/Tile"}]})");
  const Template& tile = Load("Templates/Tile");
  EXPECT_EQ(ProbeOf(Instantiate(GetScene(), tile)).spawn.Get(), &tile);
  EXPECT_THAT(ErrorLines(), IsEmpty());
}

// Bad data: no template, and one log line naming the file and where in it the fault is.
struct BadTemplate {
  // Becomes the suffix of the test name, so it has to be unique within the table and made of
  // letters, digits or underscores, as gtest requires.
  const char* name;
  const char* json;  // written as Templates/Bad; null: no file
  // Must occur somewhere in the one error line: the file, then the slash-separated path of keys
  // and zero-based indexes to the fault. A row may go on with part of the message; one that stops
  // at the path leaves the wording unchecked.
  const char* where;
};

// Builds the text in loops, so the helper itself needs no deep recursion. Nested(2) gives
// {"children": [{"children": [{}]}]}.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"children": [)";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}
// Deep enough to overflow the stack of a recursive reader, were it let through.
const std::string kDeepNest = Nested(10000);
// 5 << 20 is 5242880 letters; the 10 characters before them and the 2 after make the 5242892 bytes
// quoted in the LargerThanTheLimit row. Changing this text means changing that number too.
const std::string kHugeFile = R"({"name": ")" + std::string(5u << 20, 'a') + R"("})";

// Must stay below the two strings above, since it keeps c_str() pointers into them and globals in
// one source file are initialised from top to bottom. Number rows separate the limits: 1e400 is
// too large for a double and fails in the parser, while 1e39 parses but exceeds a float's maximum
// of about 3.4e38. In ReferenceIntoAnIncludedFile the id "inner" does exist, but only in Good, and
// an override written in Bad can see only Bad's ids.
const BadTemplate kBadTemplates[] = {
    {"UnknownComponentType", R"({"components": [{"type": "Nope"}]})", "Templates/Bad: /components/0/type"},
    {"ComponentWithoutType", R"({"components": [{"_power": 1}]})", "Templates/Bad: /components/0"},
    {"UnknownField", R"({"components": [{"type": "Probe", "_powr": 1}]})", "Templates/Bad: /components/0/_powr"},
    {"UnknownObjectKey", R"({"children": [{"colour": 1}]})", "Templates/Bad: /children/0/colour"},
    {"WrongValueType", R"({"components": [{"type": "Probe", "_power": "high"}]})",
     "Templates/Bad: /components/0/_power"},
    {"FractionForInteger", R"({"components": [{"type": "Probe", "_power": 1.5}]})",
     "Templates/Bad: /components/0/_power"},
    {"EnumPastItsLastValue", R"({"components": [{"type": "Probe", "_mood": 3}]})",
     "Templates/Bad: /components/0/_mood: expected one of 0 to 2, got 3"},
    {"NegativeEnum", R"({"components": [{"type": "Probe", "_mood": -1}]})", "Templates/Bad: /components/0/_mood"},
    {"LayerPastTheLast", R"({"children": [{"layer": 32}]})", "Templates/Bad: /children/0/layer"},
    {"ShortVector", R"({"components": [{"type": "Probe", "_offset": [1, 2]}]})",
     "Templates/Bad: /components/0/_offset"},
    {"WrongPlacement", R"({"children": [{}, {"position": [0, "up", 0]}]})", "Templates/Bad: /children/1/position"},
    {"WrongTypeInRecord", R"({"components": [{"type": "Probe", "_route": [{}, {"wait": "long"}]}]})",
     "Templates/Bad: /components/0/_route/1/wait"},
    {"UnknownFieldInRecord", R"({"components": [{"type": "Probe", "_route": [{"speed": 1}]}]})",
     "Templates/Bad: /components/0/_route/0/speed"},
    {"DanglingReference", R"({"components": [{"type": "Probe", "_target": "#nowhere"}]})",
     "Templates/Bad: /components/0/_target"},
    {"ReferenceWithoutHash", R"({"id": "me", "components": [{"type": "Probe", "_target": "me"}]})",
     "Templates/Bad: /components/0/_target"},
    {"ReferenceToObjectWithoutThatComponent",
     R"({"components": [{"type": "Plain"}, {"type": "Probe", "_partner": "#plain"}],
         "children": [{"id": "plain", "components": [{"type": "Plain"}]}]})",
     "Templates/Bad: /components/1/_partner"},
    {"ReferenceIntoAnIncludedFile",
     R"({"children": [{"template": "Templates/Good", "components": [{"type": "Probe", "_target": "#inner"}]}]})",
     "Templates/Bad: /children/0/components/0/_target"},
    {"BadOverride",
     R"({"children": [{"template": "Templates/Good", "components": [{"type": "Probe", "_speed": "fast"}]}]})",
     "Templates/Bad: /children/0/components/0/_speed"},
    {"DeepChild", R"({"children": [{"children": [{}, {"components": [{"type": "Probe", "_armed": 1}]}]}]})",
     "Templates/Bad: /children/0/children/1/components/0/_armed"},
    {"DuplicateId",
     R"({"id": "twin", "children": [{"id": "other"}, {"components": [{"type": "Plain", "id": "twin"}]}]})",
     "Templates/Bad: /children/1/components/0/id"},
    {"AssetPathOutsideTheRoot", R"({"components": [{"type": "Probe", "_spawn": "../Outside"}]})",
     "Templates/Bad: /components/0/_spawn"},
    {"IncludePathOutsideTheRoot", R"({"children": [{"template": "../Outside"}]})",
     "Templates/Bad: /children/0/template"},
    {"IncludesItself", R"({"children": [{}, {"template": "Templates/Bad"}]})", "Templates/Bad: /children/1/template"},
    {"MalformedJson", R"({"name": "Bad", )", "Templates/Bad: /: malformed JSON"},
    {"NotAnObject", R"([1, 2])", "Templates/Bad: /: expected an object"},
    {"NumberBeyondDouble", R"({"children": [{"position": [1e400, 0, 0]}]})",
     "Templates/Bad: /children/0/position/0: malformed JSON: number overflow"},
    {"NumberBeyondFloat", R"({"components": [{"type": "Probe", "_speed": 1e300}]})",
     "Templates/Bad: /components/0/_speed: number out of range"},
    {"VectorBeyondFloat", R"({"components": [{"type": "Probe", "_offset": [0, -1e39, 0]}]})",
     "Templates/Bad: /components/0/_offset"},
    {"PlacementBeyondFloat", R"({"scale": [1, 1, 1e39]})", "Templates/Bad: /scale"},
    {"IntegerBeyondInt64", R"({"components": [{"type": "Probe", "_power": 18446744073709551615}]})",
     "Templates/Bad: /components/0/_power: integer out of range"},
    {"NestedTooDeep", kDeepNest.c_str(), "Templates/Bad: /children/0/children/0/children/0"},
    {"LargerThanTheLimit", kHugeFile.c_str(), "Templates/Bad: /: malformed JSON: 5242892 bytes, more than the limit of 4194304"},
    {"MissingFile", nullptr, "Templates/Bad"},
};

// gtest finds this by argument-dependent lookup, so it must stay in BadTemplate's namespace.
// Otherwise the parameter would be printed as raw bytes.
void PrintTo(const BadTemplate& bad, std::ostream* out) { *out << bad.name; }

class BadTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(BadTemplateTest, YieldsNoTemplateAndOneLineNamingFileAndPlace) {
  const BadTemplate& bad = GetParam();
  Write("Templates/Good", R"({"id": "inner", "components": [{"type": "Probe", "_target": "#inner"}]})");
  // The file really exists, so the rows naming "../Outside" have to fail because the path leaves
  // the root and not because nothing is there.
  WriteFile(temp / "Outside.json", "{}");
  // The MissingFile row has a null json and skips this, leaving the path without a file.
  if (bad.json) Write("Templates/Bad", bad.json);
  // Loading Good before the log is cleared shows that it is valid by itself, so a fault reported
  // later for a row that includes it belongs to Bad.
  ASSERT_TRUE(GetResources().Load<Template>("Templates/Good"));
  world.Logs().Clear();

  EXPECT_EQ(GetResources().Load<Template>("Templates/Bad"), nullptr);
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_THAT(errors, SizeIs(1)) << ::testing::PrintToString(errors);
  EXPECT_THAT(errors[0], HasSubstr(bad.where));

  EXPECT_EQ(GetResources().Load<Template>("Templates/Bad"), nullptr);
  EXPECT_THAT(ErrorLines(), SizeIs(1)) << "a failed load is remembered, not repeated";
}

// The lambda replaces gtest's numeric suffixes with the row's name, so a failing case can be
// recognised and filtered by it.
INSTANTIATE_TEST_SUITE_P(Templates, BadTemplateTest, ::testing::ValuesIn(kBadTemplates),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TemplateTest, BadOrMissingIncludedTemplateRejectsTheOneIncludingIt) {
  // Each file's fault is its own line: the included one may be used elsewhere too.
  Write("Templates/Inner", R"({"components": [{"type": "Probe", "_power": "high"}]})");
  Write("Templates/Outer", R"({"children": [{"template": "Templates/Inner"}]})");
  Write("Templates/Lost", R"({"children": [{}, {"template": "Templates/Nowhere"}]})");

  EXPECT_EQ(GetResources().Load<Template>("Templates/Outer"), nullptr);
  // The included file is reported first, because the outer one can be refused only once its
  // include has failed. The outer line points at the "template" key, not at the fault inside
  // Inner.
  EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("Templates/Inner: /components/0/_power"),
                                        HasSubstr("Templates/Outer: /children/0/template")));
  // ErrorLines returns everything logged since the last clear, so each part of the test starts
  // from an empty log.
  world.Logs().Clear();
  EXPECT_EQ(GetResources().Load<Template>("Templates/Lost"), nullptr);
  EXPECT_THAT(ErrorLines(),
              ElementsAre(HasSubstr("Templates/Nowhere"), HasSubstr("Templates/Lost: /children/1/template")));

  // A loop through another file ends where it closes.
  Write("Templates/Ping", R"({"children": [{"template": "Templates/Pong"}]})");
  Write("Templates/Pong", R"({"children": [{"template": "Templates/Ping"}]})");
  world.Logs().Clear();
  // Loading Ping leads to Pong, which asks for Ping while that is still being loaded. Pong reports
  // the loop, and Ping then fails because its include did.
  EXPECT_EQ(GetResources().Load<Template>("Templates/Ping"), nullptr);
  EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("Templates/Pong: /children/0/template: template "
                                                  "\"Templates/Ping\" includes itself"),
                                        HasSubstr("Templates/Ping: /children/0/template")));
}

}  // namespace
}  // namespace engine
