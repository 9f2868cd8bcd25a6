/*
 * Drives render and kit components without drawing anything: the tests set fields, switch objects
 * on and off, and read back what the components hold or return. Each test on the fixture gets its
 * own World, but the live renderer list, the static version, the mesh library and the screen size
 * are reached through static members, so ids and versions are compared with values read in the
 * same test. The glTF test needs no world; it writes small files to the temp directory and loads
 * them back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/world/BirdFlock.h"
#include "engine/kit/world/KitWorldTypes.h"
#include "engine/kit/world/LightFlasher.h"
#include "engine/render/Camera.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

using namespace eng;

namespace {
class RenderWorld : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so both registrations have to bear being repeated
    // within one process.
    void SetUp() override {
        RegisterRenderTypes();
        RegisterKitWorldTypes();
        world = std::make_unique<World>();
    }
    std::unique_ptr<World> world;
};
}  // namespace

TEST_F(RenderWorld, LiveRenderersFollowActivity) {
    Object* a = world->CreateObject("A");
    auto* ra = a->AddComponent<MeshRenderer>();
    Object* b = world->CreateObject("B");
    auto* rb = b->AddComponent<MeshRenderer>();
    rb->isStatic = true;
    // Fetches the list anew on each call and compares pointers without following them, which the
    // last check relies on: by then the object that carried rb has been destroyed.
    auto has = [](MeshRenderer* r) {
        auto& live = MeshRenderer::Live();
        return std::find(live.begin(), live.end(), r) != live.end();
    };
    EXPECT_TRUE(has(ra));
    EXPECT_TRUE(has(rb));
    // Read after both renderers exist and rb is marked static, so that only the switches below can
    // change it.
    uint64_t v = MeshRenderer::StaticVersion();
    a->SetActive(false);
    EXPECT_FALSE(has(ra));
    EXPECT_EQ(MeshRenderer::StaticVersion(), v) << "a dynamic renderer does not touch the static batches";
    b->SetActive(false);
    EXPECT_NE(MeshRenderer::StaticVersion(), v);
    // Switched on again first, so that it is the destruction, not the earlier switch-off, that has
    // to take rb off the list.
    b->SetActive(true);
    world->DestroyImmediate(b);
    EXPECT_FALSE(has(rb));
}

TEST_F(RenderWorld, UnknownShapeDrawsABox) {
    Object* a = world->CreateObject("A");
    auto* r = a->AddComponent<MeshRenderer>();
    r->shape = "teapot";
    r->size = Vec3(2, 3, 4);
    int id = r->MeshId();
    // No segment count was set on the renderer, so the 12 here is its default. The size must
    // survive the fallback too, or the ids would differ.
    EXPECT_EQ(id, MeshLibrary::Primitive(PrimitiveShape::Box, Vec3(2, 3, 4), 12));
    // Same key, same mesh: instancing needs shared ids.
    Object* b = world->CreateObject("B");
    auto* r2 = b->AddComponent<MeshRenderer>();
    // No shape is set here, so the equal id also pins the default shape to a box.
    r2->size = Vec3(2, 3, 4);
    EXPECT_EQ(r2->MeshId(), id);
}

TEST_F(RenderWorld, HighestDepthCameraRendersAndProjects) {
    Object* c1 = world->CreateObject("Cam1");
    auto* cam1 = c1->AddComponent<Camera>();
    Object* c2 = world->CreateObject("Cam2");
    auto* cam2 = c2->AddComponent<Camera>();
    // The cameras drop out in two ways below: cam2 because its object is inactive, cam1 because
    // the component itself is disabled. With neither left, Main gives null.
    cam2->depth = 5;
    EXPECT_EQ(Camera::Main(), cam2);
    c2->SetActive(false);
    EXPECT_EQ(Camera::Main(), cam1);
    cam1->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    cam1->SetEnabled(true);

    // Looking down +z: a point ahead lands mid-screen, one to the right (+x) on the right half.
    Screen::width = 1280;
    // The projected points are in these logical pixels, so the middle of the screen is (640, 360).
    Screen::height = 720;
    c1->SetPosition(Vec3(0, 2, 0));
    Vec2 p;
    ASSERT_TRUE(cam1->WorldToScreen(Vec3(0, 2, 10), p));
    EXPECT_NEAR(p.x, 640.0f, 0.5f);
    EXPECT_NEAR(p.y, 360.0f, 0.5f);
    // The camera stands at y 2, so this point is 3 to the right and 2 up; y grows downwards on the
    // screen, hence the smaller value.
    ASSERT_TRUE(cam1->WorldToScreen(Vec3(3, 4, 10), p));
    EXPECT_GT(p.x, 640.0f);
    EXPECT_LT(p.y, 360.0f) << "higher is up the screen";
    EXPECT_FALSE(cam1->WorldToScreen(Vec3(0, 2, -10), p)) << "behind the camera";
    // Turned right by 90 degrees, +x is ahead.
    c1->SetEulerAngles(Vec3(0, 90, 0));
    ASSERT_TRUE(cam1->WorldToScreen(Vec3(10, 2, 0), p));
    EXPECT_NEAR(p.x, 640.0f, 0.5f);
}

TEST_F(RenderWorld, SirenAlternatesAndBlinkerBlinks) {
    Object* bar = world->CreateObject("Siren");
    // Held inactive until both lights and the period are in place, so the flasher first becomes
    // active with its setup complete.
    bar->SetActive(false);
    Object* left = world->CreateObject("L", bar);
    auto* rl = left->AddComponent<MeshRenderer>();
    Object* right = world->CreateObject("R", bar);
    auto* rr = right->AddComponent<MeshRenderer>();
    auto* f = bar->AddComponent<LightFlasher>();
    f->period = 1.0f;
    bar->SetActive(true);

    struct Step {
        double t;
        bool leftOn, rightOn;
    };
    // With a period of 1 the left light has the first half and the right one the second: 0.1 is
    // left, 0.6 is right, and 1.2 wraps round to 0.2, left again.
    for (Step s : {Step{0.1, true, false}, Step{0.6, false, true}, Step{1.2, true, false}}) {
        f->Apply(s.t);
        EXPECT_EQ(rl->emissiveOn, s.leftOn) << s.t;
        EXPECT_EQ(rr->emissiveOn, s.rightOn) << s.t;
    }
    EXPECT_EQ(rl->emissive, f->colorA);
    // The right light is off after the step at 1.2 and still holds its colour: colour and switch
    // are separate fields.
    EXPECT_EQ(rr->emissive, f->colorB);

    // In this mode both lights share one phase, on at 0.2 and off at 0.7. The mode is changed
    // while the flasher is active, so Apply has to heed the new value.
    f->mode = "blink";
    f->Apply(0.2);
    EXPECT_TRUE(rl->emissiveOn && rr->emissiveOn);
    f->Apply(0.7);
    EXPECT_FALSE(rl->emissiveOn || rr->emissiveOn);
    // The step at 0.7 left both lights off; they are lit again so that switching the object off
    // has something to put out.
    f->Apply(0.2);
    bar->SetActive(false);
    EXPECT_FALSE(rl->emissiveOn || rr->emissiveOn) << "lights go out with their object";
}

TEST_F(RenderWorld, BirdsCircleAboveTheFlock) {
    Object* o = world->CreateObject("Birds");
    o->SetPosition(Vec3(100, 0, 100));
    o->SetActive(false);
    auto* flock = o->AddComponent<BirdFlock>();
    // Set before the object becomes active, since the flock must have all six birds as soon as it
    // does.
    flock->count = 6;
    o->SetActive(true);
    ASSERT_EQ(flock->Birds().size(), 6u);
    // Ten seconds of flight in steps of a sixtieth, so the bounds are checked on birds that have
    // been moving for a while.
    for (int i = 0; i < 600; ++i) world->Frame(1.0f / 60.0f);
    for (Object* b : flock->Birds()) {
        Vec3 p = b->Position();
        EXPECT_GT(p.y, 20.0f);
        // Distance on the ground plane from the flock's own position at (100, 100), with twice the
        // radius as a loose limit.
        EXPECT_LT(glm::length(Vec2(p.x - 100, p.z - 100)), flock->radius * 2.0f);
        EXPECT_EQ(b->ChildCount(), 2);  // wings
    }
}

TEST(GltfLoader, ReadsEmbeddedTrianglesAndRejectsBadFiles) {
    // One triangle: three float positions in a base64 buffer, no indices, a red material.
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pos);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    for (size_t i = 0; i < sizeof pos; i += 3) {
        // Three bytes make 24 bits, written as four characters of 6 bits each. The 36 bytes here
        // give 48 characters with no padding; the other branches serve lengths that do not divide
        // by three. The floats are copied in host byte order, and glTF wants little-endian.
        unsigned v = bytes[i] << 16 | (i + 1 < sizeof pos ? bytes[i + 1] << 8 : 0) | (i + 2 < sizeof pos ? bytes[i + 2] : 0);
        enc += b64[(v >> 18) & 63];
        enc += b64[(v >> 12) & 63];
        enc += i + 1 < sizeof pos ? b64[(v >> 6) & 63] : '=';
        enc += i + 2 < sizeof pos ? b64[v & 63] : '=';
    }
    std::string path = ::testing::TempDir() + "/tri.gltf";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(path) << R"({"asset":{"version":"2.0"},
      "buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" << enc << R"("}],
      "bufferViews":[{"buffer":0,"byteLength":36}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
      "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}]})";
    Mesh m;
    std::string error;
    ASSERT_TRUE(LoadGltfMesh(path, m, error)) << error;
    ASSERT_EQ(m.TriangleCount(), 1);
    EXPECT_EQ(m.vertices[0].color, PackColor(Vec4(1, 0, 0, 1)));
    // The file has no normals, so the loader has to work one out. The triangle lies in the plane y
    // = 0; either sign is accepted.
    EXPECT_NEAR(std::abs(m.vertices[0].normal.y), 1.0f, 1e-5f);

    struct Bad {
        const char* text;
        const char* why;
    };
    // Each text fails at a later stage than the one before: parsing, then an accessor index with
    // no accessors, then an accessor that needs 3 * 12 = 36 bytes from a view of 4.
    for (Bad b : {Bad{"not json", "not a glTF document"},
                  Bad{R"({"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}]})", "accessor out of range"},
                  Bad{R"({"buffers":[{"byteLength":4,"uri":"data:x;base64,AAAA"}],"bufferViews":[{"buffer":0,"byteLength":4}],
                         "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
                         "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}]})",
                      "accessor runs past its buffer"}}) {
        std::string p = ::testing::TempDir() + "/bad.gltf";
        std::ofstream(p) << b.text;
        EXPECT_FALSE(LoadGltfMesh(p, m, error));
        // The same string is reused for each case, so a failed load must replace the old message,
        // and the exact wording is part of what is tested.
        EXPECT_EQ(error, b.why);
    }
    EXPECT_FALSE(LoadGltfMesh(::testing::TempDir() + "/missing.gltf", m, error));
    // A renderer pointing at a bad file falls back to its shape.
    EXPECT_EQ(MeshLibrary::File(::testing::TempDir() + "/missing.gltf"), -1);
}
