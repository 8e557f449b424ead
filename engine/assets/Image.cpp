/*
 * Converts between PNG data and RGBA pixels with four bytes each, and creates textures from the
 * result. Decoding applies size limits before the pixel buffer is allocated and stores the image
 * only after the whole stream has been checked. Encoding builds the PNG in memory, and saving
 * hands those bytes to FileUtils. Texture2D takes its size, and on request a copy of the pixels,
 * from an Image.
 */
#include "engine/assets/Image.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace {
// Lets unique_ptr free the context on each of the many early returns.
struct CtxFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

// Returns false so that a caller can set the message and leave in one statement; error may be
// null.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}
}  // namespace

bool Image::initWithImageData(const uint8_t* data, size_t len, std::string* error) {
    return initWithImageData(data, len, ImageLimits{kMaxSide, kMaxSide, kMaxBytes}, error);
}

bool Image::initWithImageData(const uint8_t* data, size_t len, const ImageLimits& limits,
                              std::string* error) {
    // Callers can tighten the limits but not exceed the class maximums, and a side limit of 0 or
    // less becomes 1. The byte limit has no such floor: 0 rejects all data.
    const int maxW = std::max(1, std::min(limits.maxWidth, kMaxSide));
    const int maxH = std::max(1, std::min(limits.maxHeight, kMaxSide));
    const size_t maxBytes = std::min(limits.maxBytes, kMaxBytes);
    if (!data || len == 0) return fail(error, "no data");
    if (len > maxBytes)
        return fail(error, "encoded image larger than " + std::to_string(maxBytes) + " bytes");
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, so memcmp() does not read past a short buffer.
    if (len < sizeof kSig || std::memcmp(data, kSig, sizeof kSig) != 0) return fail(error, "not a PNG");

    Ctx ctx(spng_ctx_new(0));
    if (!ctx) return fail(error, "out of memory");
    // Limits before anything is read: the header alone must not decide what we allocate.
    spng_set_image_limits(ctx.get(), static_cast<uint32_t>(maxW), static_cast<uint32_t>(maxH));
    spng_set_chunk_limits(ctx.get(), maxBytes, maxBytes);
    // The two arguments cover critical and ancillary chunks; a bad checksum in either kind is an
    // error.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    int rc = spng_set_png_buffer(ctx.get(), data, len);
    if (rc) return fail(error, spng_strerror(rc));

    spng_ihdr ihdr;
    rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc) return fail(error, std::string("bad header: ") + spng_strerror(rc));
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > static_cast<uint32_t>(maxW) ||
        ihdr.height > static_cast<uint32_t>(maxH))
        return fail(error, "image size " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
                               " out of range");

    size_t outLen = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &outLen);
    if (rc) return fail(error, spng_strerror(rc));
    // The size must match the header exactly, four bytes per pixel: a 2x3 image needs 24. The
    // casts to size_t keep the products out of 32-bit arithmetic.
    if (outLen > size_t(maxW) * size_t(maxH) * 4 || outLen != size_t(ihdr.width) * ihdr.height * 4)
        return fail(error, "decoded image too large");

    std::vector<uint8_t> px(outLen);
    // SPNG_DECODE_TRNS applies a tRNS chunk, so images that store transparency that way get it in
    // their alpha bytes.
    rc = spng_decode_image(ctx.get(), px.data(), px.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc) return fail(error, std::string("decode failed: ") + spng_strerror(rc));
    // The rest of the stream: checksums of the last image chunk and the end marker.
    rc = spng_decode_chunks(ctx.get());
    if (rc) return fail(error, std::string("damaged after the pixels: ") + spng_strerror(rc));

    // Members change only from here on, so a failed load leaves the previous image as it was.
    w_ = static_cast<int>(ihdr.width);
    h_ = static_cast<int>(ihdr.height);
    rgba_ = std::move(px);
    return true;
}

bool Image::initWithRGBA(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    // Exactly four bytes per pixel, without row padding: 2x2 needs 16.
    if (rgba.size() != size_t(w) * size_t(h) * 4) return false;
    w_ = w;
    h_ = h;
    rgba_ = std::move(rgba);
    return true;
}

bool Image::encodePNG(std::string* out) const {
    if (w_ <= 0 || h_ <= 0 || !out) return false;
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return false;
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // Zero initialisation also selects the standard compression and filter methods and no
    // interlacing.
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(w_);
    ihdr.height = static_cast<uint32_t>(h_);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr)) return false;
    // Finalizing writes the end marker, which completes the stream before the buffer is fetched.
    int rc = spng_encode_image(ctx.get(), rgba_.data(), rgba_.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (rc) {
        log("Image: PNG encoding failed: %s", spng_strerror(rc));
        return false;
    }
    size_t len = 0;
    int err = 0;
    // The buffer now belongs to us and must be released with free(), on the error path too.
    void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
    if (!buf || err) {
        free(buf);
        return false;
    }
    out->assign(static_cast<const char*>(buf), len);
    free(buf);
    return true;
}

bool Image::saveToPNG(const std::string& path) const {
    std::string png;
    if (!encodePNG(&png)) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    return FileUtils::getInstance().writeStringToFile(png, path);
}

// Gives null for a missing or empty image. No backend handle is set here, and without keepPixels
// the texture's rgba_ stays empty.
RefPtr<Texture2D> Texture2D::create(Image* img, bool keepPixels) {
    if (!img || img->getWidth() <= 0 || img->getHeight() <= 0) return nullptr;
    auto t = makeRef<Texture2D>();
    t->w_ = img->getWidth();
    t->h_ = img->getHeight();
    if (keepPixels) t->rgba_ = img->getData();
    return t;
}

Texture2D::~Texture2D() {
    // Whoever sets backendHandle must set backendDeleter as well; with either one missing, nothing
    // is released here.
    if (backendHandle && backendDeleter) backendDeleter(backendHandle);
}

}  // namespace eng
