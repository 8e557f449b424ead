/*
 * Turns a host call into one line of JSON and appends it to the event journal; calls and queries
 * share the same beginning and differ in how they close it.
 */
#include "host/script/HostJournal.h"

#include "engine/driver/Journal.h"
#include "game/host/Utf8.h"

namespace {

// Leaves the object open: the caller must add the closing brace, after "result" if there is one.
std::string entry(const char* call, std::initializer_list<std::string> args) {
    std::string s = "{\"kind\":\"host\",\"call\":";
    s += eng::jsonQuote(call);
    s += ",\"args\":[";
    bool first = true;
    for (const std::string& a : args) {
        if (!first) s += ',';
        first = false;
        // Remote store links and event values may hold any bytes; JSON wants UTF-8.
        s += eng::jsonQuote(utf8::sanitize(a));
    }
    s += ']';
    return s;
}

}  // namespace

void journalHostCall(const char* call, std::initializer_list<std::string> args) {
    eng::Journal::get().append(entry(call, args) + "}");
}

// hasRewardAd answered with false ends in "args":[],"result":false}.
void journalHostQuery(const char* call, std::initializer_list<std::string> args, bool result) {
    eng::Journal::get().append(entry(call, args) + (result ? ",\"result\":true}" : ",\"result\":false}"));
}
