/*
 * Writes generated pictures, scene files and sounds through Output, and builds scene nodes whose
 * content size comes from the pictures they show. image() records each size in sizes_, and
 * sprite(), button() and loadingBar() read it back, so a picture has to go through image() before
 * a node that shows it is built. The free functions at the end need no picture and touch no shared
 * state.
 */
#include "tools/assetgen/Assets.h"

#include <cstdio>
#include <cstdlib>

namespace assetgen {

// A name shorter than four characters simply compares unequal. One prefix is removed:
// "res/ui/a.png" becomes "ui/a.png", while "ui/a.png" is returned as it is.
std::string Assets::fileFor(const std::string& gameName) {
    return gameName.compare(0, 4, "res/") == 0 ? gameName.substr(4) : gameName;
}

void Assets::image(const std::string& path, const Canvas& c) {
    // The first canvas for a path wins, so shared icons and captions can be requested repeatedly;
    // a different picture needs a different path.
    if (hasImage(path)) return;
    sizes_[path] = {c.width(), c.height()};
    out_.writePng(fileFor(path), c);
}

const std::pair<int, int>& Assets::sizeOf(const std::string& path) const {
    auto it = sizes_.find(path);
    if (it == sizes_.end()) {
        // A scene naming an image we never made is a bug in the generator itself.
        std::fprintf(stderr, "assetgen: a scene refers to %s, which was not generated\n", path.c_str());
        std::abort();
    }
    return it->second;
}

int Assets::width(const std::string& path) const { return sizeOf(path).first; }
int Assets::height(const std::string& path) const { return sizeOf(path).second; }

void Assets::scene(const std::string& path, const SceneDoc& doc) {
    out_.writeText(fileFor(path), doc.toJson());
}

void Assets::sound(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    out_.writeWav(fileFor(path), samples, rate);
}

SceneNode Assets::sprite(const std::string& name, const std::string& file, double x, double y) const {
    SceneNode n("Sprite", name);
    n.pos(x, y).size(width(file), height(file)).set("file", json::str(file));
    return n;
}

SceneNode Assets::button(const std::string& name, const std::string& normal, const std::string& pressed,
                         double x, double y) const {
    SceneNode n("Button", name);
    // The size comes from the normal picture alone, so the pressed one should have the same
    // dimensions.
    n.pos(x, y).size(width(normal), height(normal));
    n.set("normal", json::str(normal)).set("pressed", json::str(pressed)).set("disabled", json::str(""));
    n.set("zoomOnPress", "true");
    return n;
}

SceneNode Assets::atlas(const std::string& name, const std::string& text, const AtlasFont& f, double x,
                        double y) const {
    // Cell sizes come from the font, so the looked-up size is dropped; the call is here to abort
    // when the font's picture was never generated.
    sizeOf(f.file);
    SceneNode n("TextAtlas", name);
    n.pos(x, y).set("text", json::str(text)).set("charMap", json::str(f.file));
    n.set("itemWidth", json::num(f.itemWidth)).set("itemHeight", json::num(f.itemHeight));
    n.set("startChar", json::str(f.startChar));
    return n;
}

SceneNode Assets::loadingBar(const std::string& name, const std::string& file, double percent, double x,
                             double y) const {
    SceneNode n("LoadingBar", name);
    n.pos(x, y).size(width(file), height(file)).set("file", json::str(file));
    n.set("percent", json::num(percent)).set("direction", json::str("left"));
    return n;
}

SceneNode node(const std::string& name, double x, double y) {
    SceneNode n("Node", name);
    n.pos(x, y);
    return n;
}

SceneNode panel(const std::string& name, double x, double y, double w, double h, Rgba color, int opacity) {
    SceneNode n("Panel", name);
    n.pos(x, y).size(w, h).set("bgColor", json::rgb(color)).set("bgOpacity", json::num(opacity));
    return n;
}

SceneNode rect(const std::string& name, double x, double y, double w, double h, Rgba fill) {
    SceneNode n("Rect", name);
    n.pos(x, y).size(w, h).set("fill", json::rgba(fill));
    return n;
}

SceneNode scrollView(const std::string& name, double x, double y, double w, double h, double innerW,
                     double innerH, const std::string& direction) {
    SceneNode n("ScrollView", name);
    // The black background gets opacity 0. w and h are the visible window, innerW and innerH the
    // area that scrolls inside it.
    n.pos(x, y).size(w, h).set("bgColor", json::rgb(Rgba(0, 0, 0))).set("bgOpacity", "0");
    n.set("touch", "true").set("clip", "true");
    n.set("inner", json::pair(innerW, innerH)).set("direction", json::str(direction));
    return n;
}

SceneNode sceneFile(const std::string& name, const std::string& file, double x, double y) {
    SceneNode n("SceneFile", name);
    // Unlike an image name, the scene name is not looked up here, so it has to match the written
    // scene's name exactly.
    n.pos(x, y).set("file", json::str(file));
    return n;
}

}  // namespace assetgen
