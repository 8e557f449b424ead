// One logging call for the whole program. Lines go to stderr unless a sink is set
// (tests capture lines, the driver keeps stdout for replies).
#pragma once
#include <functional>
#include <string>

namespace eng {

void log(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace eng
