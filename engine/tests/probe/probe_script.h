// The probe's script: one step per line, values as JSON.
//
//   listen <channel>                 start listening to an event channel, log the reply
//   cancel <channel>                 send the channel's cancel call (events stay logged)
//   call <channel> <method> [json]   call a method (no json: null argument), wait, log the reply
//   color <AARRGGBB>                 set the view's background colour
//   wait <ms>                        pause the script
//   waitEvent <channel> <text>       pause until that event text arrived on the channel
//   mark <text>                      write the text to the log
//   waitFile <path>                  pause until the file exists (the test's go-ahead)
// Empty lines and lines starting with '#' are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmora/codec/value.hpp"

namespace velmora::probe {

struct Step {
  enum class Kind { kListen, kCancel, kCall, kColor, kWait, kWaitEvent, kMark, kWaitFile };
  Kind kind;
  std::string channel;
  std::string text;  // method, event text, mark or file path
  codec::Value argument;
  unsigned long number = 0;  // colour or milliseconds
};

// Parses a whole script; a line that does not parse ends the list with a kMark step naming it.
std::vector<Step> parseScript(const std::string& text);

// JSON text <-> channel values (integers that fit become int32, else int64; fractions double).
std::optional<codec::Value> valueFromJson(const std::string& json);
std::string valueToJson(const codec::Value& value);

}  // namespace velmora::probe
