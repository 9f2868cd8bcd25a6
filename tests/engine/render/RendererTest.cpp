// Draws small fixture scenes with the real renderer into an offscreen GL context (SDL's
// "offscreen" video driver needs no display) and checks pixels. Skipped where no GL is available.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "GlbFile.h"
#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/anim/Animator.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/TextureStore.h"
#include "engine/ui/UIDrawList.h"

using namespace eng;

namespace {
constexpr int W = 320, H = 180;

void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("test", 0, 0, W, H, SDL_WINDOW_OPENGL);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) GTEST_SKIP() << "no GL context: " << SDL_GetError();
        renderer_ = std::make_unique<Renderer>(false);
        std::string error;
        ASSERT_TRUE(renderer_->Init(GetProc, error)) << error;
        world_ = std::make_unique<World>();
        camera_ = world_->CreateObject("Camera");
        cam_ = camera_->AddComponent<Camera>();
        cam_->clearColor = Vec4(0, 0, 0, 1);
        Object* sun = world_->CreateObject("Sun");
        light_ = sun->AddComponent<Light>();
        light_->direction = Vec3(0, 0, 1);  // shines along +z, onto faces turned towards the camera
        light_->color = Vec4(1);
        light_->ambient = Vec4(0.2f, 0.2f, 0.2f, 1);
    }
    void TearDown() override {
        if (world_) world_->Clear();
        world_.reset();
        renderer_.reset();  // before its context
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    MeshRenderer* Box(const Vec3& at, const Vec4& color, bool isStatic, Vec3 size = Vec3(2.0f)) {
        Object* o = world_->CreateObject("Box");
        o->SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->size = size;
        r->color = color;
        r->isStatic = isStatic;
        r->castShadow = false;
        return r;
    }
    // Pixel at (x, y) from the top left, components 0..1.
    Vec3 Pixel(int x, int y, const UIDrawList* ui = nullptr) {
        renderer_->Render(W, H, ui);
        renderer_->ReadPixels(W, H, pixels_);
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }

    // Pixel where a world point shows (WorldToScreen works in logical pixels; this frame is W x H).
    Vec3 PixelAt(const Vec3& world) {
        Vec2 s;
        EXPECT_TRUE(cam_->WorldToScreen(world, s));
        return Pixel(static_cast<int>(s.x * W / static_cast<float>(Screen::width)),
                     static_cast<int>(s.y * H / static_cast<float>(Screen::height)));
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<World> world_;
    Object* camera_ = nullptr;
    Camera* cam_ = nullptr;
    Light* light_ = nullptr;
    std::vector<uint8_t> pixels_;
};
}  // namespace

TEST_F(RendererTest, LitFrontFacesOnTheRightSideOfTheScreen) {
    // A dynamic box to the right (+x) and a static one to the left, both ahead.
    Box(Vec3(3, 0, 10), Vec4(1, 0, 0, 1), false);
    Box(Vec3(-3, 0, 10), Vec4(0, 0, 1, 1), true);
    Vec2 r, l;
    ASSERT_TRUE(cam_->WorldToScreen(Vec3(3, 0, 8.9f), r));
    ASSERT_TRUE(cam_->WorldToScreen(Vec3(-3, 0, 8.9f), l));
    EXPECT_GT(r.x, static_cast<float>(Screen::width) * 0.5f);
    // WorldToScreen works in logical pixels; this frame is W x H.
    auto px = [](Vec2 p) {
        return Vec2(p.x * W / static_cast<float>(Screen::width), p.y * H / static_cast<float>(Screen::height));
    };
    Vec3 right = Pixel(static_cast<int>(px(r).x), static_cast<int>(px(r).y));
    Vec3 left = Pixel(static_cast<int>(px(l).x), static_cast<int>(px(l).y));
    // Seen from the front and fully lit: a culling or winding fault would show the dark back faces.
    EXPECT_GT(right.r, 0.9f);
    EXPECT_LT(right.g + right.b, 0.1f);
    EXPECT_GT(left.b, 0.9f);
    EXPECT_LT(left.r + left.g, 0.1f);
    Vec3 middle = Pixel(W / 2, H / 2);
    EXPECT_LT(middle.r + middle.g + middle.b, 0.05f) << "the clear colour between them";
    EXPECT_EQ(renderer_->LastStats().instances, 1);
    EXPECT_EQ(renderer_->LastStats().staticBatches, 1);
}

TEST_F(RendererTest, GlowIgnoresTheLightAndHiddenThingsAreCulled) {
    light_->intensity = 0.0f;
    light_->ambient = Vec4(0, 0, 0, 1);
    MeshRenderer* lamp = Box(Vec3(0, 0, 10), Vec4(0.2f, 0.2f, 0.2f, 1.0f), false);
    lamp->emissive = Vec4(0, 1, 0, 1);
    EXPECT_LT(Pixel(W / 2, H / 2).g, 0.05f) << "unlit and not glowing: black";
    lamp->emissiveOn = true;
    Vec3 p = Pixel(W / 2, H / 2);
    EXPECT_GT(p.g, 0.9f);
    // Behind the camera: not drawn at all.
    Box(Vec3(0, 0, -10), Vec4(1), false);
    Pixel(0, 0);
    EXPECT_EQ(renderer_->LastStats().instances, 1);
}

TEST_F(RendererTest, SkyAboveAndFogFarAway) {
    auto* sky = world_->CreateObject("Sky")->AddComponent<SkyMaterial>();
    sky->cloudiness = 0.0f;
    sky->topColor = Vec4(0, 0, 1, 1);
    sky->fogColor = Vec4(0.5f, 0.5f, 0.5f, 1);
    sky->fogStart = 50.0f;
    sky->fogEnd = 100.0f;
    camera_->SetEulerAngles(Vec3(-30, 0, 0));  // looking up a little
    Vec3 top = Pixel(W / 2, 2);
    EXPECT_GT(top.b, top.r + 0.2f) << "blue sky overhead";
    camera_->SetEulerAngles(Vec3(0, 0, 0));
    Box(Vec3(0, 0, 150), Vec4(1, 0, 0, 1), true, Vec3(40.0f));
    Vec3 far = Pixel(W / 2, H / 2);
    EXPECT_NEAR(far.r, 0.5f, 0.05f) << "a red wall past the fog's end is all fog";
    EXPECT_NEAR(far.g, 0.5f, 0.05f);
}

TEST_F(RendererTest, StaticBatchesFollowActivity) {
    MeshRenderer* wall = Box(Vec3(0, 0, 10), Vec4(1, 1, 0, 1), true);
    EXPECT_GT(Pixel(W / 2, H / 2).r, 0.9f);
    wall->GetObject().SetActive(false);
    EXPECT_LT(Pixel(W / 2, H / 2).r, 0.05f) << "a switched-off static object leaves the batches";
    wall->GetObject().SetActive(true);
    EXPECT_GT(Pixel(W / 2, H / 2).r, 0.9f);
}

TEST_F(RendererTest, UiDrawsOnTopTheRightWayUp) {
    Box(Vec3(0, 0, 3), Vec4(1, 0, 0, 1), false, Vec3(20.0f, 20.0f, 1.0f));
    UIDrawList ui;
    ui.screenWidth = 1280;  // logical pixels, scaled to the frame
    ui.screenHeight = 720;
    ui.Rect(TextureStore::kWhite, Vec2(0, 0), Vec2(640, 180), Vec2(0), Vec2(1), Vec4(0, 1, 0, 1));
    Vec3 topLeft = Pixel(10, 10, &ui);
    EXPECT_GT(topLeft.g, 0.9f);
    EXPECT_LT(topLeft.r, 0.1f);
    Vec3 bottom = Pixel(10, H - 10, &ui);
    EXPECT_GT(bottom.r, 0.9f) << "the scene shows below the panel";
    Vec3 topRight = Pixel(W - 10, 10, &ui);
    EXPECT_GT(topRight.r, 0.9f);
}

TEST_F(RendererTest, OneBlobShadowPerBodyOnTheGroundBelow) {
    RegisterPhysicsTypes();  // parts are grouped by the object carrying the rigid body
    light_->direction = Vec3(0, -1, 0);
    renderer_->groundProbe = [](const Vec3&, float& y) {
        y = 0.0f;
        return true;
    };
    camera_->SetPosition(Vec3(0, 12, -6));
    camera_->SetEulerAngles(Vec3(60, 0, 0));
    Box(Vec3(0, -0.5f, 5), Vec4(1), true, Vec3(40, 1, 40));  // the ground, top at y 0
    Object* car = world_->CreateObject("Car");
    car->SetPosition(Vec3(-3, 0, 5));
    car->AddComponent<RigidBody>()->isKinematic = true;
    for (float z : {-1.0f, 0.0f, 1.0f}) {
        Object* part = world_->CreateObject("Part", car);
        part->local.position = Vec3(0, 0.6f, z);
        part->AddComponent<MeshRenderer>()->size = Vec3(1.8f, 0.8f, 1.0f);
    }
    // A crate hanging a metre above the ground: its shadow lies on the ground, fainter.
    MeshRenderer* crate = Box(Vec3(3, 1.5f, 5), Vec4(1), false, Vec3(1.0f));
    crate->castShadow = true;
    Pixel(0, 0);
    EXPECT_EQ(renderer_->LastStats().shadows, 2) << "three parts of one car make one blob, the crate its own";

    auto px = [&](const Vec3& world) { return PixelAt(world); };
    Vec3 under = px(Vec3(3, 0, 5));
    Vec3 open = px(Vec3(3, 0, 9));
    EXPECT_LT(under.r, open.r * 0.85f) << "ground under the crate is shaded";
    EXPECT_GT(under.r, open.r * 0.4f) << "but not black: it hangs a metre up";
}

TEST_F(RendererTest, SeeThroughPartsBlendWithWhatIsBehind) {
    Box(Vec3(0, 0, 20), Vec4(0, 0, 1, 1), true, Vec3(20, 20, 1));  // blue wall
    MeshRenderer* glass = Box(Vec3(0, 0, 10), Vec4(1, 0, 0, 0.5f), false);
    Vec3 p = Pixel(W / 2, H / 2);
    EXPECT_NEAR(p.r, 0.5f, 0.1f);
    EXPECT_NEAR(p.b, 0.5f, 0.1f);
    glass->color.a = 1.0f;
    p = Pixel(W / 2, H / 2);
    EXPECT_GT(p.r, 0.9f);
    EXPECT_LT(p.b, 0.1f);
}

TEST_F(RendererTest, SkinnedMeshesFollowTheirJointsAndLeaveOtherDrawsAlone) {
    // The two-joint column of the tests' models: red lower box on joint 0, blue upper box on joint 1.
    Object* person = world_->CreateObject("Person");
    person->SetPosition(Vec3(0, -1, 6));
    auto* skinned = person->AddComponent<SkinnedMeshRenderer>();
    skinned->mesh = std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/two_bone.glb";
    skinned->castShadow = false;
    ASSERT_EQ(skinned->JointCount(), 2);
    // A static box to the left, drawn after the skinned mesh in the same program.
    Box(Vec3(-3, 0, 10), Vec4(0, 1, 0, 1), true);
    auto at = [&](const Vec3& p) { return PixelAt(p); };
    // Bind pose: the column stands where its vertices say.
    Vec3 upper = at(Vec3(0, 0.5f, 5.9f)), lower = at(Vec3(0, -0.5f, 5.9f));
    EXPECT_GT(upper.b, 0.8f);
    EXPECT_LT(upper.r, 0.3f);
    EXPECT_GT(lower.r, 0.8f);
    EXPECT_LT(lower.b, 0.3f);
    EXPECT_EQ(renderer_->LastStats().instances, 1);
    // Joint 1 moved 1 m right: the upper box goes with it, the lower one stays.
    skinned->JointMatrices()[1] = glm::translate(Mat4(1.0f), Vec3(1, 0, 0));
    Vec3 gone = at(Vec3(0, 0.5f, 5.9f)), moved = at(Vec3(1, 0.5f, 5.9f));
    EXPECT_LT(gone.r + gone.g + gone.b, 0.05f) << "the clear colour where the upper box was";
    EXPECT_GT(moved.b, 0.8f);
    EXPECT_GT(at(Vec3(0, -0.5f, 5.9f)).r, 0.8f);
    // The static box is in its own place, not moved by the skinned draw's matrix or joints.
    Vec3 box = at(Vec3(-3, 0, 8.9f));
    EXPECT_GT(box.g, 0.9f);
    EXPECT_LT(box.r + box.b, 0.1f);
}

// A mesh is posed by every weight slot its vertices use: one of one or two joints a vertex is
// drawn by the cheaper blend, one of three or four by the full one, in the same place.
TEST_F(RendererTest, SkinnedMeshesArePosedByEveryWeightTheyUse) {
    struct Case {
        const char* name;
        std::array<float, 4> weights;  // all on joint 1, adding up to one
    };
    const Case cases[] = {{"One", {1, 0, 0, 0}},
                          {"Two", {0.5f, 0.5f, 0, 0}},
                          {"Three", {0.5f, 0.25f, 0.25f, 0}},
                          {"Four", {0.25f, 0.25f, 0.25f, 0.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glb g = Glb::Read(std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/two_bone.glb");
        g.SetSkin(1, {1, 1, 1, 1}, c.weights);  // the upper box
        Object* person = world_->CreateObject(std::string("Person") + c.name);
        person->SetPosition(Vec3(0, -1, 6));
        auto* skinned = person->AddComponent<SkinnedMeshRenderer>();
        skinned->mesh = g.Write(std::string("posed_by_") + c.name + ".glb");
        skinned->castShadow = false;
        ASSERT_EQ(skinned->JointCount(), 2);
        skinned->JointMatrices()[1] = glm::translate(Mat4(1.0f), Vec3(1, 0, 0));
        auto at = [&](const Vec3& p) { return PixelAt(p); };
        // The whole metre, not the part of it the first two slots carry.
        EXPECT_GT(at(Vec3(1, 0.5f, 5.9f)).b, 0.8f);
        Vec3 short_ = at(Vec3(0.75f, 0.5f, 5.9f));
        EXPECT_LT(short_.r + short_.g + short_.b, 0.05f);
        person->SetActive(false);  // out of the next case's way
    }
}

// What stands wholly behind a building (a static box marked as an occluder) is not sent to the
// GPU, static or moving; the picture is the same as with everything drawn. A wall turned off the
// axes, or not static, hides nothing (its box would not be solid).
TEST_F(RendererTest, ThingsWhollyBehindABuildingAreLeftOut) {
    MeshRenderer* wall = Box(Vec3(0, 0, 10), Vec4(0.6f, 0.6f, 0.6f, 1), true, Vec3(12, 8, 1));
    Box(Vec3(0, 0, 40), Vec4(1, 0, 0, 1), true);      // static, behind it (a batch of its own)
    Box(Vec3(1.5f, 0, 18), Vec4(0, 0, 1, 1), false);  // moving, behind it
    Box(Vec3(-10, 0, 14), Vec4(0, 1, 0, 1), true);    // beside it: seen
    auto draw = [&] {
        renderer_->Render(W, H, nullptr);
        std::vector<uint8_t> px;
        renderer_->ReadPixels(W, H, px);
        return px;
    };
    const std::vector<uint8_t> everything = draw();
    EXPECT_EQ(renderer_->LastStats().occluded, 0);
    struct Case {
        const char* name;
        bool isStatic;
        float yaw;
        int occluded;
    };
    for (const Case& c : {Case{"Square", true, 0.0f, 2}, Case{"HalfTurn", true, 180.0f, 2},
                          Case{"Turned", true, 30.0f, 0}, Case{"Moving", false, 0.0f, 0}}) {
        SCOPED_TRACE(c.name);
        wall->occluder = true;
        wall->isStatic = c.isStatic;
        wall->GetObject().SetEulerAngles(Vec3(0, c.yaw, 0));
        MeshRenderer::MarkStaticDirty();
        const std::vector<uint8_t> px = draw();
        EXPECT_EQ(renderer_->LastStats().occluded, c.occluded);
        if (c.yaw == 0.0f || c.yaw == 180.0f) {
            EXPECT_EQ(px, everything) << "the same picture";
        }
    }
}

// Animated characters are posed for the frames they are drawn in, and never when culled.
TEST_F(RendererTest, OnlyDrawnSkinnedCharactersArePosed) {
    struct Case {
        const char* name;
        Vec3 at;
        float drawDistance;
        bool drawn;
    };
    const Case cases[] = {
        {"in view", Vec3(0, -1, 6), 0.0f, true},
        {"behind the camera", Vec3(0, -1, -6), 0.0f, false},
        {"past its draw distance", Vec3(0, -1, 30), 10.0f, false},
        {"within its draw distance", Vec3(2, -1, 8), 10.0f, true},
    };
    std::vector<Animator*> animators;
    for (const Case& c : cases) {
        Object* person = world_->CreateObject(c.name);
        person->SetPosition(c.at);
        auto* a = person->AddComponent<Animator>();
        a->clip = "walk";
        auto* skinned = person->AddComponent<SkinnedMeshRenderer>();
        skinned->mesh = std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/two_bone.glb";
        skinned->castShadow = false;
        skinned->drawDistance = c.drawDistance;
        animators.push_back(a);
    }
    constexpr int kFrames = 4;
    for (int f = 0; f < kFrames; ++f) {
        world_->Frame(1.0f / 60.0f);
        renderer_->Render(W, H, nullptr);
        renderer_->Render(W, H, nullptr);  // drawn twice in a frame: posed once
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(animators[i]->PoseEvaluations(), cases[i].drawn ? static_cast<unsigned>(kFrames) : 0u);
    }
    EXPECT_EQ(renderer_->LastStats().instances, 2);
}

TEST_F(RendererTest, AnUnreadableSkinnedModelDrawsItsPlaceholder) {
    Object* person = world_->CreateObject("Lost");
    person->SetPosition(Vec3(0, -1, 6));
    auto* skinned = person->AddComponent<SkinnedMeshRenderer>();
    skinned->mesh = "assets/models/no_such_person.glb";
    skinned->castShadow = false;
    Vec2 s;
    ASSERT_TRUE(cam_->WorldToScreen(Vec3(0, -0.1f, 5.7f), s));
    Vec3 p = Pixel(static_cast<int>(s.x * W / static_cast<float>(Screen::width)),
                   static_cast<int>(s.y * H / static_cast<float>(Screen::height)));
    EXPECT_GT(p.r, 0.8f);  // magenta
    EXPECT_GT(p.b, 0.8f);
    EXPECT_LT(p.g, 0.3f);
}

// Solid things hide what is behind them whatever order they were made in, static or moving, with
// the sky behind everything (the static city and the sky are drawn before the moving things).
TEST_F(RendererTest, TheNearestSolidThingWinsWhateverTheDrawOrder) {
    struct Thing {
        float z;
        Vec4 color;
        bool isStatic;
        Vec3 size;
    };
    const Vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    struct Case {
        const char* name;
        Thing first, second;
        Vec4 seen;
    };
    const Case cases[] = {
        {"moving near, moving far made first", {20, red, false, Vec3(6)}, {10, blue, false, Vec3(2)}, blue},
        {"moving near made first", {10, blue, false, Vec3(2)}, {20, red, false, Vec3(6)}, blue},
        {"moving in front of a static wall", {20, red, true, Vec3(20, 20, 1)}, {10, blue, false, Vec3(2)}, blue},
        {"static wall in front of a moving box", {20, red, false, Vec3(2)}, {10, blue, true, Vec3(20, 20, 1)}, blue},
        {"a moving box against the sky", {10, blue, false, Vec3(2)}, {-10, red, false, Vec3(2)}, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_->Clear();
        camera_ = world_->CreateObject("Camera");
        cam_ = camera_->AddComponent<Camera>();
        auto* s = world_->CreateObject("Sky")->AddComponent<SkyMaterial>();
        s->cloudiness = 0.0f;
        s->fogStart = 500.0f;
        s->fogEnd = 900.0f;
        light_ = world_->CreateObject("Sun")->AddComponent<Light>();
        light_->direction = Vec3(0, 0, 1);
        light_->color = Vec4(1);
        light_->ambient = Vec4(0.2f, 0.2f, 0.2f, 1);
        for (const Thing& t : {c.first, c.second}) Box(Vec3(0, 0, t.z), t.color, t.isStatic, t.size);
        Vec3 p = Pixel(W / 2, H / 2);
        EXPECT_GT(glm::dot(p, Vec3(c.seen)), 0.9f) << p.r << " " << p.g << " " << p.b;
        EXPECT_LT(glm::dot(p, Vec3(1) - Vec3(c.seen)), 0.1f) << p.r << " " << p.g << " " << p.b;
    }
}

// Past its LOD distance a character is drawn in its rest pose without skinning: the same pixels
// as the skinned draw of that pose, no pose worked out, and skinned again once it comes back.
TEST_F(RendererTest, SkinnedLevelOfDetailSwitchesAtItsDistanceAndBack) {
    Object* person = world_->CreateObject("Person");
    auto* a = person->AddComponent<Animator>();
    a->clip = "walk";
    auto* skinned = person->AddComponent<SkinnedMeshRenderer>();
    skinned->mesh = std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/two_bone.glb";
    skinned->castShadow = false;
    ASSERT_EQ(skinned->JointCount(), 2);
    a->SetEnabled(false);  // held at rest, so both ways of drawing must agree
    auto frame = [&](float z, float lod) {
        person->SetPosition(Vec3(0.3f, -1, z));
        skinned->lodDistance = lod;
        world_->Frame(1.0f / 60.0f);
        renderer_->Render(W, H, nullptr);
        std::vector<uint8_t> px;
        renderer_->ReadPixels(W, H, px);
        return px;
    };
    auto differing = [](const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) {
        int n = 0;
        for (size_t i = 0; i < x.size(); i += 4)
            if (std::abs(x[i] - y[i]) + std::abs(x[i + 1] - y[i + 1]) + std::abs(x[i + 2] - y[i + 2]) > 6) ++n;
        return n;
    };
    struct Case {
        const char* name;
        float z, lod;
        bool skinnedDraw;
    };
    const Case cases[] = {
        {"no LOD distance", 12.0f, 0.0f, true}, {"within it", 8.0f, 10.0f, true},      {"past it", 12.0f, 10.0f, false},
        {"far past it", 20.0f, 10.0f, false},   {"back within it", 6.0f, 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> drawn = frame(c.z, c.lod);
        const Renderer::Stats st = renderer_->LastStats();
        EXPECT_EQ(st.instances, 1) << "drawn either way";
        EXPECT_EQ(st.skinnedTriangles > 0, c.skinnedDraw);
        const std::vector<uint8_t> reference = frame(c.z, 0.0f);  // always skinned
        EXPECT_EQ(differing(drawn, reference), 0);
        int lit = 0;
        for (size_t i = 0; i < drawn.size(); i += 4) lit += drawn[i] + drawn[i + 2] > 100;
        EXPECT_GT(lit, 8) << "the character is on screen";
    }
    // Animated again: posed only for the frames it is drawn skinned.
    a->SetEnabled(true);
    const unsigned before = a->PoseEvaluations();
    frame(30.0f, 10.0f);
    frame(30.0f, 10.0f);
    EXPECT_EQ(a->PoseEvaluations(), before) << "past its LOD distance: no pose worked out";
    frame(6.0f, 10.0f);
    EXPECT_EQ(a->PoseEvaluations(), before + 1);
}

// A renderer with a simpler model draws exactly one of the two at any distance: the full one near,
// the simpler one from its LOD distance on (a static one by the 32 m ground cell it stands in, a
// moving one by its own distance), and the full one everywhere when the simpler cannot be read.
TEST_F(RendererTest, LevelsOfDetailDrawOneModelAtEveryDistance) {
    const std::string simple = std::string(SC_SOURCE_DIR) + "/assets/models/bin.glb";
    const int simpleTriangles = MeshLibrary::Get(MeshLibrary::File(simple)).TriangleCount();
    const int fullTriangles =
        MeshLibrary::Get(MeshLibrary::Primitive(PrimitiveShape::Sphere, Vec3(2.0f), 24)).TriangleCount();
    ASSERT_GT(simpleTriangles, 0);
    ASSERT_NE(simpleTriangles, fullTriangles);
    struct Case {
        const char* name;
        bool isStatic;
        float cameraZ;  // the thing stands at (16, 0, 16), in the ground cell 0..32 x 0..32
        const char* lod;
        float drawDistance;
        bool simpleDrawn;
    };
    const std::string missing = std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/no_such_lod.glb";
    const Case cases[] = {
        // Static: the cell is cameraZ away; switches at 20 m.
        {"static, cell near", true, -2.0f, simple.c_str(), 0.0f, false},
        {"static, just inside", true, -19.5f, simple.c_str(), 0.0f, false},
        {"static, just past", true, -20.5f, simple.c_str(), 0.0f, true},
        {"static, far", true, -60.0f, simple.c_str(), 0.0f, true},
        {"static, unreadable", true, -60.0f, missing.c_str(), 0.0f, false},
        // Moving: the thing itself is 16 m farther than its cell.
        {"moving, near", false, -2.0f, simple.c_str(), 0.0f, false},
        {"moving, past", false, -10.0f, simple.c_str(), 0.0f, true},
        {"moving, unreadable", false, -60.0f, missing.c_str(), 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_->Clear();
        camera_ = world_->CreateObject("Camera");
        camera_->SetPosition(Vec3(16, 1, c.cameraZ));
        camera_->AddComponent<Camera>();
        Object* o = world_->CreateObject("Thing");
        o->SetPosition(Vec3(16, 0, 16));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetShape(PrimitiveShape::Sphere, Vec3(2.0f), 24);
        r->isStatic = c.isStatic;
        r->castShadow = false;
        r->lodMesh = c.lod;
        r->lodDistance = 20.0f;
        r->drawDistance = c.drawDistance;
        renderer_->Render(W, H, nullptr);
        const Renderer::Stats& st = renderer_->LastStats();
        EXPECT_EQ(st.triangles, c.simpleDrawn ? simpleTriangles : fullTriangles);
        EXPECT_EQ(st.staticTriangles, c.isStatic ? st.triangles : 0);
    }
}

// Past its middle distance a character is drawn as its lighter skinned mesh, in the pose of its
// own model; a lighter mesh on another skeleton is refused (the full one drawn everywhere).
TEST_F(RendererTest, SkinnedMiddleLevelDrawsTheLighterMeshOnTheSameSkeleton) {
    const std::string man = std::string(SC_SOURCE_DIR) + "/assets/models/pedestrian_man1.glb";
    const std::string woman = std::string(SC_SOURCE_DIR) + "/assets/models/pedestrian_woman1.glb";  // same skeleton
    const std::string twoBone = std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/two_bone.glb";
    auto triangles = [](const std::string& file) {
        return SkinnedMeshLibrary::Get(SkinnedMeshLibrary::File(file)).TriangleCount();
    };
    const int manTriangles = triangles(man), womanTriangles = triangles(woman);
    ASSERT_NE(manTriangles, womanTriangles);
    struct Case {
        const char* name;
        const std::string* mid;
        float z;
        int skinnedTriangles;
    };
    const Case cases[] = {
        {"near", &woman, 5.0f, manTriangles},
        {"past the middle distance", &woman, 12.0f, womanTriangles},
        {"past the LOD distance", &woman, 25.0f, 0},
        {"another skeleton", &twoBone, 12.0f, manTriangles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* person = world_->CreateObject("Person");
        person->SetPosition(Vec3(0, -1, c.z));
        auto* r = person->AddComponent<SkinnedMeshRenderer>();
        r->mesh = man;
        r->midMesh = *c.mid;
        r->midDistance = 8.0f;
        r->lodDistance = 20.0f;
        r->castShadow = false;
        renderer_->Render(W, H, nullptr);
        EXPECT_EQ(renderer_->LastStats().skinnedTriangles, c.skinnedTriangles);
        EXPECT_EQ(renderer_->LastStats().instances, 1) << "drawn one way or another";
        world_->DestroyImmediate(person);
    }
}

// A renderer's simpler and lighter models are read the first frame it is drawn, near, with its
// full model: not later, in the middle of a drive, the first time it passes their distance (a
// file read and parsed on the frame thread).
TEST_F(RendererTest, SimplerModelsAreReadTheFirstFrameTheirRendererIsSeen) {
    namespace fs = std::filesystem;
    const std::string dir = ::testing::TempDir() + "/lod_first_sight";
    fs::create_directories(dir);
    const std::string farCar = dir + "/far_bin.glb", lighter = dir + "/lighter_woman.glb";
    fs::copy_file(std::string(SC_SOURCE_DIR) + "/assets/models/bin.glb", farCar, fs::copy_options::overwrite_existing);
    fs::copy_file(std::string(SC_SOURCE_DIR) + "/assets/models/pedestrian_woman1.glb", lighter,
                  fs::copy_options::overwrite_existing);

    Object* thing = world_->CreateObject("Thing");
    thing->SetPosition(Vec3(0, 0, 6));
    auto* r = thing->AddComponent<MeshRenderer>();
    r->lodMesh = farCar;
    r->lodDistance = 50.0f;
    Object* person = world_->CreateObject("Person");
    person->SetPosition(Vec3(1, -1, 6));
    auto* s = person->AddComponent<SkinnedMeshRenderer>();
    s->mesh = std::string(SC_SOURCE_DIR) + "/assets/models/pedestrian_man1.glb";
    s->midMesh = lighter;
    s->midDistance = 30.0f;
    renderer_->Render(W, H, nullptr);
    EXPECT_EQ(renderer_->LastStats().skinnedTriangles,
              SkinnedMeshLibrary::Get(s->SkinnedMeshId()).TriangleCount())
        << "near: the full character";
    // Both are in the libraries already: asking again reads nothing.
    const int meshes = MeshLibrary::Count(), skinned = SkinnedMeshLibrary::Count();
    EXPECT_GE(MeshLibrary::Level(farCar, "", ""), 0);
    EXPECT_GE(SkinnedMeshLibrary::File(lighter), 0);
    EXPECT_EQ(MeshLibrary::Count(), meshes);
    EXPECT_EQ(SkinnedMeshLibrary::Count(), skinned);
}
