// Numbers fit their boxes, read from the rendered pictures: the real executable
// draws the menu, the leaderboard, the board and the game-over dialog twice, from
// a save with the largest values the file holds (the reader brings negative ones
// to 0) and from one with small values; every pixel that differs must lie inside
// the number labels' boxes, and no label's box may reach into its neighbours'.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <spng.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/ui/uiTools.h"
#include "tests/support/DriverProcess.h"
#include "tests/support/DriverReply.h"

namespace {

struct Box {
    float l = 0, b = 0, r = 0, t = 0;
    bool overlaps(const Box& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
};

struct Picture {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

bool readPng(const std::string& path, Picture* out) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    size_t size = 0;
    bool ok = spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        out->rgba.resize(size);
        ok = spng_decode_image(ctx, out->rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0;
        out->w = ihdr.width, out->h = ihdr.height;
    }
    spng_ctx_free(ctx);
    return ok;
}

// One screen as the run saw it: its picture, and the boxes of named nodes.
struct Shot {
    Picture pic;
    Box visible;                       // the visible area in design units
    std::map<std::string, Box> boxes;  // by name, the topmost visible one
};

// The labels whose numbers come from the save, and the neighbours each keeps clear of.
const std::map<std::string, std::vector<std::string>>& labels() {
    static const std::map<std::string, std::vector<std::string>> l = {
        {"AtlasLabel_Coin", {"Sprite_coin", "Button_8", "Sprite_title"}},
        {"AtlasLabel_coin", {"Sprite_coin", "Button_1", "Button_5"}},
        {"AtlasLabel_curscore", {"AtlasLabel_highScore"}},
        {"AtlasLabel_highScore", {"AtlasLabel_curscore"}},
        {"AtlasLabel_score", {}},
        {"AtlasLabel_1", {"Sprite_rank_1"}},
        {"AtlasLabel_2", {"Sprite_rank_2"}},
        {"AtlasLabel_3", {"Sprite_rank_3"}},
        {"AtlasLabel_4", {"Sprite_rank_4"}},
        {"AtlasLabel_5", {"Sprite_rank_5"}},
        {"AtlasLabel_6", {"Sprite_rank_6"}},
        {"AtlasLabel_num", {}},  // the undo count in its tool (the other "AtlasLabel_num" stay alike)
    };
    return l;
}

class LabelFitDriver : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-labels-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (getenv("KEEP_DIR")) return;  // the pictures, to look at
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    rapidjson::Document ask(testsupport::DriverProcess& p, const std::string& cmd) {
        return testsupport::askOk(p, cmd);
    }
    // A save whose numbers are all v (the gift already taken today).
    void writeSave(const std::string& data, int v) {
        uiData::resetForTests();
        uiData::curCoin = v;
        uiData::curScore = v;
        uiData::highScore = v;
        for (int& s : uiData::scoreTop) s = v;
        for (int& u : uiData::undoNum) u = v;
        uiData::lastAllDays = uiTools::GetAbsDays(2024, 5, 1);
        std::string old = eng::FileUtils::getInstance().getWritablePath();
        eng::FileUtils::getInstance().setWritablePath(data);
        ASSERT_TRUE(uiRms::writeRMS());
        eng::FileUtils::getInstance().setWritablePath(old);
        uiData::resetForTests();
    }
    Shot shoot(testsupport::DriverProcess& p, const std::string& file) {
        Shot s;
        ask(p, "screenshot " + file);
        EXPECT_TRUE(readPng(file, &s.pic)) << file;
        rapidjson::Document band = ask(p, "dump banner");
        if (band["ok"].GetBool()) {
            const auto& b = band["box"];
            s.visible.l = b[0].GetFloat();
            s.visible.b = b[1].GetFloat();
            s.visible.r = b[2].GetFloat();
        }
        rapidjson::Document t = ask(p, "dump tree");
        if (!t["ok"].GetBool()) return s;
        std::function<void(const rapidjson::Value&, bool)> walk = [&](const rapidjson::Value& v,
                                                                      bool inUndo) {
            if (!v["visible"].GetBool()) return;
            std::string name = v["name"].GetString();
            bool undo = inUndo || name == "Button_6";
            if (v.HasMember("box") && (name != "AtlasLabel_num" || undo)) {
                const auto& a = v["box"];
                s.boxes[name] = Box{a[0].GetFloat(), a[1].GetFloat(), a[2].GetFloat(), a[3].GetFloat()};
            }
            for (const auto& c : v["children"].GetArray()) walk(c, undo);
        };
        walk(t["tree"], false);
        // The visible area's height from the picture's shape (the same scale across).
        s.visible.t = s.visible.b +
                      (s.visible.r - s.visible.l) * static_cast<float>(s.pic.h) / static_cast<float>(s.pic.w);
        return s;
    }
    // The menu, the leaderboard, the board of the 60-second mode and its game-over dialog.
    std::vector<Shot> play(int v, const std::string& tag) {
        std::string data = dir + "/" + tag;
        std::string mk = "mkdir -p '" + data + "'";
        EXPECT_EQ(system(mk.c_str()), 0);
        writeSave(data, v);
        testsupport::DriverProcess p({"--driver", "-", "--data-dir", data, "--seed", "6", "--now",
                                      "2024-05-01T12:00:00", "--backend", "sdl", "--screen", GetParam()});
        std::vector<Shot> shots;
        if (!p.started()) return shots;
        ask(p, "frames 200");
        shots.push_back(shoot(p, data + "/menu.png"));
        ask(p, "tap-node Button_4");
        ask(p, "frames 70");
        shots.push_back(shoot(p, data + "/top.png"));
        ask(p, "tap-node Button_1");
        ask(p, "frames 2");
        ask(p, "tap-node Button_1");
        ask(p, "frames 70");
        Box list;
        rapidjson::Document t = ask(p, "dump tree");
        std::function<void(const rapidjson::Value&)> find = [&](const rapidjson::Value& n) {
            if (std::string(n["name"].GetString()) == "ScrollView_m" && n.HasMember("box")) {
                const auto& a = n["box"];
                list = Box{a[0].GetFloat(), a[1].GetFloat(), a[2].GetFloat(), a[3].GetFloat()};
            }
            for (const auto& c : n["children"].GetArray()) find(c);
        };
        if (t["ok"].GetBool()) find(t["tree"]);
        std::string drag = "drag";
        for (int i = 0; i <= 6; ++i)
            drag +=
                " 360 " + std::to_string(list.b + 10 + (list.t - list.b - 20) * static_cast<float>(i) / 6);
        ask(p, drag);
        ask(p, "frames 30");
        ask(p, "tap-node ScrollView_m/Button_5");
        ask(p, "frames 90");
        shots.push_back(shoot(p, data + "/board.png"));
        ask(p, "tap 360 700");  // a tile: the clock starts
        ask(p, "frames 3700");
        ask(p, "frames 300");
        shots.push_back(shoot(p, data + "/fail.png"));
        ask(p, "quit");
        return shots;
    }
    std::string dir;
};

TEST_P(LabelFitDriver, TheLargestNumbersStayInsideTheirBoxes) {
    {
        SCOPED_TRACE(GetParam());
        // The same run with small numbers (coins enough that the tools show prices alike).
        std::vector<Shot> small = play(30, "small");
        std::vector<Shot> large = play(INT_MAX, "large");
        ASSERT_EQ(small.size(), 4u);
        ASSERT_EQ(large.size(), 4u);
        const char* screens[] = {"menu", "leaderboard", "board", "game over"};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(screens[i]);
            const Shot &a = small[i], &b = large[i];
            ASSERT_EQ(a.pic.w, b.pic.w);
            ASSERT_EQ(a.pic.h, b.pic.h);
            // The label boxes of either run, in pixels, one pixel of slack for sampling.
            std::vector<Box> allowed;
            int fitted = 0;
            for (const Shot* s : {&a, &b})
                for (const auto& [name, neighbours] : labels()) {
                    auto it = s->boxes.find(name);
                    if (it == s->boxes.end()) continue;
                    ++fitted;
                    const Box& lb = it->second;
                    for (const std::string& n : neighbours) {
                        auto nb = s->boxes.find(n);
                        if (nb != s->boxes.end()) {
                            EXPECT_FALSE(lb.overlaps(nb->second)) << name << " reaches into " << n;
                        }
                    }
                    float k = static_cast<float>(s->pic.w) / (s->visible.r - s->visible.l);
                    allowed.push_back(Box{(lb.l - s->visible.l) * k - 1, (s->visible.t - lb.t) * k - 1,
                                          (lb.r - s->visible.l) * k + 1, (s->visible.t - lb.b) * k + 1});
                }
            EXPECT_GT(fitted, 0);
            long outside = 0, differing = 0;
            for (uint32_t y = 0; y < a.pic.h; ++y)
                for (uint32_t x = 0; x < a.pic.w; ++x) {
                    size_t o = (static_cast<size_t>(y) * a.pic.w + x) * 4;
                    bool same = true;
                    for (int c = 0; c < 4; ++c) same &= a.pic.rgba[o + c] == b.pic.rgba[o + c];
                    if (same) continue;
                    ++differing;
                    bool in = false;
                    for (const Box& al : allowed)
                        in |= x + 0.5f >= al.l && x + 0.5f <= al.r && y + 0.5f >= al.b && y + 0.5f <= al.t;
                    outside += !in;
                }
            EXPECT_GT(differing, 0) << "the numbers did not change the picture";
            EXPECT_EQ(outside, 0) << "pixels drawn outside the number labels' boxes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, LabelFitDriver, ::testing::Values("720x1280", "1080x2400"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
