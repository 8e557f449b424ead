/*
 * Turns the promotion document into a checked PromoConfig and vets the addresses taken from it.
 * PromoConfig::parse checks size, nesting, the outer frame and the three integer rows, and any
 * failure there refuses the whole text; a malformed app entry is only skipped. It does not apply
 * isSafeStoreLink or isSafePictureUrl, so code that opens an address has to call them itself.
 */
#include "game/ads/PromoConfig.h"

#include <rapidjson/document.h>

#include <cctype>

#include "engine/assets/JsonDepthGuard.h"
#include "engine/base/Log.h"

namespace {

using Doc = rapidjson::Document;
using Val = rapidjson::Value;

bool fail(std::string* why, const std::string& w) {
    if (why) *why = w;
    return false;
}

// An array of at least 6 JSON integers that fit an int.
bool intRow(const Val& v) {
    if (!v.IsArray() || v.Size() < 6) return false;
    // Elements past the sixth are checked too, so one 1.5 or 2147483648 anywhere refuses the row.
    for (const Val& e : v.GetArray())
        if (!e.IsInt()) return false;
    return true;
}

bool cleanString(const Val& v) {
    if (!v.IsString() || v.GetStringLength() > PromoConfig::kMaxString) return false;
    const char* s = v.GetString();
    // Runs over the stored length, not up to a terminator, so an escaped zero character inside the
    // string is found and refused. Bytes from 0x80 up pass, which lets UTF-8 text through, and an
    // empty string is accepted.
    for (rapidjson::SizeType i = 0; i < v.GetStringLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// `row` must have passed intRow, as elements 1 to 5 are read unchecked. Element 0 is ignored and
// duplicates stay: [9, 12, 0, 7, -1, 12] gives 12, 7, 12.
std::vector<int> positiveIds(const Val& row) {
    std::vector<int> ids;
    for (rapidjson::SizeType i = 1; i <= 5; ++i)
        if (row[i].GetInt() > 0) ids.push_back(row[i].GetInt());
    return ids;
}

bool hasPrefix(const std::string& s, const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != p[i]) return false;
    return true;
}

bool printableWithin(const std::string& s) {
    if (s.empty() || s.size() > PromoConfig::kMaxString) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace

bool PromoConfig::parse(const std::string& text, PromoConfig* out, std::string* why) {
    if (text.size() > kMaxBytes)
        return fail(why, "document larger than " + std::to_string(kMaxBytes) + " bytes");
    // Many servers put a UTF-8 byte-order mark first; JSON itself has none.
    static const char kBom[] = "\xEF\xBB\xBF";
    // A text shorter than 3 bytes cannot match, so `skip` never runs past its end.
    const size_t skip = text.compare(0, 3, kBom) == 0 ? 3 : 0;
    Doc doc;
    bool tooDeep = false;
    rapidjson::ParseResult result = eng::parseJsonDepthCapped<rapidjson::kParseValidateEncodingFlag>(
        doc, text.data() + skip, text.size() - skip, kMaxDepth, &tooDeep);
    if (tooDeep) return fail(why, "nested deeper than " + std::to_string(kMaxDepth));
    // rapidjson counts from after the mark, so `skip` is added back: an error at 10 is reported as
    // byte 13.
    if (result.IsError())
        return fail(why, "not JSON (error at byte " + std::to_string(result.Offset() + skip) + ")");
    if (!doc.IsArray()) return fail(why, "the root is not an array");
    if (doc.Size() < 4) return fail(why, "fewer than 4 elements");
    for (rapidjson::SizeType k = 1; k <= 3; ++k)
        if (!intRow(doc[k])) return fail(why, "element " + std::to_string(k) + " is not a row of 6 integers");

    // Filled locally and moved out at the end, which keeps *out untouched on every failure.
    PromoConfig c;
    const Val& head = doc[1];
    c.version = head[0].GetInt();
    for (rapidjson::SizeType i = 1; i <= 5; ++i) c.remoteInts.push_back(head[i].GetInt());
    c.promoList = positiveIds(doc[2]);
    c.moreGameList = positiveIds(doc[3]);
    for (rapidjson::SizeType k = 4; k < doc.Size(); ++k) {
        const Val& e = doc[k];
        if (c.apps.size() >= kMaxEntries) {
            // Counts this entry and all after it: with 70 elements and 64 good entries, k is 68
            // and 2 are added.
            c.skippedEntries += static_cast<int>(doc.Size() - k);
            eng::log("PromoConfig: more than %zu app entries; the rest are ignored", kMaxEntries);
            break;
        }
        bool ok = e.IsArray() && e.Size() >= 6 && e[0].IsInt() && e[1].IsInt();
        // Testing `ok` first keeps e[2] to e[5] from being read in an entry that is too short.
        for (rapidjson::SizeType i = 2; ok && i < 6; ++i) ok = cleanString(e[i]);
        if (!ok) {
            ++c.skippedEntries;
            eng::log("PromoConfig: app entry %u is not 2 integers and 4 clean strings; skipped", k);
            continue;
        }
        AppDataInfo a;
        a.appID = e[0].GetInt();
        a.reserved = e[1].GetInt();
        a.urlMarket.assign(e[2].GetString(), e[2].GetStringLength());
        a.urlPicFull.assign(e[3].GetString(), e[3].GetStringLength());
        a.urlIcon.assign(e[4].GetString(), e[4].GetStringLength());
        a.urlReserved.assign(e[5].GetString(), e[5].GetStringLength());
        c.apps.push_back(std::move(a));
    }
    if (out) *out = std::move(c);
    return true;
}

bool isSafeStoreLink(const std::string& link) {
    return printableWithin(link) &&
           (hasPrefix(link, "market:") || hasPrefix(link, "https:") || hasPrefix(link, "http:"));
}

bool isSafePictureUrl(const std::string& url) {
    // The slashes are required here, unlike for store links: "https:a" passes isSafeStoreLink but
    // not this check.
    return printableWithin(url) && (hasPrefix(url, "https://") || hasPrefix(url, "http://"));
}
