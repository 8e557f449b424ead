// The scene-file reader on arbitrary text: refused with a reason, or read into a
// description that builds a node tree and a timeline without trouble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/assets/SceneFile.h"
#include "engine/assets/SceneFileParser.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::scenefile::FileDesc desc;
    std::string why;
    if (!eng::scenefile::parse(text, &desc, &why)) {
        if (why.empty()) abort();
        return 0;
    }
    eng::RefPtr<eng::Node> node = eng::SceneFile::createNodeFromString(text, "fuzz.csb");
    if (!node) abort();
    eng::RefPtr<eng::ActionTimeline> tl = eng::SceneFile::createTimelineFromString(text, "fuzz.csb");
    if (!tl) abort();
    eng::SceneFile::clearCache();
    return 0;
}
