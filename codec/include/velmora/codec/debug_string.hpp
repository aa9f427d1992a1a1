#pragma once

// A short readable form of a value for logs and test failure messages, for example
// {"id": "42", "type": 1, "big": 5L, "ratio": 1.25, "raw": <01 ff>, "ids": ["a"]}.
// int64 values carry an "L" so the two integer kinds can be told apart. Not a format to parse.

#include <iosfwd>
#include <string>

#include "velmora/codec/value.hpp"

namespace velmora::codec {

std::string to_debug_string(const Value& value);

// Lets GoogleTest and streams print values.
std::ostream& operator<<(std::ostream& os, const Value& value);

}  // namespace velmora::codec
