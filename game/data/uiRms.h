// The save file: one fixed little-endian layout of 11,691 bytes, no header.
// Saves are crash-safe: the new contents go to a temporary file beside the old
// one, which is replaced only after the data is on disk.
#pragma once
#include <cstdio>
#include <string>

enum RMS_Operator {
    RMS_READ = 0,   // existing file, "rb"
    RMS_WRITE = 1,  // the temporary file beside it, "wb"; RecordStore::commit puts it in place
};

class RecordStore {
public:
    // The file of record store `name` in the writable directory ("%s_db").
    // Empty when the name could leave that directory.
    static std::string pathFor(const char* name);
    // nullptr when the file cannot be opened (logged by the caller).
    static FILE* openRecordStore(const char* name, RMS_Operator op);
    // Finishes a write opened with RMS_WRITE: flush, fsync, close, rename over
    // the old file, fsync the directory. On any failure the old file is left as
    // it was, the temporary file is removed and false is returned (logged).
    [[nodiscard]] static bool commit(const char* name, FILE* f, bool writeOk);
};

class uiRms {
public:
    static constexpr const char* RMS_NAME = "engine_ui_rms";
    static constexpr long FILE_BYTES = 11691;

    // Only a missing file is a first run. A file that exists but cannot be read
    // (permissions, a FIFO or device, an I/O error) leaves the first-run values and
    // turns saving off for the rest of the run, so the player's file is never replaced.
    static void readRMS();
    // The save file's bytes exactly as readRMS takes them (a regular file, opened
    // without blocking, its first FILE_BYTES bytes): what a recording starts from.
    // True with *bytes set, or false with *exists saying whether something is in the
    // file's place that could not be read (*why says why).
    static bool readSaveBytes(std::string* bytes, bool* exists, std::string* why);
    // false when nothing was saved (the old file, if any, is intact).
    static bool writeRMS();
    // Runs at the start of every save, before the fields are written: whoever holds state
    // that the fields keep a copy of (the running board's resumable board) brings it up to
    // date. Null for none.
    static void setBeforeSave(void (*hook)());
    // The file's bytes into the fields (a short buffer leaves the fields it does not
    // reach as they are), and the fields as the file's bytes. No disk, no clock.
    static void loadFromBytes(const std::string& bytes);
    static std::string saveToBytes();
    // The save file could not be read at start: this run writes nothing over it.
    static bool isSaveRefused();
    static void resetForTests();
    // The app went to the background: save the player data as it stands, but only
    // once the store has read the save file (else a first save would wipe it).
    // False when a save was due and failed (the old file, if any, is intact).
    static bool saveOnBackground();
    // Whether a background save failed since this was last asked (asked once per
    // background by whoever reports it: the driver's answer to "background").
    static bool takeBackgroundSaveFailure();
};
