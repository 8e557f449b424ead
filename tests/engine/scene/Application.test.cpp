/*
 * Checks the state Application shares across the process: the current instance, the URL opener,
 * the GL attributes and the view flag. One test walks through them in turn, with a log sink
 * capturing what openURL reports when no opener is set.
 */
#include "engine/scene/Application.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

using namespace eng;

namespace {
struct App : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

TEST(Application, InstanceUrlOpenerAndSettings) {
    std::vector<std::string> lines;
    LogSink old = setLogSink([&](const std::string& l) { lines.push_back(l); });
    {
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(app.openURL("https://example.invalid/privacy"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("https://example.invalid/privacy"), std::string::npos);
        std::string opened;
        // The opener's false must come back through openURL.
        Application::setUrlOpener([&](const std::string& u) {
            opened = u;
            return false;
        });
        EXPECT_FALSE(app.openURL("market://details?id=x"));
        EXPECT_EQ(opened, "market://details?id=x");
        // The opener holds a reference to the local string opened, so it is removed before that
        // string dies.
        Application::setUrlOpener(nullptr);
        GLContextAttrs attrs;
        attrs.depthBits = 16;
        Application::setGLContextAttrs(attrs);
        EXPECT_EQ(Application::getGLContextAttrs().depthBits, 16);
        EXPECT_TRUE(Application::hasView());
        Application::setHasView(false);
        EXPECT_FALSE(Application::hasView());
        Application::setHasView(true);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    setLogSink(old);
}
