#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::testing {
namespace {

struct LayoutCase {
  const char* name;
  glm::vec2 screen;
  float match;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UiRect expected;  // screen pixels
};

class LayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ScreenRectangle) {
  const LayoutCase& c = GetParam();
  ui.SetScreenSize(c.screen);
  SceneObject& canvas = GetScene().CreateObject("Canvas");
  canvas.AddComponent<Canvas>().SetMatchWidthOrHeight(c.match);
  SceneObject& element = GetScene().CreateObject("Element", &canvas);
  auto& layout = element.AddComponent<RectLayout>();
  layout.anchorMin = c.anchorMin;
  layout.anchorMax = c.anchorMax;
  layout.pivot = c.pivot;
  layout.anchoredPosition = c.anchoredPosition;
  layout.sizeDelta = c.sizeDelta;
  const UiRect rect = ui.ScreenRect(element);
  EXPECT_NEAR(rect.min.x, c.expected.min.x, 1e-3f);
  EXPECT_NEAR(rect.min.y, c.expected.min.y, 1e-3f);
  EXPECT_NEAR(rect.max.x, c.expected.max.x, 1e-3f);
  EXPECT_NEAR(rect.max.y, c.expected.max.y, 1e-3f);
}

// Stretch cases use sizeDelta = offsetMax - offsetMin and anchoredPosition = offsetMin + pivot *
// sizeDelta; the SetOffsets test below checks that conversion on its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        // At the reference size one unit is one pixel.
        LayoutCase{"CentredAtReference", {1248, 2688}, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
                   {{524, 1294}, {724, 1394}}},
        // Half the reference width, matched on width: scale 0.5.
        LayoutCase{"TopRightCornerHalfScale", {624, 1344}, 0, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100},
                   {{519, 1284}, {619, 1334}}},
        // A landscape screen matched on height: scale 1080 / 2688.
        LayoutCase{"PivotBottomLeftMatchHeight", {2688, 1080}, 1, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {268.8f, 268.8f},
                   {{40.178574f, 40.178574f}, {148.17857f, 148.17857f}}},
        // Full stretch with 40-unit insets at scale 0.5: 20 pixels inside each edge.
        LayoutCase{"StretchWithInsets", {624, 1344}, 0, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80},
                   {{20, 20}, {604, 1324}}},
        // Stretched across the width, 300 units high at the bottom, 10-unit side insets.
        LayoutCase{"BottomBarStretchedAcross", {1248, 2688}, 0, {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-20, 300},
                   {{10, 50}, {1238, 350}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

TEST_F(UiTest, OffsetsAreInsetsFromTheAnchorCorners) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& element = GetScene().CreateObject("Panel", &canvas);
  auto& layout = element.AddComponent<RectLayout>();
  layout.anchorMin = {0, 0};
  layout.anchorMax = {1, 1};
  layout.pivot = {0.25f, 0.75f};
  layout.SetOffsets({10, 20}, {-30, -40});
  EXPECT_EQ(layout.OffsetMin(), glm::vec2(10, 20));
  EXPECT_EQ(layout.OffsetMax(), glm::vec2(-30, -40));
  EXPECT_EQ(ui.ScreenRect(element), (UiRect{{10, 20}, {1218, 2648}}));
}

TEST_F(UiTest, ChildrenFollowTheirParentAndItsScale) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& panel = MakeElement("Panel", canvas, {624, 1344}, {400, 400});
  SceneObject& child = MakeElement("Child", panel, {100, 100}, {50, 50});  // from the panel's corner
  EXPECT_EQ(ui.ScreenRect(child), (UiRect{{499, 1219}, {549, 1269}}));

  panel.Transform().SetLocalScale({2, 2, 1});  // about the panel's centre
  EXPECT_EQ(ui.ScreenRect(panel), (UiRect{{224, 944}, {1024, 1744}}));
  EXPECT_EQ(ui.ScreenRect(child), (UiRect{{374, 1094}, {474, 1194}}));
}

TEST_F(UiTest, ElementsOutsideACanvasHaveNoRectangle) {
  SceneObject& loose = GetScene().CreateObject("Loose");
  loose.AddComponent<RectLayout>();
  EXPECT_EQ(ui.ScreenRect(loose), UiRect{});
}

}  // namespace
}  // namespace engine::testing
