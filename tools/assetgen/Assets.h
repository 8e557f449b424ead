// The generator's working context: writes images, scenes and sounds through
// Output and remembers every image's size, so the nodes that show an image get
// its exact content size. The node helpers below are the vocabulary the
// family modules build their scene files with.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Scene.h"

namespace assetgen {

// A character map for TextAtlas labels: equal cells in one row from startChar.
struct AtlasFont {
    std::string file;
    int itemWidth, itemHeight;
    std::string startChar;
};

class Assets {
public:
    explicit Assets(Output& out) : out_(out) {}

    // The file under the output folder (<build>/res) for a name as the game
    // writes it: names are resolved in "res/" and then in the resource root, so
    // a name that already starts with "res/" lives at the rest of its path.
    static std::string fileFor(const std::string& gameName);

    // Writes the image (once per path) and remembers its size.
    void image(const std::string& path, const Canvas& c);
    bool hasImage(const std::string& path) const { return sizes_.count(path) != 0; }
    int width(const std::string& path) const;
    int height(const std::string& path) const;
    void scene(const std::string& path, const SceneDoc& doc);
    void sound(const std::string& path, const std::vector<int16_t>& samples, int rate);
    Output& out() { return out_; }

    // Nodes that show an image; positions are the node's anchor point in the parent.
    SceneNode sprite(const std::string& name, const std::string& file, double x, double y) const;
    SceneNode button(const std::string& name, const std::string& normal, const std::string& pressed, double x,
                     double y) const;
    SceneNode atlas(const std::string& name, const std::string& text, const AtlasFont& f, double x,
                    double y) const;
    SceneNode loadingBar(const std::string& name, const std::string& file, double percent, double x,
                         double y) const;

private:
    const std::pair<int, int>& sizeOf(const std::string& path) const;
    Output& out_;
    std::map<std::string, std::pair<int, int>> sizes_;
};

// Nodes without images.
SceneNode node(const std::string& name, double x, double y);
// A coloured box; with touch off it only draws.
SceneNode panel(const std::string& name, double x, double y, double w, double h, Rgba color, int opacity);
SceneNode rect(const std::string& name, double x, double y, double w, double h, Rgba fill);
SceneNode scrollView(const std::string& name, double x, double y, double w, double h, double innerW,
                     double innerH, const std::string& direction);
// Another scene file instantiated here under this node's name.
SceneNode sceneFile(const std::string& name, const std::string& file, double x, double y);

}  // namespace assetgen
