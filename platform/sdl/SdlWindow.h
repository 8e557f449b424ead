// SDL video start-up: the window, its SDL renderer and our SdlRenderer on top.
// The window keeps the game's aspect ratio at a size that fits the desktop; the
// game itself always draws at its frame size (see SdlRenderer).
#pragma once
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace plsdl {

class SdlRenderer;

struct WindowConfig {
    int frameW = 1080, frameH = 2400;  // pixels the game measures (--screen)
    bool visible = true;               // false for the driver's pixel backend
    std::string title = "Pairlink";
    std::string font;  // "" = find one (findFont)
};

class SdlWindow {
public:
    // Null (and *error says what is missing) when there is no display or SDL fails.
    static std::unique_ptr<SdlWindow> open(const WindowConfig& cfg, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return win_; }
    SdlRenderer& renderer() const { return *renderer_; }
    uint32_t windowId() const;

    // True when a display looks reachable: DISPLAY or WAYLAND_DISPLAY is set, or
    // SDL_VIDEODRIVER names a driver explicitly (offscreen, dummy, ...).
    static bool displayConfigured();
    // Window size in screen coordinates for a frame inside a usable desktop area:
    // the frame's aspect, at most 90 % of the area, never larger than the frame.
    static void fitWindow(int frameW, int frameH, int areaW, int areaH, int* w, int* h);
    // True for a GL_RENDERER string of a GL that runs on the CPU (llvmpipe and the like).
    static bool softwareGl(const char* glRenderer);
    // False when the machine plainly has no GPU to drive: no DRM device node under
    // devDir (/dev/dri/card*, /dev/dri/renderD*, /dev/nvidia*), or LIBGL_ALWAYS_SOFTWARE
    // asks for software GL. Checked before building a GL context that would only be
    // emulated on the CPU and thrown away.
    static bool gpuLikely(const std::string& devDir = "/dev");
    // The SDL renderer drawing into the window ("software", "opengl", ...).
    std::string drawer() const;

private:
    SdlWindow() = default;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool videoInit_ = false;
};

}  // namespace plsdl
