// Replays: a driver run written down (--record FILE) and played again
// (--replay FILE). The format is line-based (docs/replay.md): a header with what
// the run started from (version, screen, seed, start time, the game's settings,
// the save file), one line per command that changed something with the frame it
// ran in, an end line and a checksum over everything before it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/host/GameSettings.h"

struct Replay {
    std::string version;
    int screenW = 720, screenH = 1280;
    bool hasSeed = false;
    unsigned seed = 0;
    int64_t startMs = 0;  // the virtual wall clock at start, ms since the epoch
    GameSettings game;
    bool hasSave = false;
    std::string save;  // the save file's bytes at start
    struct Step {
        unsigned long frame;
        std::string command;
    };
    std::vector<Step> steps;
    unsigned long endFrame = 0;
};

// The commands a replay may hold: what changes the game (no dumps, no screenshots, no quit).
bool replayableCommand(const std::string& line);

// Writes the header at once and every step as it comes (flushed), the end and the
// checksum on finish. A run killed before finish leaves a file that is refused.
// Runs of "frames" steps are written as one (a window steps one frame at a time).
class ReplayRecorder {
public:
    ~ReplayRecorder();
    bool open(const std::string& path, const Replay& header, std::string* error);
    void step(unsigned long frame, const std::string& command);
    // Once; later calls only repeat whether it worked.
    bool finish(unsigned long endFrame);

private:
    void put(const std::string& line);
    void flushFrames();
    FILE* f_ = nullptr;
    unsigned long framesAt_ = 0;
    long long framesPending_ = 0;
    uint64_t hash_ = 0;
    bool ok_ = true;
    bool finished_ = false;
};

// Whether `path` may take a recording made with the data directory `dataDir`: not
// in that directory (the game's own files live there: the save would be cut short,
// then read back as a recording), links resolved. False with *error saying why.
bool recordingPathAllowed(const std::string& path, const std::string& dataDir, std::string* error);

// The whole text of a replay (what ReplayRecorder writes).
std::string replayToText(const Replay& r);
// Refuses (false, *error says why) anything but a complete, unaltered replay of
// `version`; nothing of it is used then.
bool replayFromText(const std::string& text, const std::string& version, Replay* out, std::string* error);
bool readReplayFile(const std::string& path, const std::string& version, Replay* out, std::string* error);
