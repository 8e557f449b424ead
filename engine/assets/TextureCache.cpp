/*
 * Loads textures on demand and holds a reference to each one, keyed by resolved path or by a key
 * the caller picks. Failures sit in a second map under two kinds of key: "?" plus the requested
 * name when no path resolves, which only silences repeat log lines, and the full path when reading
 * or decoding fails, which also stops further attempts. Removal clears both kinds.
 */
#include "engine/assets/TextureCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    static TextureCache c;
    return c;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        // Remembered by name; a file that shows up later (a download) still loads.
        if (failed_.emplace("?" + file, true).second)
            log("TextureCache: image %s not found; drawing nothing in its place", file.c_str());
        return nullptr;
    }
    // Looking up after resolving lets different names for one path share a texture.
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    // A broken file is not read again until its entry is cleared by a removal or by storing an
    // image under that path.
    if (failed_.count(path)) return nullptr;

    std::string bytes;
    std::string error;
    RefPtr<Image> img = Image::create();
    if (!FileUtils::getInstance().getContents(path, &bytes)) {
        error = "unreadable";
    } else if (!img->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       &error)) {
        // error set by the decoder
    } else if (RefPtr<Texture2D> tex = Texture2D::create(img, keepPixels_)) {
        // The map's reference keeps the texture alive once the local one goes; callers get a plain
        // pointer and must retain it to outlast the entry.
        textures_[path] = tex;
        return tex.get();
    } else {
        error = "empty image";
    }
    failed_[path] = true;
    log("TextureCache: cannot load image %s (%s); drawing nothing in its place", file.c_str(), error.c_str());
    return nullptr;
}

Texture2D* TextureCache::addImage(Image* img, const std::string& key) {
    if (key.empty()) return nullptr;
    RefPtr<Texture2D> tex = Texture2D::create(img);
    if (!tex) {
        log("TextureCache: empty image for %s ignored", key.c_str());
        return nullptr;
    }
    textures_[key] = tex;
    failed_.erase(key);
    return tex.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    // Callers may pass the name they loaded with rather than the full path.
    std::string path = FileUtils::getInstance().fullPathForFilename(key);
    if (path.empty()) return nullptr;
    it = textures_.find(path);
    return it != textures_.end() ? it->second.get() : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    failed_.erase(key);
    failed_.erase("?" + key);
    // An exact key wins; only when nothing was stored under it is it treated as a file name and
    // resolved.
    if (textures_.erase(key)) return;
    std::string path = FileUtils::getInstance().fullPathForFilename(key);
    if (!path.empty()) {
        textures_.erase(path);
        failed_.erase(path);
    }
}

void TextureCache::setKeepPixels(bool keep) {
    if (keep && !keepPixels_) {
        // erase returns the following iterator, so the walk survives removals; a texture retained
        // elsewhere outlives its entry.
        for (auto it = textures_.begin(); it != textures_.end();)
            it = it->second->getData().empty() ? textures_.erase(it) : std::next(it);
    }
    keepPixels_ = keep;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
}

}  // namespace eng
