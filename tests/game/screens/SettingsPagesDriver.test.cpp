// The settings dialog's buttons that used to do nothing in a default build,
// through the real executable: privacy and terms open the pages shipped in the
// resources when no address is set, and "watch ad" with nothing to show says so.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DriverProcess.h"
#include "tests/support/DriverReply.h"

namespace {

// Each test runs the executable on a new empty directory of its own, so no save left by another
// run decides which dialogs appear.
class SettingsPagesDriver : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-pages-driver-XXXXXX";
        // mkdtemp replaces the X's in place with a unique ending, which is why tmpl is a writable
        // array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    rapidjson::Document ask(testsupport::DriverProcess& p, const std::string& cmd) {
        return testsupport::askOk(p, cmd);
    }
    // The addresses opened since the last look.
    std::vector<std::string> opened(testsupport::DriverProcess& p) {
        std::vector<std::string> out;
        // The callers count on a dump handing over the events and starting afresh; otherwise the
        // second tap in the page loop would see two addresses.
        rapidjson::Document ev = ask(p, "dump events");
        if (!ev["ok"].GetBool()) return out;
        for (const auto& e : ev["events"].GetArray())
            if (e.HasMember("call") && std::string(e["call"].GetString()) == "openURL")
                out.push_back(e["args"][0].GetString());
        return out;
    }
    int classCount(testsupport::DriverProcess& p, const std::string& cls) {
        rapidjson::Document t = ask(p, "dump tree");
        // -1 matches neither of the counts the tests expect, so a failed dump cannot pass for "no
        // such node".
        if (!t["ok"].GetBool()) return -1;
        int n = 0;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            n += cls == v["class"].GetString();
            for (const auto& c : v["children"].GetArray()) walk(c);
        };
        walk(t["tree"]);
        return n;
    }
    std::string dir;
};

TEST_F(SettingsPagesDriver, PagesOpenFromTheResourcesAndWatchAdSaysWhenThereIsNone) {
    testsupport::DriverProcess p(
        {"--driver", "-", "--data-dir", dir, "--seed", "2", "--now", "2024-05-01T12:00:00"});
    ASSERT_TRUE(p.started());
    ask(p, "frames 290");
    ask(p, "tap-node Button_1");  // the gift, claimed
    ask(p, "frames 120");
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");
    ask(p, "tap-node Button_3");
    ask(p, "frames 70");
    // Discards whatever was opened on the way here, so the counts below belong to single taps.
    opened(p);

    struct {
        const char* button;
        const char* page;
        const char* says;
    } pages[] = {{"Button_3", "/res/pages/privacy.html", "What the game stores"},
                 {"Button_5", "/res/pages/terms.html", "Terms of use"}};
    for (const auto& c : pages) {
        ask(p, std::string("tap-node ") + c.button);
        std::vector<std::string> urls = opened(p);
        // Must stop the test here: reading urls[0] from an empty list is undefined.
        ASSERT_EQ(urls.size(), 1u) << c.button;
        const std::string& url = urls[0];
        ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
        // Keeps the size_t subtraction below from wrapping round when the address is shorter than
        // the page name.
        ASSERT_GT(url.size(), std::string(c.page).size());
        EXPECT_EQ(url.substr(url.size() - std::string(c.page).size()), c.page);
        std::ifstream f(url.substr(7));  // the build tree's path has no escaped bytes
        std::stringstream text;
        text << f.rdbuf();
        EXPECT_NE(text.str().find(c.says), std::string::npos) << url;
        EXPECT_NE(text.str().find("simulated"), std::string::npos) << url;
    }

    // No promotion and no interstitial to show: the no-video notice at the button.
    EXPECT_EQ(classCount(p, "ObjEffectExp"), 0);
    ask(p, "tap-node Button_6");
    ask(p, "frames 2");
    // Going from 0 to 1 ties the notice to this tap, and the next line rules out a loading layer.
    EXPECT_EQ(classCount(p, "ObjEffectExp"), 1);
    EXPECT_EQ(classCount(p, "LayerAdLoading"), 0);
    ask(p, "quit");
}

TEST_F(SettingsPagesDriver, AnAddressGivenWinsOverTheLocalPage) {
    testsupport::DriverProcess p({"--driver", "-", "--data-dir", dir, "--seed", "2", "--now",
                                  "2024-05-01T12:00:00", "--terms-url", "https://example.org/terms"});
    ASSERT_TRUE(p.started());
    ask(p, "frames 290");
    ask(p, "tap-node Button_1");
    ask(p, "frames 120");
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");
    ask(p, "tap-node Button_3");
    ask(p, "frames 70");
    opened(p);
    ask(p, "tap-node Button_5");
    // Compares the whole list, so opening the shipped page as well would fail too.
    EXPECT_EQ(opened(p), std::vector<std::string>{"https://example.org/terms"});
    ask(p, "quit");
}

}  // namespace
