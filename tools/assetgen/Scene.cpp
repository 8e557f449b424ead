/*
 * Builds scene files as JSON text by joining strings. Nodes store each value already turned into
 * JSON, and toJson walks the tree and writes those texts unchanged, children after the node's own
 * keys. Order is insertion order throughout, which keeps the output repeatable.
 */
#include "tools/assetgen/Scene.h"

#include <cmath>
#include <cstdio>

namespace assetgen {
namespace json {

std::string str(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Values within 1e-9 of a whole number are written without a decimal point, so 3.0 gives "3".
// Others are rounded to four decimals and lose their trailing zeros: 0.125 becomes "0.1250", then
// "0.125".
std::string num(double v) {
    if (std::fabs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    return s;
}

std::string pair(double a, double b) { return "[" + num(a) + ", " + num(b) + "]"; }
std::string rgb(Rgba c) { return "[" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + "]"; }
std::string rgba(Rgba c) {
    return "[" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + ", " + num(c.a) + "]";
}

}  // namespace json

namespace {

const char* propName(Prop p) {
    switch (p) {
        case Prop::X:
            return "x";
        case Prop::Y:
            return "y";
        case Prop::SCALE_X:
            return "scaleX";
        case Prop::SCALE_Y:
            return "scaleY";
        case Prop::ROTATION:
            return "rotation";
        case Prop::OPACITY:
            return "opacity";
        case Prop::VISIBLE:
            return "visible";
    }
    return "x";
}

}  // namespace

// Replacing keeps the key's first position: x, y, then x again still writes x first. The text goes
// out verbatim, so a string value must come through json::str. Don't set "type", "name" or
// "children" here, as toJson writes those itself.
SceneNode& SceneNode::set(const std::string& key, std::string jsonText) {
    for (auto& kv : keys)
        if (kv.first == key) {
            kv.second = std::move(jsonText);
            return *this;
        }
    keys.emplace_back(key, std::move(jsonText));
    return *this;
}

SceneNode& SceneNode::pos(double x, double y) {
    set("x", json::num(x));
    return set("y", json::num(y));
}

// The opening brace is not indented, because the parent has already written the padding; indent
// applies to the child lines and the closing bracket.
std::string SceneNode::toJson(int indent) const {
    std::string pad(size_t(indent), ' ');
    std::string out = "{\"type\": " + json::str(type) + ", \"name\": " + json::str(name);
    for (const auto& kv : keys) out += ", " + json::str(kv.first) + ": " + kv.second;
    if (!children.empty()) {
        out += ", \"children\": [\n";
        for (size_t i = 0; i < children.size(); ++i) {
            out += pad + "  " + children[i].toJson(indent + 2);
            out += i + 1 < children.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    }
    return out + "}";
}

std::string SceneDoc::toJson() const {
    std::string out = "{\n\"version\": 1,\n\"root\": " + root.toJson(0);
    // With a duration of 0 the tracks are left out too, even if they have keys.
    if (timeline.duration > 0) {
        out += ",\n\"timeline\": {\"duration\": " + json::num(timeline.duration) + ", \"tracks\": [";
        for (size_t i = 0; i < timeline.tracks.size(); ++i) {
            const Track& t = timeline.tracks[i];
            out += i ? ",\n  " : "\n  ";
            out += "{\"node\": " + json::str(t.node) + ", \"prop\": " + json::str(propName(t.prop)) +
                   ", \"keys\": [";
            for (size_t k = 0; k < t.keys.size(); ++k)
                out += (k ? ", " : "") + json::pair(t.keys[k].first, t.keys[k].second);
            out += "]}";
        }
        out += "\n]}";
    }
    return out + "\n}\n";
}

}  // namespace assetgen
