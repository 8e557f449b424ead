// Fuzz target: any bytes as the save file. Loading them must never crash, and the
// save that follows must be a fixed point: it loads back and saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"

namespace {

// What the store holds before it reads a file on a first run.
void firstRunValues() {
    uiData::resetForTests();
    uiData::curCoin = 10;
    uiData::setUnusedBlockValues();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        eng::setLogSink([](const std::string&) {});
        // The gift's day is held to today: a fixed today keeps runs repeatable.
        eng::Clock::set(std::make_unique<eng::ManualClock>(int64_t{1714564800} * 1000));
        return true;
    }();
    (void)ready;
    firstRunValues();
    uiRms::loadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    const std::string once = uiRms::saveToBytes();
    if (once.size() != static_cast<size_t>(uiRms::FILE_BYTES)) abort();
    firstRunValues();
    uiRms::loadFromBytes(once);
    if (uiRms::saveToBytes() != once) abort();
    return 0;
}
