// The promotion document, read with its shape checked: a JSON array
//   [any, [version, r0..r4], [_, promo ids x5], [_, more-games ids x5], app entries...]
// with each app entry [appID, reserved, store link, full picture URL, icon URL, reserved].
// Downloaded text is untrusted: size, nesting, types and string contents are all
// bounded here, and a document that fails the frame is refused whole. A UTF-8
// byte-order mark before the array is allowed.
#pragma once
#include <string>
#include <vector>

struct AppDataInfo {
    int appID = 0;
    int reserved = 0;
    std::string urlMarket;
    std::string urlPicFull;
    std::string urlIcon;
    std::string urlReserved;
};

struct PromoConfig {
    static constexpr size_t kMaxBytes = 64 * 1024;
    // Against hostile nesting; the first element is "any value", so it may nest too.
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxString = 2 * 1024;
    static constexpr int kListSlots = 5;

    int version = 0;
    std::vector<int> remoteInts;    // always 5
    std::vector<int> promoList;     // ids > 0, in order, at most 5
    std::vector<int> moreGameList;  // ids > 0, in order, at most 5
    std::vector<AppDataInfo> apps;  // the well-formed entries, in document order
    int skippedEntries = 0;         // entries refused (logged) or past kMaxEntries

    // false (and *why set) when the text is not a promotion document; *out is then untouched.
    [[nodiscard]] static bool parse(const std::string& text, PromoConfig* out, std::string* why);
};

// A store link the host may be given: non-empty, at most 2 KiB, printable ASCII,
// scheme market:, https: or http:. Anything else opens nothing.
bool isSafeStoreLink(const std::string& link);
// The same bounds for a picture address, which must be http: or https:.
bool isSafePictureUrl(const std::string& url);
