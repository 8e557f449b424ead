/*
 * Feeds Image with PNG bytes built in memory and checks the RGBA pixels, sizes and errors that
 * come out. Valid pictures cover several colour types and a round trip through the encoder; broken
 * or oversized ones must fail and leave the image empty. Most inputs come from the fixture's own
 * chunk writer, which can produce wrong checksums and headers that claim more than the data holds,
 * while large but highly compressed pictures come from libspng. The last test hands an Image to
 * Texture2D and checks the pixel copy and the release of its backend handle.
 */
#include "engine/assets/Image.h"

#include <gtest/gtest.h>

#include "tests/engine/assets/AssetFixture.h"

using namespace eng;
using namespace asstest;

namespace {
// Uses the decoder's default limits. The length is passed explicitly because PNG data contains
// zero bytes.
bool decode(Image& img, const std::string& png, std::string* err = nullptr) {
    return img.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), png.size(), err);
}
// Pixels are stored row by row, four bytes each: in a 3 wide image, (2, 1) starts at (1 * 3 + 2) *
// 4 = 20. The coordinates are not checked.
std::vector<uint8_t> px(const Image& img, int x, int y) {
    auto& d = img.getData();
    size_t i = (size_t(y) * img.getWidth() + x) * 4;
    return {d[i], d[i + 1], d[i + 2], d[i + 3]};
}
// One column past the hard side limit, with only five bytes of row data behind the header.
std::string header4097() {
    PngSpec s;
    s.w = Image::kMaxSide + 1;
    s.h = 1;
    s.rows = std::string(5, '\0');
    return makePng(s);
}
}  // namespace

TEST(Image, DecodesPngsOfEveryColourKindToRgba) {
    Image rgba;
    ASSERT_TRUE(decode(rgba, rgbaPng(3, 2)));
    EXPECT_EQ(rgba.getWidth(), 3);
    EXPECT_EQ(rgba.getHeight(), 2);
    // The generator gives 2 * 40, 1 * 40 and 2 + 1 here, so swapped axes or flipped rows would
    // change the result.
    EXPECT_EQ(px(rgba, 2, 1), (std::vector<uint8_t>{80, 40, 3, 200}));  // row 0 is the top row

    // Palette with transparency: index 1 is half-transparent red.
    PngSpec pal;
    pal.w = 2;
    pal.colorType = 3;
    // The explicit length keeps the zero bytes, which would otherwise end the string at once.
    // Entry 0 is blue and entry 1 red.
    pal.plte = std::string("\x00\x00\xff\xff\x00\x00", 6);
    pal.trns = std::string("\xff\x80", 2);
    // A filter byte, then palette indices 0 and 1 for the two pixels.
    pal.rows = std::string("\x00\x00\x01", 3);
    Image p;
    ASSERT_TRUE(decode(p, makePng(pal)));
    EXPECT_EQ(px(p, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(px(p, 1, 0), (std::vector<uint8_t>{255, 0, 0, 128}));

    // 16-bit grey narrows to 8 bits, opaque.
    PngSpec grey;
    grey.depth = 16;
    grey.colorType = 0;
    // After the filter byte comes one big-endian sample, 0xabcd, of which the high byte 0xab is
    // kept.
    grey.rows = std::string("\x00\xab\xcd", 3);
    Image g;
    ASSERT_TRUE(decode(g, makePng(grey)));
    EXPECT_EQ(px(g, 0, 0), (std::vector<uint8_t>{0xab, 0xab, 0xab, 255}));
}

TEST(Image, EncodesAndSavesWhatItDecodes) {
    std::vector<uint8_t> data;
    // Alpha varies from 0 to 133. Pixel 0 is (0, 255, 0, 0), so its green survives only if colour
    // is not multiplied by alpha on the way.
    for (int i = 0; i < 5 * 4; ++i)
        data.insert(data.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i * 7)});
    auto img = Image::create();
    ASSERT_TRUE(img->initWithRGBA(5, 4, data));
    std::string png;
    ASSERT_TRUE(img->encodePNG(&png));
    Image back;
    ASSERT_TRUE(decode(back, png));
    EXPECT_EQ(back.getData(), data);

    TempDir dir;
    ASSERT_TRUE(img->saveToPNG(dir.path() + "out.png"));
    std::string saved;
    ASSERT_TRUE(FileUtils::getInstance().getContents(dir.path() + "out.png", &saved));
    // Saving must write exactly the bytes that encodePNG returns.
    EXPECT_EQ(saved, png);
    EXPECT_FALSE(img->saveToPNG(dir.path() + "no/such/dir/out.png"));
    EXPECT_FALSE(Image().saveToPNG(dir.path() + "empty.png"));
}

TEST(Image, RefusesBadBytesWithoutCrashing) {
    const std::string good = rgbaPng(4, 4);
    PngSpec crc;
    // A complete 1 x 1 RGBA row, so the wrong checksum is the only defect.
    crc.rows = std::string("\x00\x01\x02\x03\x04", 5);
    crc.badCrc = true;
    auto header = [](uint32_t w, uint32_t h) {
        PngSpec s;
        s.w = w;
        s.h = h;
        s.rows = std::string(5, '\0');  // far less than the header claims
        return makePng(s);
    };
    // The cuts follow the PNG layout: 8 bytes are the signature, 20 end right after the width in
    // IHDR, and the last 12 are the whole IEND chunk. Dropping 30 removes IEND, the IDAT checksum
    // and 14 bytes of its data.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "this is not an image at all, just some text"},
        {"signature only", good.substr(0, 8)},
        {"cut inside IHDR", good.substr(0, 20)},
        {"cut inside IDAT", good.substr(0, good.size() - 30)},
        {"no IEND", good.substr(0, good.size() - 12)},
        {"bad CRC", makePng(crc)},
        {"wider than the limit", header(Image::kMaxSide + 1, 1)},
        {"taller than the limit", header(1, Image::kMaxSide + 1)},
        {"huge header", header(0x7fffffff, 0x7fffffff)},
        {"zero width", header(0, 4)},
        {"within limits, data short", header(Image::kMaxSide, Image::kMaxSide)},
    };
    for (const Case& c : cases) {
        // A new image each round, so the zero width and empty data below belong to this case
        // alone.
        Image img;
        std::string err;
        EXPECT_FALSE(decode(img, c.bytes, &err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(img.getWidth(), 0) << c.what;
        EXPECT_TRUE(img.getData().empty()) << c.what;
    }
    // Null input, and input past the byte cap (refused before it is looked at).
    Image img;
    EXPECT_FALSE(img.initWithImageData(nullptr, 10));
    std::string big = good;
    // Pads a valid PNG with zeros to one byte over the cap.
    big.resize(Image::kMaxBytes + 1);
    EXPECT_FALSE(decode(img, big));
}

TEST(Image, LimitsOfAKindAreCheckedFromTheHeader) {
    // Width, height and file size in bytes, in that order; the cases below step over one of them
    // at a time.
    const ImageLimits full{1024, 2048, 2u * 1024 * 1024};
    const ImageLimits icon{256, 256, 256u * 1024};
    const std::string bomb = bombPng(4096, 4096);  // 64 MiB of RGBA
    ASSERT_FALSE(bomb.empty());
    // The file stays far under both byte caps, so its size cannot be what gets it refused; the
    // dimensions in the header must.
    EXPECT_LT(bomb.size(), 8u * 1024);
    struct Case {
        const char* what;
        std::string bytes;
        ImageLimits lim;
        bool ok;
    } cases[] = {
        {"bomb as a full picture", bomb, full, false},
        {"bomb as an icon", bomb, icon, false},
        {"full picture at its limit", bombPng(1024, 2048), full, true},
        {"one column wider", bombPng(1025, 16), full, false},
        {"one row taller", bombPng(16, 2049), full, false},
        {"icon at its limit", bombPng(256, 256), icon, true},
        {"icon too wide", bombPng(257, 4), icon, false},
        {"a JPEG", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11), full, false},
        {"bytes over the kind's cap", rgbaPng(2, 2) + std::string(300 * 1024, '\0'), icon, false},
        // Looser limits than the decoder's own are not looser.
        {"past the hard side", header4097(), ImageLimits{100000, 100000, 1u << 30}, false},
    };
    for (const Case& c : cases) {
        Image img;
        std::string err;
        // Calls the overload that takes limits, which the decode helper does not reach.
        EXPECT_EQ(img.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                        c.lim, &err),
                  c.ok)
            << c.what << ": " << err;
        if (!c.ok) {
            EXPECT_TRUE(img.getData().empty()) << c.what;
        }
    }
}

TEST(Image, RgbaNeedsMatchingSizeWithinLimits) {
    Image img;
    // 2 x 2 pixels need 16 bytes, so 15 is one short.
    EXPECT_FALSE(img.initWithRGBA(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(img.initWithRGBA(0, 2, {}));
    // The buffer has the right length for this width, leaving the side limit as the only reason to
    // refuse.
    EXPECT_FALSE(img.initWithRGBA(Image::kMaxSide + 1, 1, std::vector<uint8_t>((Image::kMaxSide + 1) * 4)));
    // The same object accepts good data after three refusals.
    EXPECT_TRUE(img.initWithRGBA(2, 1, std::vector<uint8_t>(8, 9)));
    EXPECT_EQ(img.getWidth(), 2);
}

TEST(Texture2D, CopiesPixelsAndFreesTheBackendHandle) {
    EXPECT_FALSE(Texture2D::create(nullptr));
    EXPECT_FALSE(Texture2D::create(Image::create()));  // no pixels
    auto img = Image::create();
    ASSERT_TRUE(img->initWithRGBA(1, 2, std::vector<uint8_t>(8, 7)));
    static int freed = 0;
    {
        auto tex = Texture2D::create(img);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->getPixelsWide(), 1);
        EXPECT_EQ(tex->getPixelsHigh(), 2);
        EXPECT_EQ(tex->getData(), img->getData());
        // The handle is the counter's own address, so the deleter can count its calls through the
        // pointer it receives.
        tex->backendHandle = &freed;
        tex->backendDeleter = [](void* p) { ++*static_cast<int*>(p); };
    }
    // Leaving the block drops the texture, and the deleter must have run exactly once.
    EXPECT_EQ(freed, 1);
}
