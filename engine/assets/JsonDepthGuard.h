// A RapidJSON handler that fills a document and stops the (iterative) parse as
// soon as the nesting grows past a cap, before the DOM holds it: a deep document
// costs nothing and the parse itself never recurses.
#pragma once
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>

namespace eng {

struct JsonDepthGuard {
    rapidjson::Document& doc;
    int maxDepth;
    int depth = 0;
    bool tooDeep = false;

    using SizeType = rapidjson::SizeType;
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(SizeType n) { return --depth, doc.EndObject(n); }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(SizeType n) { return --depth, doc.EndArray(n); }
    bool enter() {
        if (++depth > maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
};

// Parses `size` bytes at `data` into `doc` iteratively (plus `ExtraFlags`), refusing
// nesting past `maxDepth`; `*tooDeep` says whether that was the reason.
template <unsigned ExtraFlags = 0>
rapidjson::ParseResult parseJsonDepthCapped(rapidjson::Document& doc, const char* data, size_t size,
                                            int maxDepth, bool* tooDeep) {
    JsonDepthGuard guard{doc, maxDepth};
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document&) {
        rapidjson::Reader reader;
        rapidjson::MemoryStream ms(data, size);
        result = reader.Parse<rapidjson::kParseIterativeFlag | ExtraFlags>(ms, guard);
        return !result.IsError();
    };
    doc.Populate(generate);
    if (tooDeep) *tooDeep = guard.tooDeep;
    return result;
}

}  // namespace eng
