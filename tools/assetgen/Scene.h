// Builders for our JSON scene files (docs/scene-format.md): a node tree with
// typed nodes, an optional timeline, written with stable key order so the
// output is byte-for-byte the same on every run.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

namespace json {
std::string str(const std::string& s);
std::string num(double v);
std::string pair(double a, double b);
std::string rgb(Rgba c);
std::string rgba(Rgba c);
inline std::string boolean(bool b) { return b ? "true" : "false"; }
}  // namespace json

struct SceneNode {
    std::string type = "Node";
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // key, JSON text; in writing order
    std::vector<SceneNode> children;

    SceneNode() = default;
    SceneNode(std::string t, std::string n) : type(std::move(t)), name(std::move(n)) {}

    // Sets a key (replacing an earlier value of the same key).
    SceneNode& set(const std::string& key, std::string jsonText);
    SceneNode& pos(double x, double y);
    SceneNode& size(double w, double h) { return set("size", json::pair(w, h)); }
    SceneNode& anchor(double ax, double ay) { return set("anchor", json::pair(ax, ay)); }
    SceneNode& scale(double s) { return set("scale", json::num(s)); }
    SceneNode& opacity(int o) { return set("opacity", json::num(o)); }
    SceneNode& visible(bool v) { return set("visible", json::boolean(v)); }
    SceneNode& z(int order) { return set("z", json::num(order)); }
    SceneNode& rotation(double deg) { return set("rotation", json::num(deg)); }
    SceneNode& tint(Rgba c) { return set("color", json::rgb(c)); }
    SceneNode& add(SceneNode child) {
        children.push_back(std::move(child));
        return *this;
    }

    std::string toJson(int indent) const;
};

enum class Prop { X, Y, SCALE_X, SCALE_Y, ROTATION, OPACITY, VISIBLE };

struct Track {
    std::string node;  // "" = the root
    Prop prop;
    std::vector<std::pair<int, double>> keys;
};

struct Timeline {
    int duration = 0;
    std::vector<Track> tracks;
    Timeline& track(std::string node, Prop p, std::vector<std::pair<int, double>> keys) {
        tracks.push_back({std::move(node), p, std::move(keys)});
        return *this;
    }
    // The same keys on scaleX and scaleY.
    Timeline& scaleTrack(const std::string& node, const std::vector<std::pair<int, double>>& keys) {
        track(node, Prop::SCALE_X, keys);
        return track(node, Prop::SCALE_Y, keys);
    }
};

struct SceneDoc {
    SceneNode root{"Node", "root"};
    Timeline timeline;  // written only when it has a duration
    std::string toJson() const;
};

}  // namespace assetgen
