// The real executable run to its end: its exit status, stdout and stderr.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessRun {
    int status = -1;  // exit status; -1 when it died by a signal (or was killed after 120 s)
    std::string out, err;
};

// args follow the executable's name. `interruptWhen`, if set, sees stderr as it
// grows; the first time it answers true the process gets SIGINT.
inline ProcessRun runProcess(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& interruptWhen = {}) {
    int out[2], err[2];
    ProcessRun r;
    if (pipe(out) != 0 || pipe(err) != 0) return r;
    std::vector<char*> argv{const_cast<char*>(PAIRLINK_BIN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        execv(PAIRLINK_BIN, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    bool sent = false;
    auto start = std::chrono::steady_clock::now();
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(p, 2, 500) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(p[i].fd);
                p[i].fd = -1;
                --open;
                continue;
            }
            (i ? r.err : r.out).append(buf, static_cast<size_t>(n));
        }
        if (!sent && interruptWhen && interruptWhen(r.err)) {
            kill(pid, SIGINT);
            sent = true;
        }
    }
    for (pollfd& q : p)
        if (q.fd >= 0) close(q.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
