/*
 * Holds the process-wide application state: the current instance, context attributes, URL opener
 * and view flag.
 */
#include "engine/scene/Application.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
GLContextAttrs g_attrs;
Application::UrlOpener g_opener;
bool g_hasView = true;
}  // namespace

Application::Application() {
    if (g_instance) log("Application: a second instance replaces the first");
    g_instance = this;
}

Application::~Application() {
    // If B replaced A, destroying A must leave B registered, hence the comparison.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

void Application::setGLContextAttrs(const GLContextAttrs& a) { g_attrs = a; }
GLContextAttrs Application::getGLContextAttrs() { return g_attrs; }

bool Application::openURL(const std::string& url) {
    if (url.empty()) {
        log("Application::openURL: empty address ignored");
        return false;
    }
    // Observers hear of the address before the opener runs, so they're told even when it then
    // returns false.
    Director::getInstance()->notifyOpenURL(url);
    if (g_opener) return g_opener(url);
    log("openURL: %s", url.c_str());
    return true;
}

// An empty function removes the opener, and openURL goes back to logging and returning true.
void Application::setUrlOpener(UrlOpener fn) { g_opener = std::move(fn); }

bool Application::hasView() { return g_hasView; }
void Application::setHasView(bool v) { g_hasView = v; }

}  // namespace eng
