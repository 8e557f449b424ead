// assetgen OUTDIR: writes every asset the game loads under OUTDIR (the build's
// "res" folder). Deterministic: the same bytes on every run. ASSETGEN_TIMES=1
// prints the time each family takes.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/Families.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTDIR\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    assetgen::Output out(argv[1]);
    assetgen::Assets assets(out);
    using Family = void (*)(assetgen::Assets&);
    const Family families[] = {assetgen::makeTiles,       assetgen::makeEffects, assetgen::makeBoardScreens,
                               assetgen::makeMenuScreens, assetgen::makeSounds,  assetgen::makePages};
    for (Family f : families) {
        auto t0 = std::chrono::steady_clock::now();
        f(assets);
        if (std::getenv("ASSETGEN_TIMES"))
            std::fprintf(
                stderr, "  %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %d files, %.1f MB in %.0f ms\n", out.fileCount(), out.byteCount() / 1e6, ms);
    return out.ok() ? 0 : 1;
}
