/*
 * Keeps a directory of the in-memory file system across page loads in two stores: IndexedDB,
 * synced asynchronously as a whole, and localStorage, which takes small files one at a time before
 * the call returns. Mounting loads IndexedDB first, then lays the localStorage copies over it, and
 * only then reports readiness. From then on mirrorFile and persistNow carry changes out;
 * persistNow does nothing until a mount has succeeded.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <cstdio>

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
        // Runs the ready callback with false before mountPersistentDir has returned.
        _pl_idbfs_loaded(0);
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) console.log("web: IndexedDB storage not readable (" + err + "); progress lasts only as long as the page");
        // The copies in localStorage are the latest of every small file.
        var restored = 0;
        try {
            var prefix = "pairlink-file:" + dir + "/";
            for (var i = 0; i < localStorage.length; ++i) {
                var key = localStorage.key(i);
                if (key.indexOf(prefix) !== 0) continue;
                var path = key.substring("pairlink-file:".length);
                if (path.indexOf("/../") >= 0 || path.indexOf("/./") >= 0) continue;
                var bin = atob(localStorage.getItem(key));
                var bytes = new Uint8Array(bin.length);
                for (var j = 0; j < bin.length; ++j) bytes[j] = bin.charCodeAt(j);
                // Only files that differ are written and counted, so an identical copy causes no
                // new sync. A missing file makes readFile throw, which leaves same false and
                // restores it.
                var same = false;
                try {
                    var have = FS.readFile(path);
                    same = have.length === bytes.length && have.every(function(v, k) { return v === bytes[k]; });
                } catch (e) {}
                if (!same) { FS.writeFile(path, bytes); ++restored; }
            }
        } catch (e) {
            console.log("web: the copies in localStorage are not readable (" + e + "); IndexedDB's are used");
        }
        if (restored) console.log("web: " + restored + " file(s) newer in localStorage than in IndexedDB restored");
        _pl_idbfs_loaded(err ? 0 : 1);
        // Must follow pl_idbfs_loaded, which sets the flag persistNow checks.
        if (restored && !err) _pl_idbfs_restored();
    });
});

EM_JS(void, pl_mirror_file, (const char* pathPtr, const uint8_t* data, int len), {
    var key = "pairlink-file:" + UTF8ToString(pathPtr);
    try {
        if (len < 0) { localStorage.removeItem(key); return; }
        var s = "";
        // Each byte becomes one call argument, and engines limit their number, hence the pieces:
        // 20000 bytes go as 8192, 8192 and 3616.
        for (var i = 0; i < len; i += 8192)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(len, i + 8192)));
        localStorage.setItem(key, btoa(s));
    } catch (e) {
        // A copy that could not be replaced (quota full) must go: at the next load the old one
        // would overwrite the newer file from IndexedDB.
        try { localStorage.removeItem(key); } catch (e2) {}
    }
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

extern "C" EMSCRIPTEN_KEEPALIVE void pl_idbfs_restored() { plweb::persistNow(); }

extern "C" EMSCRIPTEN_KEEPALIVE void pl_idbfs_persisted(int ok) {
    (void)ok;
    g_running = false;
    // Failed syncs count too.
    ++g_done;
    // Requests made during a sync merge: three calls meanwhile lead to one further sync. g_running
    // is cleared first, or persistNow would only queue itself again.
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

void mirrorFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    bool ok = f != nullptr;
    if (f) {
        char buf[16384];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= kMirrorMax)
            bytes.append(buf, n);
        ok = !std::ferror(f);
        std::fclose(f);
    }
    if (!ok || bytes.size() > kMirrorMax) {
        // Length -1 removes the copy, so a deleted or outgrown file does not come back in its old
        // state at the next load.
        pl_mirror_file(path.c_str(), nullptr, -1);
        return;
    }
    pl_mirror_file(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                   static_cast<int>(bytes.size()));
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

// 0 when idle, 1 while a sync runs, 2 when another is to follow it.
int persistsPending() { return (g_running ? 1 : 0) + (g_again ? 1 : 0); }
int persistsDone() { return g_done; }

}  // namespace plweb
