/*
 * Turns text, pixels and samples held in memory into files under one root folder. The text, PNG
 * and WAV writers all end in writeBytes, which creates the folders, opens the file and adds to the
 * totals only after a complete write. A failure is printed to stderr and counted, and the call
 * then returns normally, so callers learn of it through ok().
 */
#include "tools/assetgen/Output.h"

#include <spng.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

// Creates each prefix of the path in turn, as mkdir makes only one level: "out/img" tries "out",
// then "out/img". Starting at 1 skips a leading '/'. A folder that already exists is fine; on
// failure errno is left for the caller's message.
bool makeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// Appends the low bytes of v, lowest first, whatever the host's byte order: 22050 (0x5622) in 4
// bytes gives 22 56 00 00. At most 4 bytes, since v has 32 bits.
void putLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

Output::Output(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void Output::writeBytes(const std::string& rel, const void* data, size_t len) {
    std::string path = root_ + "/" + rel;
    size_t slash = path.rfind('/');
    if (!makeDirs(path.substr(0, slash))) {
        std::fprintf(stderr, "assetgen: cannot create the folder for %s: %s\n", path.c_str(),
                     std::strerror(errno));
        ++errors_;
        return;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    bool good = f && std::fwrite(data, 1, len, f) == len;
    // Buffered data may reach the disk only at fclose, so its result counts too. It stands first
    // in the && so that the file is closed even after a short write.
    if (f) good = (std::fclose(f) == 0) && good;
    if (!good) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        ++errors_;
        return;
    }
    ++files_;
    bytes_ += len;
}

void Output::writeText(const std::string& rel, const std::string& text) {
    writeBytes(rel, text.data(), text.size());
}

void Output::writePng(const std::string& rel, const Canvas& img) {
    // Opaque images go out as RGB: a third smaller and faster to compress.
    bool opaque = img.isOpaque();
    std::vector<uint8_t> px;
    if (opaque) {
        size_t n = size_t(img.width()) * img.height();
        px.resize(n * 3);
        const uint8_t* src = img.pixels().data();
        uint8_t* dst = px.data();
        for (size_t i = 0; i < n; ++i, src += 4, dst += 3) dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
    }
    const std::vector<uint8_t>& data = opaque ? px : img.pixels();

    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 3);
    // Our art is flat colour: the "up" filter does as well as trying all five, for a fraction of the time.
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(img.width());
    ihdr.height = uint32_t(img.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int err = spng_set_ihdr(ctx, &ihdr);
    if (!err) err = spng_encode_image(ctx, data.data(), data.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t len = 0;
    // Take the buffer before freeing the context. It then belongs to us and is released with free,
    // on the error path as well.
    void* buf = err ? nullptr : spng_get_png_buffer(ctx, &len, &err);
    spng_ctx_free(ctx);
    if (err || !buf) {
        std::fprintf(stderr, "assetgen: cannot encode %s: %s\n", rel.c_str(), spng_strerror(err));
        ++errors_;
        std::free(buf);
        return;
    }
    writeBytes(rel, buf, len);
    std::free(buf);
}

void Output::writeWav(const std::string& rel, const std::vector<int16_t>& samples, int rate) {
    uint32_t dataLen = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataLen);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes of the 44-byte header, hence 36. One second at
    // 22050 Hz has dataLen 44100 and a RIFF size of 44136.
    putLE(out, 36 + dataLen, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE(out, 16, 4);  // fmt chunk size
    putLE(out, 1, 2);   // PCM
    putLE(out, 1, 2);   // mono
    putLE(out, uint32_t(rate), 4);
    putLE(out, uint32_t(rate) * 2, 4);  // byte rate
    putLE(out, 2, 2);                   // block align
    putLE(out, 16, 2);                  // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLE(out, dataLen, 4);
    for (int16_t s : samples) putLE(out, uint16_t(s), 2);
    writeBytes(rel, out.data(), out.size());
}

}  // namespace assetgen
