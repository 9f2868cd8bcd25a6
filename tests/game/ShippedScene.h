#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Device.h"
#include "engine/runtime/EngineHost.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/platform/AdService.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/GameStatics.h"

// A shipped scene booted headless as the game boots it: the scripts' class-wide state reset,
// the game's types registered and a fake advert service in place. Mixed into the fixtures that
// test the real scenes (`host` and `ads` become theirs).
class ShippedScene {
public:
    struct Options {
        const char* scene = "GamePlay";
        int memoryMb = 8192;
        int width = 0, height = 0;  // 0: the engine's default window size
        std::string dataDir;        // under the test's temporary folder
    };

    // True when the scene loaded; otherwise each of the loader's problems is a test failure.
    bool BootShipped(const Options& opt) {
        ResetGameStatics();
        AdService::SetInstance(&ads);
        eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
        eng::RunOptions o;
        o.headless = true;
        o.quiet = true;
        o.firstScene = opt.scene;
        o.memoryMb = opt.memoryMb;
        if (opt.width > 0) {
            o.width = opt.width;
            o.height = opt.height;
        }
        o.dataDir = ::testing::TempDir() + opt.dataDir;
        host = std::make_unique<eng::EngineHost>(o);
        const bool booted = host->Boot();
        if (!booted)
            for (auto& p : eng::SceneManager::Instance().Problems()) ADD_FAILURE() << p.ToString();
        return booted;
    }
    void ShutDownShipped() {
        host.reset();
        AdService::SetInstance(nullptr);
        eng::Device::SetSystemMemoryMB(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->Frame(1.0f / 60.0f);
    }

    FakeAdService ads;
    std::unique_ptr<eng::EngineHost> host;
};
