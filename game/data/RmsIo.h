// Field-by-field little-endian encoding of the save file. One walk of the layout
// serves reading and writing, so the two can never disagree.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace rmsio {

// A field that finds the end of the data reads as 0 (a flag as false).
struct Reader {
    FILE* f;
    int badFlags = 0;  // flag bytes other than 0 and 1

    int32_t raw() {
        unsigned char b[4] = {0, 0, 0, 0};
        if (fread(b, 1, 4, f) != 4) return 0;
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    void i(int& v) { v = raw(); }
    void ai(std::atomic<int32_t>& v) { v.store(raw(), std::memory_order_relaxed); }
    void b(bool& v) {
        unsigned char c = 0;
        if (fread(&c, 1, 1, f) != 1) c = 0;
        if (c > 1) ++badFlags;
        v = c != 0;
    }
    void reserved(int ints) {
        for (int k = 0; k < ints; ++k) raw();
    }
};

struct Writer {
    FILE* f;
    bool ok = true;

    void raw(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                              static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        if (fwrite(b, 1, 4, f) != 4) ok = false;
    }
    void i(int& v) { raw(v); }
    void ai(std::atomic<int32_t>& v) { raw(v.load(std::memory_order_relaxed)); }
    void b(bool& v) {
        unsigned char c = v ? 1 : 0;
        if (fwrite(&c, 1, 1, f) != 1) ok = false;
    }
    void reserved(int ints) {
        for (int k = 0; k < ints; ++k) raw(0);
    }
};

template <class V>
void each(V& v, int& e) {
    v.i(e);
}
template <class V>
void each(V& v, bool& e) {
    v.b(e);
}
template <class V, class T, size_t N>
void each(V& v, T (&a)[N]) {
    for (auto& e : a) each(v, e);
}

}  // namespace rmsio
