#pragma once

#include <cstdint>
#include <string>

namespace velmora::app::FileFormatter {

// A byte count for people: "0" below 1 byte, else the count in the largest unit of 1024 that
// keeps it at 1 or more, grouped and with at most one decimal, with the unit directly after it
// ("1,023B", "1.5kB", "2MB"). Sizes of 1024 TB and more stay in TB.
std::string readableFileSize(int64_t bytes);

}  // namespace velmora::app::FileFormatter
