/*
 * Exercises loading, listing and caching of resources by content path, against files that each
 * test writes first. The fixture registers a component with two asset fields and a second resource
 * type read from .txt files, so templates and notes can be loaded side by side. The tests then
 * compare both what GetResources() returns and the error lines in the captured log. Several ask
 * for the same path twice, since a repeated load must give the same object and report nothing new.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "tests/support/content_test.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A second resource type, kept in .txt files, as the audio and render layers add theirs.
struct Note {
  std::string text;
};

// Has an asset field for each of the two resource types, so that a template's JSON can name either
// kind by path.
class Holder : public Component {
 public:
  Asset<Template> spawn;
  Asset<Note> note;

  // The names given here are the JSON keys the templates below use; a key that differs would leave
  // its field unset.
  void Describe(auto& fields) {
    fields.Field("_spawn", spawn);
    fields.Field("_note", note);
  }
};

class ResourcesTest : public testing::ContentTest {
 protected:
  // Runs before each test body, so that the component name and the .txt format are both known by
  // the first load.
  void SetUp() override {
    ComponentTypes::Register<Holder>("Holder");
    GetResources().RegisterLoader<Note>(".txt", [](Resources& from, std::string_view path) {
      // Without text the loader returns null, which is how it says that the load failed.
      const auto text = from.Files().Read(path, ".txt");
      return text ? std::make_shared<const Note>(Note{*text}) : nullptr;
    });
  }

  // Keeps the order of the input, so one comparison covers both which templates loaded and how
  // they are sorted. It dereferences each pointer and so needs a list without nulls.
  static std::vector<std::string> Names(const std::vector<std::shared_ptr<const Template>>& templates) {
    std::vector<std::string> names;
    for (const auto& loaded : templates) names.push_back(loaded->Root().name);
    return names;
  }
};

TEST_F(ResourcesTest, LoadsAFolderSortedByNameAndLeavesBadOnesOut) {
  Write("Levels/Level2", R"({"name": "two"})");
  Write("Levels/Level1", R"({"name": "one"})");
  Write("Levels/Broken", R"({"name": )");
  Write("Levels/Level3", R"({"name": "three"})");
  Write("Levels/Deeper/Level4", R"({"name": "four"})");
  Write("Levels/Readme", "not a template", ".txt");
  Write("Levels/.Draft", R"({"name": "draft"})");

  // Broken is listed although its JSON is cut off: being listed does not mean that a file loads.
  // The subfolder, the .txt file and the name with a leading dot are left out.
  EXPECT_THAT(GetResources().List<Template>("Levels"),
              ElementsAre("Levels/Broken", "Levels/Level1", "Levels/Level2", "Levels/Level3"));
  const auto levels = GetResources().LoadAll<Template>("Levels");
  EXPECT_THAT(Names(levels), ElementsAre("one", "two", "three"));
  EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("Levels/Broken")));

  const auto again = GetResources().LoadAll<Template>("Levels");
  ASSERT_THAT(again, SizeIs(3));
  // Compares pointers, not contents, so a template read anew from the same file would fail here.
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], levels[i]) << "cached";
  EXPECT_THAT(ErrorLines(), SizeIs(1)) << "the bad one is reported once";
  EXPECT_THAT(GetResources().List<Note>("Levels"), ElementsAre("Levels/Readme"));
}

TEST_F(ResourcesTest, CachesLoadsUntilTheCacheIsCleared) {
  Write("Maps/Map3", R"({"name": "first"})");
  const auto first = GetResources().Load<Template>("Maps/Map3");
  ASSERT_TRUE(first);
  EXPECT_EQ(GetResources().Load<Template>("Maps/Map3"), first);
  // LoadAll has to hand out the object that Load cached, not a second copy.
  EXPECT_THAT(GetResources().LoadAll<Template>("Maps"), ElementsAre(first));

  Write("Maps/Map3", R"({"name": "edited"})");
  // The file has changed by now, but the cached object still answers for its path.
  EXPECT_EQ(GetResources().Load<Template>("Maps/Map3"), first);
  GetResources().ClearCache();
  const auto edited = GetResources().Load<Template>("Maps/Map3");
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->Root().name, "edited");
  EXPECT_EQ(first->Root().name, "first") << "holders of the old one keep it";
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheContentRoot) {
  // Real files wherever a lax check would find one.
  WriteFile(temp / "Outside.json", R"({"name": "outside"})");
  Write("Levels/Level1", R"({"name": "one"})");
  Write(".Hidden", R"({"name": "hidden"})");
  Write("a/b", R"({"name": "b"})");
  // Joining an absolute path to a root with std::filesystem drops the root, so with .json added
  // this one would reach the file outside.
  const std::string absolute = (temp / "Outside").string();

  // Some of these lead to a file inside the root, such as the one through "Levels/..": the form of
  // the path decides, not where it ends up.
  for (const std::string& path : {std::string("../Outside"), absolute, std::string("a//b"), std::string(".Hidden"),
                                  std::string("Levels/../Levels/Level1"), std::string("Levels/./Level1"),
                                  std::string("Levels/Level1/"), std::string("Levels\\Level1"), std::string("")}) {
    SCOPED_TRACE("path \"" + path + "\"");
    world.Logs().Clear();
    EXPECT_EQ(GetResources().Load<Template>(path), nullptr);
    // The quotes are part of the match, so the log must name the path whole and not as a piece of
    // a longer one.
    EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("\"" + path + "\"")));
  }
  for (const std::string& folder : {std::string(".."), temp.Path().string(), std::string("Levels/..")}) {
    SCOPED_TRACE("folder \"" + folder + "\"");
    world.Logs().Clear();
    EXPECT_THAT(GetResources().LoadAll<Template>(folder), IsEmpty());
    EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("\"" + folder + "\"")));
  }
  world.Logs().Clear();
  EXPECT_THAT(GetResources().LoadAll<Template>(""), IsEmpty()) << "the root itself is a folder to list, holding none";
  EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(ResourcesTest, MissingAssetIsReportedOnceAndLeavesTheFieldEmpty) {
  Write("Templates/Spawner", R"({"components": [{"type": "Holder", "_spawn": "Templates/Nowhere"}]})");
  const auto spawner = GetResources().Load<Template>("Templates/Spawner");
  ASSERT_TRUE(spawner) << "the object still loads and shows its fallback";
  // Both copies meet the same missing path, yet the log may hold one line at the end.
  for (int copy = 0; copy < 2; ++copy) {
    const Holder* holder = Instantiate(GetScene(), *spawner).GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    // The field keeps the path it was given even though nothing could be loaded from it.
    EXPECT_EQ(holder->spawn.Path(), "Templates/Nowhere");
    EXPECT_FALSE(holder->spawn);
  }
  EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("Templates/Nowhere")));
}

TEST_F(ResourcesTest, ResourcesOfDifferentTypesMayShareAPath) {
  // A template that shows the text kept beside it under the same name.
  Write("Notes/Intro", R"({"components": [{"type": "Holder", "_note": "Notes/Intro"}]})");
  Write("Notes/Intro", "Welcome", ".txt");
  const auto intro = GetResources().Load<Template>("Notes/Intro");
  ASSERT_TRUE(intro);
  const Holder* holder = Instantiate(GetScene(), *intro).GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->note);
  EXPECT_EQ(holder->note->text, "Welcome");
  // The field and a direct load share one cached note, told apart from the template at that path
  // by its type.
  EXPECT_EQ(holder->note.Get(), GetResources().Load<Note>("Notes/Intro").get());
  EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(ResourcesTest, ATypeInTwoFormatsLoadsEachPathFromTheFileItHas) {
  // Notes also come as Markdown; a path with both files takes the format registered first.
  GetResources().RegisterLoader<Note>(".md", [](Resources& from, std::string_view path) {
    // The "md:" prefix shows in the loaded text which of the two loaders ran.
    const auto text = from.Files().Read(path, ".md");
    return text ? std::make_shared<const Note>(Note{"md:" + *text}) : nullptr;
  });
  Write("Notes/Plain", "a", ".txt");
  Write("Notes/Marked", "b", ".md");
  Write("Notes/Both", "c", ".txt");
  Write("Notes/Both", "d", ".md");

  // Notes/Both has two files but is listed once.
  EXPECT_THAT(GetResources().List<Note>("Notes"), ElementsAre("Notes/Both", "Notes/Marked", "Notes/Plain"));
  EXPECT_EQ(GetResources().Load<Note>("Notes/Plain")->text, "a");
  EXPECT_EQ(GetResources().Load<Note>("Notes/Marked")->text, "md:b");
  EXPECT_EQ(GetResources().Load<Note>("Notes/Both")->text, "c");
  EXPECT_EQ(GetResources().Load<Note>("Notes/Nowhere"), nullptr) << "the first format's loader says it is missing";
}

}  // namespace
}  // namespace engine
