// The promotion document parser on arbitrary bytes: it either refuses the text
// or yields a document inside every bound it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "game/ads/PromoConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser silences the log once, on the first input; the comma expression
    // merely supplies a value to store.
    static bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    // Built with an explicit length, so zero bytes inside the input reach the parser.
    const std::string text(reinterpret_cast<const char*>(data), size);
    PromoConfig c;
    std::string why;
    if (!PromoConfig::parse(text, &c, &why)) {
        // A refusal must come with a reason.
        if (why.empty()) abort();
        return 0;
    }
    // remoteInts has exactly five entries on success; the other lists only have upper limits.
    if (c.remoteInts.size() != 5 || c.promoList.size() > 5 || c.moreGameList.size() > 5 ||
        c.apps.size() > PromoConfig::kMaxEntries)
        abort();
    for (int id : c.promoList)
        if (id <= 0) abort();
    for (const AppDataInfo& a : c.apps) {
        for (const std::string* s : {&a.urlMarket, &a.urlPicFull, &a.urlIcon, &a.urlReserved}) {
            if (s->size() > PromoConfig::kMaxString) abort();
            // Read as unsigned, so UTF-8 bytes from 0x80 up are not mistaken for control
            // characters.
            for (unsigned char ch : *s)
                if (ch < 0x20 || ch == 0x7f) abort();
        }
        (void)isSafeStoreLink(a.urlMarket);
    }
    return 0;
}
