// Textures by full path; a failed load is remembered so a missing file logs once.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/assets/Image.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& getInstance();
    // Resolves through FileUtils; null (one log line naming the file) when missing or broken.
    Texture2D* addImage(const std::string& file);
    // Keeps an image made from bytes under a key of the caller's choice.
    Texture2D* addImage(Image* img, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Off for a backend without pixels: images are still decoded (a broken file fails
    // as it would anywhere) but only their size is kept. Turning it back on drops the
    // textures kept without pixels, so the next load decodes them again.
    void setKeepPixels(bool keep);
    bool keepsPixels() const { return keepPixels_; }

private:
    bool keepPixels_ = true;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, bool> failed_;
};

}  // namespace eng
