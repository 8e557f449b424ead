/*
 * Runs the promotion data through whole starts against a loopback HTTP server and a fake host,
 * then checks the parsed values, the loaded textures, the files in the data directory and the
 * number of requests. A test sets up replies with serve() and unserve(), calls start() and
 * examines the object it returns. Document and pictures saved by one start are input to the next,
 * so the order of starts inside a test matters. The rotation counter and the current promoted app
 * are static members that tests set directly, and random draws follow a clock that is moved by
 * hand.
 */
#include "game/ads/HttpGetAdsData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "engine/net/HttpClient.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/assets/AssetFixture.h"
#include "tests/game/ads/PromoFixture.h"

using promotest::App;
using promotest::doc;
using testing_support::HttpReply;

namespace {

class PromoData : public promotest::PromoFixture {
protected:
    // Version 5, five remote integers, three promoted apps in slots 0 to 2 and one app for the
    // more-games list. Several tests rely on these exact numbers.
    std::string good() { return doc(5, {0, 100, 0, 0, 0}, {1001, 1002, 1003}, {1004}, threeApps()); }
    // Reduces the textures to flags, so that one comparison checks both how many slots exist and
    // which of them hold a picture.
    std::vector<bool> fullSlots(HttpGetAdsData* d) {
        std::vector<bool> v;
        for (auto& t : d->fullTextures) v.push_back(t != nullptr);
        return v;
    }
};

TEST_F(PromoData, FetchesParsesAndSavesTheDocument) {
    const std::string text = good();
    serve(cfg(), text);
    HttpGetAdsData* d = start();
    EXPECT_EQ(asked(cfg()), 1);
    EXPECT_EQ(asked(git()), 0);
    EXPECT_EQ(d->configVersion, 5);
    // -1 means that no saved document was read. After a start that finds one, this field holds the
    // saved version instead.
    EXPECT_EQ(d->cachedConfigVersion, -1);
    EXPECT_EQ(d->remoteConfigInts, (std::vector<int>{0, 100, 0, 0, 0}));
    EXPECT_EQ(d->promoAppList, (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(d->moreGameAppList, (std::vector<int>{1004}));
    EXPECT_EQ(file("config_1006.json"), text);
    // No saved copy: every slot is due, and the pictures land in their slots and files.
    EXPECT_EQ(fullSlots(d), (std::vector<bool>{true, true, true}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(d->iconTextures[i]);
        EXPECT_EQ(d->fullTextures[i]->getPixelsHigh(), 40);
        EXPECT_EQ(d->iconTextures[i]->getPixelsWide(), 8);
        // The first pixel byte carries the app id modulo 256, so it proves which picture landed in
        // the slot: 1001 gives 233, 1002 gives 234 and 1003 gives 235.
        EXPECT_EQ(d->fullTextures[i]->getData()[0], (1001 + i) % 256);
        EXPECT_EQ(file("ad_full_" + std::to_string(i) + ".png"),
                  route("/full/" + std::to_string(1001 + i) + ".png").body);
        EXPECT_TRUE(exists("icon_" + std::to_string(i) + ".png"));
    }
    EXPECT_FALSE(exists("ad_full_3.png"));
    EXPECT_EQ(d->getAppID(2), 1003);
    // An index past the end or below zero gives app id 0 instead of reading outside the list.
    EXPECT_EQ(d->getAppID(3), 0);
    EXPECT_EQ(d->getAppID(-1), 0);
    EXPECT_EQ(d->getUrlMarket(1002), "market://details?id=app1002");
    EXPECT_EQ(d->getUrlMarket(4242), "");
    EXPECT_EQ(d->getTextureFullIndex(1003), 2);
    // An unknown app also gives 0, the same answer as a real match in slot 0, so this result alone
    // does not tell whether the app was found.
    EXPECT_EQ(d->getTextureFullIndex(4242), 0);
    EXPECT_EQ(d->getMoreGameAppID(), 1004);
}

TEST_F(PromoData, FallsBackAfterAFailedPrimaryAndKeepsTheSavedCopyAgainstBadAnswers) {
    const std::string text = good();
    serve(git(), text);
    HttpGetAdsData* d = start();  // the primary answers 404
    EXPECT_EQ(asked(cfg()), 1);
    EXPECT_EQ(asked(git()), 1);
    EXPECT_EQ(d->configVersion, 5);
    EXPECT_EQ(file("config_1006.json"), text);

    // Answers that are not a document never replace the saved copy.
    HttpReply cut;
    cut.body = text.substr(0, text.size() / 2);
    // The reply announces the full length but delivers half the bytes, so the transfer itself is
    // incomplete, besides the text being broken.
    cut.claimedLength = static_cast<long>(text.size());
    const std::vector<std::pair<const char*, HttpReply>> bad = {
        {"empty", HttpReply{}},
        {"portal page",
         [] {
             HttpReply r;
             r.body = "<html>Sign in to the hotel Wi-Fi</html>";
             return r;
         }()},
        {"cut short", cut},
        {"non-array root",
         [] {
             HttpReply r;
             r.body = "{\"version\":9}";
             return r;
         }()},
        {"8 MiB of entries",
         [&] {
             HttpReply r;
             // The opening looks like a proper document of version 9, and the filler entries
             // repeat until the body reaches 8388608 bytes. If it were accepted, configVersion
             // would turn from 5 to 9.
             r.body = "[0,[9,1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5]";
             while (r.body.size() < 8u << 20) r.body += ",[1,0,\"m\",\"f\",\"i\",\"r\"]";
             r.body += "]";
             return r;
         }()},
        {"deep nesting",
         [] {
             HttpReply r;
             // A parser that calls itself for each level would go 50000 calls deep here, so the
             // depth has to be limited before the stack runs out.
             r.body = std::string(50000, '[') + std::string(50000, ']');
             return r;
         }()},
        {"endless body",
         [] {
             HttpReply r;
             // Starts like a document of version 9 but never ends, so the download must give up by
             // itself for start() to return.
             r.body = "[0,[9,1,1,1,1,1],";
             r.endless = true;
             return r;
         }()},
    };
    for (const auto& [what, reply] : bad) {
        SCOPED_TRACE(what);
        serve(cfg(), reply);
        // The fallback served the good document at the first start. It is taken away so that the
        // version and list checked below can come only from the saved copy.
        unserve(git());
        d = start();
        EXPECT_EQ(asked(git()), 1) << "a refused answer tries the fallback";
        EXPECT_EQ(file("config_1006.json"), text);
        EXPECT_EQ(d->configVersion, 5);
        EXPECT_EQ(d->cachedConfigVersion, 5);
        EXPECT_EQ(d->promoAppList, (std::vector<int>{1001, 1002, 1003}));
    }
}

TEST_F(PromoData, TheSavedCopyAndPicturesServeTheNextStartWithoutAnyAnswer) {
    serve(cfg(), good());
    start();
    // Nothing listens any more.
    GameSettings s = gameSettings();
    // A port with no listener makes the connection itself fail, unlike the 404 answers in the
    // other tests.
    const std::string dead =
        "http://127.0.0.1:" + std::to_string(testing_support::LoopbackHttpServer::closedPort());
    s.configUrl = dead;
    s.configFallbackUrl = dead;
    setGameSettings(s);
    // The desktop's --data-dir may be relative to a working directory that is
    // not the resource root.
    const std::filesystem::path cwd = std::filesystem::current_path();
    const std::filesystem::path data(dataDir);
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        // For a data directory /a/b, the relative round works from /a with the writable path "b".
        // The working directory belongs to the whole process, so it is put back after the loop for
        // the tests that follow.
        std::filesystem::current_path(relative ? data.parent_path() : cwd);
        eng::FileUtils::getInstance().setWritablePath(relative ? data.filename().string() : dataDir);
        HttpGetAdsData* d = start();
        EXPECT_EQ(d->configVersion, 5);
        EXPECT_EQ(d->cachedConfigVersion, 5);
        // The saved list comes back filled up with zeros to five places, and without an answer the
        // texture slots follow that size. A start that receives a document has as many slots as
        // its list, three for the same apps.
        EXPECT_EQ(d->cachedAppList, (std::vector<int>{1001, 1002, 1003, 0, 0}));
        EXPECT_EQ(d->fullTextures.size(), 5u);
        EXPECT_EQ(fullSlots(d), (std::vector<bool>{true, true, true, false, false}));
        EXPECT_TRUE(d->getTextureIcon(1002));
        EXPECT_TRUE(HttpGetAdsData::checkCpiShowFull());
    }
    std::filesystem::current_path(cwd);
}

TEST_F(PromoData, DownloadsOnlyWhatIsDue) {
    std::vector<App> apps = threeApps();
    serve(cfg(), doc(5, {0, 100}, {1001, 1002, 1003}, {}, apps));
    start();
    for (auto p : {"/full/1001.png", "/full/1002.png", "/full/1003.png", "/icon/1001.png", "/icon/1002.png",
                   "/icon/1003.png"})
        EXPECT_EQ(asked(p), 1) << p;

    // Unchanged version and list: only the missing full picture (both pictures of its slot).
    std::remove((dataDir + "/ad_full_1.png").c_str());
    HttpGetAdsData* d = start();
    // Counts cannot be negative, so a sum of 0 means that none of the four was requested. The
    // first start fetched each of them once, so the counts must cover the latest start alone.
    EXPECT_EQ(
        asked("/full/1001.png") + asked("/full/1003.png") + asked("/icon/1001.png") + asked("/icon/1003.png"),
        0);
    EXPECT_EQ(asked("/full/1002.png"), 1);
    EXPECT_EQ(asked("/icon/1002.png"), 1);
    EXPECT_EQ(fullSlots(d), (std::vector<bool>{true, true, true}));

    // A new app in slot 2: slot 2 only.
    serve(cfg(), doc(5, {0, 100}, {1001, 1002, 1004}, {}, apps));
    // The version is still 5, so the fetch is caused by comparing the app in each slot with the
    // saved list: 1004 against 1003 in slot 2.
    d = start();
    EXPECT_EQ(
        asked("/full/1001.png") + asked("/full/1002.png") + asked("/icon/1001.png") + asked("/icon/1002.png"),
        0);
    EXPECT_EQ(asked("/full/1004.png"), 1);
    EXPECT_EQ(asked("/icon/1004.png"), 1);
    EXPECT_EQ(d->fullTextures[2]->getData()[0], 1004 % 256);

    // A new version: everything.
    serve(cfg(), doc(6, {0, 100}, {1001, 1002, 1004}, {}, apps));
    start();
    for (auto p : {"/full/1001.png", "/full/1002.png", "/full/1004.png", "/icon/1001.png", "/icon/1002.png",
                   "/icon/1004.png"})
        EXPECT_EQ(asked(p), 1) << p;
}

TEST_F(PromoData, APictureStaysWithTheAppItShows) {
    std::vector<App> apps = threeApps();
    serve(cfg(), doc(5, {0, 100}, {1001, 1002}, {}, apps));
    start();
    ASSERT_TRUE(exists("ad_full_0.png"));

    // Slot 0 now holds 1003, whose pictures fail: 1001's picture must not stand in for it.
    unserve("/full/1003.png");
    unserve("/icon/1003.png");
    serve(cfg(), doc(5, {0, 100}, {1003, 1002}, {}, apps));
    HttpGetAdsData* d = start();
    EXPECT_FALSE(d->fullTextures[0]);
    EXPECT_FALSE(d->iconTextures[0]);
    // The old file has to go as well as the texture. If it stayed, the next start would find a
    // picture in slot 0 and show 1001's image for 1003.
    EXPECT_FALSE(exists("ad_full_0.png"));
    EXPECT_TRUE(d->fullTextures[1]);
    // Not at the next start either, with no network.
    serve(cfg(), HttpReply{});  // empty: refused, fallback 404
    d = start();
    // The new list was saved even though the pictures for 1003 failed, so this start already knows
    // that slot 0 belongs to 1003.
    EXPECT_EQ(d->promoAppList, (std::vector<int>{1003, 1002}));
    EXPECT_FALSE(d->fullTextures[0]);
    EXPECT_TRUE(d->fullTextures[1]);
    // With only that app's picture missing, no promotion shows a wrong one.
    for (int i = 0; i < 5; ++i) {
        // Resetting the counter and moving the clock lets the rotation choose its start afresh, so
        // the rounds may begin at different slots. Wherever it begins, it must pass over the empty
        // slot 0 and end at 1002.
        HttpGetAdsData::randFullCount = -1;
        manual->advanceMillis(7);
        EXPECT_TRUE(HttpGetAdsData::checkCpiShowFull());
        EXPECT_EQ(HttpGetAdsData::curFullAppID, 1002);
    }
}

TEST_F(PromoData, AnswersGoToTheSlotTheyWereAskedForOrNowhere) {
    std::vector<App> apps = threeApps();
    // The same app twice: each slot gets its own answer.
    serve(cfg(), doc(5, {0, 100}, {1001, 1001, 1002}, {}, apps));
    HttpGetAdsData* d = start();
    EXPECT_EQ(fullSlots(d), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(exists("ad_full_1.png"));

    eng::net::HttpResponse r;
    r.succeed = true;
    r.data = promotest::png(10, 10, 77);
    // A plain pointer used for comparison; the slot keeps ownership. The same address afterwards
    // shows that the texture was not replaced, not even by an equal one.
    eng::Texture2D* before = d->fullTextures[2].get();
    d->onHttpRequestRptImgFull(r, 2, 1003, 1);  // the slot holds another app
    d->onHttpRequestRptImgFull(r, 2, 1002, 0);  // an older document
    d->onHttpRequestRptImgFull(r, 7, 1002, 1);  // no such slot
    EXPECT_EQ(d->fullTextures[2].get(), before);
    // Slot, app and document number all match now, so the same response is accepted. The document
    // number is 1 after the single start of this test, which is why 0 above counts as stale.
    d->onHttpRequestRptImgFull(r, 2, 1002, 1);
    EXPECT_EQ(d->fullTextures[2]->getData()[0], 77);
}

TEST_F(PromoData, HostilePicturesLeaveTheirSlotEmptyAndUnsaved) {
    std::vector<App> apps = threeApps();
    HttpReply endless;
    // Begins with a complete, valid small picture, so it is the unending body that has to cause
    // the refusal, not bad image data.
    endless.body = promotest::png(4, 4, 1);
    endless.endless = true;
    serve("/full/1001.png", asstest::bombPng(4096, 4096));                             // 64 MiB decoded
    // The length 12 is given because the bytes include zeros; without it the string would end at
    // the first zero, after four bytes.
    serve("/full/1002.png", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01", 12));  // a JPEG
    serve("/full/1003.png", endless);
    serve("/icon/1001.png", promotest::png(300, 300, 1));  // too big for an icon
    serve(cfg(), doc(5, {0, 100}, {1001, 1002, 1003}, {}, apps));
    HttpGetAdsData* d = start();
    EXPECT_EQ(fullSlots(d), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(d->iconTextures[0]);
    // Pictures are judged one by one: the icon of slot 1 is kept although the full picture of the
    // same slot was refused.
    EXPECT_TRUE(d->iconTextures[1]);
    for (auto f : {"ad_full_0.png", "ad_full_1.png", "ad_full_2.png", "icon_0.png"})
        EXPECT_FALSE(exists(f)) << f;
    // The document was accepted and remote integer 1 is 100, yet without a single full picture
    // there is nothing to promote.
    EXPECT_FALSE(HttpGetAdsData::checkCpiShowFull());
    EXPECT_EQ(d->configVersion, 5);
}

TEST_F(PromoData, RemoteChancesFollowTheirPercentage) {
    serve(cfg(), doc(5, {50, 0, 100, 1, 99}, {}, {}, {}));
    start();
    int fired[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 400; ++k) {
        // The draw depends on the clock, so without this step all 400 rounds would give the same
        // result.
        manual->advanceMillis(13);
        for (int id = 0; id < 5; ++id) fired[id] += HttpGetAdsData::CheckRemoteConfigHappend(id);
    }
    EXPECT_EQ(fired[1], 0);
    EXPECT_EQ(fired[2], 400);
    // At 50 percent about 200 of 400 draws should fire, and the bounds leave 80 on either side. 1
    // percent gives about 4 and 99 percent about 396, while 0 and 100 must be exact.
    EXPECT_GT(fired[0], 120);
    EXPECT_LT(fired[0], 280);
    EXPECT_LT(fired[3], 30);
    EXPECT_GT(fired[4], 370);
    // Ids outside the five integers never fire, and reading such an integer gives 0.
    EXPECT_FALSE(HttpGetAdsData::CheckRemoteConfigHappend(5));
    EXPECT_FALSE(HttpGetAdsData::CheckRemoteConfigHappend(-1));
    EXPECT_EQ(HttpGetAdsData::getRemoteConfigInt(4), 99);
    EXPECT_EQ(HttpGetAdsData::getRemoteConfigInt(5), 0);
    // The same clock gives the same draw: the driver stays deterministic.
    bool a = HttpGetAdsData::CheckRemoteConfigHappend(0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(HttpGetAdsData::CheckRemoteConfigHappend(0), a);
}

TEST_F(PromoData, ThePromotionAsksTheNetworkEveryTimeAndRotates) {
    serve(cfg(), good());
    HttpGetAdsData* d = start();
    // The start may have asked the host already, so the test counts from here. Two checks must add
    // two calls, which shows that the answer is not remembered between them.
    int asks = promoHost->calls["checkWifiAndGPRS"];
    EXPECT_TRUE(HttpGetAdsData::checkCpiShowFull());
    EXPECT_TRUE(HttpGetAdsData::checkCpiShowFull());
    EXPECT_EQ(promoHost->calls["checkWifiAndGPRS"], asks + 2);
    promoHost->network = false;
    // Cleared first, so that the check below can show that a refused promotion leaves the current
    // app alone.
    HttpGetAdsData::curFullAppID = 0;
    EXPECT_FALSE(HttpGetAdsData::checkCpiShowFull());
    EXPECT_EQ(HttpGetAdsData::curFullAppID, 0);
    promoHost->network = true;

    // The rotation starts somewhere and walks the loaded slots in order.
    int first = d->getShowFullAppID();
    // Read after the first call, because that call settles the starting point. With a count of 4,
    // for example, 4 % 3 is 1 and the app is 1002.
    int from = HttpGetAdsData::randFullCount;
    EXPECT_EQ(first, 1001 + from % 3);
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        seen.push_back(d->getShowFullAppID());
        // getShowFullAppID() does not advance the rotation, so the test steps it. With three
        // loaded slots the fourth call is back at the first app.
        ++HttpGetAdsData::randFullCount;
    }
    EXPECT_EQ(seen[0], first);
    EXPECT_EQ(seen[3], first);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_NE(seen[2], seen[1]);

    // Remote integer 1 at 0, or a version of 0, turn the promotion off.
    serve(cfg(), doc(5, {0, 0}, {1001}, {}, threeApps()));
    start();
    EXPECT_FALSE(HttpGetAdsData::checkCpiShowFull());
    serve(cfg(), doc(0, {0, 100}, {1001}, {}, threeApps()));
    d = start();
    EXPECT_FALSE(HttpGetAdsData::checkCpiShowFull());
}

// A saved picture alone does not make an app promotable: its entry in the current
// document must give a store link the install button can open.
TEST_F(PromoData, OnlyAppsWithAUsableStoreLinkArePromoted) {
    std::vector<App> apps = threeApps();
    // 1005 borrows the picture addresses of 1004. The entries are used by position further down,
    // so threeApps() must give 1001, 1002, 1003 and 1004 in that order.
    apps.push_back(
        {1005, "market://details?id=app1005", server.url("/full/1004.png"), server.url("/icon/1004.png")});
    const std::vector<int> list = {1001, 1002, 1003, 1004, 1005};
    serve(cfg(), doc(5, {0, 100}, list, {}, apps));
    HttpGetAdsData* d = start();
    ASSERT_EQ(fullSlots(d), (std::vector<bool>{true, true, true, true, true}));

    // The same version and list (the saved pictures stay), the entries broken one way each.
    struct Broken {
        int app;
        const char* how;
    };
    const Broken broken[] = {{1002, "a store link that is no store address"},
                             {1003, "a control byte in the entry (skipped)"},
                             {1004, "the entry past the 64th"},
                             {1005, "no entry at all"}};
    std::vector<App> now = {apps[0], apps[1], apps[2]};
    now[1].market = "javascript:alert(1)";
    // The doubled backslash puts a JSON escape into the document, so the control byte appears only
    // once the text is decoded.
    now[2].market = "market://details?id=app1003\\u0001";
    // Three entries and 64 fillers come before 1004, which makes it entry 68 and puts it beyond
    // the 64 that are read.
    for (int k = 0; k < 64; ++k) now.push_back({2000 + k, "market://details?id=filler", "", ""});
    now.push_back(apps[3]);
    serve(cfg(), doc(5, {0, 100}, list, {}, now));
    d = start();
    ASSERT_EQ(fullSlots(d), (std::vector<bool>{true, true, true, true, true}))
        << "the saved pictures are loaded";
    // Ten steps pass each of the five slots twice, so every starting point has to skip the broken
    // apps and arrive at 1001.
    for (int k = 0; k < 10; ++k) {
        ++HttpGetAdsData::randFullCount;
        EXPECT_EQ(d->getShowFullAppID(), 1001);
    }
    // The pictures of the broken apps are still available, so it is the store link that keeps them
    // out of the rotation.
    for (const Broken& b : broken) EXPECT_FALSE(d->getTextureFull(b.app) == nullptr) << b.how;
    EXPECT_TRUE(HttpGetAdsData::checkCpiShowFull());
    EXPECT_EQ(HttpGetAdsData::curFullAppID, 1001);

    // With the last good link gone, nothing is promoted.
    now[0].market = "";
    serve(cfg(), doc(5, {0, 100}, list, {}, now));
    d = start();
    EXPECT_EQ(d->getShowFullAppID(), 0);
    EXPECT_FALSE(HttpGetAdsData::checkCpiShowFull());
}

TEST_F(PromoData, StoreLinksAreCheckedBeforeTheHostSeesThem) {
    std::vector<App> apps = {{1, "market://details?id=ok", "", ""},
                             {2, "javascript:alert(1)", "", ""},
                             {3, "", "", ""},
                             {4, "https://play.google.com/store/apps/details?id=x", "", ""}};
    serve(cfg(), doc(5, {0, 100}, {1, 2, 3, 4}, {}, apps));
    start();
    // 0 and 99 have no entry, 2 has a foreign scheme and 3 an empty link, so none of them may
    // reach the host. 1 and 4 arrive unchanged and in the order asked.
    for (int id : {0, 1, 2, 3, 4, 99}) HttpGetAdsData::gotoAppStore(id);
    EXPECT_EQ(promoHost->markets,
              (std::vector<std::string>{"market://details?id=ok",
                                        "https://play.google.com/store/apps/details?id=x"}));
}

TEST_F(PromoData, PicturesFitTheSpriteTheyReplace) {
    serve(cfg(), good());
    HttpGetAdsData* d = start();
    eng::RefPtr<eng::Sprite> s = eng::Sprite::create("qzadscpi/ad_full.png");
    ASSERT_TRUE(s->getTexture());
    // Taken before the swap, since the content size changes with the texture. The new picture must
    // be scaled to stay within this box, with half a unit allowed for rounding.
    eng::Size box = s->getContentSize();
    HttpGetAdsData::ReplaceImgFull(s, 4242);  // no such app: untouched
    EXPECT_EQ(s->getContentSize().width, box.width);
    HttpGetAdsData::ReplaceImgFull(s, 1002);
    EXPECT_EQ(s->getTexture(), d->getTextureFull(1002));
    EXPECT_LE(s->getContentSize().height * s->getScaleY(), box.height + 0.5f);
    EXPECT_LE(s->getContentSize().width * s->getScaleX(), box.width + 0.5f);
}

// What sits at a saved file's name is not always a file: nothing may block or crash.
TEST_F(PromoData, SavedFilesThatAreNotFilesReadAsAbsent) {
    serve(cfg(), good());
    start();
    ASSERT_EQ(std::remove((dataDir + "/ad_full_0.png").c_str()), 0);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the start.
    ASSERT_EQ(mkfifo((dataDir + "/ad_full_0.png").c_str(), 0600), 0);
    ASSERT_EQ(std::remove((dataDir + "/icon_1.png").c_str()), 0);
    // A directory can be opened for reading on POSIX systems but gives no data, so a successful
    // open does not prove that a picture is there.
    ASSERT_EQ(mkdir((dataDir + "/icon_1.png").c_str(), 0700), 0);
    unserve(cfg());
    HttpGetAdsData* d = start();
    EXPECT_EQ(d->configVersion, 5);
    EXPECT_FALSE(d->fullTextures[0]);
    EXPECT_FALSE(d->iconTextures[1]);
    // The directory in place of slot 1's icon does not cost that slot its full picture.
    EXPECT_TRUE(d->fullTextures[1]);

    std::remove((dataDir + "/config_1006.json").c_str());
    ASSERT_EQ(mkfifo((dataDir + "/config_1006.json").c_str(), 0600), 0);
    d = start();
    // A FIFO at the document's name counts as no saved copy, giving the same -1 as a first start.
    EXPECT_EQ(d->cachedConfigVersion, -1);
}

}  // namespace
