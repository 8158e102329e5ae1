// The display list: transform composition, anchors, order, ownership, hit testing.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/shapes.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

using test::makeHarness;
using test::near;

void expectPoint(Vec2 actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

TEST(Display, RotatedGroupInsideScaledGroupComposes) {
    Group root;
    auto& scaled = root.add<Group>();
    scaled.setPosition(100, 50);
    scaled.setScale(2);
    auto& rotated = scaled.add<Group>();
    rotated.setPosition(10, 0);
    rotated.rotation = 90;  // clockwise: +x turns to +y on the screen
    auto& box = rotated.add<Rectangle>(20, 10);
    box.setPosition(5, 0);

    // The box's centre: (5, 0) turned to (0, 5), moved by (10, 0), doubled, moved by (100, 50).
    expectPoint(box.contentTransform().apply(Vec2{0, 0}), 120, 60);
    // Its 20 by 10 box stands upright after the turn and doubles: 20 wide and 40 high on screen.
    const Bounds b = box.contentBounds();
    EXPECT_NEAR(b.width(), 20, 1e-3f);
    EXPECT_NEAR(b.height(), 40, 1e-3f);
    EXPECT_NEAR(b.center().x, 120, 1e-3f);
    EXPECT_NEAR(b.center().y, 60, 1e-3f);

    // A scale inside a rotation is not the same: an x-scale of the inner group stretches along the
    // turned axis, i.e. vertically on screen.
    rotated.xScale = 0.5f;
    const Bounds squeezed = box.contentBounds();
    EXPECT_NEAR(squeezed.width(), 20, 1e-3f);
    EXPECT_NEAR(squeezed.height(), 20, 1e-3f);
}

TEST(Display, RotatedGroupInsideScaledGroupDrawsThere) {
    auto h = makeHarness({320, 480}, 320, 480);
    auto& root = h->app().overlay();
    auto& scaled = root.add<Group>();
    scaled.setPosition(160, 240);
    scaled.setScale(3);
    auto& rotated = scaled.add<Group>();
    rotated.rotation = 90;
    auto& bar = rotated.add<Rectangle>(30, 4);  // 90 by 12 across, turned upright: 12 wide, 90 high
    bar.fillColor = {1, 0, 0, 1};
    h->render();
    EXPECT_TRUE(near(h->pixelAt(160, 240 - 40), 255, 0, 0)) << test::describe(h->pixelAt(160, 200));
    EXPECT_TRUE(near(h->pixelAt(160, 240 + 40), 255, 0, 0));
    EXPECT_TRUE(near(h->pixelAt(160 + 40, 240), 0, 0, 0));  // where it would be without the turn
    EXPECT_TRUE(near(h->pixelAt(160 + 9, 240), 0, 0, 0));
}

TEST(Display, AnchorPicksThePointThatIsThePosition) {
    struct Case {
        float ax, ay;
        Bounds expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, {90, 45, 110, 55}},
        {0, 0, {100, 50, 120, 60}},
        {1, 1, {80, 40, 100, 50}},
        {0, 1, {100, 40, 120, 50}},
    };
    for (const Case& c : cases) {
        Group root;
        auto& r = root.add<Rectangle>(20, 10);
        r.setPosition(100, 50);
        r.setAnchor(c.ax, c.ay);
        EXPECT_EQ(r.contentBounds(), c.expected) << c.ax << "," << c.ay;
    }
}

TEST(Display, ChildrenKeepInsertionOrderAndMove) {
    Group g;
    auto& a = g.add<Rectangle>(1, 1);
    auto& b = g.add<Rectangle>(1, 1);
    auto& c = g.insertAt(0, std::make_unique<Rectangle>(1, 1));
    auto& d = g.insertAt(99, std::make_unique<Rectangle>(1, 1));
    ASSERT_EQ(g.numChildren(), 4u);
    EXPECT_EQ(&g.child(0), &c);
    EXPECT_EQ(&g.child(1), &a);
    EXPECT_EQ(&g.child(2), &b);
    EXPECT_EQ(&g.child(3), &d);
    g.toFront(a);
    EXPECT_EQ(&g.child(3), &a);
    g.toBack(d);
    EXPECT_EQ(&g.child(0), &d);

    Group other;
    auto owned = g.remove(b);
    ASSERT_TRUE(owned);
    EXPECT_EQ(b.parent(), nullptr);
    other.insert(std::move(owned));
    EXPECT_EQ(b.parent(), &other);
    EXPECT_EQ(g.numChildren(), 3u);
    EXPECT_FALSE(g.remove(b));  // no longer its child
}

TEST(Display, RefsTurnNullWhenTheObjectIsDestroyed) {
    Group g;
    auto& r = g.add<Rectangle>(1, 1);
    const ObjectRef ref = r.ref();
    EXPECT_EQ(ref.get(), &r);
    EXPECT_TRUE(r.removeSelf());
    EXPECT_EQ(ref.get(), &r);  // kept until the event is over
    DisplayObject::flushRemoved();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);

    auto& nested = g.add<Group>();
    const ObjectRef inner = nested.add<Rectangle>(1, 1).ref();
    g.clear();
    DisplayObject::flushRemoved();
    EXPECT_FALSE(inner);
    EXPECT_EQ(g.numChildren(), 0u);
}

TEST(Display, FindByNameSearchesDepthFirst) {
    Group g;
    auto& inner = g.add<Group>();
    auto& r = inner.add<Rectangle>(1, 1);
    r.name = "deep";
    g.add<Rectangle>(1, 1).name = "shallow";
    EXPECT_EQ(g.findByName("deep"), &r);
    EXPECT_NE(g.findByName("shallow"), nullptr);
    EXPECT_EQ(g.findByName("none"), nullptr);
}

bool handles(const TouchEvent&) {
    return true;
}

TEST(Display, HitTestFindsTopmostFirstAndGroupsAfterTheirChildren) {
    Group root;
    auto& below = root.add<Rectangle>(100, 100);
    below.setPosition(50, 50);
    below.setOnTouch(handles);
    auto& group = root.add<Group>();
    group.setOnTouch(handles);
    auto& inGroup = group.add<Rectangle>(20, 20);
    inGroup.setPosition(50, 50);
    inGroup.setOnTouch(handles);
    auto& noHandler = root.add<Rectangle>(100, 100);  // on top, but takes no touches
    noHandler.setPosition(50, 50);

    auto hits = hitTest(root, {50, 50}, false);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].get(), &inGroup);
    EXPECT_EQ(hits[1].get(), &group);
    EXPECT_EQ(hits[2].get(), &below);

    // Outside the group's child the group is not under the point.
    hits = hitTest(root, {90, 90}, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].get(), &below);
}

TEST(Display, HitTestFollowsRotationVisibilityOpacityAndClip) {
    Group root;
    auto& bar = root.add<Rectangle>(40, 4);
    bar.setPosition(100, 100);
    bar.rotation = 90;
    bar.setOnTouch(handles);
    EXPECT_EQ(hitTest(root, {100, 118}, false).size(), 1u);
    EXPECT_TRUE(hitTest(root, {118, 100}, false).empty());

    bar.alpha = 0;
    EXPECT_TRUE(hitTest(root, {100, 118}, false).empty());
    bar.isHitTestable = true;
    EXPECT_EQ(hitTest(root, {100, 118}, false).size(), 1u);
    bar.isVisible = false;
    EXPECT_TRUE(hitTest(root, {100, 118}, false).empty());

    auto& clipped = root.add<Group>();
    clipped.clip = Bounds{0, 0, 10, 10};
    auto& big = clipped.add<Rectangle>(100, 100);
    big.setOnTouch(handles);
    EXPECT_EQ(hitTest(root, {5, 5}, false).size(), 1u);
    EXPECT_TRUE(hitTest(root, {30, 30}, false).empty());  // drawn nowhere there, so not touched there
}

TEST(Display, ClipCutsDrawing) {
    auto h = makeHarness({320, 480}, 320, 480);
    auto& g = h->app().overlay().add<Group>();
    g.setPosition(100, 100);
    g.clip = Bounds{-10, -10, 10, 10};
    auto& r = g.add<Rectangle>(60, 60);
    r.fillColor = {0, 1, 0, 1};
    h->render();
    EXPECT_TRUE(near(h->pixelAt(105, 105), 0, 255, 0));
    EXPECT_TRUE(near(h->pixelAt(115, 115), 0, 0, 0));
}

TEST(Display, OpacityComposesDownTheTree) {
    auto h = makeHarness({320, 480}, 320, 480);
    auto& g = h->app().overlay().add<Group>();
    g.alpha = 0.5f;
    auto& r = g.add<Rectangle>(40, 40);
    r.setPosition(50, 50);
    r.alpha = 0.5f;
    r.fillColor = WHITE;
    h->render();
    EXPECT_TRUE(near(h->pixelAt(50, 50), 64, 64, 64, 3)) << test::describe(h->pixelAt(50, 50));
}

TEST(Display, OutsideTheContentAreaIsNotClipped) {
    // A 360 by 570 background on a 320 by 480 area in a wider window shows in the side bars.
    auto h = makeHarness({320, 480}, 400, 480);
    auto& bg = h->app().overlay().add<Rectangle>(360, 570);
    bg.setPosition(160, 240);
    bg.fillColor = {0, 0, 1, 1};
    h->render();
    EXPECT_TRUE(near(h->pixel(30, 240), 0, 0, 255));  // 10 units left of the area: still background
    EXPECT_TRUE(near(h->pixel(10, 240), 0, 0, 0));    // beyond the background: the black bar
}

}  // namespace
}  // namespace spectra::engine
