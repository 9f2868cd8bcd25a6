// A phone may drop the GL context while the game is in the background and hand back a new one.
// These tests destroy the context under a running renderer, make a fresh one, and check that
// the next frame is drawn exactly as before, with no GL error. Offscreen GL (SDL's "offscreen"
// driver); skipped where there is none.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GLApi.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/TextureStore.h"
#include "engine/ui/UIDrawList.h"

using namespace eng;

namespace {
constexpr int W = 320, H = 180;

void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

class RendererContextTest : public ::testing::Test {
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
        logId_ = LogSink::Add([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) warnings_.emplace_back(line);
        });

        // Every kind of GL object a frame uses: a static batch, an instanced mesh, the sky, a
        // blob shadow, and UI from a texture of the store.
        world_ = std::make_unique<World>();
        Object* camera = world_->CreateObject("Camera");
        camera->AddComponent<Camera>();
        camera->SetPosition(Vec3(0, 3, -4));
        camera->SetEulerAngles(Vec3(15, 0, 0));
        Object* sun = world_->CreateObject("Sun");
        sun->AddComponent<Light>()->direction = Vec3(0.3f, -1, 0.5f);
        world_->CreateObject("Sky")->AddComponent<SkyMaterial>();
        Box(Vec3(0, -0.5f, 8), Vec4(0.3f, 0.7f, 0.3f, 1), true, Vec3(30, 1, 30));  // ground
        Box(Vec3(-3, 1, 10), Vec4(0, 0, 1, 1), true, Vec3(2));
        MeshRenderer* crate = Box(Vec3(2, 1.2f, 7), Vec4(1, 0, 0, 1), false, Vec3(1.5f));
        crate->castShadow = true;
        renderer_->groundProbe = [](const Vec3&, float& y) {
            y = 0.0f;
            return true;
        };
        const std::vector<uint8_t> checker = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
        int tex = TextureStore::Shared().Create(2, 2, checker, false);
        ui_.screenWidth = 1280;
        ui_.screenHeight = 720;
        ui_.Rect(tex, Vec2(40, 40), Vec2(360, 200), Vec2(0), Vec2(1), Vec4(1));
        ui_.Solid(Vec2(900, 500), Vec2(1200, 680), Vec4(1, 1, 1, 0.5f));
    }
    void TearDown() override {
        if (logId_) LogSink::Remove(logId_);
        if (world_) world_->Clear();
        world_.reset();
        renderer_.reset();  // before its context
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    MeshRenderer* Box(const Vec3& at, const Vec4& color, bool isStatic, Vec3 size) {
        Object* o = world_->CreateObject("Box");
        o->SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->size = size;
        r->color = color;
        r->isStatic = isStatic;
        r->castShadow = false;
        return r;
    }
    std::vector<uint8_t> Frame() {
        std::vector<uint8_t> pixels;
        renderer_->Render(W, H, &ui_);
        EXPECT_TRUE(renderer_->ReadPixels(W, H, pixels));
        return pixels;
    }
    // What the system does to a backgrounded app: the context goes, a new one comes.
    void ReplaceContext() {
        SDL_GL_DeleteContext(context_);
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(window_, context_), 0) << SDL_GetError();
    }
    unsigned GlError() {
        auto getError = reinterpret_cast<PFNGLGETERRORPROC>(SDL_GL_GetProcAddress("glGetError"));
        return getError ? getError() : GL_NO_ERROR;
    }
    // Pixels whose colour differs by more than one step in some channel.
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 1) {
                    ++n;
                    break;
                }
        return n;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<World> world_;
    UIDrawList ui_;
    int logId_ = 0;
    std::vector<std::string> warnings_;
};
}  // namespace

TEST_F(RendererContextTest, ANewContextDrawsTheSameFrameWithNoGlError) {
    const std::vector<uint8_t> before = Frame();
    const Renderer::Stats stats = renderer_->LastStats();
    ASSERT_GT(stats.staticBatches, 0);
    ASSERT_EQ(stats.instances, 1);
    ASSERT_EQ(stats.shadows, 1);
    // Twice: the second loss finds objects that were themselves made again after the first.
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        renderer_->ContextLost();
        EXPECT_TRUE(renderer_->IsContextLost());
        ReplaceContext();
        const std::vector<uint8_t> after = Frame();
        EXPECT_FALSE(renderer_->IsContextLost());
        EXPECT_EQ(GlError(), GL_NO_ERROR);
        EXPECT_EQ(Differing(before, after), 0) << "the frame after the new context differs";
        EXPECT_EQ(renderer_->LastStats().drawCalls, stats.drawCalls);
        EXPECT_EQ(renderer_->LastStats().staticBatches, stats.staticBatches);
        EXPECT_EQ(renderer_->LastStats().triangles, stats.triangles);
    }
    for (const std::string& w : warnings_) ADD_FAILURE() << "logged: " << w;
}

TEST_F(RendererContextTest, ChangesMadeWhileTheContextIsGoneShowOnTheNewOne) {
    Frame();
    const size_t staticVertices = renderer_->LastStats().staticVertices;
    renderer_->ContextLost();
    ReplaceContext();
    // While away: a texture is drawn into, a static object switched off, a moving one moved.
    CpuTexture* t = TextureStore::Shared().Edit(ui_.batches[0].texture);
    std::fill(t->pixels.begin(), t->pixels.end(), uint8_t(255));
    for (MeshRenderer* r : MeshRenderer::Live())
        if (r->isStatic && r->color.b > 0.9f) r->GetObject().SetActive(false);
    const std::vector<uint8_t> after = Frame();
    EXPECT_EQ(GlError(), GL_NO_ERROR);
    // The whole UI quad is white now: its four texels were red, green, blue and yellow.
    auto at = [&](int x, int y) { return &after[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4]; };
    for (int y : {12, 45})
        for (int x : {12, 85}) {
            const uint8_t* p = at(x, y);
            EXPECT_GT(p[0] + p[1] + p[2], 3 * 250) << "at " << x << "," << y;
        }
    EXPECT_LT(renderer_->LastStats().staticVertices, staticVertices) << "the switched-off box left the batches";
    EXPECT_GT(renderer_->LastStats().staticVertices, 0u) << "the ground stayed";
    for (const std::string& w : warnings_) ADD_FAILURE() << "logged: " << w;
}
