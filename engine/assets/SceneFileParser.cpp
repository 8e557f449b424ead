/*
 * Turns the JSON text of a scene file into a FileDesc, a plain description, without creating nodes
 * or opening nested files. parse() reads the text with rapidjson under a depth cap, then a Parser
 * walks the document, checks the values it reads and keeps the first error with its path, such as
 * root.children[2].x. An absent optional key leaves its field alone, so the builder can tell unset
 * from set. The caller gets the description only when the whole file passes.
 */
#include "engine/assets/SceneFileParser.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/assets/JsonDepthGuard.h"

namespace eng {
namespace scenefile {
namespace {

using rapidjson::SizeType;
using Value = rapidjson::Value;

// The deepest JSON a file of kMaxDepth nested nodes can need: the document,
// "root", then an object and a "children" array per level, plus a small array
// inside a node (colours, sizes) or the timeline's key pairs.
constexpr int kMaxJsonDepth = 2 * SceneFile::kMaxDepth + 4;

// Holds the error state for one file. Its checks return false on failure and callers pass that
// straight up, so a description may be half filled by then; parse() drops it in that case.
class Parser {
public:
    std::string error;

    // Keeps the first message, which is the innermost and most exact one, and returns false so
    // that callers can write "return fail(...)".
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    bool number(const Value& v, const std::string& where, float* out) {
        if (!v.IsNumber()) return fail(where, "expected a number");
        double d = v.GetDouble();
        // Beyond this a float coordinate is meaningless (and would become inf).
        if (!std::isfinite(d) || std::fabs(d) > 1e9) return fail(where, "number out of range");
        *out = static_cast<float>(d);
        return true;
    }
    bool integer(const Value& v, const std::string& where, int lo, int hi, int* out) {
        // 30 and 30.0 are the same frame; 30.5 is not an integer.
        if (!v.IsNumber()) return fail(where, "expected an integer");
        // A double holds every 32-bit integer exactly, so the range test below is exact for the
        // full int range.
        double d = v.GetDouble();
        if (d != std::floor(d)) return fail(where, "expected an integer");
        // Tested before the cast, because converting a double outside the range of int is
        // undefined. A value such as 1e300 passes the floor test and is stopped here.
        if (d < lo || d > hi)
            return fail(where, "expected " + std::to_string(lo) + ".." + std::to_string(hi));
        *out = static_cast<int>(d);
        return true;
    }
    // Goes through integer(), so 255 and 255.0 pass while 256, -1 and 0.5 are refused.
    bool byte(const Value& v, const std::string& where, uint8_t* out) {
        int i = 0;
        if (!integer(v, where, 0, 255, &i)) return false;
        *out = static_cast<uint8_t>(i);
        return true;
    }
    bool boolean(const Value& v, const std::string& where, bool* out) {
        if (!v.IsBool()) return fail(where, "expected true or false");
        *out = v.GetBool();
        return true;
    }
    bool string(const Value& v, const std::string& where, std::string* out) {
        if (!v.IsString()) return fail(where, "expected a string");
        // The explicit length keeps text after an escaped zero character, which a plain C string
        // copy would cut off.
        out->assign(v.GetString(), v.GetStringLength());
        return true;
    }
    // The first output may already be written when the second element fails, so callers copy the
    // pair on after success.
    bool pair(const Value& v, const std::string& where, float* a, float* b) {
        if (!v.IsArray() || v.Size() != 2) return fail(where, "expected [a, b]");
        return number(v[0], where + "[0]", a) && number(v[1], where + "[1]", b);
    }
    // The array must have exactly n elements, and out needs room for n bytes. A bad element is
    // reported with its index, for example root.color[1].
    bool color(const Value& v, const std::string& where, size_t n, uint8_t* out) {
        if (!v.IsArray() || v.Size() != n)
            return fail(where, n == 3 ? "expected [r, g, b]" : "expected [r, g, b, a]");
        for (SizeType i = 0; i < n; ++i)
            if (!byte(v[i], where + "[" + std::to_string(i) + "]", &out[i])) return false;
        return true;
    }
    bool color3(const Value& v, const std::string& where, std::optional<Color3B>* out) {
        // Collected in a local array, so the optional is set only after all three channels have
        // passed.
        uint8_t c[3];
        if (!color(v, where, 3, c)) return false;
        *out = Color3B(c[0], c[1], c[2]);
        return true;
    }
    bool size(const Value& v, const std::string& where, std::optional<Size>* out) {
        float w, h;
        if (!pair(v, where, &w, &h)) return false;
        // Zero is allowed; a width or height below zero is refused.
        if (w < 0 || h < 0) return fail(where, "negative size");
        *out = Size(w, h);
        return true;
    }
    // Gives the position of the matching name, so the order of the list is part of the meaning:
    // callers cast the index to an enum or store it as a setting. The match is case-sensitive, and
    // without one the output is left alone, with the accepted names in the error.
    bool choice(const Value& v, const std::string& where, std::initializer_list<const char*> names,
                int* out) {
        if (!v.IsString()) return fail(where, "expected a string");
        int i = 0;
        for (const char* n : names) {
            if (std::strcmp(v.GetString(), n) == 0) {
                *out = i;
                return true;
            }
            ++i;
        }
        std::string all;
        for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + "\"" + n + "\"";
        return fail(where, "expected one of " + all);
    }

    // Reports an unknown name by its result alone; node() adds the message, since it knows the
    // path.
    bool kind(const std::string& t, Kind* out) {
        static const struct {
            const char* name;
            Kind kind;
        } kTypes[] = {
            {"Node", Kind::Node},           {"Layer", Kind::Layer},
            {"Sprite", Kind::Sprite},       {"Rect", Kind::Rect},
            {"Label", Kind::Label},         {"Button", Kind::Button},
            {"TextAtlas", Kind::TextAtlas}, {"LoadingBar", Kind::LoadingBar},
            {"Panel", Kind::Panel},         {"ScrollView", Kind::ScrollView},
            {"SceneFile", Kind::SceneFile},
        };
        for (auto& e : kTypes)
            if (t == e.name) {
                *out = e.kind;
                return true;
            }
        return false;
    }

    // Reads one node and, through its children, the tree below it. The root has depth 0, so a node
    // at depth 64 still passes and one at 65 is refused. Keys that no check asks for are ignored.
    bool node(const Value& v, const std::string& where, int depth, NodeDesc* d) {
        if (depth > SceneFile::kMaxDepth)
            return fail("root", "nodes nested deeper than " + std::to_string(SceneFile::kMaxDepth));
        if (!v.IsObject()) return fail(where, "expected a node object");
        // Gives null for an absent key. FindMember needs an object, which the check above ensures,
        // and if a key is repeated the first one counts.
        auto has = [&](const char* key) -> const Value* {
            auto it = v.FindMember(key);
            return it == v.MemberEnd() ? nullptr : &it->value;
        };
        auto at = [&](const char* key) { return where + "." + key; };
        const Value* k;

        // Read before the rest because typeKeys() picks its keys by d->kind. Without a type, the
        // kind that NodeDesc starts with stays.
        if ((k = has("type"))) {
            std::string t;
            if (!string(*k, at("type"), &t)) return false;
            if (!kind(t, &d->kind)) return fail(at("type"), "unknown type \"" + t + "\"");
        }
        if ((k = has("name"))) {
            std::string n;
            if (!string(*k, at("name"), &n)) return false;
            d->name = n;
        }
        int i;
        float f, g;
        if ((k = has("tag"))) {
            if (!integer(*k, at("tag"), INT32_MIN, INT32_MAX, &i)) return false;
            d->tag = i;
        }
        if ((k = has("z"))) {
            if (!integer(*k, at("z"), -1000000, 1000000, &i)) return false;
            d->z = i;
        }
        if ((k = has("x"))) {
            if (!number(*k, at("x"), &f)) return false;
            d->x = f;
        }
        if ((k = has("y"))) {
            if (!number(*k, at("y"), &f)) return false;
            d->y = f;
        }
        if ((k = has("rotation"))) {
            if (!number(*k, at("rotation"), &f)) return false;
            d->rotation = f;
        }
        if ((k = has("anchor"))) {
            if (!pair(*k, at("anchor"), &f, &g)) return false;
            d->anchor = Vec2(f, g);
        }
        if ((k = has("scale"))) {
            // One number scales both axes: 2 becomes (2, 2), while [2, 0.5] sets them apart.
            if (k->IsArray()) {
                if (!pair(*k, at("scale"), &f, &g)) return false;
                d->scale = Vec2(f, g);
            } else {
                if (!number(*k, at("scale"), &f)) return false;
                d->scale = Vec2(f, f);
            }
        }
        if ((k = has("size")) && !size(*k, at("size"), &d->size)) return false;
        if ((k = has("opacity"))) {
            uint8_t o;
            if (!byte(*k, at("opacity"), &o)) return false;
            d->opacity = o;
        }
        bool b;
        if ((k = has("visible"))) {
            if (!boolean(*k, at("visible"), &b)) return false;
            d->visible = b;
        }
        if ((k = has("color")) && !color3(*k, at("color"), &d->color)) return false;

        if (!typeKeys(v, where, d)) return false;

        if ((k = has("children"))) {
            if (!k->IsArray()) return fail(at("children"), "expected an array of nodes");
            // Sized in one go before the recursion, so the pointers to the elements stay valid
            // while the children are filled in.
            d->children.resize(k->Size());
            for (SizeType c = 0; c < k->Size(); ++c)
                if (!node((*k)[c], at("children") + "[" + std::to_string(c) + "]", depth + 1,
                          &d->children[c]))
                    return false;
        }
        return true;
    }

    // Checks the keys that belong to the node's kind. A key of another kind, such as "text" on a
    // Sprite, is neither read nor refused. Expects v to be an object and d->kind to be set, as
    // node() arranges.
    bool typeKeys(const Value& v, const std::string& where, NodeDesc* d) {
        auto has = [&](const char* key) -> const Value* {
            auto it = v.FindMember(key);
            return it == v.MemberEnd() ? nullptr : &it->value;
        };
        auto at = [&](const char* key) { return where + "." + key; };
        // This helper and the two after it count an absent key as success and keep the field's
        // default, so they can be chained with || and stop at the first bad value.
        auto str = [&](const char* key, std::string* out) {
            const Value* k = has(key);
            return !k || string(*k, at(key), out);
        };
        auto num = [&](const char* key, float* out) {
            const Value* k = has(key);
            return !k || number(*k, at(key), out);
        };
        auto flag = [&](const char* key, bool* out) {
            const Value* k = has(key);
            return !k || boolean(*k, at(key), out);
        };
        // Stored only when the key is there, because the default depends on the kind: build()
        // turns touch on for buttons and scroll views and off for panels.
        auto touch = [&]() {
            const Value* k = has("touch");
            bool b = false;
            if (k && !boolean(*k, at("touch"), &b)) return false;
            if (k) d->touch = b;
            return true;
        };
        // Shared by Panel and ScrollView. The background keys stay optional, as build() turns the
        // background on when either one is set.
        auto panel = [&]() {
            const Value* k;
            if ((k = has("bgColor")) && !color3(*k, at("bgColor"), &d->bgColor)) return false;
            if ((k = has("bgOpacity"))) {
                uint8_t o;
                if (!byte(*k, at("bgOpacity"), &o)) return false;
                d->bgOpacity = o;
            }
            if ((k = has("clip"))) {
                bool b = false;
                if (!boolean(*k, at("clip"), &b)) return false;
                d->clip = b;
            }
            return touch();
        };
        const Value* k;
        switch (d->kind) {
            case Kind::Node:
            case Kind::Layer:
                return true;
            case Kind::Sprite:
            case Kind::SceneFile:
                if (!str("file", &d->file)) return false;
                // A sprite may go without a file, but a nested scene has nothing to load without
                // one.
                if (d->kind == Kind::SceneFile && d->file.empty())
                    return fail(at("file"), "a SceneFile node needs a file");
                return true;
            case Kind::Rect:
                if ((k = has("fill"))) {
                    uint8_t c[4];
                    // Unlike "color", a fill needs its alpha: [255, 0, 0] is refused and [255, 0,
                    // 0, 255] passes.
                    if (!color(*k, at("fill"), 4, c)) return false;
                    d->fill = Color4B(c[0], c[1], c[2], c[3]);
                }
                return true;
            case Kind::Label:
                if (!str("text", &d->text) || !num("fontSize", &d->fontSize)) return false;
                if ((k = has("align")) && !choice(*k, at("align"), {"left", "center", "right"}, &d->align))
                    return false;
                return true;
            case Kind::Button:
                if (!str("normal", &d->normal) || !str("pressed", &d->pressed) ||
                    !str("disabled", &d->disabled) || !str("title", &d->title) ||
                    !num("titleSize", &d->titleSize) || !flag("zoomOnPress", &d->zoomOnPress) || !touch())
                    return false;
                if ((k = has("titleColor")) && !color3(*k, at("titleColor"), &d->titleColor)) return false;
                return true;
            case Kind::TextAtlas: {
                if (!str("text", &d->text) || !str("charMap", &d->charMap) ||
                    !str("startChar", &d->startChar))
                    return false;
                // size() counts bytes, so an empty string and a character that takes several bytes
                // in UTF-8 are both refused.
                if (d->startChar.size() != 1) return fail(at("startChar"), "expected one character");
                if ((k = has("itemWidth")) && !integer(*k, at("itemWidth"), 0, 4096, &d->itemWidth))
                    return false;
                if ((k = has("itemHeight")) && !integer(*k, at("itemHeight"), 0, 4096, &d->itemHeight))
                    return false;
                if (!num("maxWidth", &d->maxWidth)) return false;
                // number() lets values up to 1e9 through, so the narrower range is checked here.
                if (d->maxWidth < 0 || d->maxWidth > 4096) return fail(at("maxWidth"), "expected 0 to 4096");
                return true;
            }
            case Kind::LoadingBar: {
                if (!str("file", &d->file) || !num("percent", &d->percent)) return false;
                // Starts at 0, the index of "left", so a bar without a direction does not fill
                // from the right.
                int dir = 0;
                if ((k = has("direction")) && !choice(*k, at("direction"), {"left", "right"}, &dir))
                    return false;
                d->fromRight = dir == 1;
                return true;
            }
            case Kind::Panel:
                return panel();
            case Kind::ScrollView:
                if (!panel()) return false;
                if ((k = has("inner")) && !size(*k, at("inner"), &d->inner)) return false;
                // Stores 0, 1 or 2, which build() casts to the scroll view's direction.
                if ((k = has("direction")) &&
                    !choice(*k, at("direction"), {"vertical", "horizontal", "both"}, &d->scrollDir))
                    return false;
                return true;
        }
        return true;
    }

    // Both keys are optional. Without tracks the result is a timeline that has its duration but
    // moves nothing. Node names are not compared with the tree; a track whose node is not found is
    // skipped when it plays.
    bool timeline(const Value& v, FileDesc* out) {
        const std::string where = "timeline";
        if (!v.IsObject()) return fail(where, "expected an object");
        auto it = v.FindMember("duration");
        // A day of frames is far more than any animation; the cap keeps frame arithmetic in range.
        if (it != v.MemberEnd() &&
            !integer(it->value, where + ".duration", 0, 60 * 60 * 60 * 24, &out->duration))
            return false;
        it = v.FindMember("tracks");
        if (it == v.MemberEnd()) return true;
        const Value& tracks = it->value;
        if (!tracks.IsArray()) return fail(where + ".tracks", "expected an array");
        for (SizeType t = 0; t < tracks.Size(); ++t) {
            std::string tw = where + ".tracks[" + std::to_string(t) + "]";
            const Value& tv = tracks[t];
            if (!tv.IsObject()) return fail(tw, "expected a track object");
            // The empty node name stays when "node" is absent, and startWithTarget() takes it as
            // the root.
            ActionTimeline::Track track{"", ActionTimeline::Prop::X, {}};
            auto m = tv.FindMember("node");
            if (m != tv.MemberEnd() && !string(m->value, tw + ".node", &track.node)) return false;
            m = tv.FindMember("prop");
            // A track must name its property, since there is no useful default. "keys" is required
            // as well, but an empty array passes and apply() skips such a track.
            if (m == tv.MemberEnd()) return fail(tw, "missing \"prop\"");
            int prop = 0;
            if (!choice(m->value, tw + ".prop",
                        {"x", "y", "scaleX", "scaleY", "rotation", "opacity", "visible"}, &prop))
                return false;
            // Works because the names above stand in the order of the Prop enum: "scaleX" has
            // index 2, and so does SCALE_X. A new property has to go into both at the same place.
            track.prop = static_cast<ActionTimeline::Prop>(prop);
            m = tv.FindMember("keys");
            if (m == tv.MemberEnd() || !m->value.IsArray())
                return fail(tw + ".keys", "expected an array of [frame, value]");
            const Value& keys = m->value;
            for (SizeType k = 0; k < keys.Size(); ++k) {
                std::string kw = tw + ".keys[" + std::to_string(k) + "]";
                const Value& kv = keys[k];
                if (!kv.IsArray() || kv.Size() != 2) return fail(kw, "expected [frame, value]");
                // A key may lie past the duration. With keys at 0 and 100 and a duration of 50,
                // playback stops halfway between the two values.
                ActionTimeline::Key key{0, 0};
                if (!integer(kv[0], kw + "[0]", 0, 60 * 60 * 60 * 24, &key.frame) ||
                    !number(kv[1], kw + "[1]", &key.value))
                    return false;
                // Frames must strictly rise, so a second key on frame 10 is refused. sample()
                // relies on this order when it searches for the keys around a frame.
                if (!track.keys.empty() && key.frame <= track.keys.back().frame)
                    return fail(kw, "keys out of frame order");
                track.keys.push_back(key);
            }
            out->tracks.push_back(std::move(track));
        }
        return true;
    }
};

}  // namespace

// On failure *out is left untouched and the reason goes to error, which may be null.
bool parse(const std::string& json, FileDesc* out, std::string* error) {
    rapidjson::Document doc;
    // Tells the depth cap apart from a plain syntax error, so the message can name the nesting
    // limit instead of an offset.
    bool tooDeep = false;
    rapidjson::ParseResult result =
        eng::parseJsonDepthCapped(doc, json.data(), json.size(), kMaxJsonDepth, &tooDeep);
    if (result.IsError()) {
        if (error) {
            if (tooDeep)
                *error = "nested deeper than " + std::to_string(SceneFile::kMaxDepth);
            else
                *error = std::string("JSON error at offset ") + std::to_string(result.Offset()) + ": " +
                         rapidjson::GetParseError_En(result.Code());
        }
        return false;
    }
    Parser p;
    // Filled locally and moved to the caller at the end, so a file that fails halfway leaves
    // nothing behind.
    FileDesc fd;
    // The lambda gives all the checks one exit, where the error is copied out once.
    bool ok = [&] {
        if (!doc.IsObject()) return p.fail("file", "expected an object");
        auto it = doc.FindMember("version");
        if (it != doc.MemberEnd()) {
            // A file without a version is accepted. IsInt() is stricter than integer() above: 1
            // passes, but 1.0 is refused.
            if (!it->value.IsInt() || it->value.GetInt() != 1)
                return p.fail("version", "only version 1 is known");
        }
        it = doc.FindMember("root");
        if (it == doc.MemberEnd()) return p.fail("file", "missing \"root\"");
        if (!p.node(it->value, "root", 0, &fd.root)) return false;
        it = doc.FindMember("timeline");
        if (it != doc.MemberEnd() && !p.timeline(it->value, &fd)) return false;
        return true;
    }();
    if (!ok) {
        if (error) *error = p.error;
        return false;
    }
    *out = std::move(fd);
    return true;
}

}  // namespace scenefile
}  // namespace eng
