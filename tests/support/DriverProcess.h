// The real executable under the automation driver, talked to through two pipes
// one command at a time.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class DriverProcess {
public:
    // args follow the executable's name, e.g. {"--driver", "-", "--data-dir", dir}.
    // `inChild` runs in the child before the exec (limits, signal set-up); with
    // `errPath`, stderr goes to that file.
    explicit DriverProcess(const std::vector<std::string>& args, const std::function<void()>& inChild = {},
                           const std::string& errPath = "") {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(PAIRLINK_BIN));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            if (!errPath.empty()) {
                int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (e >= 0) dup2(e, 2);
            }
            if (inChild) inChild();
            execv(PAIRLINK_BIN, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~DriverProcess() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Sends one line and waits for one reply line; on failure the text read so far
    // ends in "<no reply>" or "<closed>" ("" when sending failed). The wait is no
    // check of speed: a sanitized child on a loaded machine may take long, so only
    // a child silent for kReplyWaitS counts as hung.
    static constexpr int kReplyWaitS = 180;
    std::string ask(const std::string& cmd) {
        std::string line = cmd + "\n";
        if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        std::string reply;
        char c;
        auto silentSince = std::chrono::steady_clock::now();
        while (true) {
            pollfd p{from_, POLLIN, 0};
            int ready = poll(&p, 1, 1000);
            if (ready < 0 && errno != EINTR) return reply + "<no reply>";
            if (ready <= 0) {
                if (std::chrono::steady_clock::now() - silentSince > std::chrono::seconds(kReplyWaitS))
                    return reply + "<no reply>";
                continue;
            }
            ssize_t n = read(from_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1) return reply + "<closed>";
            if (c == '\n') return reply;
            reply += c;
            silentSince = std::chrono::steady_clock::now();
        }
    }
    // Closes the input and returns the exit status.
    int finish() {
        close(to_);
        to_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void signal(int sig) { kill(pid_, sig); }
    // Waits (at most `seconds`) for the end: the exit status, 128 + the signal that
    // ended it, or -1 when it is still running (it is killed then).
    int waitForEnd(int seconds = 30) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }
    // Bytes left on stdout after the last reply.
    std::string rest() {
        std::string s;
        char buf[256];
        ssize_t n;
        while ((n = read(from_, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
        return s;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool reaped_ = false;
};

}  // namespace testsupport
