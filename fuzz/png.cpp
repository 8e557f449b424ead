// The PNG decoder on arbitrary bytes, with the promotion pictures' limits and the
// decoder's own: whatever decodes stays inside the limits it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/assets/Image.h"
#include "game/ads/HttpGetAdsData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::ImageLimits kinds[] = {HttpGetAdsData::kFullLimits, HttpGetAdsData::kIconLimits};
    for (const eng::ImageLimits& lim : kinds) {
        eng::Image img;
        std::string why;
        if (img.initWithImageData(data, size, lim, &why)) {
            if (img.getWidth() <= 0 || img.getWidth() > lim.maxWidth || img.getHeight() <= 0 ||
                img.getHeight() > lim.maxHeight ||
                img.getData().size() != size_t(img.getWidth()) * size_t(img.getHeight()) * 4)
                abort();
        } else if (why.empty() || !img.getData().empty()) {
            abort();
        }
    }
    return 0;
}
