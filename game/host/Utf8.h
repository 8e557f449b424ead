// Text that leaves the game (analytics values, store links from the remote config)
// may hold any bytes; the host side needs valid UTF-8 or UTF-16.
#pragma once
#include <string>

namespace utf8 {

// Valid UTF-8: every byte that does not start a well-formed sequence becomes U+FFFD.
std::string sanitize(const std::string& s);
// UTF-16 of the same text, with the same replacement.
std::u16string toUtf16(const std::string& s);

}  // namespace utf8
