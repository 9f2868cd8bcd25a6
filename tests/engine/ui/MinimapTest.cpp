#include <glm/gtc/matrix_transform.hpp>

#include "UIFixture.h"
#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/NavigationMarkers.h"
#include "engine/ui/UIDrawList.h"

using namespace eng;

namespace {
struct Roads : MinimapSource {
    std::vector<MinimapSegment> segs;
    const std::vector<MinimapSegment>& MinimapSegments() const override { return segs; }
};
}  // namespace

class MinimapTest : public UIFixture {
protected:
    // A 200x200 map in the top-right corner showing 100 m to each edge.
    Minimap* MakeMap(Object* car) {
        Canvas* c = MakeCanvas("HUD");
        auto* map = MakeRect(&c->GetObject(), "Map", {1100, 120}, {200, 200})->AddComponent<Minimap>();
        map->target = car;
        map->worldRadius = 100.0f;
        map->source = &roads;
        return map;
    }
    Roads roads;
};

TEST_F(MinimapTest, MapTurnsWithTheHeadingOfItsTarget) {
    Object* car = world.CreateObject("Car");
    car->SetPosition({500, 0, 500});
    Minimap* map = MakeMap(car);
    ui.Layout();
    const LayoutRect& r = map->GetObject().GetComponent<UIRect>()->Rect();
    Vec2 mid = r.Centre();
    struct Case {
        float yaw;
        bool rotate;
        Vec3 world;
        Vec2 offset;  // from the map centre, pixels (1 px a metre here)
    } cases[] = {
        {0, true, {500, 0, 550}, {0, -50}},    // ahead is up
        {0, true, {530, 0, 500}, {30, 0}},     // +x is right
        {90, true, {550, 0, 500}, {0, -50}},   // turned to face +x: +x is now up
        {90, true, {500, 0, 550}, {-50, 0}},   // and +z is to the left
        {90, false, {550, 0, 500}, {50, 0}},   // north-up map does not turn
    };
    for (const Case& k : cases) {
        car->SetEulerAngles({0, k.yaw, 0});
        map->rotateWithTarget = k.rotate;
        Vec2 p = map->WorldToMap(k.world, r) - mid;
        EXPECT_NEAR(p.x, k.offset.x, 1e-3f) << "yaw " << k.yaw << (k.rotate ? " turning" : " north-up");
        EXPECT_NEAR(p.y, k.offset.y, 1e-3f) << "yaw " << k.yaw << (k.rotate ? " turning" : " north-up");
    }
}

TEST_F(MinimapTest, DrawsOnlyNearbyRoadsClippedToTheMapAndKeepsBlipsInside) {
    Object* car = world.CreateObject("Car");
    Object* goal = world.CreateObject("Goal");
    goal->SetPosition({0, 0, 5000});  // far ahead
    Minimap* map = MakeMap(car);
    map->blips.Resize(1);
    map->blips[0] = goal;
    roads.segs = {{{-50, 0}, {50, 0}, 8}, {{0, -2000}, {0, 2000}, 8}, {{3000, 3000}, {3100, 3000}, 8}};

    UIDrawList list;
    ui.BuildDrawList(list);
    EXPECT_EQ(map->DrawnSegments(), 2);  // the distant one is skipped
    bool clipped = false;
    for (const UIBatch& b : list.batches)
        if (b.scissor) {
            clipped = true;
            EXPECT_EQ(b.scissorX, 1000);
            EXPECT_EQ(b.scissorY, 20);
            EXPECT_EQ(b.scissorW, 200);
            EXPECT_EQ(b.scissorH, 200);
        }
    EXPECT_TRUE(clipped);
    // The blip (second to last quad, before the player arrow) sits at the top edge, straight ahead.
    ASSERT_GE(list.vertices.size(), 8u);
    const UIVertex* blip = &list.vertices[list.vertices.size() - 8];
    float cx = (blip[0].x + blip[2].x) * 0.5f, cy = (blip[0].y + blip[2].y) * 0.5f;
    EXPECT_NEAR(cx, 1100.0f, 1e-3f);
    EXPECT_NEAR(cy, 20.0f + 7.0f, 1e-3f);

    goal->SetActive(false);
    size_t before = list.vertices.size();
    ui.BuildDrawList(list);
    EXPECT_EQ(list.vertices.size(), before - 4);
}

TEST_F(UIFixture, NavigationMarkersFollowTargetsAndPointToThoseOutOfView) {
    Canvas* c = MakeCanvas("Hud_Navigation_canvas");
    Object* overlay = world.CreateObject("Markers", &c->GetObject());
    auto* nav = overlay->AddComponent<NavigationMarkers>();
    Object* ahead = world.CreateObject("Ahead");
    ahead->SetPosition({0, 0, 40});
    Object* behind = world.CreateObject("Behind");
    behind->SetPosition({0, 0, -30});
    Object* right = world.CreateObject("FarRight");
    right->SetPosition({400, 0, 10});
    Object* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    nav->targets.Resize(4);
    nav->targets[0] = ahead;
    nav->targets[1] = behind;
    nav->targets[2] = right;
    nav->targets[3] = hidden;
    nav->heightOffset = 0.0f;
    // A camera at the origin looking along +z (screen right is +x).
    nav->viewProjection = [] {
        Mat4 proj = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 1000.0f);
        Mat4 view = glm::lookAt(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
        return glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * proj * view;  // mirror so +x shows on the right
    };

    UIDrawList list;
    ui.BuildDrawList(list);
    const auto& v = nav->Views();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(v[0].onScreen);
    EXPECT_NEAR(v[0].position.x, 640.0f, 0.5f);
    EXPECT_NEAR(v[0].position.y, 360.0f, 0.5f);
    EXPECT_EQ(v[0].metres, 40);
    EXPECT_FALSE(v[1].onScreen);  // behind: an arrow on the bottom edge
    EXPECT_NEAR(v[1].position.y, 720.0f - 48.0f, 0.5f);
    EXPECT_NEAR(std::abs(v[1].angle), glm::pi<float>(), 1e-3f);
    EXPECT_EQ(v[1].metres, 30);
    EXPECT_FALSE(v[2].onScreen);  // far to the right: an arrow on the right edge
    EXPECT_NEAR(v[2].position.x, 1280.0f - 48.0f, 0.5f);
    EXPECT_NEAR(v[2].angle, glm::half_pi<float>(), 0.05f);
    EXPECT_FALSE(v[3].shown);

    EXPECT_TRUE(v[0].labelled && v[1].labelled && v[2].labelled);

    // A second target a step beside the first: its pin joins the first's, one figure for both.
    Object* mate = world.CreateObject("Mate");
    mate->SetPosition({0.5f, 0, 40});
    nav->targets.Resize(5);
    nav->targets[0] = ahead;
    nav->targets[1] = behind;
    nav->targets[2] = right;
    nav->targets[3] = hidden;
    nav->targets[4] = mate;
    ui.BuildDrawList(list);
    EXPECT_TRUE(nav->Views()[4].onScreen);
    EXPECT_TRUE(nav->Views()[0].labelled);
    EXPECT_FALSE(nav->Views()[4].labelled);
    EXPECT_TRUE(nav->Views()[4].merged);
    EXPECT_FALSE(nav->Views()[0].merged);

    nav->viewProjection = nullptr;  // no camera yet: nothing to draw
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.batches.empty());
}

// Far targets in nearly the same direction put their arrows on one stretch of the edge: they
// merge into one arrow with the nearest one's figure, while an arrow on the other side stands alone.
TEST_F(UIFixture, NavigationArrowsThatMeetOnTheEdgeMergeIntoTheNearest) {
    Canvas* c = MakeCanvas("Hud_Navigation_canvas");
    Object* overlay = world.CreateObject("Markers", &c->GetObject());
    auto* nav = overlay->AddComponent<NavigationMarkers>();
    const float leftward[] = {317.0f, 252.0f, 194.0f, 148.0f, 128.0f};  // metres, listed farthest first
    nav->targets.Resize(6);
    for (int i = 0; i < 5; ++i) {
        Object* t = world.CreateObject("Left");
        t->SetPosition({-leftward[i], 0, 20.0f + 6.0f * static_cast<float>(i)});
        nav->targets[i] = t;
    }
    Object* right = world.CreateObject("Right");
    right->SetPosition({300, 0, 10});
    nav->targets[5] = right;
    nav->heightOffset = 0.0f;
    nav->viewProjection = [] {
        Mat4 proj = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 1000.0f);
        Mat4 view = glm::lookAt(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
        return glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * proj * view;
    };
    UIDrawList list;
    ui.BuildDrawList(list);
    const auto& v = nav->Views();
    ASSERT_EQ(v.size(), 6u);
    int standing = 0, labelled = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(v[static_cast<size_t>(i)].onScreen);
        standing += v[static_cast<size_t>(i)].merged ? 0 : 1;
        labelled += v[static_cast<size_t>(i)].labelled ? 1 : 0;
    }
    EXPECT_EQ(standing, 1);
    EXPECT_EQ(labelled, 1);
    EXPECT_FALSE(v[4].merged);  // the nearest (128 m) stands for the bunch
    EXPECT_TRUE(v[4].labelled);
    EXPECT_EQ(v[4].metres, static_cast<int>(std::lround(glm::length(Vec2(128.0f, 44.0f)))));
    EXPECT_FALSE(v[5].merged);
    EXPECT_TRUE(v[5].labelled);
}
