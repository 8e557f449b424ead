// The generated resource tree (<build>/res): every file the game names is
// there with the nodes the game looks up, and every file in it is well formed:
// scenes parse, the engine's loader accepts them and they refer only to files
// that exist, pictures decode, sounds are PCM WAV.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <spng.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SceneFile.h"

namespace fs = std::filesystem;

namespace {

// Paths are built by plain concatenation (kRoot + "res/" + name), so the build must define
// PAIRLINK_RES_ROOT with a trailing slash; with "build" the result would be "buildres/...".
const std::string kRoot = PAIRLINK_RES_ROOT;

// The pattern may hold int conversions only, at most two. With a single conversion the surplus b
// is ignored by snprintf, which is why it can default to 0. Results longer than 127 characters are
// cut.
std::string fmt(const char* pattern, int a, int b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// A name as the game writes it, resolved like the game does: in "res/", then in the root.
std::string resolve(const std::string& name) {
    // Names that already start with "res/" work as well: "res/ui_ad_loading/X.csb" is tried as
    // "res/res/ui_ad_loading/X.csb" first, and when that does not exist it is taken from the root.
    // A name found in neither place comes back as the root path, so the failure shows up when the
    // caller opens or tests the file.
    std::string inRes = kRoot + "res/" + name;
    return fs::exists(inRes) ? inRes : kRoot + name;
}

// Returns false, with *out untouched, only when the file cannot be opened. An empty file reads as
// "" and still counts as success, so callers that need content must check for it themselves.
bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

// Depth-first search that tests the node itself before its children, so among several nodes of one
// name the first in document order wins. The pointer refers into the parsed document and is valid
// only as long as that document is.
const rapidjson::Value* findByName(const rapidjson::Value& node, const std::string& name) {
    if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString()) return &node;
    if (!node.HasMember("children")) return nullptr;
    for (const auto& c : node["children"].GetArray())
        if (const rapidjson::Value* hit = findByName(c, name)) return hit;
    return nullptr;
}

// Looks one level down and never at the node itself. This tells apart nodes that share a name at
// different depths, where findByName would return whichever comes first.
const rapidjson::Value* directChild(const rapidjson::Value& node, const std::string& name) {
    if (!node.HasMember("children")) return nullptr;
    for (const auto& c : node["children"].GetArray())
        if (c.HasMember("name") && name == c["name"].GetString()) return &c;
    return nullptr;
}

// What the tree must hold for one scene. An empty node list still demands that the file exists and
// parses.
struct Required {
    std::string file;
    // "A/B": B somewhere under A (each found by name, at any depth); "./A": a direct
    // child of the root; ":Type" checks the node type.
    std::vector<std::string> nodes;
    // When true the scene must have a timeline with a positive duration; false makes no demand,
    // and a timeline may still be there.
    bool timeline = false;
};

// Both ends are inclusive, and from > to gives an empty list. Only the pattern goes through fmt;
// prefix and suffix are added as they are. numbered("ScrollView_m/", "Button_%d", 0, 7,
// "/Sprite_best") gives eight paths, from "ScrollView_m/Button_0/Sprite_best" to
// "ScrollView_m/Button_7/Sprite_best".
std::vector<std::string> numbered(const std::string& prefix, const char* pattern, int from, int to,
                                  const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + fmt(pattern, i) + suffix);
    return out;
}

// Joins lists so that the tables below can mix fixed and numbered names. A bare braced list cannot
// be an operand of +, so the callers have to spell out std::vector<std::string>{...}.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Required> requiredScenes() {
    std::vector<Required> r;
    r.push_back({"Scene_Logo.csb", {"./Panel_bg"}, true});
    // Nine themes with fifteen values each: 9 * 15 * 2 = 270 element and line scenes. A new theme
    // or value means raising these bounds, and the theme lists further down that also run from 0
    // to 8.
    for (int t = 0; t <= 8; ++t) {
        for (int v = 0; v <= 14; ++v) {
            r.push_back({fmt("theme_%d/Node_element_ID_%d.csb", t, v), {"Sprite_Num:Sprite"}, true});
            r.push_back({fmt("theme_%d/Node_Line_ID_%d.csb", t, v), {}});
        }
        // Effects start at 1, so value 0 has an element and a line scene but needs no effect
        // scene. This adds 9 * 14 = 126 entries.
        for (int v = 1; v <= 14; ++v)
            r.push_back({fmt("theme_effect_%d/Node_Effect_ID_%d.csb", t, v), {}, true});
    }
    for (int id = 1; id <= 27; ++id) r.push_back({fmt("element/Node_Element_ADD_ID_%d.csb", id), {}});
    for (int id = 0; id <= 2; ++id) r.push_back({fmt("engine_effect/Node_E_Effect_ID_%d.csb", id), {}, true});
    r.push_back({"res/ui_ad_loading/Node_Ads_Load_Fail.csb", {}, true});
    r.push_back({"res/ui_ad_loading/Scene_AD_Loading.csb", {"./Panel_bg"}, true});

    // The ranges differ on purpose of the check: all eight buttons must exist as Button, 2 to 4
    // must also contain a Sprite_video, and 2 to 7 an AtlasLabel_num. Entries without ":Type"
    // accept a node of any type.
    r.push_back({"Scene_pairlink.csb",
                 numbered("", "Button_%d:Button", 0, 7) + numbered("", "Button_%d/Sprite_video", 2, 4) +
                     numbered("", "Button_%d/AtlasLabel_num:TextAtlas", 2, 7) +
                     std::vector<std::string>{"Sprite_Theme_bg:Sprite", "AtlasLabel_curscore:TextAtlas",
                                              "AtlasLabel_highScore:TextAtlas", "AtlasLabel_coin:TextAtlas",
                                              "Node_touch_num", "Node_Mode_MoveStep/AtlasLabel_num:TextAtlas",
                                              "Node_Mode_Time/AtlasLabel_num:TextAtlas"}});
    for (int tool = 0; tool <= 1; ++tool) r.push_back({fmt("Scene_Teach_Skill_%d.csb", tool), {}, true});
    r.push_back(
        {"Scene_G_Teach.csb", numbered("", "Node_T_%d", 0, 4) +
                                  std::vector<std::string>{"Button_0:Button", "Sprite_Theme_bg:Sprite",
                                                           "Node_T_0/ProjectNode_touch",
                                                           "Node_T_4/ProjectNode_G4", "Node_touch_num"}});
    r.push_back({"Node_Teach_G_1.csb", {}, true});
    r.push_back({"Node_Teach_G_4.csb", {}, true});
    r.push_back({"Scene_G_Continue.csb",
                 std::vector<std::string>{"./Panel_bg"} + numbered("", "Button_%d:Button", 0, 2)});
    r.push_back({"Scene_G_Pause.csb",
                 std::vector<std::string>{"./Panel_bg"} + numbered("", "Button_%d:Button", 0, 3)});
    r.push_back({"Scene_G_Seting.csb",
                 std::vector<std::string>{"./Panel_bg"} + numbered("", "Button_%d:Button", 0, 8)});
    r.push_back({"Scene_G_Fail.csb", std::vector<std::string>{"./Panel_bg", "AtlasLabel_score:TextAtlas",
                                                              "Node_best", "Node_last"} +
                                         numbered("", "Button_%d:Button", 0, 4)});
    r.push_back({"Scene_G_Task.csb", std::vector<std::string>{"./Panel_bg", "LoadingBar_percent:LoadingBar"} +
                                         numbered("", "Button_%d:Button", 0, 2) +
                                         numbered("", "Node_task_%d", 0, 21)});
    r.push_back({"Scene_G_WordQuest.csb", std::vector<std::string>{"./Panel_bg", "Node_word_bg"} +
                                              numbered("", "Button_%d:Button", 0, 1) +
                                              numbered("Node_word_bg/", "Sprite_on_%d", 0, 4)});
    r.push_back({"Scene_G_SMS.csb", {"./Panel_bg", "Button_Close:Button", "Button_Buy:Button"}});
    r.push_back({"Scene_Rate.csb", {"./Panel_bg", "Button_0:Button", "Button_1:Button"}});
    r.push_back({"Scene_G_Win.csb", {"./Panel_bg", "Button_0:Button", "Button_1:Button"}});

    r.push_back(
        {"Scene_Main.csb", std::vector<std::string>{"./Panel_bg", "Node_ui_top/AtlasLabel_Coin:TextAtlas",
                                                    "Node_ui_top/Node_best", "Node_ui_top/Button_7:Button",
                                                    "Node_ui_top/Button_8:Button"} +
                               numbered("", "Button_%d:Button", 0, 6)});
    // Button_0 occurs twice in this scene, once directly under the root and once inside
    // ScrollView_m. The "./" form pins the first and the "ScrollView_m/" form the second; a plain
    // "Button_0" would be satisfied by either. The theme shop scene is listed the same way.
    r.push_back({"Scene_G_Mode.csb",
                 std::vector<std::string>{"./Panel_bg", "./Button_0:Button", "ScrollView_m:ScrollView"} +
                     numbered("ScrollView_m/", "Button_%d:Button", 0, 7) +
                     numbered("ScrollView_m/", "Button_%d", 0, 7, "/Sprite_best")});
    r.push_back({"Scene_G_Theme_Shop.csb",
                 std::vector<std::string>{"./Panel_bg", "./Button_0:Button", "ScrollView_m:ScrollView"} +
                     numbered("ScrollView_m/", "Button_%d:Button", 0, 8) +
                     numbered("ScrollView_m/", "Button_%d", 0, 8, "/AtlasLabel_num:TextAtlas")});
    r.push_back({"Scene_G_Gift.csb",
                 {"./Panel_bg", "Node_g_0/Button_0:Button", "Node_g_0/Button_1:Button",
                  "Node_g_1/Button_2:Button", "Node_g_1/Button_3:Button", "ProjectNode_open"}});
    r.push_back({"Node_Act_Video.csb", {}, true});
    r.push_back({"Node_acton_gift_open.csb", {}, true});
    r.push_back({"Scene_Top.csb", std::vector<std::string>{"./Panel_bg", "Button_1:Button"} +
                                      numbered("", "AtlasLabel_%d:TextAtlas", 1, 6)});
    r.push_back({"res/qzadscpi/Scene_Ads_Cpi_Exit.csb",
                 std::vector<std::string>{"./Panel_bg", "Node_exit_ad/Sprite_ad_full:Sprite"} +
                     numbered("Node_exit_ad/", "Button_%d:Button", 0, 3) +
                     numbered("Node_exit/", "Button_%d:Button", 0, 1)});
    // The icon paths also prove that Button_1 to Button_5 exist in the list, but not their type,
    // because only the last part of a path is compared with ":Type".
    r.push_back({"res/qzadscpi/Scene_Ads_Cpi_Full.csb",
                 std::vector<std::string>{"./Panel_bg", "Node_ad/Sprite_ad_full:Sprite",
                                          "ScrollView_items:ScrollView"} +
                     numbered("Node_ad/", "Button_%d:Button", 0, 1) +
                     numbered("ScrollView_items/", "Button_%d", 1, 5, "/Sprite_icon:Sprite")});
    r.push_back({"res/qzadscpi/Node_Icon_1000.csb", {}, true});
    return r;
}

// Only the presence of these files is tested from this list; whether pictures decode is tested for
// each .png under "res" in EveryFileIsWellFormed.
std::vector<std::string> requiredImages() {
    std::vector<std::string> r = {"res/skill_teach/black_box.png",
                                  "res/engine_pause/bt_sound_on.png",
                                  "res/engine_pause/bt_sound_off.png",
                                  "res/engine_pause/bt_music_on.png",
                                  "res/engine_pause/bt_music_off.png",
                                  "theme_shop/bt_selected.png",
                                  "theme_shop/bt_use.png",
                                  "theme_shop/btvideo.png"};
    return r + numbered("theme_shop/", "theme_bg_%d.png", 0, 8);
}

std::vector<std::string> requiredSounds() {
    std::vector<std::string> r = {
        "sound/click.mp3",         "sound/hover.ogg",         "sound/hitcoll2.ogg",
        "sound/pop_star.mp3",      "sound/hwin.ogg",          "sound/ready.mp3",
        "sound/score.ogg",         "sound/exp5/combo11.ogg",  "sound/exp5/combo6.ogg",
        "sound/exp5/combo1.ogg",   "sound/exp5/combo.ogg",    "sound/achieveOneAch.mp3",
        "soundapp/wait_hint.mp3",  "soundapp/gettask.ogg",    "soundapp/bt_tools_0.ogg",
        "soundapp/bt_tools_1.ogg", "soundapp/bt_tools_2.mp3", "soundapp/tool_create.mp3",
        "sound/bgbird3.mp3"};
    // The number is padded to two digits: line_connect_01.mp3 up to line_connect_15.mp3.
    return r + numbered("soundapp/", "line_connect_%02d.mp3", 1, 15);
}

::testing::AssertionResult hasNode(const rapidjson::Value& root, std::string path) {
    std::string type;
    // The type is cut off before the path is split at slashes, so "Node_ui_top/Button_7:Button"
    // becomes the path "Node_ui_top/Button_7" and the type "Button".
    if (size_t colon = path.find(':'); colon != std::string::npos)
        type = path.substr(colon + 1), path.resize(colon);
    const rapidjson::Value* at = &root;
    // The flag holds for the whole path, so "./A/B" would require B to be a direct child of A as
    // well, not just somewhere below it.
    bool direct = path.compare(0, 2, "./") == 0;
    if (direct) path = path.substr(2);
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '/');) {
        // Each part is searched from the node the previous part found, without going back: if two
        // nodes are named A and only the second contains B, "A/B" fails. In a search at any depth
        // the starting node can match too.
        at = direct ? directChild(*at, part) : findByName(*at, part);
        if (!at)
            return ::testing::AssertionFailure() << "no node \"" << part << "\" (looking for " << path << ")";
    }
    // A node without a "type" counts as "Node", the same default that checkNode uses.
    std::string actual = at->HasMember("type") ? at->operator[]("type").GetString() : "Node";
    if (!type.empty() && actual != type)
        return ::testing::AssertionFailure() << path << " is a " << actual << ", wanted " << type;
    return ::testing::AssertionSuccess();
}

// Success guarantees that (*doc)["root"] is an object, so callers may index it without a check of
// their own. Parse copies the strings into the document, so the local text may go away on return.
bool parseScene(const std::string& path, rapidjson::Document* doc) {
    std::string text;
    if (!readFile(path, &text)) return false;
    doc->Parse(text.c_str(), text.size());
    return !doc->HasParseError() && doc->IsObject() && doc->HasMember("root") && (*doc)["root"].IsObject();
}

TEST(AssetTree, HasEveryFileAndNodeTheGameNames) {
    for (const Required& req : requiredScenes()) {
        SCOPED_TRACE(req.file);
        rapidjson::Document doc;
        // A scene that is missing or does not parse ends the whole test here, since there is no
        // root to search. Missing nodes are only recorded, so one run lists all of them for the
        // scenes it reaches.
        ASSERT_TRUE(parseScene(resolve(req.file), &doc)) << "missing or unreadable";
        for (const std::string& n : req.nodes) EXPECT_TRUE(hasNode(doc["root"], n));
        if (req.timeline) {
            // Has to be an assertion: the next line indexes "timeline", which RapidJSON does not
            // allow for a member that is absent.
            ASSERT_TRUE(doc.HasMember("timeline"));
            EXPECT_GT(doc["timeline"]["duration"].GetInt(), 0);
        }
    }
    for (const std::string& f : requiredImages()) EXPECT_TRUE(fs::is_regular_file(resolve(f))) << f;
    for (const std::string& f : requiredSounds()) EXPECT_TRUE(fs::is_regular_file(resolve(f))) << f;
    // The settings dialog's pages when the build names no address.
    for (const char* f : {"pages/privacy.html", "pages/terms.html"}) {
        std::string html;
        EXPECT_TRUE(readFile(resolve(f), &html)) << f;
        // The closing tag shows that the page was written to its end. If the file could not be
        // read, html is still empty and this check fails as well.
        EXPECT_NE(html.find("</html>"), std::string::npos) << f;
    }
}

// --- well-formedness of every file in the tree

struct PngInfo {
    // True only when the pixels were decoded. The size can be set while this is false, when the
    // header was readable but the image data was not.
    bool ok = false;
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;  // row 0 on top
};

// Width, height and pixels stay at their defaults if the header cannot be read or the decoded size
// cannot be worked out.
PngInfo decodePng(const std::string& bytes) {
    PngInfo info;
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    size_t size = 0;
    // The spng calls return 0 on success. The decoded size is needed before the buffer can be
    // allocated; for RGBA8 it is width * height * 4 bytes.
    if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
        std::vector<uint8_t> px(size);
        info.ok = spng_decode_image(ctx, px.data(), size, SPNG_FMT_RGBA8, 0) == 0;
        info.w = ihdr.width, info.h = ihdr.height;
        info.rgba = std::move(px);
    }
    spng_ctx_free(ctx);
    return info;
}

// Reads n bytes as a little-endian number, n being at most 4, starting with the highest byte. The
// bytes 22 56 00 00 (hex) give 0x5622 = 22050. The cast to uint8_t keeps a char of 0x80 or more
// from being sign-extended into the upper bits. The caller must make sure that at + n lies within
// the string.
uint32_t le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

::testing::AssertionResult isPcmWav(const std::string& b) {
    // The size test comes first because the fixed offsets below reach up to byte 43. compare
    // returns 0 on a match, so any nonzero result means a wrong tag.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 8, "WAVEfmt "))
        return ::testing::AssertionFailure() << "no RIFF/WAVE header";
    // The RIFF size leaves out its own tag and size field, 8 bytes. One second of sound is 22050 *
    // 2 = 44100 data bytes, hence a file of 44144 bytes and a RIFF size of 44136.
    if (le(b, 4, 4) != b.size() - 8) return ::testing::AssertionFailure() << "RIFF size " << le(b, 4, 4);
    // In the order tested: format code 1 (PCM), one channel, the sample rate, and the bits per
    // sample.
    if (le(b, 20, 2) != 1 || le(b, 22, 2) != 1 || le(b, 24, 4) != 22050 || le(b, 34, 2) != 16)
        return ::testing::AssertionFailure() << "not 22050 Hz mono 16-bit PCM";
    // The data chunk must begin at byte 36 and fill the rest of the file, so an additional chunk
    // before or after it is refused, and so is a sound without samples.
    if (b.compare(36, 4, "data") || le(b, 40, 4) != b.size() - 44 || le(b, 40, 4) == 0)
        return ::testing::AssertionFailure() << "bad data chunk";
    return ::testing::AssertionSuccess();
}

// A type added to the generator has to be added here too, or checkNode reports each node that uses
// it.
const std::set<std::string> kNodeTypes = {"Node",  "Layer",      "Sprite",    "Rect",
                                          "Label", "Button",     "TextAtlas", "LoadingBar",
                                          "Panel", "ScrollView", "SceneFile"};

void collectNames(const rapidjson::Value& n, std::set<std::string>* names) {
    if (n.HasMember("name")) names->insert(n["name"].GetString());
    if (n.HasMember("children"))
        for (const auto& c : n["children"].GetArray()) collectNames(c, names);
}

// Every node: a known type, and every file it names exists; atlases match their cells.
void checkNode(const rapidjson::Value& n, int depth) {
    // Bounds the recursion, with the root at depth 0. A failed ASSERT returns from this call only:
    // the rest of this node and its children are skipped, while the caller goes on with the
    // siblings.
    ASSERT_LT(depth, 64);
    std::string type = n.HasMember("type") ? n["type"].GetString() : "Node";
    std::string name = n.HasMember("name") ? n["name"].GetString() : "";
    // The traces of the recursive calls stack up, so a failure prints the chain of nodes from the
    // root down to the bad one.
    SCOPED_TRACE("node " + name);
    EXPECT_TRUE(kNodeTypes.count(type)) << type;
    for (const char* key : {"file", "normal", "pressed", "disabled", "charMap"}) {
        if (!n.HasMember(key)) continue;
        std::string f = n[key].GetString();
        // An empty name means that no file is given, which is allowed.
        if (f.empty()) continue;
        EXPECT_TRUE(fs::is_regular_file(resolve(f))) << key << " " << f;
        // A nested scene is only parsed here, not walked, so scenes that refer to each other
        // cannot cause endless recursion.
        if (type == "SceneFile") {
            rapidjson::Document nested;
            EXPECT_TRUE(parseScene(resolve(f), &nested)) << f;
        }
    }
    // The character map must be one row of equal cells, the first of them showing startChar and
    // the others the character codes that follow it.
    if (type == "TextAtlas") {
        std::string bytes;
        ASSERT_TRUE(readFile(resolve(n["charMap"].GetString()), &bytes));
        PngInfo map = decodePng(bytes);
        int iw = n["itemWidth"].GetInt(), ih = n["itemHeight"].GetInt();
        std::string start = n["startChar"].GetString();
        ASSERT_EQ(start.size(), 1u);
        // Must hold before the modulo and the division below, which would otherwise divide by
        // zero.
        ASSERT_GT(iw, 0);
        EXPECT_EQ(map.h, uint32_t(ih));
        EXPECT_EQ(map.w % iw, 0u);
        // With a map 120 wide, items 12 wide and startChar '0' there are 10 cells, for '0' to '9';
        // a ':' in the text would need an eleventh and fails.
        int cells = int(map.w) / iw;
        for (char c : std::string(n["text"].GetString()))
            EXPECT_TRUE(c >= start[0] && c < start[0] + cells) << "no cell for '" << c << "'";
    }
    if (n.HasMember("children"))
        for (const auto& c : n["children"].GetArray()) checkNode(c, depth + 1);
}

// The document must already have "root" and "timeline"; the caller tests for both.
void checkTimeline(const rapidjson::Document& doc) {
    const auto& tl = doc["timeline"];
    int duration = tl["duration"].GetInt();
    EXPECT_GT(duration, 0);
    std::set<std::string> names;
    collectNames(doc["root"], &names);
    bool ownTree = doc["root"].HasMember("children");  // a bare root carries a timeline for another tree
    const std::set<std::string> props = {"x", "y", "scaleX", "scaleY", "rotation", "opacity", "visible"};
    for (const auto& t : tl["tracks"].GetArray()) {
        std::string node = t["node"].GetString();
        // A track with an empty node name is exempt from the name check, as are all tracks when
        // the root has no children to look in.
        if (ownTree && !node.empty()) {
            EXPECT_TRUE(names.count(node)) << "track on missing node " << node;
        }
        EXPECT_TRUE(props.count(t["prop"].GetString())) << t["prop"].GetString();
        // Starting at -1 allows a first key at frame 0. The comparison is strict, so two keys on
        // one frame fail: 0, 10, 10 is reported at the third key. A key exactly on the last frame,
        // equal to the duration, is accepted.
        int last = -1;
        for (const auto& k : t["keys"].GetArray()) {
            int frame = k[0].GetInt();
            EXPECT_GT(frame, last) << "keys out of order on " << node;
            EXPECT_LE(frame, duration);
            last = frame;
        }
    }
}

// The engine resolves names the way the game sets it up: the build folder as root, "res" searched.
class EngineFiles {
public:
    // Resets the shared FileUtils before setting it up, so the search path does not add to what an
    // earlier test configured. The scene cache is cleared here and again at the end, so that
    // scenes loaded under one setup do not serve another.
    EngineFiles() {
        auto& files = eng::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(kRoot);
        files.addSearchPath("res");
        eng::SceneFile::clearCache();
    }
    // Runs also when a failed ASSERT leaves the test early, so the engine's file setup does not
    // leak into the tests that follow.
    ~EngineFiles() {
        eng::SceneFile::clearCache();
        eng::FileUtils::getInstance().reset();
    }
};

// A locked theme entry shows how many videos it still needs: that count must sit on the
// plain paper of the entry's art, clear of its border and of the video pill.
TEST(AssetTree, ThemeShopCountsSitOnTheirEntrysPaper) {
    rapidjson::Document doc;
    ASSERT_TRUE(parseScene(resolve("Scene_G_Theme_Shop.csb"), &doc));
    std::string bytes;
    ASSERT_TRUE(readFile(resolve("theme_shop/btvideo.png"), &bytes));
    PngInfo art = decodePng(bytes);
    ASSERT_TRUE(art.ok);
    // Address of a pixel's four RGBA bytes, with row 0 at the top. There is no range check here,
    // so callers must stay within the art.
    auto px = [&](int x, int row) { return &art.rgba[(size_t(row) * art.w + size_t(x)) * 4]; };
    // One sample, at column 20 halfway down, stands for the paper colour; the loop below demands
    // exactly these four bytes, alpha included.
    const uint8_t* paper = px(20, int(art.h) / 2);
    const rapidjson::Value* list = findByName(doc["root"], "ScrollView_m");
    ASSERT_NE(list, nullptr);
    for (int t = 0; t <= 8; ++t) {
        SCOPED_TRACE(fmt("Button_%d", t));
        const rapidjson::Value* entry = directChild(*list, fmt("Button_%d", t));
        ASSERT_NE(entry, nullptr);
        const rapidjson::Value* label = directChild(*entry, "AtlasLabel_num");
        ASSERT_NE(label, nullptr);
        // The largest count, two digits, centred on the label's position (y up from the art's bottom).
        const int halfW = (*label)["itemWidth"].GetInt(), halfH = (*label)["itemHeight"].GetInt() / 2;
        // Two digits are 2 * itemWidth wide, so half the box is one full itemWidth. With items of
        // 12 by 18 and a label at x = 50, the box covers columns 38 to 61 and is 18 pixels high.
        const int cx = (*label)["x"].GetInt(), cy = (*label)["y"].GetInt();
        // Keeps the pixel reads below inside the art. A box that ends exactly at the art's edge is
        // fine, because the loops stop one short of cx + halfW and cy + halfH.
        ASSERT_TRUE(cx - halfW >= 0 && cx + halfW <= int(art.w) && cy - halfH >= 0 &&
                    cy + halfH <= int(art.h));
        int off = 0;
        // The label's y counts upwards while rows count downwards, hence art.h - 1 - y: in art 60
        // pixels high, y = 0 is row 59.
        for (int y = cy - halfH; y < cy + halfH; ++y)
            for (int x = cx - halfW; x < cx + halfW; ++x)
                if (std::memcmp(px(x, int(art.h) - 1 - y), paper, 4) != 0) ++off;
        EXPECT_EQ(off, 0) << "pixels of the count's box not on the entry's paper";
    }
}

TEST(AssetTree, EveryFileIsWellFormed) {
    // Comes first because the directory iterator throws if the directory does not exist.
    ASSERT_TRUE(fs::is_directory(kRoot + "res"));
    // Has to live for the whole loop: isLoadable is given names relative to "res" and depends on
    // the root and search path set here.
    EngineFiles engineFiles;
    // The counts are checked after the loop, since an empty tree would otherwise pass without a
    // single file having been examined.
    int scenes = 0, images = 0, sounds = 0;
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(kRoot + "res")) {
        if (!e.is_regular_file()) continue;
        std::string path = e.path().string(), ext = e.path().extension().string();
        SCOPED_TRACE(path);
        std::string bytes;
        ASSERT_TRUE(readFile(path, &bytes));
        total += bytes.size();
        if (ext == ".csb") {
            ++scenes;
            rapidjson::Document doc;
            ASSERT_TRUE(parseScene(path, &doc));
            EXPECT_EQ(doc["version"].GetInt(), 1);
            // The loader gets the name as the game would write it, such as
            // "theme_0/Node_Line_ID_1.csb", not the full path.
            EXPECT_TRUE(eng::SceneFile::isLoadable(fs::relative(e.path(), kRoot + "res").string()))
                << "refused by the engine's loader";
            checkNode(doc["root"], 0);
            // The timeline is optional here; which scenes must have one is decided by
            // requiredScenes.
            if (doc.HasMember("timeline")) checkTimeline(doc);
        } else if (ext == ".png") {
            ++images;
            PngInfo info = decodePng(bytes);
            EXPECT_TRUE(info.ok);
            EXPECT_TRUE(info.w >= 1 && info.h >= 1 && info.w <= 4096 && info.h <= 4096);
        } else if (ext == ".mp3" || ext == ".ogg" || ext == ".wav") {
            ++sounds;
            EXPECT_TRUE(isPcmWav(bytes));
        }
    }
    EXPECT_GT(scenes, 0);
    EXPECT_GT(images, 0);
    EXPECT_GT(sounds, 0);
    // The limit is 8 MiB, 8388608 bytes, over all files under "res", including those whose
    // extension matches none of the branches above.
    EXPECT_LT(total, 8u * 1024 * 1024) << "the generated tree should stay small";
}

}  // namespace
