// Shared by the asset and widget tests: a temporary resource directory that the
// file utilities search, captured log lines, and a small PNG writer that is
// independent of the decoder under test (stored deflate, hand-made chunks).
#pragma once
#include <gtest/gtest.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"

namespace asstest {

// ---- PNG bytes built by hand

inline uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xffffffffu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c;
}

inline void be32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

inline void chunk(std::string& png, const char* type, const std::string& data, bool badCrc = false) {
    be32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()) ^ 0xffffffffu;
    be32(png, badCrc ? crc ^ 1u : crc);
}

// zlib stream of stored (uncompressed) deflate blocks.
inline std::string zlibStored(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(raw.size() - pos, 65535);
        bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, (b << 16) | a);
    return z;
}

struct PngSpec {
    uint32_t w = 1, h = 1;
    uint8_t depth = 8, colorType = 6;
    std::string rows;  // already filtered (a 0 filter byte leads each row)
    std::string plte, trns;
    bool badCrc = false;
};

// A decode bomb: a w x h 1-bit grey picture of zeros, deflated for real, so a
// file of a few KiB claims w * h * 4 bytes of RGBA.
inline std::string bombPng(uint32_t w, uint32_t h) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = w;
    ihdr.height = h;
    ihdr.bit_depth = 1;
    ihdr.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
    spng_set_ihdr(ctx, &ihdr);
    std::vector<uint8_t> rows(size_t((w + 7) / 8) * h, 0);
    std::string out;
    if (spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t len = 0;
        int err = 0;
        void* buf = spng_get_png_buffer(ctx, &len, &err);
        if (buf && !err) out.assign(static_cast<const char*>(buf), len);
        free(buf);
    }
    spng_ctx_free(ctx);
    return out;
}

inline std::string makePng(const PngSpec& s) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    be32(ihdr, s.w);
    be32(ihdr, s.h);
    ihdr += static_cast<char>(s.depth);
    ihdr += static_cast<char>(s.colorType);
    ihdr += std::string(3, '\0');
    chunk(png, "IHDR", ihdr);
    if (!s.plte.empty()) chunk(png, "PLTE", s.plte);
    if (!s.trns.empty()) chunk(png, "tRNS", s.trns);
    chunk(png, "IDAT", zlibStored(s.rows), s.badCrc);
    chunk(png, "IEND", "");
    return png;
}

// A w × h RGBA image whose pixel (x, y) is (x*40, y*40, x+y, 200).
inline std::string rgbaPng(int w, int h) {
    PngSpec s;
    s.w = w;
    s.h = h;
    for (int y = 0; y < h; ++y) {
        s.rows += '\0';
        for (int x = 0; x < w; ++x) {
            s.rows += static_cast<char>(x * 40);
            s.rows += static_cast<char>(y * 40);
            s.rows += static_cast<char>(x + y);
            s.rows += static_cast<char>(200);
        }
    }
    return makePng(s);
}

// ---- files and logs

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/pairlink-assets-XXXXXX";
        const char* d = mkdtemp(tmpl);
        path_ = d ? std::string(d) + "/" : std::string("/tmp/");
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& data) const {
        std::string full = path_ + name;
        for (size_t i = path_.size(); i < full.size(); ++i)
            if (full[i] == '/') mkdir(full.substr(0, i).c_str(), 0755);
        FILE* f = fopen(full.c_str(), "wb");
        EXPECT_TRUE(f) << full;
        if (f) {
            fwrite(data.data(), 1, data.size(), f);
            fclose(f);
        }
        return full;
    }
    void remove(const std::string& name) const { ::unlink((path_ + name).c_str()); }

private:
    std::string path_;
};

class LogCapture {
public:
    LogCapture() {
        old_ = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { eng::setLogSink(old_); }
    // Lines that mention text.
    int count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::string all() const {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

private:
    eng::LogSink old_;
};

// Resource lookups go to a fresh temp dir; caches start empty.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance().reset();
        eng::FileUtils::getInstance().setSearchPaths({dir.path()});
        eng::SceneFile::clearCache();
        eng::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        eng::SceneFile::clearCache();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::FileUtils::getInstance().reset();
    }
    TempDir dir;
};

}  // namespace asstest
