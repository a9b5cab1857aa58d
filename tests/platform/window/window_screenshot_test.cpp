// Renders the showcase scene in a real window under a virtual X server with the software GL
// driver, and reads the screenshot back: each check looks at a pixel that only comes out
// right when the camera maths, lighting, blending or text drawing really work.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/window/view_camera.h"
#include "tests/support/picture.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Rendered {
  int exitCode = -1;
  std::string output;
  testing::Picture image;
};

// The runner in its own X server; `size` is the window's, in logical pixels.
Rendered Render(const fs::path& content, const std::string& size, int frames = 30) {
  static int serial = 0;
  const testing::TempDir dir;
  const fs::path png = dir.Path() / ("shot" + std::to_string(serial++) + ".png");
  const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1600x1600x24' '" +
                              std::string(ORVANE_RUNNER_PATH) + "' --scene Scenes/Showcase --windowed " + size +
                              " --frames " + std::to_string(frames) + " --screenshot '" + png.string() +
                              "' --content '" + content.string() + "' --data-dir '" + dir.Path().string() +
                              "' 2>&1";
  const testing::ShellRun shell = testing::RunShell(command);
  Rendered run;
  run.exitCode = shell.exitCode;
  run.output = shell.output;
  // Shots of the shipped showcase are kept in the build folder, for people to look at.
  if (content == testing::RepositoryContent() && fs::exists(png)) {
    std::error_code ignored;
    fs::create_directories(ORVANE_SCREENSHOT_DIR, ignored);
    fs::copy_file(png, fs::path(ORVANE_SCREENSHOT_DIR) / ("showcase_" + size + ".png"),
                  fs::copy_options::overwrite_existing, ignored);
  }
  run.image = testing::Picture::Read(png);
  return run;
}

// The showcase loaded without a window, for where things are and what colour they were given.
class Showcase {
 public:
  explicit Showcase(const fs::path& content) : world_(content) { EXPECT_TRUE(world_.GetEngine().LoadScene("Scenes/Showcase")); }

  SceneObject& Object(const char* name) {
    for (int i = 0; i < world_.GetScene().RootCount(); ++i) {
      if (SceneObject* found = Find(world_.GetScene().Root(i), name)) return *found;
    }
    ADD_FAILURE() << "no " << name << " in the showcase";
    return world_.GetScene().Root(0);
  }
  glm::vec3 MaterialColor(const char* name) {
    const auto* renderer = Object(name).GetComponent<MeshRenderer>();
    const Material* material = renderer ? renderer->SharedMaterial() : nullptr;
    if (!material) {
      ADD_FAILURE() << name << " has no material";
      return glm::vec3(0.0f);
    }
    return glm::vec3(material->Color());
  }
  glm::vec2 Project(const testing::Picture& image, const glm::vec3& world) {
    const Viewport viewport = Letterbox(image.width, image.height);
    return ProjectToPixels(ViewCameraFor(world_.GetScene(), viewport.Aspect()), viewport, image.height, world);
  }
  glm::vec2 ProjectObject(const testing::Picture& image, const char* name) { return Project(image, Object(name).Transform().Position()); }
  // A UI reference pixel in the screenshot's pixels (rows from the top), through the letterbox.
  static glm::vec2 ProjectUi(const testing::Picture& image, glm::vec2 reference) {
    const Viewport viewport = Letterbox(image.width, image.height);
    return {viewport.x + reference.x * viewport.width / kReferenceWidth,
            image.height - (viewport.y + reference.y * viewport.height / kReferenceHeight)};
  }
  UiRect UiRectOf(const char* name) { return world_.GetEngine().Ui().ScreenRect(Object(name)); }
  glm::vec3 UiColor(const char* name) {
    const auto* graphic = Object(name).GetComponent<Graphic>();
    if (!graphic) {
      ADD_FAILURE() << name << " draws nothing";
      return glm::vec3(0.0f);
    }
    return glm::vec3(graphic->color);
  }

 private:
  static SceneObject* Find(SceneObject& object, std::string_view name) {
    if (object.Name() == name) return &object;
    for (int i = 0; i < object.ChildCount(); ++i) {
      if (SceneObject* found = Find(object.Child(i), name)) return found;
    }
    return nullptr;
  }
  testing::TestWorld world_;
};

// Lighting scales a colour's channels together; what it keeps is their proportions.
float Hue(const glm::vec3& a, const glm::vec3& b) { return glm::dot(glm::normalize(a), glm::normalize(b)); }

// Pixels of the label's colour within its projected box.
int LabelPixels(Showcase& showcase, const testing::Picture& image) {
  SceneObject& label = showcase.Object("Door Label");
  const auto* text = label.GetComponent<WorldText>();
  if (!text) {
    ADD_FAILURE() << "the label has no text";
    return 0;
  }
  const glm::vec3 centre = label.Transform().Position();
  const float halfWidth = text->FontSize() * 0.35f * static_cast<float>(text->Text().size());
  const glm::vec2 low = showcase.Project(image, centre + glm::vec3(-halfWidth, -text->FontSize() * 0.5f, 0.0f));
  const glm::vec2 high = showcase.Project(image, centre + glm::vec3(halfWidth, text->FontSize() * 0.5f, 0.0f));
  const glm::vec3 color(text->Color());
  int count = 0;
  for (int y = static_cast<int>(std::min(low.y, high.y)); y <= static_cast<int>(std::max(low.y, high.y)); ++y) {
    for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
      count += glm::distance(image.At({x, y}), color) < 0.12f;
    }
  }
  return count;
}

// Pixels of the title's colour inside the title's rectangle.
int TitlePixels(Showcase& showcase, const testing::Picture& image) {
  // As a graphic: the UI's text type shares its alignment enum's name with the world text's.
  const auto* title = showcase.Object("Title").GetComponent<Graphic>();
  if (!title) {
    ADD_FAILURE() << "the title has no text";
    return 0;
  }
  const UiRect rect = showcase.UiRectOf("Title");
  const glm::vec2 topLeft = Showcase::ProjectUi(image, {rect.min.x, rect.max.y});
  const glm::vec2 bottomRight = Showcase::ProjectUi(image, {rect.max.x, rect.min.y});
  int count = 0;
  for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
    for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x) {
      count += glm::distance(image.At({x, y}), glm::vec3(title->color)) < 0.15f;
    }
  }
  return count;
}

int Occurrences(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

class WindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::CanStartVirtualDisplay()) GTEST_SKIP() << "no xvfb-run/Xvfb: cannot start an X server";
  }
};

TEST_F(WindowScreenshot, DrawsTheShowcaseWhereTheCameraMathsPutsIt) {
  Showcase showcase(testing::RepositoryContent());
  for (const char* size : {"416x896", "624x1344", "800x600"}) {
    SCOPED_TRACE(size);
    const Rendered run = Render(testing::RepositoryContent(), size);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.image.rgba.empty()) << run.output;
    const testing::Picture& image = run.image;

    // The opaque cube: its colour, lit but not shifted in hue, at its projected centre.
    const glm::vec3 cube = image.At(showcase.ProjectObject(image, "Cube"));
    EXPECT_GT(Hue(cube, showcase.MaterialColor("Cube")), 0.99f) << "cube pixel " << cube.r << " " << cube.g << " " << cube.b;
    EXPECT_GT(cube.r, 0.5f);

    // The ghost in front of the pillar: neither its own colour nor the pillar's, but a mix.
    const glm::vec3 ghostColor = showcase.MaterialColor("Ghost");
    const glm::vec3 pillarAlone = image.At(showcase.Project(image, showcase.Object("Pillar").Transform().Position() +
                                                                       glm::vec3(0.0f, 1.4f, 0.0f)));
    const glm::vec3 seenThrough = image.At(showcase.Project(image, showcase.Object("Ghost").Transform().Position() +
                                                                       glm::vec3(0.0f, 0.0f, 2.5f)));
    EXPECT_GT(Hue(pillarAlone, showcase.MaterialColor("Pillar")), 0.99f) << "the reference pixel is off the pillar";
    const auto redOverBlue = [](const glm::vec3& c) { return c.r / std::max(c.b, 0.01f); };
    EXPECT_GT(redOverBlue(seenThrough), redOverBlue(ghostColor) * 1.3f) << "the ghost hides what is behind it";
    EXPECT_LT(redOverBlue(seenThrough), redOverBlue(pillarAlone) * 0.75f) << "the ghost does not show";

    // Text covers fewer pixels in a smaller viewport.
    const int viewportHeight = Letterbox(image.width, image.height).height;
    EXPECT_GT(LabelPixels(showcase, image), 30 * viewportHeight * viewportHeight / (896 * 896)) << "no label text";

    // Wider than the portrait shape: black bars at the sides, the scene between them.
    if (image.width * 2688 > image.height * 1248) {
      EXPECT_EQ(image.At({2.0f, image.height / 2.0f}), glm::vec3(0.0f));
      EXPECT_NE(image.At({image.width / 2.0f, 2.0f}), glm::vec3(0.0f));
    }
  }
}

TEST_F(WindowScreenshot, DrawsTheUiAtItsLayoutScaledIntoTheViewport) {
  Showcase showcase(testing::RepositoryContent());
  const UiRect button = showcase.UiRectOf("Play Button");
  const glm::vec3 buttonColor = showcase.UiColor("Play Button");
  // Clear of the label in the middle; the panel lies just left of the button.
  const glm::vec2 inside(button.min.x + button.Size().x * 0.08f, button.Center().y);
  const glm::vec2 outside(button.min.x - 20.0f, button.Center().y);
  const UiRect disabled = showcase.UiRectOf("Locked Button");
  const glm::vec3 disabledColor = showcase.UiColor("Locked Button");
  for (const char* size : {"416x896", "800x600"}) {
    SCOPED_TRACE(size);
    const Rendered run = Render(testing::RepositoryContent(), size);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.image.rgba.empty()) << run.output;
    const testing::Picture& image = run.image;
    const glm::vec3 in = image.At(Showcase::ProjectUi(image, inside));
    const glm::vec3 out = image.At(Showcase::ProjectUi(image, outside));
    EXPECT_LT(glm::distance(in, buttonColor), 0.03f) << "inside the button " << in.r << " " << in.g << " " << in.b;
    EXPECT_GT(glm::distance(out, buttonColor), 0.3f) << "the button spills out of its rectangle";
    // The locked button is its colour faded: darker than itself, not itself.
    const glm::vec3 locked = image.At(Showcase::ProjectUi(image, {disabled.min.x + 20.0f, disabled.Center().y}));
    EXPECT_GT(Hue(locked, disabledColor), 0.9f);
    EXPECT_LT(locked.b, disabledColor.b - 0.1f) << "the disabled tint is missing";
    EXPECT_GT(TitlePixels(showcase, image), 100) << "no title text";
  }
}

TEST_F(WindowScreenshot, MissingFontAndSpriteAreSaidOnceAndStillShow) {
  testing::TempDir content;
  fs::copy(testing::RepositoryContent(), content.Path(), fs::copy_options::recursive);
  fs::remove_all(content.Path() / "Fonts");
  fs::remove_all(content.Path() / "Sprites");

  const Rendered run = Render(content.Path(), "416x896");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_FALSE(run.image.rgba.empty()) << run.output;
  using ::testing::HasSubstr;
  const auto count = [&](const std::string& fragment) {
    int n = 0;
    for (size_t at = run.output.find(fragment); at != std::string::npos; at = run.output.find(fragment, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("World text: no font at Fonts/DejaVuSans.ttf"), 1) << run.output;
  EXPECT_EQ(count("sprite Sprites/ShowcaseCoin not found"), 1) << run.output;
  EXPECT_EQ(Occurrences(run.output, "UI text: no font at Fonts/DejaVuSans.ttf"), 1) << run.output;

  Showcase showcase(content.Path());
  EXPECT_GT(LabelPixels(showcase, run.image), 30) << "the block font did not stand in";
  EXPECT_GT(TitlePixels(showcase, run.image), 100) << "the UI's built-in font did not stand in";
  // The coin becomes a plain quad of the sprite's tint (white), unlit.
  const auto* coin = showcase.Object("Coin").GetComponent<SpriteRenderer>();
  ASSERT_NE(coin, nullptr);
  const glm::vec3 tint(coin->Color());
  EXPECT_LT(glm::distance(run.image.At(showcase.ProjectObject(run.image, "Coin")), tint), 0.05f);
}

// The fallback font is read only once a label shows a character the first font lacks; that
// label must still get its glyphs, not boxes.
TEST_F(WindowScreenshot, ALabelInAScriptTheFirstFontLacksGetsTheFallbackFont) {
  testing::TempDir content;
  fs::copy(testing::RepositoryContent(), content.Path(), fs::copy_options::recursive);
  const fs::path scene = content.Path() / "Scenes" / "Showcase.json";
  std::stringstream read;
  read << std::ifstream(scene, std::ios::binary).rdbuf();
  std::string text = read.str();
  const size_t at = text.find("SPEED +5");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 8, "\xE9\x80\x9F\xE5\xBA\xA6 +5");  // 速度, which DejaVu Sans lacks
  std::ofstream(scene, std::ios::binary | std::ios::trunc) << text;

  const Rendered run = Render(content.Path(), "416x896");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_FALSE(run.image.rgba.empty()) << run.output;
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("World text: no font has the character"))) << run.output;
  Showcase showcase(content.Path());
  EXPECT_GT(LabelPixels(showcase, run.image), 30) << "no label text";
}

}  // namespace
}  // namespace engine
