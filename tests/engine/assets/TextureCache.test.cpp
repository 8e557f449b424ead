/*
 * Checks that textures load through the search paths, are shared by later requests and can be
 * dropped by key or all at once. The tests work on files in the fixture's directory and compare
 * pointers, since a repeated request must give back the same texture. The cache is one object
 * reached through getInstance().
 */
#include "engine/assets/TextureCache.h"

#include <gtest/gtest.h>

#include "tests/engine/assets/AssetFixture.h"

using namespace eng;
using namespace asstest;

using TextureCacheTest = AssetTest;

TEST_F(TextureCacheTest, LoadsOnceThroughTheSearchPaths) {
    dir.write("img/a.png", rgbaPng(3, 2));
    auto& tc = TextureCache::getInstance();
    Texture2D* a = tc.addImage("img/a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getPixelsWide(), 3);
    // Cached: the file is not needed again, by name or by full path.
    dir.remove("img/a.png");
    // The new file is 1 pixel wide and the cached texture 3, so the width read after the removal
    // below proves a fresh load.
    dir.write("img/a.png", rgbaPng(1, 1));
    EXPECT_EQ(tc.addImage("img/a.png"), a);
    EXPECT_EQ(tc.getTextureForKey(dir.path() + "img/a.png"), a);
    EXPECT_EQ(tc.getTextureForKey("img/a.png"), a);
    tc.removeTextureForKey("img/a.png");
    EXPECT_EQ(tc.addImage("img/a.png")->getPixelsWide(), 1);
}

TEST_F(TextureCacheTest, MissingOrBrokenFilesLogOnce) {
    auto& tc = TextureCache::getInstance();
    // 40 bytes hold the PNG signature and the IHDR chunk (8 + 25 = 33) but no pixel data, so
    // decoding has to fail.
    dir.write("broken.png", rgbaPng(4, 4).substr(0, 40));
    LogCapture logs;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tc.addImage("missing.png"), nullptr);
        EXPECT_EQ(tc.addImage("broken.png"), nullptr);
    }
    EXPECT_EQ(logs.count("missing.png"), 1) << logs.all();
    EXPECT_EQ(logs.count("broken.png"), 1) << logs.all();
    EXPECT_EQ(logs.lines.size(), 2u) << logs.all();
    EXPECT_EQ(tc.addImage(""), nullptr);  // no image asked for: nothing to say
    EXPECT_EQ(logs.lines.size(), 2u);

    // A file that appears later (a download) loads.
    dir.write("missing.png", rgbaPng(2, 2));
    EXPECT_NE(tc.addImage("missing.png"), nullptr);
}

TEST_F(TextureCacheTest, KeepsImagesMadeFromBytes) {
    auto& tc = TextureCache::getInstance();
    auto img = Image::create();
    ASSERT_TRUE(img->initWithRGBA(2, 2, std::vector<uint8_t>(16, 1)));
    Texture2D* t = tc.addImage(img, "icon_0");
    ASSERT_TRUE(t);
    EXPECT_EQ(tc.getTextureForKey("icon_0"), t);
    EXPECT_EQ(tc.addImage(Image::create(), "icon_1"), nullptr);
    // This reference keeps the texture alive after the cache lets go of its own.
    RefPtr<Texture2D> held(t);
    tc.removeAllTextures();
    EXPECT_EQ(tc.getTextureForKey("icon_0"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 2);  // users keep theirs
}
