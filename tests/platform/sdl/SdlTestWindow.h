// A real SDL window on the offscreen video driver, with the director drawing into it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace sdltest {

// A file name in the temp directory no other test process uses at the same time.
inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "pl-sdl-" + std::to_string(getpid()) + "-" + name;
}

inline void useOffscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct Px {
    uint8_t r, g, b, a;
};

// Frame pixels of the last drawn frame.
struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Px at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class SdlTest : public ::testing::Test {
protected:
    // Opens a hidden window for a frame of w x h pixels and sets the design resolution.
    void open(int w, int h, float dw = 720, float dh = 1280,
              eng::ResolutionPolicy policy = eng::ResolutionPolicy::EXACT_FIT, const std::string& font = "") {
        useOffscreen();
        eng::Director::getInstance()->reset();
        plsdl::WindowConfig cfg;
        cfg.frameW = w;
        cfg.frameH = h;
        cfg.visible = false;
        cfg.font = font;
        std::string err;
        win = plsdl::SdlWindow::open(cfg, &err);
        ASSERT_TRUE(win) << err;
        auto* d = eng::Director::getInstance();
        d->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        d->setDesignResolutionSize(dw, dh, policy);
        d->setRenderer(&win->renderer());
        scene = eng::Scene::create();
        d->runWithScene(scene.get());
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        scene.reset();
        win.reset();
    }
    // Drawn even when the scene held still: these tests look at the renderer.
    Frame frame() {
        eng::Director::getInstance()->setNeedsDraw();
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        Frame f;
        EXPECT_TRUE(win->renderer().readPixels(&f.rgba, &f.w, &f.h));
        return f;
    }
    // Frame pixel of a design point.
    static void pixelOf(float x, float y, int* px, int* py) {
        eng::Vec2 p = eng::Director::getInstance()->convertToUI(eng::Vec2(x, y));
        *px = static_cast<int>(p.x);
        *py = static_cast<int>(p.y);
    }
    Px at(const Frame& f, float x, float y) {
        int px, py;
        pixelOf(x, y, &px, &py);
        return f.at(px, py);
    }
    static eng::RefPtr<eng::Texture2D> solid(int w, int h, eng::Color4B c) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        auto img = eng::Image::create();
        EXPECT_TRUE(img->initWithRGBA(w, h, std::move(px)));
        return eng::Texture2D::create(img.get());
    }

    std::unique_ptr<plsdl::SdlWindow> win;
    eng::RefPtr<eng::Scene> scene;
};

inline ::testing::AssertionResult near(Px got, eng::Color4B want, int tol = 3) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r)
           << "," << int(want.g) << "," << int(want.b) << ")";
}

}  // namespace sdltest
