// The driver ends the way the window does when the terminal goes away (SIGHUP),
// on SIGQUIT, SIGTERM and Ctrl-C: the command that runs finishes, no other is
// read, and the caller ends the game through the background save (and closes a
// recording with its end line). A read that waits for the next command wakes up.
#pragma once
#include <streambuf>

namespace eng {

// Installs the handlers (once; any thread may take the signal).
void installStopSignals();
// The stop signal caught since, or 0.
int stopSignalCaught();

// Reads a file descriptor (stdin) like std::cin does, except that a wait for
// input ends, as the end of the input, once a stop signal has been caught.
class StopAwareInput : public std::streambuf {
public:
    explicit StopAwareInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;

private:
    int fd_;
    char buf_[4096];
};

}  // namespace eng
