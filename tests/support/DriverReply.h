// A driver reply that a test expects to be ok.
#pragma once
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tests/support/DriverProcess.h"

namespace testsupport {

// A reply that does not parse or is not ok fails the test and reads as {"ok":false}, so the
// caller can go on checking fields without guarding each one.
inline rapidjson::Document askOk(DriverProcess& p, const std::string& cmd) {
    std::string reply = p.ask(cmd);
    rapidjson::Document d;
    d.Parse(reply.c_str());
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("ok") || !d["ok"].IsBool() || !d["ok"].GetBool()) {
        ADD_FAILURE() << cmd << " -> " << reply;
        d.Parse("{\"ok\":false}");
    }
    return d;
}

}  // namespace testsupport
