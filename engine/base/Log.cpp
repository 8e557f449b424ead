/*
 * Formats one printf-style line and hands it to a shared sink, or to stderr while none is set. One
 * mutex covers both the output and the swap of the sink.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkRef() {
    static LogSink s;
    return s;
}
}  // namespace

void log(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    // vsnprintf returns the length the whole text needs, so a 3000-character message is cut to
    // 2047.
    std::string line(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    // The clock thread and host threads log too.
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Runs with the mutex held: a sink must not call log() or setLogSink() itself.
    if (sinkRef()) {
        sinkRef()(line);
    } else {
        fprintf(stderr, "%s\n", line.c_str());
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return old;
}

}  // namespace eng
