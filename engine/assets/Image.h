// RGBA8 pixels decoded from PNG bytes. Downloaded bytes are untrusted: the decoder
// refuses images past hard limits instead of allocating whatever a header claims.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Bounds for one kind of picture, checked from the header before any pixel is decoded.
struct ImageLimits {
    int maxWidth;
    int maxHeight;
    size_t maxBytes;  // of encoded input
};

class Image : public Ref {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr size_t kMaxBytes = 32u * 1024 * 1024;                       // of encoded input
    static constexpr size_t kMaxDecodedBytes = size_t(kMaxSide) * kMaxSide * 4;  // RGBA8 output

    static RefPtr<Image> create() { return makeRef<Image>(); }
    // False (and *error set) on anything that is not a PNG within the limits.
    [[nodiscard]] bool initWithImageData(const uint8_t* data, size_t len, std::string* error = nullptr);
    // The same within tighter bounds (downloads of a known kind); never looser than the above.
    [[nodiscard]] bool initWithImageData(const uint8_t* data, size_t len, const ImageLimits& limits,
                                         std::string* error = nullptr);
    [[nodiscard]] bool initWithRGBA(int w, int h, std::vector<uint8_t> rgba);
    int getWidth() const { return w_; }
    int getHeight() const { return h_; }
    // Row 0 is the top row.
    const std::vector<uint8_t>& getData() const { return rgba_; }
    // Encodes as PNG; false when writing fails.
    [[nodiscard]] bool saveToPNG(const std::string& path) const;
    // The same encoding into memory.
    [[nodiscard]] bool encodePNG(std::string* out) const;

    Image() = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgba_;
};

// Pixels ready to draw. Backends attach their own handle lazily.
class Texture2D : public Ref {
public:
    // keepPixels false keeps the size only (a backend without pixels draws nothing).
    static RefPtr<Texture2D> create(Image* img, bool keepPixels = true);
    int getPixelsWide() const { return w_; }
    int getPixelsHigh() const { return h_; }
    const std::vector<uint8_t>& getData() const { return rgba_; }
    // Backend-owned upload (e.g. an SDL_Texture*); freed through the deleter.
    void* backendHandle = nullptr;
    void (*backendDeleter)(void*) = nullptr;
    ~Texture2D() override;

    Texture2D() = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace eng
