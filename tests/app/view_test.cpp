// The view arithmetic: pixel-to-world mapping, zoom rules and catalogue stepping.
#include <gtest/gtest.h>

#include "app/View.h"

namespace {

const b2Vec2 k_center(0.0f, 20.0f);

// A pixel in a 640 x 480 window and the world point expected for it at zoom 1. areaWidth is the
// width left for drawing; the test derives the panel's width from it.
struct PixelCase {
    const char* what;
    int areaWidth;
    int x, y;
    float worldX, worldY;
};

class PixelToWorld : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelToWorld, MapsPixelIntoTheDrawingArea) {
    const PixelCase& c = GetParam();
    // The panel takes the rest of the window: 0 pixels for an area of 640, 190 for one of 450. The
    // assertion that follows catches a panel that folds, which would change the scale of every
    // expected x.
    const DrawingArea area = ComputeDrawingArea(640, 480, 640 - c.areaWidth);
    ASSERT_EQ(area.width, c.areaWidth);
    const b2Vec2 p = ScreenToWorld(c.x, c.y, k_center, 1.0f, area);
    EXPECT_NEAR(p.x, c.worldX, 1e-3f) << c.what;
    EXPECT_NEAR(p.y, c.worldY, 1e-3f) << c.what;
}

// Half the width in world units of an area 450 wide and 480 high: 25 x 450 / 480.
constexpr float k_halfWidth450 = 23.4375f;

// The view is 50 units high around y = 20, so pixel row 480 is at -5 and row 0 at 45. Half the
// full width is 25 x 640 / 480 = 33.3333, rounded here, hence the tolerance of 1e-3.
INSTANTIATE_TEST_SUITE_P(
    Examples, PixelToWorld,
    ::testing::Values(PixelCase{"full-width centre", 640, 320, 240, 0.0f, 20.0f},
                      PixelCase{"full-width lower left", 640, 0, 480, -33.3333f, -5.0f},
                      PixelCase{"panel-width centre", 450, 225, 240, 0.0f, 20.0f},
                      PixelCase{"panel-width lower left", 450, 0, 480, -k_halfWidth450, -5.0f},
                      PixelCase{"panel-width upper right", 450, 450, 0, k_halfWidth450, 45.0f}));

// An off-centre view, an uneven zoom and a 610 x 300 area keep a swapped axis or a forgotten
// factor from cancelling out. The view is 18.5 units high and about 37.6 wide.
TEST(ScreenToWorld, InvertsTheProjectionAtEveryCornerWhateverTheView) {
    const DrawingArea area = ComputeDrawingArea(800, 300, 190);
    const b2Vec2 center(-7.5f, 3.25f);
    const float zoom = 0.37f;
    const ViewBounds view = ComputeViewBounds(center, zoom, area);
    // Window pixels count y from the top; the projection's lower edge is the window's bottom.
    const b2Vec2 lowerLeft = ScreenToWorld(0, area.height, center, zoom, area);
    const b2Vec2 upperRight = ScreenToWorld(area.width, 0, center, zoom, area);
    EXPECT_FLOAT_EQ(lowerLeft.x, view.lower.x);
    EXPECT_FLOAT_EQ(lowerLeft.y, view.lower.y);
    EXPECT_FLOAT_EQ(upperRight.x, view.upper.x);
    EXPECT_FLOAT_EQ(upperRight.y, view.upper.y);
    // Always 50 x zoom units high; the width follows the aspect ratio.
    EXPECT_FLOAT_EQ(view.upper.y - view.lower.y, 50.0f * zoom);
    EXPECT_FLOAT_EQ(view.upper.x - view.lower.x, 50.0f * zoom * 610.0f / 300.0f);
}

TEST(DrawingArea, IsTheWindowLeftOfThePanelOrAllOfAWindowWhereThePanelFolds) {
    const DrawingArea area = ComputeDrawingArea(640, 480, 190);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 450);
    EXPECT_EQ(area.height, 480);
    EXPECT_FALSE(area.IsEmpty());
    // 400 x 300 is still large enough for the panel to stay, leaving 400 - 190 = 210.
    EXPECT_EQ(ComputeDrawingArea(400, 300, 190).width, 210);
    EXPECT_EQ(ComputeDrawingArea(150, 480, 190).width, 150);  // narrower: the panel folds
    EXPECT_EQ(ComputeDrawingArea(640, 200, 190).width, 640);  // lower: so it does
    // An area with one side at zero counts as empty even though the other side is not.
    EXPECT_TRUE(ComputeDrawingArea(640, 0, 190).IsEmpty());
    EXPECT_TRUE(ComputeDrawingArea(0, 480, 190).IsEmpty());
}

TEST(ZoomKeys, StepByTenPercentAndStopAtTheirLimits) {
    EXPECT_FLOAT_EQ(ZoomOutByKey(1.0f), 1.1f);
    EXPECT_FLOAT_EQ(ZoomInByKey(1.0f), 0.9f);

    float zoom = 1.0f;
    // 1.1 to the power 31 is about 19.2, just under the limit; the next press would give about
    // 21.1 and is cut to the limit exactly.
    for (int press = 1; press <= 31; ++press) {
        zoom = ZoomOutByKey(zoom);
    }
    EXPECT_LT(zoom, k_maxViewZoom);
    zoom = ZoomOutByKey(zoom);  // the 32nd press
    EXPECT_EQ(zoom, k_maxViewZoom);
    EXPECT_EQ(ZoomOutByKey(zoom), k_maxViewZoom);

    zoom = 1.0f;
    // From 1, steps of 0.9 go below 0.02 at the 38th press, so most of these presses test that the
    // limit holds.
    for (int press = 0; press < 100; ++press) {
        zoom = ZoomInByKey(zoom);
    }
    EXPECT_EQ(zoom, k_minViewZoom);
}

TEST(ZoomWheel, HasNoLimitsButTheNextKeyPressTowardsTheLimitSnapsToIt) {
    // The wheel divides by 1.1 where the key multiplies by 0.9, so a turn in and a turn out
    // cancel, whereas the two keys leave 1.1 x 0.9 = 0.99.
    EXPECT_FLOAT_EQ(ZoomByWheel(1.0f, 1), 1.0f / 1.1f);
    EXPECT_FLOAT_EQ(ZoomByWheel(1.0f, -1), 1.1f);

    float zoom = 1.0f;
    // Sixty steps give about 0.0033 here and about 304 in the other direction below, both well
    // past the key limits.
    for (int step = 0; step < 60; ++step) {
        zoom = ZoomByWheel(zoom, 1);
    }
    EXPECT_LT(zoom, k_minViewZoom);
    // The limit is applied after the key's own step, so a zoom already past it is brought back to
    // it, against the key's usual direction.
    EXPECT_EQ(ZoomInByKey(zoom), k_minViewZoom);

    zoom = 1.0f;
    for (int step = 0; step < 60; ++step) {
        zoom = ZoomByWheel(zoom, -1);
    }
    EXPECT_GT(zoom, k_maxViewZoom);
    EXPECT_EQ(ZoomOutByKey(zoom), k_maxViewZoom);
}

// Stepping back from row 0 must give 47 and not -1, and in a catalogue of one row both directions
// stay on row 0.
TEST(CatalogueRows, WrapAroundAtBothEnds) {
    EXPECT_EQ(NextRow(0, 48), 1);
    EXPECT_EQ(NextRow(47, 48), 0);
    EXPECT_EQ(PreviousRow(0, 48), 47);
    EXPECT_EQ(PreviousRow(5, 48), 4);
    EXPECT_EQ(NextRow(0, 1), 0);
    EXPECT_EQ(PreviousRow(0, 1), 0);
}

TEST(FitView, ShowsTheWholeBoxAlongItsTighterSideWithATenthToSpare) {
    const DrawingArea area = ComputeDrawingArea(640, 480, 190);  // 450 x 480
    const struct {
        const char* what;
        b2AABB box;
        b2Vec2 center;
        float zoom;
    } cases[] = {
        // 100 high: the height decides, 50 x zoom = 110.
        {"tall", {b2Vec2(-5.0f, -50.0f), b2Vec2(5.0f, 50.0f)}, b2Vec2(0.0f, 0.0f), 2.2f},
        // 90 wide in an area 450/480 as wide as high: 50 x 450/480 x zoom = 99.
        {"wide",
         {b2Vec2(10.0f, 0.0f), b2Vec2(100.0f, 2.0f)},
         b2Vec2(55.0f, 1.0f),
         1.1f * 90.0f / (50.0f * 450.0f / 480.0f)},
        // A point: no closer than the "x" key goes.
        {"point", {b2Vec2(3.0f, 4.0f), b2Vec2(3.0f, 4.0f)}, b2Vec2(3.0f, 4.0f), k_minViewZoom},
    };
    // Besides the expected numbers, each fitted view is turned back into bounds, which must
    // contain the box on all four sides. The tall box, for example, gets y from -55 to 55 around
    // its -50 to 50.
    for (const auto& c : cases) {
        b2Vec2 center;
        float zoom = 0.0f;
        FitViewToBox(c.box, area, &center, &zoom);
        EXPECT_NEAR(center.x, c.center.x, 1e-4f) << c.what;
        EXPECT_NEAR(center.y, c.center.y, 1e-4f) << c.what;
        EXPECT_NEAR(zoom, c.zoom, 1e-4f) << c.what;
        const ViewBounds view = ComputeViewBounds(center, zoom, area);
        EXPECT_LE(view.lower.x, c.box.lowerBound.x) << c.what;
        EXPECT_GE(view.upper.x, c.box.upperBound.x) << c.what;
        EXPECT_LE(view.lower.y, c.box.lowerBound.y) << c.what;
        EXPECT_GE(view.upper.y, c.box.upperBound.y) << c.what;
    }
}

}  // namespace
