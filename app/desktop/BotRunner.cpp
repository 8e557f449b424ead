/*
 * Plays a batch of bot games in parallel and turns the results into a table, a summary line and an
 * optional report. Both runs expand modes times games into one job list; a job's position there is
 * also its place in the results and finished arrays, so output follows job order, not finishing
 * order. runBot hands jobs to forked processes and collects a result line from each over a pipe,
 * while runBotModel has threads draw job numbers from a counter. Both install a signal handler
 * that sets g_interrupted, wind down when they see it set, and end in finishRun, which clears it.
 */
#include "app/desktop/BotRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/desktop/ChartPng.h"
#include "game/bot/BotReport.h"
#include "game/bot/ModelBot.h"

namespace {

// volatile sig_atomic_t is the type a signal handler may write. runBot also sets it when pipe or
// fork fails, to leave by the same way as Ctrl-C.
volatile sig_atomic_t g_interrupted = 0;
void onInterrupt(int) { g_interrupted = 1; }

bool endsWith(const std::string& s, const char* tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

struct Job {
    int mode, index;
};

// One live worker process: fd is the read end of its pipe, job indexes the job list, and out
// gathers the result line, which may arrive in pieces.
struct Running {
    pid_t pid;
    int fd;
    size_t job;
    std::string out;
    std::string dir;
};

// With 20 lines in the file and lines = 8 the loop starts at 12. A file that cannot be opened
// reads as empty and gives an empty string.
std::string tailOf(const std::string& file, int lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);) all.push_back(l);
    std::string out;
    for (size_t i = all.size() > static_cast<size_t>(lines) ? all.size() - lines : 0; i < all.size(); ++i)
        out += "    " + all[i] + "\n";
    return out;
}

class Progress {
public:
    Progress(size_t total) : total_(total), tty_(isatty(2)), start_(std::chrono::steady_clock::now()) {}
    void show(size_t done, bool last = false) {
        auto now = std::chrono::steady_clock::now();
        double secs = std::chrono::duration<double>(now - start_).count();
        // Redraws are throttled to five a second on a terminal and one every two seconds in a log.
        // The last call is always shown.
        if (!last && secs - shownAt_ < (tty_ ? 0.2 : 2.0)) return;
        shownAt_ = secs;
        double rate = secs > 0 ? done / secs : 0;
        // With 40 games and 10 done after 5 s the rate is 2 a second, so the 30 left take 15 s,
        // shown as 0:15.
        double left = rate > 0 ? (total_ - done) / rate : 0;
        const int width = 30;
        // A total of 0 gives a full bar instead of a division by zero; 10 of 40 games fill 7 of
        // the 30 places.
        int filled = total_ ? static_cast<int>(width * done / total_) : width;
        std::string bar(static_cast<size_t>(filled), '#');
        bar += std::string(static_cast<size_t>(width - filled), '.');
        // On a terminal the line is redrawn in place after \r, and the trailing spaces cover what
        // a longer earlier line left behind. Elsewhere each update is a line of its own.
        fprintf(stderr, "%sbot [%s] %zu/%zu games, %.1f games/s, %s left%s", tty_ ? "\r" : "", bar.c_str(),
                done, total_, rate, clock(left).c_str(), tty_ && !last ? "   " : "\n");
        fflush(stderr);
    }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    static std::string clock(double s) {
        char buf[32];
        long t = std::lround(s);
        // 75.4 s is rounded to 75 and printed as 1:15.
        snprintf(buf, sizeof buf, "%ld:%02ld", t / 60, t % 60);
        return buf;
    }
    size_t total_;
    bool tty_;
    std::chrono::steady_clock::time_point start_;
    // Below zero so that the first call on a terminal passes the throttle at once.
    double shownAt_ = -1;
};

// The table, the summary line and the report of the games that finished.
int finishRun(const BotRunOptions& o, const std::vector<BotGameResult>& games, double wallSeconds,
              int workers, int failed) {
    std::vector<BotModeStats> stats;
    for (int m : o.modes) stats.push_back(summarize(m, games));
    BotRunInfo info;
    info.policy = botPolicyName(o.policy);
    info.seed = o.seed;
    info.gamesPerMode = o.games;
    info.wallSeconds = wallSeconds;
    info.workers = workers;
    // Has to be read before the flag is cleared at the end of this function.
    info.interrupted = g_interrupted != 0;
    fputs(botTable(info, stats).c_str(), stdout);
    fflush(stdout);
    fprintf(stderr, "bot: %zu games in %.1f s with %d workers (%.1f games/s)%s\n", games.size(),
            info.wallSeconds, workers, info.wallSeconds > 0 ? games.size() / info.wallSeconds : 0.0,
            failed ? (", " + std::to_string(failed) + " failed").c_str() : "");
    int rc = games.empty() ? 1 : 0;
    if (!o.report.empty()) {
        std::string error;
        bool ok = false;
        if (endsWith(o.report, ".json")) {
            std::ofstream f(o.report, std::ios::binary | std::ios::trunc);
            f << botJson(info, stats, games);
            // A stream that failed to open or to write stays failed, so testing it after the flush
            // covers opening, writing and flushing together.
            ok = static_cast<bool>(f.flush());
            if (!ok) error = "cannot write " + o.report;
        } else if (endsWith(o.report, ".svg")) {
            std::ofstream f(o.report, std::ios::binary | std::ios::trunc);
            f << chartToSvg(botChart(info, stats));
            ok = static_cast<bool>(f.flush());
            if (!ok) error = "cannot write " + o.report;
        } else {
            ok = writeChartPng(botChart(info, stats), o.report, o.font, &error);
        }
        if (ok)
            fprintf(stderr, "bot: report written to %s\n", o.report.c_str());
        else {
            fprintf(stderr, "pairlink: --report: %s\n", error.c_str());
            rc = 1;
        }
    }
    // The loops of both runs test this flag; left at 1 it would stop the next run in this process
    // before its games were played.
    g_interrupted = 0;
    return rc;
}

}  // namespace

// The index takes the low 24 bits, the mode the bits above and the run's seed the top 32: seed 1,
// mode 2, index 3 pack to 0x102000003. The numbers stay apart while the index is below 16,777,216,
// which the option parser's limit of 10,000,000 games keeps to.
uint64_t botGameSeed(unsigned runSeed, int mode, int index) {
    // splitmix64 of the three numbers packed together.
    uint64_t z = (static_cast<uint64_t>(runSeed) << 32) ^ (static_cast<uint64_t>(mode) << 24) ^
                 static_cast<uint64_t>(index);
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int runBot(const BotRunOptions& o, const BotGameFn& play) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Scratch space for the games' data dirs: never the player's save file itself.
    std::string parent = o.dataDir;
    if (parent.empty()) {
        const char* tmp = getenv("TMPDIR");
        // A relative TMPDIR is passed over in favour of /tmp.
        parent = tmp && tmp[0] == '/' ? tmp : "/tmp";
    } else {
        fs::create_directories(parent, ec);
    }
    std::string tmpl = parent + "/pairlink-bot-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        fprintf(stderr, "pairlink: --bot cannot make a scratch directory in %s (%s)\n", parent.c_str(),
                strerror(errno));
        return 1;
    }
    const std::string scratch = buf.data();

    // A report that cannot be written is found out before the games, not after.
    if (!o.report.empty()) {
        // Append mode creates a missing file but leaves the content of an earlier report alone,
        // should the run end before a new one is written.
        std::ofstream probe(o.report, std::ios::binary | std::ios::app);
        if (!probe) {
            fprintf(stderr, "pairlink: --report cannot write %s\n", o.report.c_str());
            fs::remove_all(scratch, ec);
            return 1;
        }
    }
    std::vector<Job> jobs;
    for (int m : o.modes)
        for (int i = 0; i < o.games; ++i) jobs.push_back({m, i});
    int workers = o.workers > 0 ? o.workers : botUsableCores();

    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{};
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);

    std::vector<BotGameResult> results(jobs.size());
    std::vector<bool> finished(jobs.size(), false);
    size_t next = 0, done = 0;
    int failed = 0;
    std::vector<Running> running;
    Progress progress(jobs.size());
    // Text still buffered at fork would be copied into each child, which could then print it a
    // second time.
    fflush(stdout);
    fflush(stderr);

    while (!g_interrupted && (next < jobs.size() || !running.empty())) {
        while (!g_interrupted && next < jobs.size() && static_cast<int>(running.size()) < workers) {
            const Job job = jobs[next];
            std::string dir = scratch + "/game-" + std::to_string(job.mode) + "-" + std::to_string(job.index);
            fs::create_directories(dir, ec);
            int fds[2];
            if (pipe(fds) != 0) {
                fprintf(stderr, "pairlink: --bot cannot make a pipe (%s)\n", strerror(errno));
                g_interrupted = 1;
                break;
            }
            pid_t pid = fork();
            if (pid < 0) {
                fprintf(stderr, "pairlink: --bot cannot start a worker (%s)\n", strerror(errno));
                close(fds[0]);
                close(fds[1]);
                g_interrupted = 1;
                break;
            }
            if (pid == 0) {
                // The worker: Ctrl-C is the parent's to handle; its log goes beside its data.
                signal(SIGINT, SIG_IGN);
                // The inherited handler would merely set a flag that the worker does not look at,
                // so SIGTERM gets its default action back.
                signal(SIGTERM, SIG_DFL);
                close(fds[0]);
                // The child inherits the read ends of the other games' pipes and has no use for
                // them.
                for (const Running& r : running) close(r.fd);
                int log = open((dir + "/bot.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (log >= 0) dup2(log, 2);
                int devnull = open("/dev/null", O_RDWR);
                if (devnull >= 0) {
                    dup2(devnull, 0);
                    dup2(devnull, 1);
                }
                BotGameResult r = play(job.mode, botGameSeed(o.seed, job.mode, job.index), dir);
                std::string line = botResultToLine(r) + "\n";
                ssize_t w = write(fds[1], line.data(), line.size());
                // _exit leaves without running the exit handlers and stdio flushes copied from the
                // parent. A short write gives status 3, so the parent counts the game as failed
                // instead of parsing half a line.
                _exit(w == static_cast<ssize_t>(line.size()) ? 0 : 3);
            }
            // The parent must drop its write end: while a copy is open, read never reports end of
            // file and the game would never count as over. Closing it before the next fork also
            // keeps it out of later children.
            close(fds[1]);
            running.push_back({pid, fds[0], next, "", dir});
            ++next;
        }
        // Nothing was started and nothing is left to wait for, as when the first fork fails.
        if (running.empty()) break;
        std::vector<pollfd> pfds;
        pfds.reserve(running.size());
        for (const Running& r : running) pfds.push_back({r.fd, POLLIN, 0});
        // The 200 ms limit lets the progress line and the interrupt flag be looked at even when no
        // game ends.
        int n = poll(pfds.data(), pfds.size(), 200);
        // After EINTR the revents are still the zeros set above, so the loop below skips every
        // entry.
        if (n < 0 && errno != EINTR) break;
        // Runs backwards because finished entries are erased on the way: erasing 1 of 0, 1, 2
        // moves only entry 2, already visited, and pfds[i] still belongs to running[i] for the
        // rest.
        for (size_t i = running.size(); i-- > 0;) {
            if (!(pfds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[i];
            char chunk[512];
            ssize_t got = read(r.fd, chunk, sizeof chunk);
            // Data alone does not end a game; a later read that returns 0 does, once the worker
            // has closed its end.
            if (got > 0) {
                r.out.append(chunk, static_cast<size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            close(r.fd);
            int status = 0;
            // Reaps the child, which would otherwise stay a zombie, and tells a normal exit from a
            // death by signal.
            waitpid(r.pid, &status, 0);
            BotGameResult res;
            const Job job = jobs[r.job];
            // A game counts only with exit status 0 and a line that parses; anything else is
            // reported as failed.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && botResultFromLine(r.out, &res)) {
                res.mode = job.mode;
                results[r.job] = res;
                finished[r.job] = true;
                ++done;
                // Removed at once so a long run does not pile up game directories. A failed game's
                // directory stays for its log to be read and goes with the scratch directory.
                fs::remove_all(r.dir, ec);
            } else {
                ++failed;
                fprintf(stderr, "\npairlink: bot game %d of mode %d failed (%s %d); its log ends:\n%s",
                        job.index, job.mode, WIFSIGNALED(status) ? "signal" : "status",
                        WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status),
                        tailOf(r.dir + "/bot.log", 8).c_str());
            }
            running.erase(running.begin() + static_cast<long>(i));
        }
        progress.show(done);
    }
    // Interrupted: the games still running are not counted.
    for (const Running& r : running) {
        // SIGKILL cannot be caught or ignored, so the waitpid after it does not wait for the game
        // to finish.
        kill(r.pid, SIGKILL);
        close(r.fd);
        waitpid(r.pid, nullptr, 0);
    }
    progress.show(done, true);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    fs::remove_all(scratch, ec);

    std::vector<BotGameResult> games;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (finished[i]) games.push_back(results[i]);
    return finishRun(o, games, progress.seconds(), workers, failed);
}

int botUsableCores() {
    // The cores this process may run on (taskset, a container's cpuset), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity call can fail where the kernel knows more cores than cpu_set_t holds; the count
    // of online cores then stands in, and 1 if that is unknown too.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

int runBotModel(const BotRunOptions& o) {
    std::vector<Job> jobs;
    for (int m : o.modes)
        for (int i = 0; i < o.games; ++i) jobs.push_back({m, i});
    int workers = o.workers > 0 ? o.workers : botUsableCores();
    if (!o.report.empty()) {
        std::ofstream probe(o.report, std::ios::binary | std::ios::app);
        if (!probe) {
            fprintf(stderr, "pairlink: --report cannot write %s\n", o.report.c_str());
            return 1;
        }
    }
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{};
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);

    // Each worker takes the next game and plays it on a board model of its own; a game's
    // figures depend on its seed alone, not on the worker or the order.
    std::vector<BotGameResult> results(jobs.size());
    // char and not bool: vector<bool> packs its flags into shared words, so two threads marking
    // neighbouring games would race.
    std::vector<char> finished(jobs.size(), 0);
    std::atomic<size_t> next{0}, done{0};
    std::atomic<bool> stop{false};
    Progress progress(jobs.size());
    fflush(stdout);
    fflush(stderr);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                // Each call hands out a different number, so no two threads share a slot of
                // results. The counter runs past the end, once per worker: 3 jobs and 2 workers
                // leave it at 5.
                size_t k = next.fetch_add(1, std::memory_order_relaxed);
                if (k >= jobs.size()) return;
                const Job job = jobs[k];
                results[k] = playModelGame(job.mode, o.policy, botGameSeed(o.seed, job.mode, job.index));
                results[k].mode = job.mode;
                finished[k] = 1;
                done.fetch_add(1, std::memory_order_release);
            }
        });
    while (done.load(std::memory_order_acquire) < jobs.size()) {
        if (g_interrupted) {
            // The games being played finish; no new one starts.
            stop = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress.show(done.load(std::memory_order_acquire));
    }
    // The threads use this function's locals by reference, so it must not return before they end.
    // The join also makes their writes to results and finished visible here.
    for (std::thread& t : threads) t.join();
    // Counted after the join, so games that were under way at an interrupt are included.
    progress.show(done.load(), true);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    std::vector<BotGameResult> games;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (finished[i]) games.push_back(results[i]);
    return finishRun(o, games, progress.seconds(), workers, 0);
}
