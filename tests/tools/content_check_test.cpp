// The content check over the shipped content, and over copies of it broken in one way each.

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tools/content-check/content_check.h"
#include "tools/content-check/difficulty_curve.h"

namespace Orvane::ContentCheck {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// The build passes in the path of the source tree's own content, so a test must not write below
// it; the broken cases work on a copy.
const fs::path kContent = ORVANE_SOURCE_CONTENT;

std::string Describe(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& problem : problems) text += problem.path + ": " + problem.message + "\n";
  return text;
}

TEST(ContentCheck, TheShippedContentIsSound) {
  const std::vector<Problem> problems = CheckContent(kContent);
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

// Rewrites one resource under root. The path has no extension, matching the names that problems
// carry. The input stream is a temporary that closes at the end of its statement, before the same
// file is truncated for writing. A file that cannot be read makes the parse throw, so a stale path
// fails the case. ordered_json keeps the keys in their order.
void Edit(const fs::path& root, const std::string& path, const std::function<void(ordered_json&)>& change) {
  const fs::path file = root / (path + ".json");
  ordered_json document = ordered_json::parse(std::ifstream(file));
  change(document);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << document.dump(1);
}

// Looks through the direct children and returns a reference, so that edits land in the document
// itself. It throws when the name is gone, which makes a case fail loudly after a rename instead
// of editing nothing.
ordered_json& Child(ordered_json& object, const std::string& name) {
  for (ordered_json& child : object["children"]) {
    if (child.value("name", "") == name) return child;
  }
  throw std::runtime_error("no child " + name);
}

// One row of the table below: how to damage a copy of the content, and which problem the check
// must then report.
struct Breakage {
  const char* what;
  std::function<void(const fs::path& root)> breakIt;
  const char* path;     // the resource the problem names
  const char* message;  // part of what it says
};

class BrokenContent : public ::testing::TestWithParam<Breakage> {};

// Each case gets its own fresh copy, so breakages cannot add up.
TEST_P(BrokenContent, IsReported) {
  engine::testing::TempDir temp;
  const fs::path root = temp / "content";
  fs::copy(kContent, root, fs::copy_options::recursive);
  GetParam().breakIt(root);

  const std::vector<Problem> problems = CheckContent(root);

  // One matching problem is enough, because a single breakage may well upset several rules at
  // once. Path and message must match in the same problem.
  const bool found = std::any_of(problems.begin(), problems.end(), [&](const Problem& problem) {
    return problem.path == GetParam().path && problem.message.find(GetParam().message) != std::string::npos;
  });
  EXPECT_TRUE(found) << "expected " << GetParam().path << ": …" << GetParam().message << "…\ngot:\n" << Describe(problems);
}

// The indexes into components, children and parameters follow the order in the shipped JSON, so
// reordering a resource can change what a row breaks. The reported path is not necessarily the
// edited file: a translation removed from I18n/DE is reported on the menu that needs it, and a
// deleted sound on the door that plays it.
const Breakage kBreakages[] = {
    {"a map without its ground",
     [](const fs::path& root) { Edit(root, "Maps/Map3", [](ordered_json& map) { Child(map, "Ground")["components"].erase(0); }); },
     "Maps/Map3", "has no Ground"},
    {"a ground nothing can run on",
     [](const fs::path& root) { Edit(root, "Maps/Map3", [](ordered_json& map) { Child(map, "Ground")["components"].erase(2); }); },
     "Maps/Map3", "no mesh or no collider"},
    {"a map without a finish",
     [](const fs::path& root) { Edit(root, "Maps/Map3", [](ordered_json& map) { Child(map, "Finish")["tag"] = "Untagged"; }); },
     "Maps/Map3", "tagged \"Finish\""},
    {"a door labelled with another power",
     [](const fs::path& root) {
       Edit(root, "Templates/Level/Doors/DoorSpace", [](ordered_json& door) { Child(door, "Label")["components"][0]["_text"] = "Time"; });
     },
     "Templates/Level/Doors/DoorSpace", "labelled \"Time\" for its power Space"},
    {"a door whose label is coloured for another power",
     [](const fs::path& root) {
       // Replaces the colour with four ones, which must differ from the colour of
       // Materials/PowerMind for this case to mean anything.
       Edit(root, "Templates/Level/Doors/DoorMind", [](ordered_json& door) {
         Child(door, "Label")["components"][0]["_color"] = ordered_json::array({1, 1, 1, 1});
       });
     },
     "Templates/Level/Doors/DoorMind", "not coloured like Materials/PowerMind"},
    {"a door with five materials",
     [](const fs::path& root) { Edit(root, "Templates/Level/Door", [](ordered_json& door) { door["components"][0]["_powers"].erase(5); }); },
     "Templates/Level/Door", "lacks Materials/PowerPower"},
    {"a pair whose second door points elsewhere",
     [](const fs::path& root) {
       // The right door loses its link while the left one keeps its own, so the problem is worded
       // from the left door's side.
       Edit(root, "Templates/Level/DoorPair", [](ordered_json& pair) { Child(pair, "Door Right")["components"][0]["_other"] = nullptr; });
     },
     "Templates/Level/DoorPair", "\"Door Left\"'s pair does not point back"},
    {"a gap in the wall numbers",
     [](const fs::path& root) {
       // Index 2 is the third wall; giving it the number 30 breaks the consecutive run that starts
       // at 1.
       Edit(root, "Maps/Map3", [](ordered_json& map) { Child(Child(map, "End"), "Walls")["children"][2]["components"][0]["ID"] = 30; });
     },
     "Maps/Map3", "not numbered 1.."},
    {"fewer walls than waves",
     [](const fs::path& root) {
       // Takes out the eighth wall, leaving too few for the 16 waves that the message speaks of.
       Edit(root, "Maps/Map3", [](ordered_json& map) { Child(Child(map, "End"), "Walls")["children"].erase(7); });
     },
     "Maps/Map3", "end walls for up to 16 waves"},
    {"a first wall at the finish line",
     [](const fs::path& root) {
       // Moves the first wall along the third coordinate to 2, short of the 6 units required
       // beyond the finish.
       Edit(root, "Maps/Map3", [](ordered_json& map) { Child(Child(map, "End"), "Walls")["children"][0]["position"][2] = 2; });
     },
     "Maps/Map3", "less than 6 units past the finish"},
    {"a misspelled tag",
     [](const fs::path& root) { Edit(root, "Templates/Level/Crate", [](ordered_json& crate) { Child(crate, "Box")["tag"] = "Obstacles"; }); },
     "Templates/Level/Crate", "tag \"Obstacles\""},
    {"a missing sound", [](const fs::path& root) { fs::remove(root / "Sounds/Effects/DoorPassed.ogg"); }, "Templates/Level/Door",
     "\"DoorPassed\""},
    {"a missing translation",
     [](const fs::path& root) { Edit(root, "I18n/DE", [](ordered_json& table) { table.erase("Play"); }); }, "Templates/Menus/MenuHome",
     "\"Play\" is missing from I18n/DE"},
    {"a translation with a character the fonts lack",
     [](const fs::path& root) { Edit(root, "I18n/ZH", [](ordered_json& table) { table["Play"] = "\u9F98"; }); }, "Fonts",
     "no font has U+9F98"},
    {"a gap in the maps", [](const fs::path& root) { fs::remove(root / "Maps/Map7.json"); }, "Maps", "gap-free"},
    {"an obstacle near the edge of a level that forgives",
     [](const fs::path& root) { Edit(root, "Maps/Map0", [](ordered_json& map) { Child(map, "Obstacle 1")["position"][0] = 8.5; }); },
     "Maps/Map0", "from the track's edge"},
    {"a first obstacle too soon on a level that forgives",
     [](const fs::path& root) { Edit(root, "Maps/Map1", [](ordered_json& map) { Child(map, "Obstacle 1")["position"][2] = 40; }); },
     "Maps/Map1", "the first obstacle is reached after 1.7"},
    {"a destroyable obstacle without its broken copy",
     [](const fs::path& root) {
       Edit(root, "Templates/Level/BreakableWall", [](ordered_json& wall) { wall["components"][0].erase("_fracturedObj"); });
     },
     "Templates/Level/BreakableWall", "no _fracturedObj"},
    {"an obstacle animator without the space switch",
     [](const fs::path& root) {
       // The new name differs from the expected one in its capital letter alone, so the lookup has
       // to be case-sensitive. The controller is edited, but the template using it is reported.
       Edit(root, "Animations/CrusherController", [](ordered_json& controller) { controller["parameters"][0]["name"] = "Space"; });
     },
     "Templates/Level/Crusher", "no \"space\" bool"},
    {"an animation event no component answers",
     [](const fs::path& root) {
       // The event sits in the clip, yet the problem belongs to the template whose components
       // would have to answer it.
       Edit(root, "Animations/TrapdoorCycle", [](ordered_json& clip) { clip["events"][0]["operation"] = "TrapDoorImpact"; });
     },
     "Templates/Level/Trapdoor", "calls \"TrapDoorImpact\""},
    {"a Power door with nothing to break after it",
     [](const fs::path& root) {
       // Four templates are changed because a single obstacle that can still be destroyed after
       // the door would satisfy the rule. The map itself stays untouched and is still the resource
       // reported.
       for (const char* obstacle : {"Crate", "BreakableWall", "SlidingWall", "RotatingBar"}) {
         Edit(root, std::string("Templates/Level/") + obstacle,
              [](ordered_json& template_) { template_["components"][0]["canBeDestroyed"] = false; });
       }
     },
     "Maps/Map5", "Power door \"Door 2\" has no obstacle after it"},
    {"a block the loader rejects",
     [](const fs::path& root) {
       // The rejected field's name must appear in the problem, so the loader's reason has to reach
       // the report.
       Edit(root, "Templates/Blocks/SawPair", [](ordered_json& block) { block["components"][0]["_length"] = 16; });
     },
     "Templates/Blocks/SawPair", "_length"},
};

// Builds the test name from the description, as in a_map_without_its_ground. gtest needs distinct
// names made of letters, digits and underscores, so two descriptions must not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(OnePerInvariant, BrokenContent, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& param) {
                           std::string name = param.param.what;
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The curve, on the figures the balance report measured for the shipped maps, and on copies of
// them changed in one way each.
ordered_json MeasuredCurve() { return ordered_json::parse(std::ifstream(ORVANE_BALANCE_CURVE)); }

// Returns a reference into figures, so callers change the measured entry in place, and throws if
// the map has none.
ordered_json& CurveOf(ordered_json& figures, const std::string& map) {
  for (ordered_json& entry : figures["maps"]) {
    if (entry["map"] == map) return entry;
  }
  throw std::runtime_error("no figures of " + map);
}

// Compares the content with stored measurements. Since a differing hash is reported as a change,
// editing a shipped map calls for measuring it again before this passes.
TEST(DifficultyCurve, TheShippedMapsKeepIt) {
  const std::vector<Problem> problems = CheckCurve(kContent, MeasuredCurve());
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

struct CurveBreakage {
  const char* what;
  std::function<void(ordered_json& figures)> breakIt;
  const char* path;
  const char* message;
};

class BrokenCurve : public ::testing::TestWithParam<CurveBreakage> {};

// The damage is done to figures in memory, so the shipped content can be checked directly without
// a copy.
TEST_P(BrokenCurve, IsReported) {
  ordered_json figures = MeasuredCurve();
  GetParam().breakIt(figures);

  const std::vector<Problem> problems = CheckCurve(kContent, figures);

  const bool found = std::any_of(problems.begin(), problems.end(), [&](const Problem& problem) {
    return problem.path == GetParam().path && problem.message.find(GetParam().message) != std::string::npos;
  });
  EXPECT_TRUE(found) << "expected " << GetParam().path << ": …" << GetParam().message << "…\ngot:\n" << Describe(problems);
}

// These rows set their own figures where they can, so they do not depend on the measured ones. The
// row for a map never measured drops the last entry instead, and so expects Map39 to stand last in
// the figures.
const CurveBreakage kCurveBreakages[] = {
    {"a first level most new players lose", [](ordered_json& f) { CurveOf(f, "Map1")["firstTryWinRate"] = 0.4; }, "Maps/Map1",
     "fewer than 60%"},
    {"a map changed since it was measured", [](ordered_json& f) { CurveOf(f, "Map3")["hash"] = "0123456789abcdef"; }, "Maps/Map3",
     "changed since"},
    {"a map never measured", [](ordered_json& f) { f["maps"].erase(f["maps"].size() - 1); }, "Maps/Map39", "no balance figures"},
    {"a map measured too few times", [](ordered_json& f) { CurveOf(f, "Map7")["plays"] = 5; }, "Maps/Map7", "5 plays"},
    {"a wall of a map before easier ones",
     [](ordered_json& f) {
       // Both sides of the comparison are set: Map12 is won by nobody and the five maps after it
       // by half, which makes the contrast hold whatever was measured.
       CurveOf(f, "Map12")["firstTryWinRate"] = 0.0;
       for (const char* map : {"Map13", "Map14", "Map15", "Map16", "Map17"}) CurveOf(f, map)["firstTryWinRate"] = 0.5;
     },
     "Maps/Map12", "much harder than the ones after it"},
    {"later levels easier than the first ones",
     [](ordered_json& f) {
       // Map numbers start at 0 and levels at 1, so Map10 to Map19 are levels 11-20. The rule
       // concerns a range, hence the general path Maps.
       for (int map = 10; map < 20; ++map) CurveOf(f, "Map" + std::to_string(map))["firstTryWinRate"] = 0.99;
     },
     "Maps", "levels 11-20"},
};

INSTANTIATE_TEST_SUITE_P(OnePerRule, BrokenCurve, ::testing::ValuesIn(kCurveBreakages),
                         [](const ::testing::TestParamInfo<CurveBreakage>& param) {
                           // Same naming as for the content cases: spaces and punctuation in the
                           // description turn into underscores.
                           std::string name = param.param.what;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace Orvane::ContentCheck
