#include "game/data/uiRms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SafeWrite.h"
#include "engine/base/Log.h"
#include "game/data/RmsIo.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/data/uiToolsDate.h"

namespace {

constexpr int kTrailingReserved = 60;
// Of the trailing reserved ints, the first hold the resumable boards' score and limits.
constexpr int kResumeInts = 3 * uiData::MODE_SLOTS;
constexpr int kMaxLeftMoves = 60;
constexpr int kMaxLeftTimeMs = 120000;

// Set when the save file exists but could not be read: it is never written over.
bool g_saveRefused = false;
// A background save was due and failed; cleared when reported.
bool g_backgroundSaveFailed = false;
void (*g_beforeSave)() = nullptr;
std::string g_refusedWhy;

// The save file's walk over the field list: every field with a slot, in slot order.
// Two fields in one slot (the two difficulty tables) alternate element by element.
namespace slots {
using namespace uiDataField;

constexpr int count(int slot) {
    int n = 0;
#define UIDATA_COUNT(type, name, dims, first, sl, ...) n += (sl) == slot;
    UIDATA_FIELDS(UIDATA_COUNT)
#undef UIDATA_COUNT
    return n;
}

// The first slot from `from` on that no field has.
constexpr int end(int from) {
    int k = from;
    while (count(k)) ++k;
    return k;
}

constexpr bool atMostTwoEach(int from, int to) {
    for (int k = from; k < to; ++k)
        if (count(k) > 2) return false;
    return true;
}

constexpr int kBlockEnd = end(0);
constexpr int kTrailingEnd = end(TRAILING);
static_assert(atMostTwoEach(0, kBlockEnd) && atMostTwoEach(TRAILING, kTrailingEnd),
              "at most two fields share a save slot");

template <class V, class T>
void visit(V& v, T& f) {
    if constexpr (std::is_const_v<std::remove_all_extents_t<T>>) {
        // Constant tables are never saved.
    } else if constexpr (std::is_same_v<T, std::atomic<int32_t>>) {
        v.ai(f);
    } else {
        rmsio::each(v, f);
    }
}

// An int array's elements as one row, for a slot two fields share.
template <class T>
void row(T& f, int** at, size_t* len) {
    if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_all_extents_t<T>, int>) {
        *at = reinterpret_cast<int*>(&f);
        *len = sizeof f / sizeof(int);
    }
}

template <class V>
void walk(V& v, int slot) {
    if (count(slot) == 1) {
#define UIDATA_VISIT(type, name, dims, first, sl, ...) \
    if ((sl) == slot) visit(v, uiData::name);
        UIDATA_FIELDS(UIDATA_VISIT)
#undef UIDATA_VISIT
        return;
    }
    int* rows[2] = {nullptr, nullptr};
    size_t lens[2] = {0, 0};
    int n = 0;
#define UIDATA_ROW(type, name, dims, first, sl, ...) \
    if ((sl) == slot && n < 2) row(uiData::name, &rows[n], &lens[n]), ++n;
    UIDATA_FIELDS(UIDATA_ROW)
#undef UIDATA_ROW
    for (size_t k = 0; k < std::min(lens[0], lens[1]); ++k) {
        v.i(rows[0][k]);
        v.i(rows[1][k]);
    }
}

}  // namespace slots

// The trailing block: per mode the score, moves left and time left of its resumable board.
template <class V>
void walkTrailing(V& v) {
    for (int k = uiDataField::TRAILING; k < slots::kTrailingEnd; ++k) slots::walk(v, k);
    v.reserved(kTrailingReserved - kResumeInts);
}

// The uiData part of the file, in file order (the calendar block follows it).
template <class V>
void walkUiData(V& v) {
    for (int k = 0; k < slots::kBlockEnd; ++k) slots::walk(v, k);
}

void clampField(const char* name, int& v, int lo, int hi, int safe) {
    if (v >= lo && v <= hi) return;
    eng::log("uiRms: %s %d out of range %d..%d in the save file, using %d", name, v, lo, hi, safe);
    v = safe;
}

void clampArray(const char* name, int* a, int n, int lo, int hi, int safe) {
    int bad = 0;
    for (int k = 0; k < n; ++k) {
        if (a[k] < lo || a[k] > hi) {
            a[k] = safe;
            ++bad;
        }
    }
    if (bad)
        eng::log("uiRms: %d entries of %s out of range %d..%d in the save file, using %d", bad, name, lo, hi,
                 safe);
}

// Value id -1..14 (else 1, a plain 2-tile) and add-on id 0..27 (else none) of every cell.
void clampBoard(const char* name, uiData::BoardSave& board) {
    int badValue = 0, badAddon = 0;
    for (auto& mode : board)
        for (auto& row : mode)
            for (auto& cell : row) {
                if (cell[0] < -1 || cell[0] > 14) {
                    cell[0] = 1;
                    ++badValue;
                }
                if (cell[1] < 0 || cell[1] > 27) {
                    cell[1] = 0;
                    ++badAddon;
                }
            }
    if (badValue) eng::log("uiRms: %d cells of %s with a value id outside -1..14, using 1", badValue, name);
    if (badAddon) eng::log("uiRms: %d cells of %s with an add-on id outside 0..27, using 0", badAddon, name);
}

// Held to lo..hi (the nearest bound), logged.
void clampInto(const char* name, int& v, int lo, int hi) {
    if (v >= lo && v <= hi) return;
    int safe = v < lo ? lo : hi;
    eng::log("uiRms: %s %d out of range %d..%d in the save file, using %d", name, v, lo, hi, safe);
    v = safe;
}

void clampArrayInto(const char* name, int* a, int n, int lo, int hi) {
    int bad = 0;
    for (int k = 0; k < n; ++k) {
        if (a[k] >= lo && a[k] <= hi) continue;
        a[k] = a[k] < lo ? lo : hi;
        ++bad;
    }
    if (bad)
        eng::log("uiRms: %d entries of %s out of range %d..%d in the save file, held to it", bad, name, lo,
                 hi);
}

// Currencies, scores and counters: never negative; the gift's day never after today
// (a day in the future would keep the gift box away for good).
void clampAmounts() {
    using D = uiData;
    using T = uiDataTime;
    clampInto("curCoin", D::curCoin, 0, INT32_MAX);
    clampInto("highScore", D::highScore, 0, INT32_MAX);
    clampArrayInto("scoreTop", D::scoreTop, 6, 0, INT32_MAX);
    clampInto("playGameCount", D::playGameCount, 0, INT32_MAX);
    for (int id = 0; id < D::TASK_COUNT; ++id) {
        char name[32];
        snprintf(name, sizeof name, "curTaskCount[%d]", id);
        clampInto(name, D::curTaskCount[id], 0, D::taskData[id][0]);
    }
    clampInto("lastAllDays", D::lastAllDays, 0, uiToolsDate::GetAbsDays(uiToolsDate::getcurrTime()));
    clampInto("curdayLoginCount", T::curdayLoginCount, 0, INT32_MAX);
    clampInto("curdayWinCount", T::curdayWinCount, 0, INT32_MAX);
    clampInto("curdayFailCount", T::curdayFailCount, 0, INT32_MAX);
    clampInto("curdayShowRateCount", T::curdayShowRateCount, 0, INT32_MAX);
    clampArrayInto("saveScore", D::saveScore, D::MODE_SLOTS, 0, INT32_MAX);
    clampArrayInto("saveLeftMoves", D::saveLeftMoves, D::MODE_SLOTS, 0, kMaxLeftMoves);
    clampArrayInto("saveLeftTimeMs", D::saveLeftTimeMs, D::MODE_SLOTS, 0, kMaxLeftTimeMs);
}

// Each theme's videos to go lie in 0 .. its fresh count (the slots past the
// nine themes stay 0); a negative count would show a theme unlocked that can never be chosen.
void clampThemeVideos() {
    static const int fresh[15] = {0, 0, 0, 0, 0, 0, 5, 7, 10, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 15; ++k) {
        int& v = uiData::themeVideoInfo[k];
        int fixed = std::clamp(v, 0, fresh[k]);
        if (fixed == v) continue;
        eng::log("uiRms: themeVideoInfo[%d] %d out of range 0..%d in the save file, using %d", k, v, fresh[k],
                 fixed);
        v = fixed;
    }
}

// Values that index arrays or name assets must be usable whatever the file held.
void sanitizeLoaded() {
    using D = uiData;
    clampAmounts();
    clampField("curModeID", D::curModeID, 0, D::MODE_SLOTS - 1, 0);
    clampField("curThemeID", D::curThemeID, 0, D::THEME_COUNT - 1, 3);
    clampField("curTaskID", D::curTaskID, 0, D::TASK_COUNT - 1, 0);
    clampField("curWordID", D::curWordID, 0, D::WORD_COUNT - 1, 0);
    clampField("curWordGetCount", D::curWordGetCount, 0, D::WORD_LEN, 0);
    clampField("bestNumID", D::bestNumID, 0, 14, 0);
    clampArray("modesBest", D::modesBest, D::MODE_SLOTS, 0, 14, 0);
    clampArray("undoNum", D::undoNum, D::MODE_SLOTS, 0, 2, 0);
    clampBoard("mapSaveInfo", D::mapSaveInfo);
    clampBoard("undoMapSaveInfo_1", D::undoMapSaveInfo_1);
    clampBoard("undoMapSaveInfo_2", D::undoMapSaveInfo_2);
    clampThemeVideos();
    // Written back at every save: a huge value would lock the video buttons for good.
    int delay = D::getTimeVideoDelayS();
    clampInto("timeVideoDelayS", delay, 0, D::VIDEO_DELAY_S);
    D::setTimeVideoDelayS(delay);
}

}  // namespace

namespace {

// Opens without blocking (a FIFO or a device at the path must not hang the game)
// and accepts only a regular file. -1 with *why set otherwise; ENOENT stays in errno.
int openRegular(const std::string& path, int flags, std::string* why) {
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        *why = strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *why = "not a regular file";
        errno = EINVAL;
        return -1;
    }
    // Back to blocking reads and writes for a regular file.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string RecordStore::pathFor(const char* name) {
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\')) return std::string();
    char file[256];
    int n = snprintf(file, sizeof file, "%s_db", name);
    if (n < 0 || n >= static_cast<int>(sizeof file)) return std::string();
    return eng::FileUtils::getInstance().getWritablePath() + file;
}

FILE* RecordStore::openRecordStore(const char* name, RMS_Operator op) {
    std::string path = pathFor(name);
    if (path.empty()) {
        eng::log("RecordStore: refusing record store name \"%s\"", name ? name : "(null)");
        return nullptr;
    }
    if (op == RMS_WRITE) return eng::beginSafeWrite(path, "RecordStore");
    if (op != RMS_READ) return nullptr;
    // Never blocks on a FIFO or a device, and opens only a regular file.
    std::string why;
    int fd = openRegular(path, O_RDONLY, &why);
    if (fd < 0) {
        if (errno != ENOENT) eng::log("RecordStore: cannot open %s: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

bool RecordStore::commit(const char* name, FILE* f, bool writeOk) {
    return eng::commitSafeWrite(f, pathFor(name), writeOk, "RecordStore");
}

bool uiRms::readSaveBytes(std::string* bytes, bool* exists, std::string* why) {
    // A longer file is read as far as the layout goes.
    eng::FileRead r =
        eng::readRegularFile(RecordStore::pathFor(RMS_NAME), static_cast<size_t>(FILE_BYTES), bytes, why);
    if (exists) *exists = r != eng::FileRead::MISSING;
    return r == eng::FileRead::OK || r == eng::FileRead::TOO_LARGE;
}

void uiRms::readRMS() {
    g_saveRefused = false;
    g_refusedWhy.clear();
    const std::string path = RecordStore::pathFor(RMS_NAME);
    std::string why, bytes;
    bool exists = false;
    if (!readSaveBytes(&bytes, &exists, &why)) {
        eng::log("file isNULL");
        // A missing file (or a missing data directory) is a first run.
        if (!exists) return;
        // Any other failure is a file we could not read, not a first run: the player's
        // progress may be in it, so this run must not replace it.
        g_saveRefused = true;
        g_refusedWhy = why;
        eng::log(
            "uiRms: cannot read the save file %s (%s); playing on first-run values, and this run "
            "saves nothing over it",
            path.c_str(), why.c_str());
        return;
    }
    eng::log("file isOK");
    loadFromBytes(bytes);
}

void uiRms::loadFromBytes(const std::string& bytes) {
    if (bytes.size() < static_cast<size_t>(FILE_BYTES))
        eng::log(
            "uiRms: the save file is %zu bytes, not %ld; the fields it does not hold keep their first-run "
            "values",
            bytes.size(), FILE_BYTES);
    if (!bytes.empty()) {
        // fmemopen cannot take an empty buffer; with no bytes every field keeps its value anyway.
        FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
        if (!f) {
            eng::log("uiRms: cannot read the save file's bytes (%s); first-run values kept", strerror(errno));
            return;
        }
        rmsio::Reader r{f};
        walkUiData(r);
        uiDataTime::readRMS(f);
        walkTrailing(r);
        fclose(f);
        if (r.badFlags)
            eng::log("uiRms: %d flag bytes other than 0 and 1 in the save file, read as set", r.badFlags);
    }
    sanitizeLoaded();
}

std::string uiRms::saveToBytes() {
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    if (!f) return std::string();
    rmsio::Writer w{f};
    walkUiData(w);
    bool ok = uiDataTime::writeRMS(f);
    walkTrailing(w);
    ok = fclose(f) == 0 && ok && w.ok;
    std::string out = ok && buf ? std::string(buf, len) : std::string();
    free(buf);
    return out;
}

bool uiRms::isSaveRefused() { return g_saveRefused; }

void uiRms::resetForTests() {
    g_saveRefused = false;
    g_backgroundSaveFailed = false;
    g_refusedWhy.clear();
}

bool uiRms::writeRMS() {
    if (g_saveRefused) {
        eng::log("uiRms: not saving: %s could not be read at start (%s); it is left as it was",
                 RecordStore::pathFor(RMS_NAME).c_str(), g_refusedWhy.c_str());
        return false;
    }
    if (g_beforeSave) g_beforeSave();
    uiDataTime::recordTimeData();
    const std::string bytes = saveToBytes();
    if (bytes.size() != static_cast<size_t>(FILE_BYTES)) {
        eng::log("uiRms: the save came to %zu bytes instead of %ld; nothing written", bytes.size(),
                 FILE_BYTES);
        return false;
    }
    FILE* f = RecordStore::openRecordStore(RMS_NAME, RMS_WRITE);
    if (!f) {
        eng::log("file isNULL");
        return false;
    }
    eng::log("file isOK");
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return RecordStore::commit(RMS_NAME, f, ok);
}

bool uiRms::saveOnBackground() {
    if (!uiData::isCreated()) {
        eng::log("uiRms: going to the background before the save file was read, nothing saved");
        return true;
    }
    const bool ok = writeRMS();
    if (!ok) g_backgroundSaveFailed = true;
    return ok;
}

bool uiRms::takeBackgroundSaveFailure() { return std::exchange(g_backgroundSaveFailed, false); }

void uiRms::setBeforeSave(void (*hook)()) { g_beforeSave = hook; }
