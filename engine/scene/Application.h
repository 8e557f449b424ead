// The game's application delegate derives from this; the executable creates it,
// calls applicationDidFinishLaunching once and forwards lifecycle events.
#pragma once
#include <functional>
#include <string>

namespace eng {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& a);
    static GLContextAttrs getGLContextAttrs();

    // Opens a web page or store link; the platform decides how (logged by default).
    bool openURL(const std::string& url);
    using UrlOpener = std::function<bool(const std::string&)>;
    static void setUrlOpener(UrlOpener fn);

    // Whether the platform already made a drawing view (always true except where
    // the game must create its own window).
    static bool hasView();
    static void setHasView(bool v);
};

}  // namespace eng
