// Scene-file instancing: what making a tile or opening a dialog costs once the
// file's prototype is cached (no file access, no JSON).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/TextureCache.h"

using namespace eng;

namespace {

// A dialog of 31 nodes: a panel, a title, six buttons with labels, an atlas,
// a bar, a scroll list of eight entries with icons, and a nested effect.
std::string dialogJson() {
    // The entries become a JSON array of their own, so the comma goes before each one but the
    // first; a trailing comma would not be valid JSON. They step down by 110: i = 0 gives y 900
    // and i = 7 gives y 130, within the list's inner height of 1000.
    std::string entries;
    for (int i = 0; i < 8; ++i) {
        if (i) entries += ",";
        entries += R"({"type": "Button", "name": "Button_)" + std::to_string(i) +
                   R"(", "normal": "b.png", "y": )" + std::to_string(900 - 110 * i) +
                   R"(, "children": [{"type": "Sprite", "name": "Sprite_icon", "file": "b.png"}]})";
    }
    // These follow the SceneFile entry in the root's children, so each one, the first included,
    // brings its own leading comma. x runs from 100 to 550.
    std::string buttons;
    for (int i = 0; i < 4; ++i)
        buttons += R"(, {"type": "Button", "name": "Button_bt)" + std::to_string(i) +
                   R"(", "normal": "b.png", "title": "OK", "x": )" + std::to_string(100 + 150 * i) + "}";
    // The timeline's track finds its target by name: renaming Sprite_bg means changing both
    // places. Likewise fx.csb and b.png must match the names Fixture writes.
    return R"({"version": 1, "root": {"name": "root", "size": [720, 1280], "children": [
        {"type": "Panel", "name": "Panel_bg", "bgColor": [0, 0, 0], "bgOpacity": 160, "size": [720, 1280], "touch": true},
        {"type": "Sprite", "name": "Sprite_bg", "file": "b.png", "x": 360, "y": 640},
        {"type": "Label", "name": "Text_title", "text": "Tasks", "fontSize": 40, "y": 1000},
        {"type": "TextAtlas", "name": "AtlasLabel_num", "text": "120", "charMap": "b.png", "itemWidth": 4, "itemHeight": 4},
        {"type": "LoadingBar", "name": "LoadingBar_percent", "file": "b.png", "percent": 40},
        {"type": "ScrollView", "name": "ScrollView_m", "size": [600, 700], "inner": [600, 1000], "children": [)" +
           entries + R"(]},
        {"type": "SceneFile", "name": "ProjectNode_fx", "file": "fx.csb", "x": 360}
        )" +
           buttons + R"(]},
      "timeline": {"duration": 60, "tracks": [{"node": "Sprite_bg", "prop": "scaleX", "keys": [[0, 1], [60, 1.1]]}]}})";
}

// Writes the scene files and their one image to disk and points the process-wide file utilities
// and caches at them for its lifetime. Because that state is shared, two fixtures must not be
// alive at once; each benchmark call builds its own as a local.
struct Fixture {
    std::string dir;
    Fixture() {
        // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer
        // to a literal.
        char tmpl[] = "/tmp/pairlink-bench-XXXXXX";
        dir = mkdtemp(tmpl) ? std::string(tmpl) + "/" : "/tmp/";
        // RGBA takes four bytes a pixel: 40 * 20 * 4 = 3200 bytes, each 200. Any failed write
        // aborts, so no timing comes from a half-made fixture.
        auto img = Image::create();
        if (!img->initWithRGBA(40, 20, std::vector<uint8_t>(40 * 20 * 4, 200)) ||
            !img->saveToPNG(dir + "b.png"))
            std::abort();
        auto& fu = FileUtils::getInstance();
        if (!fu.writeStringToFile(dialogJson(), dir + "Scene_Dialog.csb") ||
            !fu.writeStringToFile(
                R"({"root": {"children": [{"type": "Sprite", "file": "b.png"}, {"type": "Sprite", "file": "b.png"}]}})",
                dir + "fx.csb"))
            std::abort();
        // The caches are emptied so that nothing loaded earlier under the same bare names stands
        // in for the files just written.
        fu.setSearchPaths({dir});
        SceneFile::clearCache();
        TextureCache::getInstance().removeAllTextures();
    }
    ~Fixture() {
        SceneFile::clearCache();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().reset();
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
};

// Counts n itself plus its whole subtree, so a root with two leaf sprites gives 3. n must not be
// null.
size_t countNodes(const Node* n) {
    size_t c = 1;
    for (auto& k : n->getChildren()) c += countNodes(k.get());
    return c;
}

}  // namespace

static void BM_SceneFileInstanceOf30Nodes(benchmark::State& state) {
    Fixture f;
    // This check also loads the file and caches its prototype before the timed loop, which then
    // measures instancing alone.
    if (!SceneFile::isLoadable("Scene_Dialog.csb")) {
        state.SkipWithError("fixture did not load");
        return;
    }
    size_t nodes = countNodes(SceneFile::createNode("Scene_Dialog.csb"));
    for (auto _ : state) {
        // n goes out of scope at the end of each pass, so releasing the tree is part of the
        // measured time.
        RefPtr<Node> n = SceneFile::createNode("Scene_Dialog.csb");
        benchmark::DoNotOptimize(n.get());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["filesRead"] = static_cast<double>(SceneFile::filesRead());
}
BENCHMARK(BM_SceneFileInstanceOf30Nodes);

// The same with its timeline, as a screen opens it (node, timeline, bind, first frame).
static void BM_SceneFileInstanceWithTimeline(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        RefPtr<Node> n = SceneFile::createNode("Scene_Dialog.csb");
        RefPtr<ActionTimeline> tl = SceneFile::createTimeline("Scene_Dialog.csb");
        // The timeline is bound to the tree before the jump to frame 0, so that frame has nodes to
        // act on.
        tl->startWithTarget(n);
        tl->gotoFrameAndPlay(0, true);
        benchmark::DoNotOptimize(tl.get());
    }
}
BENCHMARK(BM_SceneFileInstanceWithTimeline);

// For scale: the first load (read, parse, build the prototype).
static void BM_SceneFileFirstLoad(benchmark::State& state) {
    Fixture f;
    SceneFile::isLoadable("fx.csb");
    for (auto _ : state) {
        // Dropping the prototypes happens off the clock and makes each pass load from disk again.
        // The texture cache is not emptied here.
        state.PauseTiming();
        SceneFile::clearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(SceneFile::isLoadable("Scene_Dialog.csb"));
    }
}
BENCHMARK(BM_SceneFileFirstLoad);
