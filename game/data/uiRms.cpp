#include "game/data/uiRms.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SafeWrite.h"
#include "engine/base/Log.h"
#include "game/data/RmsIo.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"

namespace {

constexpr int kTrailingReserved = 60;

// The uiData part of the file, in file order (the calendar block follows it).
template <class V>
void walkUiData(V& v) {
    using D = uiData;
    using rmsio::each;
    v.i(D::teachIndex);
    each(v, D::scoreTop);
    v.b(D::firstRate);
    v.i(D::highScore);
    v.i(D::curCoin);
    v.i(D::curZuan);
    v.i(D::loginDays);
    v.i(D::lastAllDays);
    v.b(D::isFirtFreeAwardGo);
    v.b(D::isFirtFreeAwardReset);
    v.i(D::onLineReceivedCount);
    each(v, D::mapInfo);
    each(v, D::mapStar);
    // The two difficulty tables alternate element by element.
    int* lock = &D::maoDifLockInfo[0][0];
    int* rate = &D::mapDifRateInfo[0][0];
    for (int k = 0; k < 75; ++k) {
        v.i(lock[k]);
        v.i(rate[k]);
    }
    v.i(D::curSkillPonts);
    each(v, D::skillLockInfo);
    each(v, D::gunLockInfo);
    each(v, D::curInClipNum);
    each(v, D::curBulletNum);
    each(v, D::knifeLockInfo);
    each(v, D::equipBoxInfo);
    v.i(D::bestNumID);
    each(v, D::IsSaveMapInfo);
    each(v, D::mapSaveInfo);
    v.i(D::curThemeID);
    v.ai(D::timeVideoDelayS);
    each(v, D::themeVideoInfo);
    each(v, D::undoNum);
    each(v, D::undoMapSaveInfo_1);
    each(v, D::undoMapSaveInfo_2);
    v.i(D::curTaskID);
    each(v, D::curTaskCount);
    v.i(D::curWordID);
    v.i(D::curWordGetCount);
    each(v, D::wordCharAppear);
    v.i(D::curModeID);
    each(v, D::modesBest);
    v.i(D::playGameCount);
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
    if (op == RMS_READ) return fopen(path.c_str(), "rb");
    if (op == RMS_WRITE) return eng::beginSafeWrite(path);
    return nullptr;
}

bool RecordStore::commit(const char* name, FILE* f, bool writeOk) {
    return eng::commitSafeWrite(f, pathFor(name), writeOk, "RecordStore");
}

void uiRms::readRMS() {
    FILE* f = RecordStore::openRecordStore(RMS_NAME, RMS_READ);
    // A directory (or a device) under the save file's name opens but cannot be read:
    // that is no save file, and must not turn every field into 0.
    struct stat st;
    if (f && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
        eng::log("uiRms: %s is not a regular file; read as no save file",
                 RecordStore::pathFor(RMS_NAME).c_str());
        fclose(f);
        f = nullptr;
    }
    if (!f) {
        eng::log("file isNULL");
        return;
    }
    eng::log("file isOK");
    rmsio::Reader r{f};
    walkUiData(r);
    uiDataTime::readRMS(f);
    r.reserved(kTrailingReserved);
    fclose(f);
    if (r.badFlags)
        eng::log("uiRms: %d flag bytes other than 0 and 1 in the save file, read as set", r.badFlags);
    sanitizeLoaded();
}

bool uiRms::writeRMS() {
    uiDataTime::recordTimeData();
    FILE* f = RecordStore::openRecordStore(RMS_NAME, RMS_WRITE);
    if (!f) {
        eng::log("file isNULL");
        return false;
    }
    eng::log("file isOK");
    rmsio::Writer w{f};
    walkUiData(w);
    bool ok = w.ok && uiDataTime::writeRMS(f);
    w.reserved(kTrailingReserved);
    return RecordStore::commit(RMS_NAME, f, ok && w.ok);
}

void uiRms::saveOnBackground() {
    if (!uiData::isCreated()) {
        eng::log("uiRms: going to the background before the save file was read, nothing saved");
        return;
    }
    writeRMS();
}
