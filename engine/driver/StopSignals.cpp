#include "engine/driver/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace eng {
namespace {

std::atomic<int> g_caught{0};
// Written by the handler, polled beside the input: a signal that comes just
// before a wait still ends it (the byte is already there).
int g_wake[2] = {-1, -1};

void onStopSignal(int sig) {
    int none = 0;
    g_caught.compare_exchange_strong(none, sig);
    if (g_wake[1] >= 0) {
        const int saved = errno;
        char c = 1;
        (void)!write(g_wake[1], &c, 1);
        errno = saved;
    }
}

}  // namespace

void installStopSignals() {
    if (g_wake[0] >= 0) return;
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // Restarted: the command that runs finishes undisturbed; the input wait looks at the pipe.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
}

int stopSignalCaught() { return g_caught.load(); }

StopAwareInput::int_type StopAwareInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (!stopSignalCaught()) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
        int n = poll(p, g_wake[0] >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return traits_type::eof();
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        ssize_t got = read(fd_, buf_, sizeof buf_);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return traits_type::eof();
        setg(buf_, buf_, buf_ + got);
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}

}  // namespace eng
