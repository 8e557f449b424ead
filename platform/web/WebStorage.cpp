#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include "engine/base/Log.h"

namespace {
std::function<void(bool)> g_ready;
bool g_mounted = false, g_running = false, g_again = false;
int g_done = 0;
}  // namespace

// clang-format off
EM_JS(void, pl_idbfs_mount, (const char* dirPtr), {
    var dir = UTF8ToString(dirPtr);
    try { FS.mkdirTree(dir); } catch (e) {}
    try {
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.log("web: cannot mount IndexedDB storage at " + dir + ": " + e);
        _pl_idbfs_loaded(0);
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) console.log("web: IndexedDB storage not readable (" + err + "); progress lasts only as long as the page");
        _pl_idbfs_loaded(err ? 0 : 1);
    });
});

EM_JS(void, pl_idbfs_persist, (), {
    FS.syncfs(false, function(err) {
        if (err) console.log("web: writing to IndexedDB failed (" + err + "); the next save tries again");
        _pl_idbfs_persisted(err ? 0 : 1);
    });
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void pl_idbfs_loaded(int ok) {
    g_mounted = ok != 0;
    if (auto ready = std::move(g_ready)) ready(ok != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void pl_idbfs_persisted(int ok) {
    (void)ok;
    g_running = false;
    ++g_done;
    if (g_again) {
        g_again = false;
        plweb::persistNow();
    }
}

namespace plweb {

void mountPersistentDir(const std::string& dir, std::function<void(bool)> ready) {
    g_ready = std::move(ready);
    pl_idbfs_mount(dir.c_str());
}

void persistNow() {
    if (!g_mounted) return;
    if (g_running) {
        g_again = true;
        return;
    }
    g_running = true;
    pl_idbfs_persist();
}

int persistsPending() { return (g_running ? 1 : 0) + (g_again ? 1 : 0); }
int persistsDone() { return g_done; }

}  // namespace plweb
