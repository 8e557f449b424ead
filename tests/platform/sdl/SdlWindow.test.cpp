// Which SDL renderer a real window draws with.
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(SdlWindowGl, CpuEmulatedGlIsRecognised) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"Software Rasterizer", true},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"GDI Generic", true},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plsdl::SdlWindow::softwareGl(c.glRenderer), c.software)
            << (c.glRenderer ? c.glRenderer : "null");
}

// The GPU guess from device nodes, on a fake /dev.
TEST(SdlWindowGl, GpuIsGuessedFromDeviceNodes) {
    char tmpl[] = "/tmp/pairlink-dev-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dev = tmpl;
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    auto touch = [&](const std::string& p) { fclose(fopen((dev + p).c_str(), "w")); };
    EXPECT_FALSE(plsdl::SdlWindow::gpuLikely(dev));  // nothing at all
    ASSERT_EQ(mkdir((dev + "/dri").c_str(), 0700), 0);
    touch("/dri/by-path");
    EXPECT_FALSE(plsdl::SdlWindow::gpuLikely(dev));
    touch("/dri/renderD128");
    EXPECT_TRUE(plsdl::SdlWindow::gpuLikely(dev));
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_FALSE(plsdl::SdlWindow::gpuLikely(dev));
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    unlink((dev + "/dri/renderD128").c_str());
    touch("/nvidia0");
    EXPECT_TRUE(plsdl::SdlWindow::gpuLikely(dev));
    std::string rm = "rm -rf '" + dev + "'";
    EXPECT_EQ(system(rm.c_str()), 0);
}

// A window on a real X display: when SDL's GL renderer would run on the CPU (a
// display without a GPU, such as Xvfb), the window draws with the software one.
TEST(SdlWindowGl, RealWindowNeverDrawsThroughCpuEmulatedGl) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    plsdl::WindowConfig cfg;
    cfg.frameW = 360;
    cfg.frameH = 640;
    std::string err;
    auto win = plsdl::SdlWindow::open(cfg, &err);
    if (!win) GTEST_SKIP() << "X display not reachable: " << err;
    std::string drawer = win->drawer();
    if (drawer.rfind("opengl", 0) == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        ASSERT_TRUE(getString);
        const unsigned char* gl = getString(0x1F01 /* GL_RENDERER */);
        ASSERT_TRUE(gl);
        EXPECT_FALSE(plsdl::SdlWindow::softwareGl(reinterpret_cast<const char*>(gl))) << gl;
    } else {
        EXPECT_EQ(drawer, "software");
        // Its frames reach the window without another GL renderer in between.
        const char* fb = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        EXPECT_TRUE(fb && std::strcmp(fb, "0") == 0);
    }
}

}  // namespace
