// Every file the game writes into its data directory (the save, the promotion
// document, the promotion pictures) goes through the same crash-safe write: no
// leftover at an old temporary name stops it, and no link makes it write
// anywhere else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "tests/game/ads/PromoFixture.h"

namespace {

class SavedFiles : public promotest::PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        char tmpl[] = "/tmp/pairlink-victim-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        victimDir = tmpl;
        victim = victimDir + "/victim";
        std::ofstream(victim) << "victim";
    }
    void TearDown() override {
        std::filesystem::remove_all(victimDir);
        PromoFixture::TearDown();
    }
    std::string victimDir, victim;
};

TEST_F(SavedFiles, NoLeftoverOrLinkTurnsAWriteElsewhere) {
    const std::string text = doc(5, {0, 100, 0, 0, 0}, {1001}, {}, threeApps());
    struct Kind {
        const char* file;
        std::function<bool()> write;  // true when the file then holds what it should
    };
    const Kind kinds[] = {
        {"engine_ui_rms_db",
         [&] {
             uiData::curCoin = 4242;
             const std::string b = uiRms::writeRMS() ? file("engine_ui_rms_db") : "";
             return b.size() == 11691u && static_cast<unsigned char>(b[33]) == (4242 & 0xff) &&
                    static_cast<unsigned char>(b[34]) == (4242 >> 8);
         }},
        {"config_1006.json",
         [&] {
             serve(cfg(), text);
             start();
             return file("config_1006.json") == text;
         }},
        {"ad_full_0.png",
         [&] {
             serve(cfg(), text);
             start();
             return file("ad_full_0.png") == route("/full/1001.png").body;
         }},
    };
    struct Hazard {
        const char* what;
        std::function<int(const std::string& path)> make;
    };
    const Hazard hazards[] = {
        {"a link at the old temporary name",
         [&](const std::string& p) { return symlink(victim.c_str(), (p + ".tmp").c_str()); }},
        {"a FIFO at the old temporary name",
         [](const std::string& p) { return mkfifo((p + ".tmp").c_str(), 0644); }},
        {"a directory at the old temporary name",
         [](const std::string& p) { return mkdir((p + ".tmp").c_str(), 0755); }},
        {"the file itself a link", [&](const std::string& p) { return symlink(victim.c_str(), p.c_str()); }},
    };
    for (const Kind& k : kinds) {
        for (const Hazard& h : hazards) {
            SCOPED_TRACE(std::string(k.file) + ", " + h.what);
            const std::string path = dataDir + "/" + k.file;
            for (const std::string& p : {path, path + ".tmp"}) std::filesystem::remove_all(p);
            ASSERT_EQ(h.make(path), 0);
            EXPECT_TRUE(k.write());
            struct stat st;
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << "the file is no longer a regular file";
            std::ifstream in(victim);
            std::string v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(v, "victim") << "written through a link";
            // A second write in the same place works too (nothing was left behind that stops it).
            EXPECT_TRUE(k.write());
        }
    }
    // Only the hazards made by hand are left: no temporary file of a write.
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
