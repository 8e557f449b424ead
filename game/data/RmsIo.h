// Field-by-field little-endian encoding of the save file. One walk of the layout
// serves reading and writing, so the two can never disagree.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace rmsio {

// A field that finds the end of the data keeps the value it had (its first-run
// value when the store reads the file), also when only part of it is there.
struct Reader {
    FILE* f;
    int badFlags = 0;  // flag bytes other than 0 and 1

    bool raw(int32_t* out) {
        unsigned char b[4] = {0, 0, 0, 0};
        if (fread(b, 1, 4, f) != 4) return false;
        *out = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    void i(int& v) {
        int32_t x;
        if (raw(&x)) v = x;
    }
    void ai(std::atomic<int32_t>& v) {
        int32_t x;
        if (raw(&x)) v.store(x, std::memory_order_relaxed);
    }
    void b(bool& v) {
        unsigned char c = 0;
        if (fread(&c, 1, 1, f) != 1) return;
        if (c > 1) ++badFlags;
        v = c != 0;
    }
    void reserved(int ints) {
        int32_t x;
        for (int k = 0; k < ints; ++k) raw(&x);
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
