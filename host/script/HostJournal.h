// How the desktop hosts report their calls to the event journal (the driver's
// "dump events"): {"kind":"host","call":"trackEvent","args":["Level_Start","default,default"]}.
// Queries add "result" with the answer given.
#pragma once
#include <initializer_list>
#include <string>

void journalHostCall(const char* call, std::initializer_list<std::string> args);
void journalHostQuery(const char* call, std::initializer_list<std::string> args, bool result);
