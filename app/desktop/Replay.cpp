/*
 * Writes a run down as text and reads it back. The text is a magic line, header lines, steps of
 * the form @FRAME COMMAND, an end line and a check line holding a hash of everything before it.
 * ReplayRecorder writes it piece by piece and keeps the hash running, in the order open, step,
 * finish; replayToText builds the same form from a Replay in memory. Both take their header from
 * headerLines. replayFromText verifies the hash before parsing, then checks each line and fills
 * the caller's Replay only when all of it holds.
 */
#include "app/desktop/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/assets/FileUtils.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Options.h"
#include "host/script/ScriptHost.h"

namespace {

// ReplayRecorder::open knows an earlier recording by the start of this line, so the two must
// change together.
constexpr const char* kMagic = "pairlink-replay 1";
constexpr size_t kMaxFile = 16u * 1024 * 1024;

// Can be carried on from an earlier result: hashing a and then b from there equals hashing a and b
// joined. The recorder's line-by-line hash therefore matches the one taken over the whole text.
uint64_t fnv(uint64_t h, const std::string& s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}
// Writer and reader must start from the same value, or no check line would match.
constexpr uint64_t kFnvStart = 0xcbf29ce484222325ULL;

std::string hex64(uint64_t v) {
    char buf[20];
    // Padded to 16 digits, so equal hashes always give equal text and the reader can compare
    // strings.
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, and a shorter rest is filled up with =. The two bytes of Ma
// give the 6-bit values 19, 22 and 4, so TWE=.
std::string base64(const std::string& in) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                     (static_cast<unsigned char>(in[i + 1]) << 8) | static_cast<unsigned char>(in[i + 2]);
        for (int k = 3; k >= 0; --k) out += kB64[(v >> (6 * k)) & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict inverse of base64: the length must be a multiple of 4, with no blanks or line breaks.
// Empty input is valid and gives empty output. On failure *out may hold a part of the data.
bool unbase64(const std::string& in, std::string* out) {
    if (in.size() % 4) return false;
    out->clear();
    for (size_t i = 0; i < in.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = in[i + k];
            // strchr also finds the string's closing NUL, so a NUL byte has to be ruled out first.
            const char* at = c ? strchr(kB64, c) : nullptr;
            // Padding may stand only in the last two places of the last group. Once one = is seen,
            // a letter after it is refused below, as in TW=E.
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            if (!at || pad) return false;
            v = (v << 6) | static_cast<unsigned>(at - kB64);
        }
        out->push_back(static_cast<char>((v >> 16) & 255));
        // Each = stands for one byte less: TWE= gives two bytes, TQ== one.
        if (pad < 2) out->push_back(static_cast<char>((v >> 8) & 255));
        if (pad < 1) out->push_back(static_cast<char>(v & 255));
    }
    return true;
}

std::string firstWord(const std::string& line) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// The save line has to stay last, because the reader takes it as the sign that steps may begin.
std::vector<std::string> headerLines(const Replay& r) {
    std::vector<std::string> l;
    l.push_back(kMagic);
    l.push_back("version " + r.version);
    l.push_back("screen " + std::to_string(r.screenW) + "x" + std::to_string(r.screenH));
    l.push_back(r.hasSeed ? "seed " + std::to_string(r.seed) : "seed -");
    l.push_back("start " + std::to_string(r.startMs));
    l.push_back(r.game.hasMode ? "mode " + std::to_string(r.game.mode) : "mode -");
    const std::pair<const char*, const std::string*> urls[] = {{"config", &r.game.configUrl},
                                                               {"config-fallback", &r.game.configFallbackUrl},
                                                               {"privacy", &r.game.privacyUrl},
                                                               {"terms", &r.game.termsUrl}};
    // An address that is not set gets no line, so the reader leaves that field empty too.
    for (const auto& u : urls)
        if (!u.second->empty()) l.push_back(std::string("url ") + u.first + " " + *u.second);
    // A lone - means there was no save file; an existing but empty one is written as the word save
    // with nothing after it.
    l.push_back(r.hasSave ? "save " + base64(r.save) : "save -");
    return l;
}

// What the command would take, checked without running it: the host's grammar for
// "host …", the driver's for the rest.
bool stepArgumentsOk(const std::string& command, std::string* why) {
    if (firstWord(command) != "host") return eng::Driver::checkArgs(command, why);
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (checkHostCommand(words, why)) return true;
    *why = "'" + command + "' is not what the command takes (" + *why + ")";
    return false;
}

// Stricter than the check for the command line: blanks and line breaks are refused because the
// value has to fit on one line of the replay.
bool isWebAddress(const std::string& u) {
    if (u.rfind("http://", 0) != 0 && u.rfind("https://", 0) != 0) return false;
    return u.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// The list of commands a replay file may contain; replayFromText refuses a step with any other
// first word.
bool replayableCommand(const std::string& line) {
    static const char* const kWords[] = {"frames",     "advance-time", "down", "move",     "up",
                                         "cancel",     "tap",          "drag", "tap-node", "key",
                                         "background", "foreground",   "host", "wait-http"};
    std::string w = firstWord(line);
    for (const char* k : kWords)
        if (w == k) return true;
    return false;
}

bool recordingPathAllowed(const std::string& path, const std::string& dataDir, std::string* error) {
    // The directory the recording lands in, and the data directory, both resolved.
    auto resolved = [](const std::string& p) {
        // With a null second argument realpath allocates its result, which free must release. It
        // returns null for a path that does not exist, and that becomes an empty string.
        char* r = realpath(p.c_str(), nullptr);
        std::string out = r ? r : "";
        free(r);
        return out;
    };
    std::string target = resolved(path);
    std::string parent;
    if (!target.empty()) {
        // An existing file is judged by where it really lies, so a symbolic link into the data
        // directory is noticed.
        parent = target.substr(0, target.rfind('/'));
    } else {
        size_t slash = path.rfind('/');
        // A name without a slash lies in the current directory, and one such as /run.txt in the
        // root, where cutting at the slash would leave nothing.
        parent = resolved(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    }
    if (parent.empty()) parent = "/";
    const std::string data = resolved(dataDir.empty() ? "." : dataDir);
    if (!data.empty() && parent == data) {
        if (error)
            *error = "'" + path + "' is in the data directory " + dataDir +
                     ", beside the game's own files (its save would be overwritten); record somewhere else";
        return false;
    }
    return true;
}

// Closed without an end or check line if finish was not called, so the reader refuses the file as
// incomplete.
ReplayRecorder::~ReplayRecorder() {
    if (f_) fclose(f_);
}

bool ReplayRecorder::open(const std::string& path, const Replay& header, std::string* error) {
    // Without blocking on a FIFO, and into a regular file only. Not cut short yet: only
    // an earlier recording (or an empty file) is replaced, never some other file of the user's.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
        if (error) *error = "cannot write the recording '" + path + "' (not a regular file)";
        return false;
    }
    if (fd >= 0 && st.st_size > 0) {
        // "pairlink-replay " and the format's number; a recording cut off in its first line counts too.
        const std::string mark = "pairlink-replay ";
        char head[16];
        // pread leaves the file position at 0, where writing is to start.
        const ssize_t n = pread(fd, head, sizeof head, 0);
        // Compares as many bytes as the file has, up to 16: a file holding just pair passes, one
        // starting with hello does not.
        if (n <= 0 || mark.compare(0, static_cast<size_t>(n), head, static_cast<size_t>(n)) != 0) {
            close(fd);
            if (error)
                *error = "'" + path +
                         "' already holds something that is not a recording; it is left as it is "
                         "(give a new file, or an earlier recording to replace)";
            return false;
        }
    }
    if (fd >= 0 && ftruncate(fd, 0) != 0) {
        // Saved because close may change errno before the message is put together.
        const int err = errno;
        close(fd);
        if (error) *error = "cannot write the recording '" + path + "' (" + strerror(err) + ")";
        return false;
    }
    // Non-blocking mode was needed for the open alone; the writes are to be ordinary ones.
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here f_ owns the descriptor and fclose closes it. fdopen does not cut the file short
    // whatever its mode, hence the ftruncate above.
    f_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f_) {
        if (error) *error = "cannot write the recording '" + path + "' (" + strerror(errno) + ")";
        // fdopen takes the descriptor over only when it succeeds, so after a failure it is still
        // ours to close.
        if (fd >= 0) close(fd);
        return false;
    }
    hash_ = kFnvStart;
    for (const std::string& l : headerLines(header)) put(l);
    fflush(f_);
    return ok_;
}

void ReplayRecorder::put(const std::string& line) {
    if (!f_) return;
    std::string l = line + "\n";
    // The line break is hashed too, since the reader hashes the text exactly as it stands in the
    // file.
    hash_ = fnv(hash_, l);
    // One failed write spoils the recording for good: nothing here sets ok_ back to true, and
    // finish returns it.
    if (fwrite(l.data(), 1, l.size(), f_) != l.size()) ok_ = false;
}

// Joins runs of frames commands into one step. With frames 5 at frame 10 and frames 3 at frame 15,
// followed by a tap at 18, the file gets @10 frames 8 and then the tap at @18.
void ReplayRecorder::step(unsigned long frame, const std::string& command) {
    long long n = 0;
    if (command.rfind("frames ", 0) == 0 && eng::parseWholeNumber(command.c_str() + 7, 0, 1000000, &n)) {
        // One "frames" step stays within what the driver takes (1,000,000).
        if (framesPending_ + n > 1000000) flushFrames();
        // The joined step carries the frame at which its first part began.
        if (framesPending_ == 0) framesAt_ = frame;
        framesPending_ += n;
        return;
    }
    // The waiting frames came first and must be written first, or the steps would be out of order.
    flushFrames();
    put("@" + std::to_string(frame) + " " + command);
    // Pushed out at each step so that a crash loses little of what led up to it.
    if (f_) fflush(f_);
}

void ReplayRecorder::flushFrames() {
    // Also covers frames 0, which adds nothing and so leaves no step behind.
    if (framesPending_ <= 0) return;
    put("@" + std::to_string(framesAt_) + " frames " + std::to_string(framesPending_));
    framesPending_ = 0;
}

bool ReplayRecorder::finish(unsigned long endFrame) {
    // A second call changes nothing and repeats the first result.
    if (finished_) return ok_;
    if (!f_) return false;
    finished_ = true;
    flushFrames();
    put("end " + std::to_string(endFrame));
    // Written directly and not through put, because the check line is not part of what it hashes.
    std::string check = "check " + hex64(hash_) + "\n";
    if (fwrite(check.data(), 1, check.size(), f_) != check.size()) ok_ = false;
    // Buffered data may reach the disk only now, so a full disk can first show here.
    if (fclose(f_) != 0) ok_ = false;
    // Keeps the destructor from closing the file twice and turns later calls of put into no-ops.
    f_ = nullptr;
    return ok_;
}

std::string replayToText(const Replay& r) {
    std::string text;
    for (const std::string& l : headerLines(r)) text += l + "\n";
    for (const Replay::Step& s : r.steps) text += "@" + std::to_string(s.frame) + " " + s.command + "\n";
    text += "end " + std::to_string(r.endFrame) + "\n";
    return text + "check " + hex64(fnv(kFnvStart, text)) + "\n";
}

bool replayFromText(const std::string& text, const std::string& version, Replay* out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The checksum first: a damaged file is refused before any of it is read.
    size_t checkAt = text.rfind("check ");
    if (checkAt == std::string::npos || (checkAt > 0 && text[checkAt - 1] != '\n'))
        return fail("the replay is incomplete (no check line: truncated, or the recording did not finish)");
    std::string checkLine = text.substr(checkAt);
    // Compares everything up to the end of the text, so a missing final line break or extra text
    // after the check line is refused as well.
    if (checkLine != "check " + hex64(fnv(kFnvStart, text.substr(0, checkAt))) + "\n")
        return fail("the replay is damaged or was altered (its check line does not match its contents)");

    Replay r;
    std::istringstream in(text.substr(0, checkAt));
    std::string line;
    int n = 0;
    bool ended = false, sawVersion = false, sawScreen = false, sawSeed = false, sawStart = false,
         sawMode = false, sawSave = false;
    long long v = 0;
    while (std::getline(in, line)) {
        ++n;
        auto bad = [&](const std::string& why) {
            return fail("replay line " + std::to_string(n) + ": " + why);
        };
        if (ended) return bad("nothing may follow the end line");
        if (n == 1) {
            if (line != kMagic)
                return fail("not a pairlink replay (first line '" + line.substr(0, 40) + "')");
            continue;
        }
        std::string w = firstWord(line);
        // Skips the word and the one separator after it: for @12 tap 3 4 the word is @12 and the
        // rest is tap 3 4.
        std::string rest = line.size() > w.size() + 1 ? line.substr(w.size() + 1) : "";
        if (w == "version") {
            r.version = rest;
            sawVersion = true;
            if (r.version != version)
                return fail("the replay was recorded by version " + r.version + " of the game; this is " +
                            version);
        } else if (w == "screen") {
            size_t x = rest.find('x');
            long long sw = 0, sh = 0;
            if (x == std::string::npos || !eng::parseWholeNumber(rest.substr(0, x).c_str(), 1, 16384, &sw) ||
                !eng::parseWholeNumber(rest.substr(x + 1).c_str(), 1, 16384, &sh))
                return bad("screen wants WxH");
            r.screenW = static_cast<int>(sw);
            r.screenH = static_cast<int>(sh);
            sawScreen = true;
        } else if (w == "seed") {
            if (rest != "-") {
                // The upper limit is the largest 32-bit unsigned value, so the cast below loses
                // nothing.
                if (!eng::parseWholeNumber(rest.c_str(), 0, 4294967295LL, &v))
                    return bad("seed wants a number or -");
                r.hasSeed = true;
                r.seed = static_cast<unsigned>(v);
            }
            sawSeed = true;
        } else if (w == "start") {
            if (!eng::parseWholeNumber(rest.c_str(), -(1LL << 50), 1LL << 50, &v))
                return bad("start wants ms");
            r.startMs = v;
            sawStart = true;
        } else if (w == "mode") {
            if (rest != "-") {
                if (!eng::parseWholeNumber(rest.c_str(), 0, 10, &v)) return bad("mode wants 0..10 or -");
                r.game.hasMode = true;
                r.game.mode = static_cast<int>(v);
            }
            sawMode = true;
        } else if (w == "url") {
            std::string kind = firstWord(rest);
            std::string u = rest.size() > kind.size() + 1 ? rest.substr(kind.size() + 1) : "";
            if (!isWebAddress(u)) return bad("url wants an http:// or https:// address");
            if (kind == "config")
                r.game.configUrl = u;
            else if (kind == "config-fallback")
                r.game.configFallbackUrl = u;
            else if (kind == "privacy")
                r.game.privacyUrl = u;
            else if (kind == "terms")
                r.game.termsUrl = u;
            else
                return bad("unknown url '" + kind + "'");
        } else if (w == "save") {
            if (rest != "-") {
                if (!unbase64(rest, &r.save)) return bad("the save file is not valid base64");
                r.hasSave = true;
            }
            sawSave = true;
        } else if (!w.empty() && w[0] == '@') {
            // The save line closes the header as written; any other header line that is missing is
            // found after the loop.
            if (!sawSave) return bad("a step before the header is complete");
            if (!eng::parseWholeNumber(w.c_str() + 1, 0, 1LL << 40, &v)) return bad("a step wants @FRAME");
            // Equal frames are allowed, as several commands may fall on one frame.
            if (!r.steps.empty() && static_cast<unsigned long>(v) < r.steps.back().frame)
                return bad("steps go back in time");
            if (!replayableCommand(rest))
                return bad("'" + firstWord(rest) + "' is no command a replay holds");
            // Arguments too: a step a recording could not have written would fail half-way.
            std::string why;
            if (!stepArgumentsOk(rest, &why)) return bad(why);
            r.steps.push_back({static_cast<unsigned long>(v), rest});
        } else if (w == "end") {
            if (!eng::parseWholeNumber(rest.c_str(), 0, 1LL << 40, &v)) return bad("end wants a frame count");
            r.endFrame = static_cast<unsigned long>(v);
            if (!r.steps.empty() && r.endFrame < r.steps.back().frame)
                return bad("the end comes before a step");
            ended = true;
        } else {
            return bad("unknown line '" + line.substr(0, 40) + "'");
        }
    }
    // Reached with a correct hash, so this catches text that was put together without all its
    // header lines.
    if (!sawVersion || !sawScreen || !sawSeed || !sawStart || !sawMode || !sawSave)
        return fail("the replay's header is incomplete");
    if (!ended) return fail("the replay has no end line");
    *out = r;
    return true;
}

bool readReplayFile(const std::string& path, const std::string& version, Replay* out, std::string* error) {
    std::string text, why;
    // Reads at most kMaxFile bytes, and regular files only. For FAILED the reason in why is the
    // reader's own.
    switch (eng::readRegularFile(path, kMaxFile, &text, &why)) {
        case eng::FileRead::OK:
            return replayFromText(text, version, out, error);
        case eng::FileRead::TOO_LARGE:
            if (error) *error = "the replay '" + path + "' is larger than any recording (16 MiB)";
            return false;
        case eng::FileRead::MISSING:
            why = "no such file";
            break;
        case eng::FileRead::FAILED:
            break;
    }
    if (error) *error = "cannot read the replay '" + path + "' (" + why + ")";
    return false;
}
