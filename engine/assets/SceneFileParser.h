// The scene-file JSON read into a plain description, checked as a whole before
// any node is made, so a file is either taken entirely or refused.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/SceneFile.h"
#include "engine/base/Types.h"

namespace eng {
namespace scenefile {

enum class Kind {
    Node,
    Layer,
    Sprite,
    Rect,
    Label,
    Button,
    TextAtlas,
    LoadingBar,
    Panel,
    ScrollView,
    SceneFile
};

struct NodeDesc {
    Kind kind = Kind::Node;
    // Common keys; only those present in the file are applied (a nested file keeps its own otherwise).
    std::optional<std::string> name;
    std::optional<int> tag, z;
    std::optional<float> x, y, rotation;
    std::optional<Vec2> anchor, scale;
    std::optional<Size> size;
    std::optional<uint8_t> opacity;
    std::optional<bool> visible, touch;
    std::optional<Color3B> color;

    // Type keys.
    std::string file, text, normal, pressed, disabled, title, charMap, startChar = "0";
    Color4B fill{255, 255, 255, 255};
    float fontSize = 24, titleSize = 28, percent = 0;
    int align = 1;  // 0 left, 1 centre, 2 right
    std::optional<Color3B> titleColor, bgColor;
    std::optional<uint8_t> bgOpacity;
    bool zoomOnPress = false;
    std::optional<bool> clip;
    int itemWidth = 0, itemHeight = 0;
    float maxWidth = 0;      // TextAtlas: 0 for no limit
    bool fromRight = false;  // LoadingBar direction
    std::optional<Size> inner;
    int scrollDir = 0;  // 0 vertical, 1 horizontal, 2 both

    std::vector<NodeDesc> children;
};

struct FileDesc {
    NodeDesc root;
    int duration = 0;
    std::vector<ActionTimeline::Track> tracks;
};

// False with a reason (naming the offending key) when the text is not a valid scene file.
bool parse(const std::string& json, FileDesc* out, std::string* error);

}  // namespace scenefile
}  // namespace eng
